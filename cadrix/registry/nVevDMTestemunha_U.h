#pragma once
// The registry of witnesses (TESTEMUNHA), with their CPF and identity-card data.
#include <string>

#include "common/data/DMClientDataSet.h"

class TnVevDMTestemunha : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    fw::TnPerModulos PegarModulos() const override { return {fw::npmnVev}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoCadastro; }
    std::string ChavePrimaria() const override { return "CODIGOTESTEMUNHA"; }
  };
  FW_CLASS(TnVevDMTestemunha, fw::TnDMClientDataSet)

  void DataModuleCreate() override;
  void DepoisConfigurar(fw::TnForm* AForm) override;
  void ValidarDado() override;
  // Leaving the CPF control while editing: the CPF is written with its mask and its check digits checked.
  void CPFTESTEMUNHAExit(fw::TnField& ASender);
};
