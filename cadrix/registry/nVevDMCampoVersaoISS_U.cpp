/*
 * Maintains the fields of a tax-book version, where each grid row joins a shared definition in
 * CAMPOISS with the settings one version gives it in CAMPOVERSAOISS. Because a row spans two
 * tables, nDataSetProviderBeforeUpdateRecord writes both itself and marks the change as applied.
 * The dataset's events give new rows their codes, call the internal-use check and keep names
 * unique within a version. FFormDetalhe, the panel of valid values, is shown or hidden by
 * ConfigurarCampo according to TIPOCAMPO. DuplicarCamposVersaoAnterior fills an empty version from
 * the one before it in a single step.
 */
#include "cadrix/registry/nVevDMCampoVersaoISS_U.h"

#include "cadrix/registry/CatalogoISS.h"
#include "common/core/Exceptions.h"
#include "common/data/ProviderSql.h"
#include "common/db/SqlServices.h"
#include "common/kernel/Environment.h"
#include "common/text/TextUtil.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMCampoVersaoISS)

void TnVevDMCampoVersaoISS::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                     const TnPerModulos& AModulos) const {
  if (!AModulos.Contains(npmnVev)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "Cadastros";
  a->Caption = "Campos da Versão do ISS";
  a->CriarMenu = false;
  a->IgnorarAbreFecha = true;
  a->UsarDireitoDe("actTnVevDMSistemaISS");
}

namespace {

// "Sim=1", "Não=0", "1" for a new record: the dictionary's yes/no as text.
TnPropriedadesCampo SimNao(const char* ALabel) {
  // The inner quotes in the default make it a text expression, matching the text values "1" and
  // "0" of the list; a numeric column such as TAGESPECIAL has its default without them.
  return {.Dicionario = "DICSIMNAO", .DicListaProperty = "DisplayLabel", .DisplayLabel = ALabel, .Required = true,
          .DefaultExpression = "'1'", .TipoControle = TnTipoControle::ntcComboBox,
          .NomesValores = TnNomesValores{{"Sim", "1"}, {"Não", "0"}}};
}

// The per-version columns are written by the module, not by the provider.
constexpr TnProviderFlags kPorVersao = 0;

}  // namespace

const TnRecursoForm* TnVevDMCampoVersaoISS::TClass::RecursoForm() const {
  // The join gives one row for each pair of field and version, so a field used by three versions
  // appears three times, with the same name and kind but its own order, length and entry flags.
  // The prefix in the query tells the table: V for the version's columns, t_t for the shared
  // definition. A column added to either side must also be added to the statements in
  // nDataSetProviderBeforeUpdateRecord, or its edits are never written.
  static const TnRecursoForm r{
      .CommandText =
          "select V.CodigoVersao, V.ORDEM, t_t.CodigoCampo, t_t.Nome, t_t.Descrisao, t_t.Ajuda, t_t.TipoCampo, "
          "v.Tamanho, V.LancaEntrada, V.LANCAENTRADARETIDA, V.LancaSaida, t_t.FORMATO, t_t.TAGESPECIAL, "
          "t_t.CAPTIONSEPARADOR, t_t.NOMECONSULTA, t_t.LOOKUPKEYFIELD, t_t.LOOKUPRESULTFIELD from CampoISS t_t join "
          "campoversaoiss V on V.CODIGOCAMPO = t_t.CODIGOCAMPO order by V.CodigoVersao, t_t.CodigoCampo",
      .Campos =
          {
              {"TnIntegerField", "CODIGOVERSAO", 0, 0, pfDefault,
               {.DisplayLabel = "Cód. Versão", .Required = true, .Visible = false}},
              {"TnSmallIntField", "ORDEM", 0, 0, kPorVersao, {.DisplayLabel = "Ordem", .Required = true}},
              {"TnIntegerField", "CODIGOCAMPO", 0, 0, pfDefault,
               {.DisplayLabel = "Cód. Campo", .Required = true, .Visible = false}},
              {"TnStringField", "NOME", 25, 0, pfDefault, {.DisplayLabel = "Nome Interno", .Required = true}},
              {"TnStringField", "DESCRISAO", 100, 0, pfDefault, {.DisplayLabel = "Descrição do Campo", .Required = true}},
              {"TnStringField", "AJUDA", 200, 0, pfDefault, {.DisplayLabel = "Ajuda ", .Required = true}},
              {"TnSmallIntField", "TIPOCAMPO", 0, 0, pfDefault,
               {.DisplayLabel = "Tipo de Dado", .Required = true, .TipoControle = TnTipoControle::ntcComboBox,
                .NomesValores = TnNomesValores{{"Texto", "0"},
                                               {"Inteiro", "1"},
                                               {"Valor", "2"},
                                               {"Data", "3"},
                                               {"Consulta", "4"},
                                               {"Consulta Sistema", "6"},
                                               {"Combo", "5"}}}},
              {"TnSmallIntField", "TAMANHO", 0, 0, kPorVersao, {.DisplayLabel = "Tamanho", .Required = true}},
              {"TnStringField", "LANCAENTRADA", 1, 0, kPorVersao, SimNao("Entrada")},
              {"TnStringField", "LANCAENTRADARETIDA", 1, 0, kPorVersao, SimNao("Retida")},
              {"TnStringField", "LANCASAIDA", 1, 0, kPorVersao, SimNao("Saída")},
              {"TnStringField", "FORMATO", 20, 0, pfDefault, {.DisplayLabel = "Formato"}},
              {"TnSmallIntField", "TAGESPECIAL", 0, 0, pfDefault,
               {.DisplayLabel = "Tag Especial", .DefaultExpression = "0", .TipoControle = TnTipoControle::ntcComboBox,
                .NomesValores = TnNomesValores{{"Nenhum", "0"}, {"Não Zerar Campo Numérico Nulo", "99"}}}},
              {"TnStringField", "CAPTIONSEPARADOR", 50, 0, pfDefault, {.DisplayLabel = "Caption Separador"}},
              {"TnStringField", "NOMECONSULTA", 100, 0, pfDefault, {.DisplayLabel = "Consulta Sistema"}},
              {"TnStringField", "LOOKUPKEYFIELD", 50, 0, pfDefault, {.DisplayLabel = "Key Field"}},
              {"TnStringField", "LOOKUPRESULTFIELD", 50, 0, pfDefault, {.DisplayLabel = "Result Field"}},
          },
      .TipoForm = ntfCadGrid,
      .Caption = "Campos da Versão do ISS",
      .PodeAlterarChave = false,
      .Ordem = "CODIGOVERSAO;CODIGOCAMPO"};
  return &r;
}

void TnVevDMCampoVersaoISS::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  TnClientDataSet& ds = nClientDataSet();
  // The codes are shown to the maker's own staff only.
  ds.FieldByName("CODIGOCAMPO").SetVisible(EhUsoInterno());
  ds.FieldByName("CODIGOVERSAO").SetVisible(EhUsoInterno());
  TnField& tipo = ds.FieldByName("TIPOCAMPO");
  // The earlier handler is moved into the lambda and runs first. Setting the field up again then
  // leads to ConfigurarCampo, so the panel follows the kind while it is still being edited, before
  // any post.
  tipo.OnChange = [this, anterior = std::move(tipo.OnChange)](TnField& F) {
    if (anterior) anterior(F);
    ChecarConfigurarCampo(F);
  };
  // A cancelled change of kind brings the panel of the kind kept back.
  ds.AfterCancel = [this, anterior = std::move(ds.AfterCancel)](TnClientDataSet& D) {
    if (anterior) anterior(D);
    // The panel may not be attached yet, and a cancel can arrive with the dataset closed; in both
    // cases there is nothing to adjust.
    if (FFormDetalhe && D.Active()) ChecarConfigurarCampo(D.FieldByName("TIPOCAMPO"));
  };
}

