#pragma once
// Stands in for the payroll module's registry of third parties TnFpaDMTerceiro (table TERCEIRO):
// the list, the automatic code and the columns the person registry copies, nothing more. Its action
// name, "actTnFpaDMTerceiro", lends its right to the payroll satellites of persons.
#include "common/data/DMClientDataSet.h"

class TnFpaDMTerceiro : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    std::string ChavePrimaria() const override { return "CODIGOTERC"; }
    const fw::TnRecursoForm* RecursoForm() const override;
  };
  FW_CLASS(TnFpaDMTerceiro, fw::TnDMClientDataSet)
};
