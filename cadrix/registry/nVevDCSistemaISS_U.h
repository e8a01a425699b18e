/*
 * Declares a consultation made of class-level answers alone, with no behaviour of its own per
 * instance.
 */
#pragma once
// The lookup of the service-tax systems (SISTEMAISS).
#include <string>

#include "common/data/DMClientDataSet.h"

class TnVevDCSistemaISS : public fw::TnDMClientDataSet {
 public:
  // ChavePrimaria is not overridden, so the answer of the base class stands for this table.
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    fw::TnPerModulos PegarModulos() const override { return {fw::npmnVev}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoConsulta; }
  };
  FW_CLASS(TnVevDCSistemaISS, fw::TnDMClientDataSet)
};