void TnVevDMCampoVersaoISS::DepoisConfigurar(TnForm* AForm) {
  TnDMClientDataSet::DepoisConfigurar(AForm);
  if (!AForm) return;
  cadrix::FaixaSeparadorISS(*AForm, "CODIGOVERSAO", "Campos da Versão do ISS selecionada");
  // Users outside the internal circle get a read-only form without a toolbar, and the early return
  // also keeps the duplication button from them.
  if (!EhUsoInterno()) {
    cadrix::FormSomenteLeituraISS(*AForm);
    AForm->BarraFerramentas = false;
    return;
  }
  // Only a visual form can carry the button, so with another kind of form the cast gives null and
  // the step is skipped. The callback holds this module's pointer, which means the button must not
  // be used after the module is gone.
  if (auto* visual = dynamic_cast<TnFrmVisual*>(AForm))
    visual->CriarToolButton("Duplicar campos da Versão Anterior", "Duplicar os campos e os valores da versão anterior",
                            201, [this] { DuplicarCamposVersaoAnterior(); }, "Ctrl+D");
}

// The panel can be attached after the dataset was opened, when the scroll that would have set its
// visibility has already passed. The state is therefore applied at once if there are rows to go
// by.
void TnVevDMCampoVersaoISS::SetFormDetalhe(TnForm* AForm) {
  FFormDetalhe = AForm;
  TnClientDataSet& ds = nClientDataSet();
  if (ds.Active()) ChecarConfigurarCampo(ds.FieldByName("TIPOCAMPO"));
}

