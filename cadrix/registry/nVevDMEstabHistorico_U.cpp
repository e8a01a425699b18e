/*
 * Shows the dated registration data of a company's branches and restricts what can be done with
 * it. The form takes no new entries, and a deletion is allowed only from the newest row backwards,
 * with one row left per branch. The state registration field is open only for one state; a change
 * of state and a move to another row both lead to ConfigurarCampo, where that rule is kept. The
 * deletion checks query the table directly and run before the inherited handling.
 */
#include "cadrix/registry/nVevDMEstabHistorico_U.h"

#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/text/TextUtil.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMEstabHistorico)

void TnVevDMEstabHistorico::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                     const TnPerModulos& AModulos) const {
  if (!AModulos.Contains(npmnVev)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "01 Cadastros\\10 Empresas e Filiais";
  a->Caption = "Histórico Matriz / Filiais";
  a->MenuIndex = 30;
  // Like the other company details, the page is opened from the company form and gets no menu or
  // HTTP entry of its own.
  a->CriarMenu = false;
  a->CriarHTTP = false;
  // This action has no right control, whereas the customer segmentation page borrows the right of
  // the company registry.
  a->SetControlaDireito(false);
}

namespace {

// Shortens the entries that need only a label and perhaps the required flag; the remaining
// properties keep their defaults.
TnPropriedadesCampo Texto(const char* ALabel, bool ARequired = false) {
  return {.DisplayLabel = ALabel, .Required = ARequired};
}

}  // namespace

const TnRecursoForm* TnVevDMEstabHistorico::TClass::RecursoForm() const {
  // Rows are sorted by company, branch and date, so the history of one branch reads from oldest to
  // newest. Municipality and activity codes are looked up together with the state, and the
  // municipal activity also with the municipality: the same code under another state is a
  // different entry.
  static const TnRecursoForm r{
      .CommandText =
          "Select t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,t_t.DATAHISTORICO,t_t.NOMEESTABCOMPLETO,t_t.NOMEFANTASIA,"
          "t_t.TIPOINSCR,t_t.INSCRFEDERAL,t_t.CODIGOTIPOLOGRAD,t_t.ENDERECOESTAB,t_t.NUMENDERESTAB,"
          "t_t.COMPLENDERESTAB,t_t.BAIRROENDERESTAB,t_t.SIGLAESTADO,t_t.CODIGOMUNIC,t_t.CEPENDERESTAB,"
          "t_t.CODIGOATIVFEDERAL,t_t.DESCRATIVFEDESTAB,t_t.NUMEROREGIST,t_t.DATAREGIST,t_t.INSCRESTAD,"
          "t_t.CODIGOATIVESTAD,t_t.DESCRATIVESTESTAB,t_t.CODIGOATIVMUNIC,t_t.DESCRATIVMUNESTAB from ESTABHISTORICO t_t "
          "ORDER BY T_T.CODIGOEMPRESA,T_T.CODIGOESTAB,T_T.DATAHISTORICO",
      .Campos =
          {
              {"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault,
               {.Dicionario = "CODIGOEMPRESA", .DisplayLabel = "Empresa", .Required = true, .Visible = false,
                .MaxValue = 32767}},
              {"TnSmallIntField", "CODIGOESTAB", 0, 0, pfDefault,
               {.Dicionario = "CODIGOESTAB", .DicListaProperty = "Visible", .DisplayLabel = "Filial",
                .Required = true}},
              {"TnDateField", "DATAHISTORICO", 0, 0, pfDefault,
               {.DisplayLabel = "Data Histórico", .Hint = "Informe a data inicial de vigência das informações",
                .Required = true}},
              {"TnStringField", "NOMEESTABCOMPLETO", 300, 0, pfDefault, Texto("Razão Social Junta Comercial", true)},
              {"TnStringField", "NOMEFANTASIA", 55, 0, pfDefault, Texto("Nome Fantasia")},
              {"TnSmallIntField", "TIPOINSCR", 0, 0, pfDefault,
               {.DisplayLabel = "Tipo Inscrição", .Required = true, .TipoControle = TnTipoControle::ntcComboBox,
                .NomesValores = TnNomesValores{{"CPF", "1"}, {"CNPJ", "2"}, {"CNO", "3"}}}},
              {"TnStringField", "INSCRFEDERAL", 18, 0, pfDefault, Texto("CNPJ/CPF/CNO", true)},
              {"TnSmallIntField", "CODIGOTIPOLOGRAD", 0, 0, pfDefault, Texto("Tipo Logradouro", true)},
              {"TnStringField", "ENDERECOESTAB", 40, 0, pfDefault,
               {.Dicionario = "ENDERESTAB", .DisplayLabel = "Endereço", .Required = true}},
              {"TnIntegerField", "NUMENDERESTAB", 0, 0, pfDefault,
               {.Dicionario = "NUMENDERESTAB", .DisplayLabel = "Número", .Required = true}},
              {"TnStringField", "COMPLENDERESTAB", 50, 0, pfDefault, Texto("Complemento")},
              {"TnStringField", "BAIRROENDERESTAB", 30, 0, pfDefault, Texto("Bairro")},
              {"TnStringField", "SIGLAESTADO", 2, 0, pfDefault,
               {.Dicionario = "SIGLAESTADO", .DisplayLabel = "Estado", .Required = true,
                .CharCase = TnCharCase::ecUpperCase}},
              {"TnSmallIntField", "CODIGOMUNIC", 0, 0, pfDefault,
               {.Dicionario = "CODIGOMUNIC", .DicListaProperty = "Visible", .DisplayLabel = "Código", .Required = true,
                .Visible = false, .LinkKeyFields = "SIGLAESTADO;CODIGOMUNIC"}},
              {"TnStringField", "CEPENDERESTAB", 10, 0, pfDefault, Texto("CEP")},
              {"TnStringField", "CODIGOATIVFEDERAL", 9, 0, pfDefault,
               {.Dicionario = "CODIGOATIVFEDERAL", .DicListaProperty = "EditMask", .DisplayLabel = "Código Atividade",
                .EditMask = "9999-9/99;0; ", .Required = true}},
              {"TnStringField", "DESCRATIVFEDESTAB", 200, 0, pfDefault, Texto("Descrição Ativ. Federal")},
              {"TnStringField", "NUMEROREGIST", 50, 0, pfDefault, Texto("Número Registro")},
              {"TnDateField", "DATAREGIST", 0, 0, pfDefault, Texto("Data do Registro")},
              {"TnStringField", "INSCRESTAD", 25, 0, pfDefault,
               {.Dicionario = "INSCRESTAD", .DisplayLabel = "Inscrição Estadual", .DisplayWidth = 25}},
              {"TnStringField", "CODIGOATIVESTAD", 25, 0, pfDefault,
               {.Dicionario = "CODIGOATIVESTAD", .DisplayLabel = "Atividade Estadual",
                .LinkKeyFields = "SIGLAESTADO;CODIGOATIVESTAD"}},
              {"TnStringField", "DESCRATIVESTESTAB", 100, 0, pfDefault, Texto("Descrição Ativ. Estadual")},
              {"TnStringField", "CODIGOATIVMUNIC", 25, 0, pfDefault,
               {.Dicionario = "CODIGOATIVMUNIC", .DisplayLabel = "Atividade Municipal",
                .LinkKeyFields = "SIGLAESTADO;CODIGOMUNIC;CODIGOATIVMUNIC"}},
              {"TnStringField", "DESCRATIVMUNESTAB", 100, 0, pfDefault, Texto("Descrição Ativ. Municipal")},
          },
      .TipoForm = ntfCadGrid,
      .Caption = "Histórico Matriz / Filiais",
      .CadCons = "nVevDCEstabHistorico",
      .PodeAlterarChave = false,
      .Ordem = "CODIGOEMPRESA;CODIGOESTAB;DATAHISTORICO"};
  return &r;
}

void TnVevDMEstabHistorico::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  TnField& estado = nClientDataSet().FieldByName("SIGLAESTADO");
  // The lambda takes over the previous handler while it is being built, before the assignment
  // overwrites OnChange, so nothing is lost. The previous handler runs first, if there was one.
  // The inherited creation has to come earlier because the field must already exist.
  estado.OnChange = [this, anterior = std::move(estado.OnChange)](TnField& F) {
    if (anterior) anterior(F);
    nClientDataSetSIGLAESTADOChange(F);
  };
}

