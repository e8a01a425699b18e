#pragma once
// Stands in for the host suite's branch registry TnVevDMEstab and its lookup TnVevDCEstab (table
// ESTAB): the list, the record checks and the key the plug-ins rely on, nothing more.
#include "common/dmcadastro/DMClientDataSet.h"

class TnVevDMEstab : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOESTAB"; }
  };
  FW_CLASS(TnVevDMEstab, fw::TnDMClientDataSet)
  const fw::TnRecursoForm& RecursoForm() const override;
  void ConfigurarAutoValor(fw::TnClientDataSet& ASender) override;
  void ValidarDado(fw::TnClientDataSet& ADataSet) override;
};

class TnVevDCEstab : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    int PegarTipoObjeto() const override { return fw::ntoConsulta; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOESTAB"; }
  };
  FW_CLASS(TnVevDCEstab, fw::TnDMClientDataSet)
  const fw::TnRecursoForm& RecursoForm() const override;
};