void TnVevDMCampoVersaoISS::ConfigurarCampo(TnField& AField) {
  TnDMClientDataSet::ConfigurarCampo(AField);
  TnClientDataSet& ds = nClientDataSet();
  // The framework calls this for other fields too, and before the panel exists. Only TIPOCAMPO on
  // an open dataset with a panel attached goes further.
  if (!SameName(AField.FieldName(), "TIPOCAMPO") || !ds.Active() || !FFormDetalhe) return;
  TnField& tipo = ds.FieldByName("TIPOCAMPO");
  // A kind not chosen yet becomes -1, which matches neither test, so the panel is hidden for a
  // fresh record. Kinds 4 (Consulta) and 5 (Combo) show it; 6 (Consulta Sistema) does not,
  // although its label is close to that of 4.
  int t = tipo.IsNull() ? -1 : tipo.AsInteger();
  FFormDetalhe->Visible = t == 4 || t == 5;
}

void TnVevDMCampoVersaoISS::nClientDataSetAfterScroll(TnClientDataSet& ADataSet) {
  TnDMClientDataSet::nClientDataSetAfterScroll(ADataSet);
  // Each field shows its own kind's panel.
  if (ADataSet.Active() && FFormDetalhe) ChecarConfigurarCampo(ADataSet.FieldByName("TIPOCAMPO"));
}

void TnVevDMCampoVersaoISS::nClientDataSetBeforeInsert(TnClientDataSet& ADataSet) {
  TnDMClientDataSet::nClientDataSetBeforeInsert(ADataSet);
  // The same check stands before an edit and before a deletion. DepoisConfigurar restricts only
  // the form, while these events also cover changes started from code.
  cadrix::ChecarUsoInternoISS();
}

void TnVevDMCampoVersaoISS::nClientDataSetAfterInsert(TnClientDataSet& ADataSet) {
  TnDMClientDataSet::nClientDataSetAfterInsert(ADataSet);
  // The version is read first because the order number depends on it, so the new record must
  // already have received it from its master.
  const Variant versao = ADataSet.FieldByName("CODIGOVERSAO").Value();
  // The field's code is requested over the whole of CAMPOISS, with an empty filter, since a
  // definition is shared between versions. ORDEM is requested within this version only, so the
  // same number may occur in another version.
  ADataSet.FieldByName("CODIGOCAMPO").SetAsInteger(cadrix::ProximoCodigoISS(ADataSet, "CAMPOISS", "CODIGOCAMPO", ""));
  ADataSet.FieldByName("ORDEM").SetAsInteger(cadrix::ProximoCodigoISS(
      ADataSet, "CAMPOVERSAOISS", "ORDEM", "CODIGOVERSAO = " + ValorParaSQL(versao, TFieldType::ftInteger),
      "CODIGOVERSAO", versao));
}

void TnVevDMCampoVersaoISS::nClientDataSetBeforeEdit(TnClientDataSet& ADataSet) {
  TnDMClientDataSet::nClientDataSetBeforeEdit(ADataSet);
  cadrix::ChecarUsoInternoISS();
}

void TnVevDMCampoVersaoISS::nClientDataSetBeforeDelete(TnClientDataSet& ADataSet) {
  TnDMClientDataSet::nClientDataSetBeforeDelete(ADataSet);
  cadrix::ChecarUsoInternoISS();
}

