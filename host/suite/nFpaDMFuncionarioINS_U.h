#pragma once
// Stands in for the host suite's nFpaDMFuncionarioINS, the application-wide module of an
// employee's social-security entries (found with FindGlobalDataModule): a confirmed payroll
// selection cancels a pending insertion in it and closes its form. It keeps its rows in memory.
#include "common/data/DMClientDataSet.h"

class TnFpaDMFuncionarioINS : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOFUNCCONTR"; }
  };
  FW_CLASS(TnFpaDMFuncionarioINS, fw::TnDMClientDataSet)
};
