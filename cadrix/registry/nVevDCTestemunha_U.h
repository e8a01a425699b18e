/*
 * Declares a consultation that only describes itself to the framework through TClass; its
 * instances add nothing to the base.
 */
#pragma once
// The lookup of witnesses (TESTEMUNHA).
#include <string>

#include "common/data/DMClientDataSet.h"

class TnVevDCTestemunha : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    fw::TnPerModulos PegarModulos() const override { return {fw::npmnVev}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoConsulta; }
    // The code alone identifies a witness, so two rows may carry the same name or CPF as far as
    // this key goes.
    std::string ChavePrimaria() const override { return "CODIGOTESTEMUNHA"; }
  };
  FW_CLASS(TnVevDCTestemunha, fw::TnDMClientDataSet)
};
