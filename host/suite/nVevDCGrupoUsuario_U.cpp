/*
 * Lists the user groups, active and inactive alike, in a consultation grid that names
 * nVevDMGrupoUsuario as its counterpart and can be refreshed.
 */
#include "host/suite/nVevDCGrupoUsuario_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDCGrupoUsuario)

const TnRecursoForm* TnVevDCGrupoUsuario::TClass::RecursoForm() const {
  // NomesValores pairs the text shown with the value stored: a STATUS of "1" reads as Ativo, "0"
  // as Inativo. The stored values are strings because the field is one.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOGRUPOUSUARIO,t_t.DESCRGRUPOUSUARIO,t_t.STATUS from GRUPOUSUARIO t_t "
                     "ORDER BY t_t.CODIGOGRUPOUSUARIO",
      .Campos = {
          {"TnSmallIntField", "CODIGOGRUPOUSUARIO", 0, 0, pfDefault, {.DisplayLabel = "Código"}},
          {"TnStringField", "DESCRGRUPOUSUARIO", 50, 0, pfDefault, {.DisplayLabel = "Descrição"}},
          {"TnStringField", "STATUS", 1, 0, pfDefault,
           {.DisplayLabel = "Ativo/Inativo", .NomesValores = TnNomesValores{{"Inativo", "0"}, {"Ativo", "1"}}}},
      },
      .TipoForm = ntfConGrid,
      .Caption = "Consulta de Grupos de Usuários",
      .CadCons = "nVevDMGrupoUsuario",
      .PodeAlterarChave = false,
      .Ordem = "CODIGOGRUPOUSUARIO",
      .LogChanges = false};
  return &r;
}

void TnVevDCGrupoUsuario::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  SetPodeRefresh(true);
}

static TnUnitRegistrar gRegistro{&TnVevDCGrupoUsuario::ClassType()};
