#pragma once
// The legal-responsibility history of a company's partners (EMPRESAHISTORICOSOC), a page of the
// company form. The general configuration writes it; here it is only listed and deleted.
#include <string>

#include "common/data/DMClientDataSet.h"

class TnVevDMEMPRESAHISTORICOSOC : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    fw::TnPerModulos PegarModulos() const override { return {fw::npmnVev}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoCadastro; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOSOCIO;DATAHISTORICO"; }
  };
  FW_CLASS(TnVevDMEMPRESAHISTORICOSOC, fw::TnDMClientDataSet)

  void DepoisConfigurar(fw::TnForm* AForm) override;
};