void TnVevDMEstabHistorico::DepoisConfigurar(TnForm* AForm) {
  TnDMClientDataSet::DepoisConfigurar(AForm);
  // Entries come from the branch registry, not from this form.
  HabilitaDesabilitaActions({actDataSetInsert}, false);
}

// Fields other than SIGLAESTADO get the inherited configuration only; the extra rule hangs on the
// state even though it acts on INSCRESTAD.
void TnVevDMEstabHistorico::ConfigurarCampo(TnField& AField) {
  TnDMClientDataSet::ConfigurarCampo(AField);
  if (!SameName(AField.FieldName(), "SIGLAESTADO")) return;
  TnClientDataSet& ds = nClientDataSet();
  // The state registration can be edited for "RS" and is closed for others such as "SP". Blanks
  // around the code are ignored, but case counts; the field's upper-case setting makes a typed
  // "rs" match.
  EdEnabledField(ds.FieldByName("INSCRESTAD"), Trim(ds.FieldByName("SIGLAESTADO").AsString()) == "RS");
}

// Goes through ChecarConfigurarCampo, as the scroll handler does, so the rule itself is written
// only once.
void TnVevDMEstabHistorico::nClientDataSetSIGLAESTADOChange(TnField& ASender) { ChecarConfigurarCampo(ASender); }

