/*
 * Describes and registers a grid query over ESTABHISTORICO, the dated versions of a branch's names
 * and registration. The action gives access without a menu entry, and the form resource defines
 * the SQL, the fields and their rules.
 */
#include "cadrix/registry/nVevDCEstabHistorico_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDCEstabHistorico)

void TnVevDCEstabHistorico::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                     const TnPerModulos& AModulos) const {
  if (!AModulos.Contains(npmnVev)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "01 Cadastros\\10 Empresas e Filiais\\00 Consultas";
  a->Caption = "Histórico Matriz / Filiais";
  a->CriarMenu = false;
  a->SetControlaDireito(false);
}

const TnRecursoForm* TnVevDCEstabHistorico::TClass::RecursoForm() const {
  // Each row holds from its history date on, so a branch has one row per change and the order puts
  // the newest last. TIPOINSCR stores a number and shows a name: 2 appears as CNPJ. The 18
  // characters of INSCRFEDERAL fit a CNPJ with its punctuation, and 32767 is the largest value a
  // small integer field can hold.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,t_t.DATAHISTORICO,t_t.NOMEESTABCOMPLETO,"
                     "t_t.NOMEFANTASIA,t_t.TIPOINSCR,t_t.INSCRFEDERAL from ESTABHISTORICO t_t "
                     "ORDER BY T_T.CODIGOEMPRESA,T_T.CODIGOESTAB,T_T.DATAHISTORICO",
      .Campos =
          {
              {"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault,
               {.Dicionario = "CODIGOEMPRESA", .DisplayLabel = "Empresa", .Required = true, .MaxValue = 32767}},
              {"TnSmallIntField", "CODIGOESTAB", 0, 0, pfDefault,
               {.Dicionario = "CODIGOESTAB", .DicListaProperty = "Visible", .DisplayLabel = "Filial", .Required = true}},
              {"TnDateField", "DATAHISTORICO", 0, 0, pfDefault,
               {.DisplayLabel = "Data Histórico", .Hint = "Informe a data inicial de vigência das informações",
                .Required = true}},
              {"TnStringField", "NOMEESTABCOMPLETO", 300, 0, pfDefault,
               {.DisplayLabel = "Razão Social Junta Comercial", .Required = true}},
              {"TnStringField", "NOMEFANTASIA", 55, 0, pfDefault, {.DisplayLabel = "Nome Fantasia"}},
              {"TnSmallIntField", "TIPOINSCR", 0, 0, pfDefault,
               {.DisplayLabel = "Tipo Inscrição", .Required = true, .TipoControle = TnTipoControle::ntcComboBox,
                .NomesValores = TnNomesValores{{"CPF", "1"}, {"CNPJ", "2"}, {"CNO", "3"}}}},
              {"TnStringField", "INSCRFEDERAL", 18, 0, pfDefault, {.DisplayLabel = "CNPJ/CPF/CNO", .Required = true}},
          },
      .TipoForm = ntfConGrid,
      .Caption = "Histórico Matriz / Filiais",
      .CadCons = "nVevDMEstabHistorico",
      .PodeAlterarChave = false,
      .Ordem = "CODIGOEMPRESA;CODIGOESTAB;DATAHISTORICO",
      .LogChanges = false};
  // The resource is a static local, so callers share one object and must not free it.
  return &r;
}

static TnUnitRegistrar gRegistro{&TnVevDCEstabHistorico::ClassType()};
