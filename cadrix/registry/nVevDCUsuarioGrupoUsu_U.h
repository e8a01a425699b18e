/*
 * Declares a consultation of pairs of group and user. TClass describes it, and DataModuleCreate is
 * overridden because the edit action has to be switched off on the instance.
 */
#pragma once
// The lookup of the group memberships (USUARIOGRUPOUSU); its rows are not edited here.
#include "common/data/DMClientDataSet.h"

class TnVevDCUsuarioGrupoUsu : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    // These are the modules that GerarPrincAction compares with the requested set.
    fw::TnPerModulos PegarModulos() const override { return {0, 50, 76}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoConsulta; }
    std::string ChavePrimaria() const override { return "CODIGOGRUPOUSUARIO;CODIGOUSUARIO"; }
  };
  FW_CLASS(TnVevDCUsuarioGrupoUsu, fw::TnDMClientDataSet)
  void DataModuleCreate() override;
};
