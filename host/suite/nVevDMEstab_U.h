#pragma once
// Stands in for the host suite's branch registry TnVevDMEstab and its lookup TnVevDCEstab (table
// ESTAB): the list, the record checks and the key the plug-ins rely on, nothing more.
#include "common/data/DMClientDataSet.h"

class TnVevDMEstab : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOESTAB"; }
    const fw::TnRecursoForm* RecursoForm() const override;
  };
  FW_CLASS(TnVevDMEstab, fw::TnDMClientDataSet)
  void ConfigurarAutoValor(fw::TnClientDataSet& ASender) override;
  void ValidarDado() override;
};

class TnVevDCEstab : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    int PegarTipoObjeto() const override { return fw::ntoConsulta; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOESTAB"; }
    const fw::TnRecursoForm* RecursoForm() const override;
  };
  FW_CLASS(TnVevDCEstab, fw::TnDMClientDataSet)
};
