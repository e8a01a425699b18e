#pragma once
// Stands in for the host suite's payroll smart configurator TnFpaDMConfiguradorInteligente (table
// CFGEMPRESAFPA): the payroll selection opens it for a company without payroll configuration, with
// the active company's record in edit, and shows its form modally. It shows only the active
// company's configuration ("gCodigoEmpresaAtiva").
#include "common/data/DMClientDataSet.h"

class TnFpaDMConfiguradorInteligente : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA"; }
  };
  FW_CLASS(TnFpaDMConfiguradorInteligente, fw::TnDMClientDataSet)
  void ConfigurarTabela() override;
  void ValidarDado() override;
};
