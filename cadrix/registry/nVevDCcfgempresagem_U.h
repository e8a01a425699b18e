#pragma once
// The lookup of the companies' general configuration (CFGEMPRESAGEM). The registry's form names it
// by its older name, "nVevDCCfgEmpresaVev", which the class registry also answers.
#include "common/data/DMClientDataSet.h"

class TnVevDCcfgempresagem : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    fw::TnPerModulos PegarModulos() const override { return {fw::npmnVev}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoConsulta; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA"; }
  };
  FW_CLASS(TnVevDCcfgempresagem, fw::TnDMClientDataSet)

  void AntesConfigurar(fw::TnForm* AForm) override;
};