// Moving to another row is not a change of the field, so OnChange cannot be relied on here. A
// closed dataset has no row to check and is passed over.
void TnVevDMEstabHistorico::nClientDataSetAfterScroll(TnClientDataSet& ADataSet) {
  TnDMClientDataSet::nClientDataSetAfterScroll(ADataSet);
  // The rule holds for the record shown, not only for the one the form opened on.
  if (ADataSet.Active()) ChecarConfigurarCampo(ADataSet.FieldByName("SIGLAESTADO"));
}

// With rows of 2020, 2022 and 2023 for one branch, only 2023 can be deleted, then 2022, while 2020
// has to stay. Both refusals are raised before the inherited handler, which therefore sees only
// permitted deletions.
void TnVevDMEstabHistorico::nClientDataSetBeforeDelete(TnClientDataSet& ADataSet) {
  // The text ends in " AND " so that each of the two date tests can be appended to it. It names
  // company and branch, so the history of other branches has no influence.
  std::string estab = "CODIGOEMPRESA = " + ValorParaSQL(ADataSet.FieldByName("CODIGOEMPRESA").Value(), TFieldType::ftSmallint) +
                      " AND " + "CODIGOESTAB = " +
                      ValorParaSQL(ADataSet.FieldByName("CODIGOESTAB").Value(), TFieldType::ftSmallint) + " AND ";
  std::string data = ValorParaSQL(ADataSet.FieldByName("DATAHISTORICO").Value(), TFieldType::ftDate);
  // Removing a row from the middle would leave a gap in the dated history, so any later row of the
  // branch blocks the deletion.
  if (PegarTemRegistro("ESTABHISTORICO", "DATAHISTORICO", estab + "DATAHISTORICO > " + data))
    throw EnField("DATAHISTORICO", "Existem históricos posteriores a esta data. Exclusão não permitida!");
  // Reached only for the newest row. If no earlier one exists either, it is the branch's last and
  // must remain. EnField ties the message to the date field.
  if (!PegarTemRegistro("ESTABHISTORICO", "DATAHISTORICO", estab + "DATAHISTORICO < " + data))
    throw EnField("DATAHISTORICO",
                  "É necessário existir ao menos 1 histórico cadastrado por estabelecimento. Exclusão não permitida!");
  TnDMClientDataSet::nClientDataSetBeforeDelete(ADataSet);
}

// Makes the class known by name at program start; the company form's detail table refers to it as
// "TnVevDMEstabHistorico".
static TnUnitRegistrar gRegistro{&TnVevDMEstabHistorico::ClassType()};
