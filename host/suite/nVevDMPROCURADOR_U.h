#pragma once
// Stands in for the host suite's attorney registry TnVevDMPROCURADOR (table PROCURADOR): the page
// "Procurador" of the company form.
#include "common/data/DMClientDataSet.h"

class TnVevDMPROCURADOR : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOPROCURADOR"; }
  };
  FW_CLASS(TnVevDMPROCURADOR, fw::TnDMClientDataSet)
  void ConfigurarAutoValor(fw::TnClientDataSet& ASender) override;
  void ValidarDado() override;
};