void TnVevDMCampoVersaoISS::ValidarDado() {
  TnDMClientDataSet::ValidarDado();
  TnClientDataSet& ds = nClientDataSet();
  const Variant versao = ds.FieldByName("CODIGOVERSAO").Value();
  const Variant campo = ds.FieldByName("CODIGOCAMPO").Value();
  // Both sides are compared in upper case, so "Valor" and "VALOR" count as the same name.
  const std::string nome = AnsiUpperCase(ds.FieldByName("NOME").AsString());
  // The record's own code is excluded, otherwise saving an existing field without renaming it
  // would report itself as a duplicate. The same name in another version is allowed, since the
  // query is bound to this CODIGOVERSAO.
  bool repetido = PegarTemRegistro("CAMPOVERSAOISS CV JOIN CAMPOISS C ON CV.CODIGOCAMPO = C.CODIGOCAMPO", "CV.CODIGOCAMPO",
                                   "CV.CODIGOVERSAO = " + ValorParaSQL(versao, TFieldType::ftInteger) +
                                       " AND UPPER(C.NOME) = " + ValorParaSQL(Variant(nome), TFieldType::ftString) +
                                       " AND CV.CODIGOCAMPO <> " + ValorParaSQL(campo, TFieldType::ftInteger));
  // And among this version's fields not written yet.
  if (!repetido) {
    // The search walks a clone, so the dataset being validated stays on its current record. The
    // three conditions repeat those of the query, and the loop stops at the first match.
    auto outros = CloneCDS(ds);
    for (outros->First(); !repetido && !outros->Eof(); outros->Next())
      repetido = outros->FieldByName("CODIGOVERSAO").Value() == versao &&
                 !(outros->FieldByName("CODIGOCAMPO").Value() == campo) &&
                 AnsiUpperCase(outros->FieldByName("NOME").AsString()) == nome;
  }
  if (repetido) throw Exception("Já existe um campo com o mesmo Nome Interno cadastrado para esta versão. Verifique");
}

namespace {

// Turns one column of the change into an SQL literal, from the new value by default or from the
// old one when AAntigo is set. The statements below are built by joining text, so each value has
// to pass through here to be quoted for its type.
std::string Literal(const TnChangeRecord& ADelta, const char* ACampo, TFieldType ATipo, bool AAntigo = false) {
  const TnDeltaField f = ADelta.FieldByName(ACampo);
  return ValorParaSQL(AAntigo ? f.OldValue() : f.Value(), ATipo);
}

// No row touched means that none has the old key any more, for instance after another user deleted
// it. The exception stops the update instead of letting the lost change pass as saved.
void ExigirLinha(int64_t ALinhas) {
  if (ALinhas == 0) throw Exception("O registro foi alterado por outro usuário");
}

}  // namespace

