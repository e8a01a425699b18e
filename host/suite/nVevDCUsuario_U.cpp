/*
 * Lists the users by code, with short and full name, in a consultation grid.
 */
#include "host/suite/nVevDCUsuario_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDCUsuario)

const TnRecursoForm* TnVevDCUsuario::TClass::RecursoForm() const {
  // No CadCons is given, so that member keeps its default and the lookup names no counterpart
  // form. The trailing space inside the first SQL literal matters, because adjacent literals are
  // joined without one.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOUSUARIO,t_t.NOMEUSUARIO,t_t.NOMEUSUARIOCOMPL from USUARIO t_t "
                     "ORDER BY T_T.CODIGOUSUARIO",
      .Campos = {{"TnIntegerField", "CODIGOUSUARIO", 0, 0, pfDefault, {.DisplayLabel = "Código"}},
                 {"TnStringField", "NOMEUSUARIO", 30, 0, pfDefault, {.DisplayLabel = "Usuário"}},
                 {"TnStringField", "NOMEUSUARIOCOMPL", 100, 0, pfDefault, {.DisplayLabel = "Nome"}}},
      .TipoForm = ntfConGrid,
      .Caption = "Consulta de Usuários",
      .Ordem = "CODIGOUSUARIO",
      .LogChanges = false};
  return &r;
}

static TnUnitRegistrar gRegistro{&TnVevDCUsuario::ClassType()};
