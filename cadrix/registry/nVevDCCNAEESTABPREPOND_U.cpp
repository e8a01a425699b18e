/*
 * Describes and registers a grid query over CNAEESTABPREPOND, the periods in which a branch's
 * federal activity is the preponderant one. GerarPrincAction offers the action and RecursoForm
 * supplies the SQL, fields and order.
 */
#include "cadrix/registry/nVevDCCNAEESTABPREPOND_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDCCNAEESTABPREPOND)

void TnVevDCCNAEESTABPREPOND::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                       const TnPerModulos& AModulos) const {
  if (!AModulos.Contains(npmnVev)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "01 Cadastros";
  a->Caption = "CNAE Preponderante - Detalhe";
  // The action is created but asks for no menu entry and no control of rights.
  a->CriarMenu = false;
  a->SetControlaDireito(false);
}

const TnRecursoForm* TnVevDCCNAEESTABPREPOND::TClass::RecursoForm() const {
  // Built on the first call and kept for the life of the program, so the returned pointer stays
  // valid. The four leading key fields are hidden, which leaves the two period dates in the grid,
  // the final one read-only. Ordem names the same columns as the ORDER BY, so a change to one
  // belongs in the other.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,t_t.CODIGOATIVFEDERAL,t_t.DATAINICIAL,"
                     "t_t.DATAINIPREPOND,t_t.DATAFIMPREPOND from CNAEESTABPREPOND t_t ORDER BY T_T.CODIGOEMPRESA,"
                     "T_T.CODIGOESTAB,T_T.CODIGOATIVFEDERAL,T_T.DATAINICIAL,T_T.DATAINIPREPOND",
      .Campos = {{"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault, {.DisplayLabel = "Empresa", .Visible = false}},
                 {"TnSmallIntField", "CODIGOESTAB", 0, 0, pfDefault, {.DisplayLabel = "Filial", .Visible = false}},
                 {"TnStringField", "CODIGOATIVFEDERAL", 9, 0, pfDefault,
                  {.DisplayLabel = "Atividade Federal", .Visible = false}},
                 {"TnDateField", "DATAINICIAL", 0, 0, pfDefault, {.DisplayLabel = "Data Inicial CNAE", .Visible = false}},
                 {"TnDateField", "DATAINIPREPOND", 0, 0, pfDefault, {.DisplayLabel = "Data Inicial"}},
                 {"TnDateField", "DATAFIMPREPOND", 0, 0, pfDefault, {.DisplayLabel = "Data Final", .ReadOnly = true}}},
      .TipoForm = ntfConGrid,
      .Caption = "CNAE Preponderante - Detalhe",
      .CadCons = "nVevDMCNAEESTABPREPOND",
      .PodeAlterarChave = false,
      .Ordem = "CODIGOEMPRESA;CODIGOESTAB;CODIGOATIVFEDERAL;DATAINICIAL;DATAINIPREPOND",
      .LogChanges = false};
  return &r;
}

static TnUnitRegistrar gRegistro{&TnVevDCCNAEESTABPREPOND::ClassType()};
