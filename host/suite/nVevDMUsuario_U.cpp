/*
 * Serves table USUARIO through an editing registry and a lookup that select the same three columns
 * in the same order. The two resources are written out separately, so a column added to one query
 * and field list has to be added to the other if both are to show it. Neither class overrides
 * defaults or validation, so the inherited behaviour applies.
 */
#include "host/suite/nVevDMUsuario_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMUsuario)
FW_IMPLEMENT_CLASS(TnVevDCUsuario)

const TnRecursoForm* TnVevDMUsuario::TClass::RecursoForm() const {
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOUSUARIO,t_t.NOMEUSUARIO,t_t.NOMEUSUARIOCOMPL from USUARIO t_t "
                     "ORDER BY T_T.CODIGOUSUARIO",
      .Campos = {{"TnIntegerField", "CODIGOUSUARIO", 0, 0, pfDefault,
                  {.DisplayLabel = "Usuário", .Required = true, .AutoIncrementar = true}},
                 {"TnStringField", "NOMEUSUARIO", 30, 0, pfDefault, {.DisplayLabel = "Nome", .Required = true}},
                 {"TnStringField", "NOMEUSUARIOCOMPL", 100, 0, pfDefault, {.DisplayLabel = "Nome Completo"}}},
      .TipoForm = ntfCadGrid,
      .Caption = "Usuários",
      .CadCons = "nVevDCUsuario",
      .PodeAlterarChave = false,
      .Ordem = "CODIGOUSUARIO"};
  return &r;
}

const TnRecursoForm* TnVevDCUsuario::TClass::RecursoForm() const {
  // The fields match the registry's but carry no required marks or automatic numbering, since no
  // user is entered here.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOUSUARIO,t_t.NOMEUSUARIO,t_t.NOMEUSUARIOCOMPL from USUARIO t_t "
                     "ORDER BY T_T.CODIGOUSUARIO",
      .Campos = {{"TnIntegerField", "CODIGOUSUARIO", 0, 0, pfDefault, {.DisplayLabel = "Usuário"}},
                 {"TnStringField", "NOMEUSUARIO", 30, 0, pfDefault, {.DisplayLabel = "Nome"}},
                 {"TnStringField", "NOMEUSUARIOCOMPL", 100, 0, pfDefault, {.DisplayLabel = "Nome Completo"}}},
      .TipoForm = ntfConGrid,
      .Caption = "Consulta de Usuários",
      .CadCons = "nVevDMUsuario",
      .Ordem = "CODIGOUSUARIO",
      .LogChanges = false};
  return &r;
}

static TnUnitRegistrar gRegistro{&TnVevDMUsuario::ClassType(), &TnVevDCUsuario::ClassType()};
