/*
 * Describes a read of the sistemaiss table as a two-column grid, and adds its consultation action
 * when the requested modules include this one.
 */
#include "cadrix/registry/nVevDCSistemaISS_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDCSistemaISS)

void TnVevDCSistemaISS::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                 const TnPerModulos& AModulos) const {
  if (!AModulos.Contains(npmnVev)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "Cadastros";
  a->Caption = "Configuração Sistemas ISS";
  a->CriarMenu = false;
  a->SetControlaDireito(false);
}

const TnRecursoForm* TnVevDCSistemaISS::TClass::RecursoForm() const {
  // No Ordem is given here, so the sorting stated in this description is that of the SQL. It goes
  // by column position: 1 is CODIGOSISTEMA and 2 is DESCRISAO, so swapping the selected columns
  // would also change the order of the rows.
  static const TnRecursoForm r{
      .CommandText = "select t_t.CODIGOSISTEMA, t_t.DESCRISAO from sistemaiss t_t order by 1, 2",
      .Campos = {{"TnIntegerField", "CODIGOSISTEMA", 0, 0, pfDefault, {.DisplayLabel = "Sistema ISS"}},
                 {"TnStringField", "DESCRISAO", 73, 0, pfDefault, {.DisplayLabel = "Descrição"}}},
      .TipoForm = ntfConGrid,
      .Caption = "Sistema ISS",
      .CadCons = "nVevDMSistemaISS",
      .PodeAlterarChave = false,
      .LogChanges = false};
  return &r;
}

static TnUnitRegistrar gRegistro{&TnVevDCSistemaISS::ClassType()};
