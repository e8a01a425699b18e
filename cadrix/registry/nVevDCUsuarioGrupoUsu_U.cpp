/*
 * Describes a read of USUARIOGRUPOUSU, whose rows are pairs of group and user, and switches off
 * editing on each instance. The action is offered according to the class's own module set instead
 * of a single module.
 */
#include "cadrix/registry/nVevDCUsuarioGrupoUsu_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDCUsuarioGrupoUsu)

void TnVevDCUsuarioGrupoUsu::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                      const TnPerModulos& AModulos) const {
  // Tested against PegarModulos, so changing the set in the header changes this condition with it.
  if (!PegarModulos().Meets(AModulos)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "15 Utilitários\\01 Usuários\\00 Consultas";
  a->Caption = "Usuários por Grupo";
  a->MenuIndex = 2;
  a->CriarMenu = false;
  a->SetControlaDireito(false);
}

const TnRecursoForm* TnVevDCUsuarioGrupoUsu::TClass::RecursoForm() const {
  // Both columns are flagged as key fields, and together they make up the whole row.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOGRUPOUSUARIO,t_t.CODIGOUSUARIO from USUARIOGRUPOUSU t_t ORDER BY "
                     "t_t.CodigoGrupoUsuario,t_t. CodigoUsuario",
      .Campos = {{"TnSmallIntField", "CODIGOGRUPOUSUARIO", 0, 0, pfDefault | pfInKey,
                  {.Dicionario = "CODIGOGRUPOUSUARIO", .DisplayLabel = "Grupo"}},
                 {"TnSmallIntField", "CODIGOUSUARIO", 0, 0, pfDefault | pfInKey,
                  {.Dicionario = "CODIGOUSUARIO", .DisplayLabel = "Usuário"}}},
      .TipoForm = ntfConGrid,
      .Caption = "Usuários por Grupo",
      .CadCons = "nVevDMUsuarioGrupoUsu",
      .Ordem = "CODIGOGRUPOUSUARIO;CODIGOUSUARIO",
      .LogChanges = false};
  return &r;
}

void TnVevDCUsuarioGrupoUsu::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  // Done after the base has set itself up. With nothing outside the key, an edit could only turn
  // one membership into another; no other action is named here.
  HabilitaDesabilitaActions({actDataSetEdit}, false);
}

static TnUnitRegistrar gRegistro{&TnVevDCUsuarioGrupoUsu::ClassType()};
