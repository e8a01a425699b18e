#pragma once
// The registry of federal activities (ATIVFEDERAL): CNAE codes with their validity period.
#include <string>

#include "common/data/DMClientDataSet.h"

class TnVevDMAtivFederal : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    fw::TnPerModulos PegarModulos() const override { return {fw::npmnVev}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoCadastro; }
    std::string ChavePrimaria() const override { return "CODIGOATIVFEDERAL"; }
  };
  FW_CLASS(TnVevDMAtivFederal, fw::TnDMClientDataSet)

  void AntesConfigurar(fw::TnForm* AForm) override;
  // A CNAE code holds 5 characters (a class with its check digit) or 7 (a full subclass).
  void ValidarDado() override;
};