// Takes the place of the provider's own writing, which could not split one joined row over two
// tables. Every branch must leave both tables consistent before the change is marked as applied at
// the end.
void TnVevDMCampoVersaoISS::nDataSetProviderBeforeUpdateRecord(TnChangeRecord& ADelta, TnUpdateKind AUpdateKind) {
  TnDMClientDataSet::nDataSetProviderBeforeUpdateRecord(ADelta, AUpdateKind);
  using enum TFieldType;
  auto v = [&](const char* ACampo, TFieldType ATipo) { return Literal(ADelta, ACampo, ATipo); };
  // A deletion's or modification's row is found by the values it had when read.
  std::string ondeCampo = "CODIGOCAMPO = " + Literal(ADelta, "CODIGOCAMPO", ftInteger, true);
  std::string ondeVersao = ondeCampo + " and CODIGOVERSAO = " + Literal(ADelta, "CODIGOVERSAO", ftInteger, true);
  switch (AUpdateKind) {
    case TnUpdateKind::ukDelete:
      // The field itself stays: other versions may use it.
      ExigirLinha(ExecutarSQLDireto("delete from CAMPOVERSAOISS where " + ondeVersao));
      break;
    case TnUpdateKind::ukInsert:
      // The definition goes in before the version's row, which refers to it through the same
      // CODIGOCAMPO. An insertion here always creates a new definition; existing ones are attached
      // to a version only by the duplication.
      ExecutarSQLDireto("insert into CAMPOISS(CODIGOCAMPO,NOME,DESCRISAO,AJUDA,TIPOCAMPO,NOMECONSULTA,FORMATO,"
                        "LOOKUPKEYFIELD,LOOKUPRESULTFIELD,TAGESPECIAL,CAPTIONSEPARADOR)  values( " +
                        v("CODIGOCAMPO", ftInteger) + ", " + v("NOME", ftString) + ", " + v("DESCRISAO", ftString) +
                        ", " + v("AJUDA", ftString) + ", " + v("TIPOCAMPO", ftInteger) + ", " +
                        v("NOMECONSULTA", ftString) + ", " + v("FORMATO", ftString) + ", " +
                        v("LOOKUPKEYFIELD", ftString) + ", " + v("LOOKUPRESULTFIELD", ftString) + ", " +
                        v("TAGESPECIAL", ftInteger) + ", " + v("CAPTIONSEPARADOR", ftString) + ")");
      ExecutarSQLDireto("insert into CAMPOVERSAOISS(CODIGOCAMPO, CODIGOVERSAO, ORDEM, TAMANHO, LANCAENTRADA, "
                        "LANCASAIDA, LANCAENTRADARETIDA)values (" +
                        v("CODIGOCAMPO", ftInteger) + "," + v("CODIGOVERSAO", ftInteger) + "," + v("ORDEM", ftInteger) +
                        "," + v("TAMANHO", ftInteger) + "," + v("LANCAENTRADA", ftString) + "," +
                        v("LANCASAIDA", ftString) + "," + v("LANCAENTRADARETIDA", ftString) + ")");
      break;
    case TnUpdateKind::ukModify:
      // The field's definition is every version's that uses it; the per-version columns are this one's.
      ExigirLinha(ExecutarSQLDireto(
          "update CAMPOISS set CODIGOCAMPO = " + v("CODIGOCAMPO", ftInteger) + ", NOME = " + v("NOME", ftString) +
          ", DESCRISAO = " + v("DESCRISAO", ftString) + ", AJUDA = " + v("AJUDA", ftString) +
          ", TIPOCAMPO = " + v("TIPOCAMPO", ftInteger) + ", NOMECONSULTA = " + v("NOMECONSULTA", ftString) +
          ", FORMATO = " + v("FORMATO", ftString) + ", LOOKUPKEYFIELD = " + v("LOOKUPKEYFIELD", ftString) +
          ", LOOKUPRESULTFIELD = " + v("LOOKUPRESULTFIELD", ftString) + ", TAGESPECIAL = " +
          v("TAGESPECIAL", ftInteger) + ", CAPTIONSEPARADOR = " + v("CAPTIONSEPARADOR", ftString) + " where " +
          ondeCampo));
      // The second update has its own row check, because the definition may still exist while
      // another user has removed the field from this version.
      ExigirLinha(ExecutarSQLDireto("update CAMPOVERSAOISS set ORDEM = " + v("ORDEM", ftInteger) +
                                    ", TAMANHO = " + v("TAMANHO", ftInteger) + ", LANCAENTRADA = " +
                                    v("LANCAENTRADA", ftString) + ", LANCASAIDA = " + v("LANCASAIDA", ftString) +
                                    ", LANCAENTRADARETIDA = " + v("LANCAENTRADARETIDA", ftString) + " where " +
                                    ondeVersao));
      break;
  }
  // Tells the provider that the record is already written, so it does not generate a statement of
  // its own. An exception above skips this line.
  ADelta.Applied = true;
}

