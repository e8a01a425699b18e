#pragma once
// The lookup of the product modules' situation per company and branch (SITUACAOMODULO): released,
// restricted or blocked, with motive, note, user and time stamp. Its registry twin is the host
// suite's.
#include "common/data/DMClientDataSet.h"

class TnVevDCSituacaoModulo : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    fw::TnPerModulos PegarModulos() const override { return {fw::npmnVev}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoConsulta; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOESTAB;CODIGOMODULO"; }
  };
  FW_CLASS(TnVevDCSituacaoModulo, fw::TnDMClientDataSet)
};
