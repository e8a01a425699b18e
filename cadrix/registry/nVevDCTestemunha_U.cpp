/*
 * Describes a read of the TESTEMUNHA table as a grid of code, name and CPF, and adds the
 * consultation action when the requested modules include this one.
 */
#include "cadrix/registry/nVevDCTestemunha_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDCTestemunha)

void TnVevDCTestemunha::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                 const TnPerModulos& AModulos) const {
  if (!AModulos.Contains(npmnVev)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "01 Cadastros\\00 Consultas";
  a->Caption = "Testemunhas";
  a->MenuIndex = 60;
  // MenuIndex is set, but no menu entry is asked for.
  a->CriarMenu = false;
  a->SetControlaDireito(false);
}

const TnRecursoForm* TnVevDCTestemunha::TClass::RecursoForm() const {
  // Kept as a static, so the pointer handed out stays valid after the call. CPFTESTEMUNHA is text
  // of 14 characters, which is the length of a CPF with its punctuation: 11 digits, two dots and a
  // hyphen.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOTESTEMUNHA,t_t.NOMETESTEMUNHA,t_t.CPFTESTEMUNHA from TESTEMUNHA t_t "
                     "ORDER BY T_T.CODIGOTESTEMUNHA",
      .Campos = {{"TnSmallIntField", "CODIGOTESTEMUNHA", 0, 0, pfDefault,
                  {.Dicionario = "CODIGOTESTEMUNHA", .DisplayLabel = "Código"}},
                 {"TnStringField", "NOMETESTEMUNHA", 50, 0, pfDefault, {.DisplayLabel = "Nome"}},
                 {"TnStringField", "CPFTESTEMUNHA", 14, 0, pfDefault, {.DisplayLabel = "CPF"}}},
      .TipoForm = ntfConGrid,
      .Caption = "Testemunhas",
      .CadCons = "nVevDMTestemunha",
      .PodeAlterarChave = false,
      .Ordem = "CODIGOTESTEMUNHA",
      .LogChanges = false};
  return &r;
}

static TnUnitRegistrar gRegistro{&TnVevDCTestemunha::ClassType()};
