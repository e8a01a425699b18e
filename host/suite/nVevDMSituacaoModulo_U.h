#pragma once
// Stands in for the host suite's registry TnVevDMSituacaoModulo (table SITUACAOMODULO): the page
// "Controle Módulos do Sistema" of the company form, the registry twin of TnVevDCSituacaoModulo.
// The situation of each product module per company and branch, stamped with the user and time.
#include "common/data/DMClientDataSet.h"

class TnVevDMSituacaoModulo : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOESTAB;CODIGOMODULO"; }
  };
  FW_CLASS(TnVevDMSituacaoModulo, fw::TnDMClientDataSet)
  void ConfigurarAutoValor(fw::TnClientDataSet& ASender) override;
  void ValidarDado() override;
};
