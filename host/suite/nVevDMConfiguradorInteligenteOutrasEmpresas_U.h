#pragma once
// Stands in for the host suite's smart configurator TnVevDMConfiguradorInteligenteOutrasEmpresas
// (table CFGINTELIGENTEEMPRESA), opened by the company form's action "Configurador Inteligente" as a
// detail of the company list: the model company whose configuration the company takes over.
#include "common/data/DMClientDataSet.h"

class TnVevDMConfiguradorInteligenteOutrasEmpresas : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA"; }
  };
  FW_CLASS(TnVevDMConfiguradorInteligenteOutrasEmpresas, fw::TnDMClientDataSet)
  void ConfigurarAutoValor(fw::TnClientDataSet& ASender) override;
  void ValidarDado() override;
};
