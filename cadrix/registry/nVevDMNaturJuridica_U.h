/*
 * The nested TClass answers for the class itself with its form resource, menu action, modules and
 * key, while the two instance overrides step into form set-up and record validation.
 */
#pragma once
// The registry of legal natures (NATURJURIDICA): four-digit codes.
#include <string>

#include "common/data/DMClientDataSet.h"

class TnVevDMNaturJuridica : public fw::TnDMClientDataSet {
 public:
  // The overrides here are const and describe the class, not one open record.
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    fw::TnPerModulos PegarModulos() const override { return {fw::npmnVev}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoCadastro; }
    std::string ChavePrimaria() const override { return "CODIGONATURJURID"; }
  };
  FW_CLASS(TnVevDMNaturJuridica, fw::TnDMClientDataSet)

  void AntesConfigurar(fw::TnForm* AForm) override;
  void ValidarDado() override;
};
