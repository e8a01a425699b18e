/*
 * Describes the grid of valid values for a catalogue field and adapts it to its place inside
 * another form. DataModuleCreate hooks the entry into VALOR, DepoisConfigurar hides the looked-up
 * names once the form is set up, and VALOREnter limits the typed length by the master record. The
 * master is therefore the only outside state: the limit is right only while it stands on the field
 * whose values are being edited.
 */
#include "cadrix/registry/nVevDMCampoValoresISS_U.h"

#include <algorithm>

#include "cadrix/registry/CatalogoISS.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMCampoValoresISS)

void TnVevDMCampoValoresISS::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                      const TnPerModulos& AModulos) const {
  if (!AModulos.Contains(npmnVev)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "01 Cadastros";
  // The action has neither a caption nor a menu entry, since the grid is reached as a detail of
  // another form. Its permission is borrowed from actTnVevDMSistemaISS.
  a->Caption.clear();
  a->MenuIndex = 40;
  a->CriarMenu = false;
  a->UsarDireitoDe("actTnVevDMSistemaISS");
}

const TnRecursoForm* TnVevDMCampoValoresISS::TClass::RecursoForm() const {
  // The letters of TIPOVALOR cover the combinations of three uses. A, B and C stand for one use
  // each, D, E and F for the three possible pairs, and T for all of them; E, for example, joins A
  // and C. Code that filters by use has to accept the pairs and T as well as the single letter.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOCAMPO, t_t.CODIGOVERSAO, t_t.CODIGOVALOR, t_t.VALOR,t_t.DESCRISAO, t_t.TIPOVALOR, "
                     "t_t.SIGLAESTADO, t_t.CODIGOMUNIC  from CAMPOVALORESISS t_t ORDER BY t_t.CODIGOCAMPO, "
                     "t_t.CODIGOVERSAO, t_t.SIGLAESTADO,t_t.CODIGOMUNIC, t_t.VALOR",
      .Campos =
          {
              {"TnIntegerField", "CODIGOCAMPO", 0, 0, pfDefault,
               {.DisplayLabel = "Cód. Campo", .Required = true, .Visible = false}},
              {"TnIntegerField", "CODIGOVERSAO", 0, 0, pfDefault,
               {.DisplayLabel = "Cód. Versão", .Required = true, .Visible = false}},
              // Its sequence gives it when the value is written.
              {"TnLargeIntField", "CODIGOVALOR", 0, 0, pfDefault,
               {.DisplayLabel = "Cód. Valor", .Visible = false, .NomeSequence = "GEN_CAMPOVALORESISS"}},
              {"TnStringField", "VALOR", 20, 0, pfDefault, {.DisplayLabel = "Valor "}},
              {"TnStringField", "DESCRISAO", 250, 0, pfDefault, {.DisplayLabel = "Descrição do Valor", .Required = true}},
              {"TnStringField", "TIPOVALOR", 1, 0, pfDefault,
               {.DisplayLabel = "Tipo", .Hint = "Informe onde o valor deve ser demonstrado", .Required = true,
                .TipoControle = TnTipoControle::ntcComboBox,
                .NomesValores = TnNomesValores{{"Entrada", "A"},
                                               {"Saída", "B"},
                                               {"Entrada Retida", "C"},
                                               {"Entrada e Saída", "D"},
                                               {"Entrada e Entrada Retida", "E"},
                                               {"Saída e Entrada Retida", "F"},
                                               {"Todos", "T"}}}},
              {"TnStringField", "SIGLAESTADO", 2, 0, pfDefault,
               {.Dicionario = "SIGLAESTADO", .DisplayLabel = "Estado", .TipoControle = TnTipoControle::ntcLinkEdit,
                .CharCase = TnCharCase::ecUpperCase, .LinkKeyFields = "SiglaEstado",
                .LinkLookupCadastro = "nVevDMEstado", .LinkLookupDataSetNome = "nVevDCEstado",
                .LinkLookupKeyFields = "SiglaEstado", .LinkLookupResultField = "NomeEstado"}},
              {"TnSmallIntField", "CODIGOMUNIC", 0, 0, pfDefault,
               {.Dicionario = "CODIGOMUNIC", .DisplayLabel = "Município", .MinValue = 1, .MaxValue = 9999,
                .ConstraintErrorMessage = "Código do município inválido!", .TipoControle = TnTipoControle::ntcLinkEdit,
                .LinkKeyFields = "SiglaEstado;CodigoMunic", .LinkLookupCadastro = "nVevDMMunicipio",
                .LinkLookupDataSetNome = "nVevDCMunicipio", .LinkLookupKeyFields = "SiglaEstado;CodigoMunic",
                .LinkLookupResultField = "NomeMunic"}},
          },
      .TipoForm = ntfCadGrid,
      .PodeAlterarChave = false,
      .Ordem = "CODIGOCAMPO;CODIGOVERSAO;VALOR"};
  return &r;
}

void TnVevDMCampoValoresISS::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  AddFieldLookup();
  TnField& valor = nClientDataSet().FieldByName("VALOR");
  // An entry handler set earlier is kept inside the lambda and runs before VALOREnter, so the
  // length set here has the last word.
  valor.OnEnter = [this, anterior = std::move(valor.OnEnter)](TnField& F) {
    if (anterior) anterior(F);
    VALOREnter(F);
  };
}

void TnVevDMCampoValoresISS::DepoisConfigurar(TnForm* AForm) {
  TnDMClientDataSet::DepoisConfigurar(AForm);
  TnClientDataSet& ds = nClientDataSet();
  // The names of state and municipality are not shown here.
  for (const char* codigo : {"SIGLAESTADO", "CODIGOMUNIC"})
    if (TnField* nome = ds.FindField(NomeCampoLookup(ds.FieldByName(codigo)))) nome->SetVisible(false);
  // Without a form the two name fields are already hidden in the dataset; only the work on the
  // grid and the separator is left out.
  if (!AForm) return;
  // A column has a Visible flag of its own, so the columns of lookup fields are hidden here as
  // well. FindField is asked first because a column's name may match no field of the dataset.
  if (TnDBGrid* g = AForm->DBGrid())
    for (TnColumn& c : g->Columns())
      if (ds.FindField(c.FieldName) && ds.FieldByName(c.FieldName).FieldKind() == TnFieldKind::fkLookup) c.Visible = false;
  cadrix::FaixaSeparadorISS(*AForm, "CODIGOCAMPO", "Valores Válidos Para o Campo");
}

// The limit is set on every entry because the master may have moved to a field of another length
// since the last one. With no master, or a closed or empty one, the method leaves the previous
// limit as it is.
void TnVevDMCampoValoresISS::VALOREnter(TnField& ASender) {
  TnClientDataSet* campos = nClientDataSet().Master();
  if (!campos || !campos->Active() || campos->IsEmpty()) return;
  TnField* tamanho = campos->FindField("TAMANHO");
  // With VALOR's size of 20, a TAMANHO of 8 allows 8 characters and one of 60 allows 20. Null,
  // zero, a negative number or a missing column all end in 20.
  int t = tamanho && !tamanho->IsNull() ? tamanho->AsInteger() : 0;
  // Never past the column's own size; a field without a length leaves the column's.
  ASender.Definicao().MaxLength = t > 0 ? std::min(t, ASender.Size()) : ASender.Size();
}

static TnUnitRegistrar gRegistro{&TnVevDMCampoValoresISS::ClassType()};
