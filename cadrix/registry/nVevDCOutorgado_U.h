/*
 * Declares a consultation that consists of class-level answers only: module, action, object kind,
 * key and form description. Instances keep the base behaviour unchanged.
 */
#pragma once
// The lookup of the grants of power of attorney (OUTORGADO).
#include <string>

#include "common/data/DMClientDataSet.h"

class TnVevDCOutorgado : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    fw::TnPerModulos PegarModulos() const override { return {fw::npmnVev}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoConsulta; }
    // Company and certificate identify a row; the validity dates are not part of the key.
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOCERTIFICADOOUTORGA"; }
  };
  FW_CLASS(TnVevDCOutorgado, fw::TnDMClientDataSet)
};
