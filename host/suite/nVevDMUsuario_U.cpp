#include "host/suite/nVevDMUsuario_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMUsuario)
FW_IMPLEMENT_CLASS(TnVevDCUsuario)

namespace {

TnRecursoForm Usuarios(TnTipoForm ATipo, const char* ACaption, const char* ACadCons) {
  return TnRecursoForm{
      .CommandText = "Select t_t.CODIGOUSUARIO,t_t.NOMEUSUARIO,t_t.NOMEUSUARIOCOMPL,t_t.EMAILUSUARIO from USUARIO t_t "
                     "ORDER BY t_t.CODIGOUSUARIO",
      .Campos = {{"TnIntegerField", "CODIGOUSUARIO", 0, 0, pfDefault | pfInKey, {.DisplayLabel = "Usuário"}},
                 {"TnStringField", "NOMEUSUARIO", 30, 0, pfDefault, {.DisplayLabel = "Login"}},
                 {"TnStringField", "NOMEUSUARIOCOMPL", 100, 0, pfDefault, {.DisplayLabel = "Nome"}},
                 {"TnStringField", "EMAILUSUARIO", 100, 0, pfDefault, {.DisplayLabel = "E-mail"}}},
      .TipoForm = ATipo,
      .Caption = ACaption,
      .CadCons = ACadCons,
      .PodeAlterarChave = false,
      .Ordem = "CODIGOUSUARIO",
      .LogChanges = false};
}

}  // namespace

const TnRecursoForm* TnVevDMUsuario::TClass::RecursoForm() const {
  static const TnRecursoForm r = Usuarios(ntfCadGrid, "Usuários", "nVevDCUsuario");
  return &r;
}

const TnRecursoForm* TnVevDCUsuario::TClass::RecursoForm() const {
  static const TnRecursoForm r = Usuarios(ntfConGrid, "Consulta de Usuários", "nVevDMUsuario");
  return &r;
}

void TnVevDCUsuario::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  SetPodeRefresh(true);
}

static TnUnitRegistrar gRegistro{&TnVevDMUsuario::ClassType(), &TnVevDCUsuario::ClassType()};
