#pragma once
// The registry of municipal service codes (SERVICOMUNICIPAL), kept per kind of municipal
// service-tax system (TIPO).
#include <string>

#include "common/data/DMClientDataSet.h"

class TnVevDMServicoMunicipal : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    fw::TnPerModulos PegarModulos() const override { return {fw::npmnVev}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoCadastro; }
    std::string ChavePrimaria() const override { return "ID;TIPO"; }
  };
  FW_CLASS(TnVevDMServicoMunicipal, fw::TnDMClientDataSet)
};