void TnVevDMCampoVersaoISS::DuplicarCamposVersaoAnterior() {
  TnClientDataSet& ds = nClientDataSet();
  TnClientDataSet* versoes = ds.Master();
  // Null stands for a missing, closed or empty master. A version that is not Null thus also proves
  // that versoes can be used further down.
  Variant versao = versoes && versoes->Active() && !versoes->IsEmpty() ? versoes->FieldByName("CODIGOVERSAO").Value()
                                                                       : Variant();
  // The loaded rows are checked first and the database second, since the dataset may be closed or
  // may not show rows that are already stored. Copying over existing fields would mix two sets.
  if ((ds.Active() && !ds.IsEmpty()) ||
      (!versao.IsNull() &&
       PegarTemRegistro("CAMPOVERSAOISS", "CODIGOCAMPO", "CODIGOVERSAO = " + ValorParaSQL(versao, TFieldType::ftInteger))))
    throw Exception("Já existem campos cadastrados para esta versão, exlua os mesmos primeiro!");
  Variant anterior;
  if (!versao.IsNull()) {
    Variant sistema = versoes->FieldByName("CODIGOSISTEMA").Value();
    // The previous version is the highest code below this one in the same system, and gaps do not
    // matter: with versions 3, 5 and 9, version 9 copies from 5. For version 3 the maximum over no
    // rows is Null, which ends in the exception below, as does a missing master.
    anterior = PegarValorCampo("VERSAOISS", "max(CODIGOVERSAO)",
                               "CODIGOSISTEMA = " + ValorParaSQL(sistema, TFieldType::ftInteger) +
                                   " and CODIGOVERSAO < " + ValorParaSQL(versao, TFieldType::ftInteger));
  }
  if (anterior.IsNull()) throw Exception("Versão anterior não encontrada!");
  // Two statements over all the previous version's rows, in one transaction: all or nothing. The
  // fields are shared, not copied; the values get new codes from their sequence, in their order,
  // without state or municipality.
  {
    TTransacao t;
    // The values follow the order in which the parameters appear: the new version first, the
    // previous one second. The cast gives the parameter a type, which a database cannot derive for
    // a bare parameter in a select list.
    ExecutarSQLDireto("insert into CAMPOVERSAOISS (CODIGOCAMPO, CODIGOVERSAO, ORDEM, TAMANHO, LANCAENTRADA, "
                      "LANCASAIDA, LANCAENTRADARETIDA) select C.CODIGOCAMPO, CAST(:pNova AS INTEGER), C.ORDEM, "
                      "C.TAMANHO, C.LANCAENTRADA, C.LANCASAIDA, C.LANCAENTRADARETIDA from CAMPOVERSAOISS C "
                      "where C.CODIGOVERSAO = :pCodigoVersao",
                      {versao, anterior});
    // The join takes only values whose field belongs to the previous version, so each copied value
    // finds its field among the rows inserted just before.
    ExecutarSQLDireto("insert into CAMPOVALORESISS (CODIGOCAMPO, CODIGOVERSAO, DESCRISAO, VALOR, TIPOVALOR) "
                      "select V.CODIGOCAMPO, CAST(:pNova AS INTEGER), V.DESCRISAO, V.VALOR, V.TIPOVALOR from "
                      "CAMPOVALORESISS V join CAMPOVERSAOISS C on C.CODIGOCAMPO = V.CODIGOCAMPO and "
                      "C.CODIGOVERSAO = V.CODIGOVERSAO where C.CODIGOVERSAO = :pCodigoVersao order by V.CODIGOVALOR",
                      {versao, anterior});
    t.Commit();
  }
  // Only the new version's rows are read into the lists; the rest of them stays as it was.
  const std::string nova = ValorParaSQL(versao, TFieldType::ftInteger);
  // The condition needs the alias of the command it is added to: V here, where the version comes
  // from the joined table, and t_t for the values below, which come from a single table.
  CarregarCDS(ds, ComandoComWhere(nDataSetProvider().CommandText, "V.CODIGOVERSAO = " + nova));
  ConfigurarTabela();
  // The panel is optional. When it is attached, its module reloads the copied values too,
  // otherwise the grid would stay empty until the next read.
  if (FFormDetalhe)
    if (auto* valores = dynamic_cast<TnDMClientDataSet*>(FFormDetalhe->Modulo))
      CarregarCDS(valores->nClientDataSet(),
                  ComandoComWhere(valores->nDataSetProvider().CommandText, "t_t.CODIGOVERSAO = " + nova));
  // The rows were replaced under the panel, so its visibility is worked out again for the field
  // that is now current.
  ChecarConfigurarCampo(ds.FieldByName("TIPOCAMPO"));
}

// Constructing this static object passes the class to the framework's registry, which is how the
// module becomes known without a direct call from here.
static TnUnitRegistrar gRegistro{&TnVevDMCampoVersaoISS::ClassType()};
