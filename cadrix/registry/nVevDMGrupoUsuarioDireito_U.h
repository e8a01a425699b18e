#pragma once
// The rights rows of the groups (GRUPOUSUARIODIREITO), one per group and product module, kept as
// plain records. What it writes is a group's rights: a change needs the update right of the group
// registry's action.
#include "common/data/DMClientDataSet.h"

class TnVevDMGrupoUsuarioDireito : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    fw::TnPerModulos PegarModulos() const override { return {0}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoCadastro; }
    std::string ChavePrimaria() const override { return "CODIGOMODULO;CODIGOGRUPOUSUARIO"; }
    std::string AcaoDireitoAlteracao() const override { return "actTnVevDMGrupoUsuario"; }
  };
  FW_CLASS(TnVevDMGrupoUsuarioDireito, fw::TnDMClientDataSet)
  // The rights text must be the rights module's: keys and values it can read.
  void ValidarDado() override;
};
