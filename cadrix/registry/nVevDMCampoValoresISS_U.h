#pragma once
// The valid values of a field of the kinds "Consulta" and "Combo" in a version (CAMPOVALORESISS), a
// detail of the catalogue's form under the fields. Values may be written in any mode.
#include <string>

#include "common/data/DMClientDataSet.h"

class TnVevDMCampoValoresISS : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    fw::TnPerModulos PegarModulos() const override { return {fw::npmnVev}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoCadastro; }
    std::string ChavePrimaria() const override { return "CODIGOCAMPO;CODIGOVERSAO;CODIGOVALOR;VALOR"; }
  };
  FW_CLASS(TnVevDMCampoValoresISS, fw::TnDMClientDataSet)

  void DataModuleCreate() override;
  void DepoisConfigurar(fw::TnForm* AForm) override;
  // Entering VALOR: its length is the field's in the version (TAMANHO of the master record).
  void VALOREnter(fw::TnField& ASender);
};
