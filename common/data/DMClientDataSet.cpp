/*
 * Keeps one table in a client dataset fed by a provider and ties the events of both to overridable
 * handlers. Creation turns the class's resource into fields and provider settings; configuration
 * then prepares the form, opens the dataset and runs the per-field hooks. On insert, codes for
 * auto-increment fields are chosen from the dataset's rows and the database. Codes still missing
 * are tried again before post, and after post the chosen ones are remembered by record so the
 * provider can have them replaced during an apply. Lookup fields read from other modules of this
 * same kind, opened on demand.
 */
#include "common/data/DMClientDataSet.h"

#include <algorithm>
#include <set>

#include "common/core/Exceptions.h"
#include "common/data/ProviderSql.h"
#include "common/db/ChavesLcto.h"
#include "common/db/nDMConexao.h"
#include "common/db/SqlServices.h"
#include "common/db/SqlText.h"
#include "common/kernel/Environment.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/SelecaoConexao.h"
#include "common/text/TextUtil.h"

namespace fw {

FW_IMPLEMENT_CLASS(TnDMClientDataSet)

TnDMClientDataSet::TnDMClientDataSet() : FClientDataSet("nClientDataSet") {
  // The handlers below capture this and are bound once here, so they reach a derived class's
  // overrides through virtual calls made later, when the events fire.
  FClientDataSet.SetProvider(&FProvider);
  FClientDataSet.BeforeInsert = [this](TnClientDataSet& d) { nClientDataSetBeforeInsert(d); };
  FClientDataSet.BeforeEdit = [this](TnClientDataSet& d) { nClientDataSetBeforeEdit(d); };
  FClientDataSet.OnNewRecord = [this](TnClientDataSet& d) {
    // A cancelled insert leaves its codes in the list, since only a post empties it. Clearing must
    // come before the handler, which fills the list again for the new record.
    FCodigosDaInsercao.clear();
    nClientDataSetNewRecord(d);
  };
  FClientDataSet.AfterInsert = [this](TnClientDataSet& d) { nClientDataSetAfterInsert(d); };
  FClientDataSet.BeforePost = [this](TnClientDataSet& d) {
    // The insert state is noted here because after the post the dataset is no longer inserting,
    // and LembrarCodigosEscolhidos needs to know whether it was.
    FPostandoInsercao = d.State() == TnDataSetState::dsInsert;
    nClientDataSetBeforePost(d);
  };
  FClientDataSet.AfterPost = [this](TnClientDataSet& d) {
    // Runs before the overridable handler, so an override that applies updates right after the
    // post already finds the record's codes remembered.
    LembrarCodigosEscolhidos();
    nClientDataSetAfterPost(d);
  };
  FClientDataSet.BeforeDelete = [this](TnClientDataSet& d) { nClientDataSetBeforeDelete(d); };
  FClientDataSet.AfterScroll = [this](TnClientDataSet& d) { nClientDataSetAfterScroll(d); };
  FProvider.BeforeUpdateRecord = [this](TnChangeRecord& c, TnUpdateKind k) { nDataSetProviderBeforeUpdateRecord(c, k); };
  FProvider.AfterUpdateRecord = [this](TnChangeRecord& c, TnUpdateKind k) { nDataSetProviderAfterUpdateRecord(c, k); };
  FProvider.OnReconcileError = [this](TnClientDataSet& d, const TnChangeRecord& c, const std::string& m,
                                      TnReconcileAction& a) { DoReconcileError(d, c, m, a); };
  // These two callbacks work as a pair: the first tells whether the change still carries a code
  // chosen here, the second puts a new one in its place.
  FProvider.CodigoAutomatico = [this](const TnChangeRecord& c) { return TemCodigoEscolhido(c); };
  FProvider.EscolherCodigo = [this](TnChangeRecord& c) { EscolherCodigoNovamente(c); };
}

TnDMClientDataSet::~TnDMClientDataSet() = default;

void TnDMClientDataSet::DataModuleCreate() {
  TnDataModule::DataModuleCreate();
  const auto* cls = dynamic_cast<const TClass*>(&GetClass());
  // The resource is copied, so a module can alter its caption, order or command without touching
  // the definition shared by the class. The copy must be in place before CriarCampos, which reads
  // the fields from it.
  if (cls && cls->RecursoForm()) FRecurso = *cls->RecursoForm();
  CriarCampos();
  FProvider.CommandText = FRecurso.CommandText;
  FProvider.ChavePrimaria = cls ? cls->ChavePrimaria() : "";
  FClientDataSet.SetnLogChanges(FRecurso.LogChanges);
  const TnTabelaDetalhes* t = cls ? cls->TabelaDetalhes() : nullptr;
  if (t && t->ComRotas && t->ComRotas()) CriarRotasDetalhe();
}

// Appends to FRotas without emptying it, so a second call adds the same routes again. Conditions
// are tested once, here; a later change in what they answer does not alter the routes already
// made.
int TnDMClientDataSet::CriarRotasDetalhe() {
  const auto* cls = dynamic_cast<const TClass*>(&GetClass());
  const TnTabelaDetalhes* t = cls ? cls->TabelaDetalhes() : nullptr;
  if (!t) return 0;
  int n = 0;
  for (const TnDetalheModulo& d : t->Itens) {
    if (d.Rota.empty() || (d.Condicao && !d.Condicao())) continue;
    TnRotaDetalhe r;
    r.Classe = d.Classe;
    r.CampoMestre = t->CampoMestre;
    r.CampoDetalhe = t->CampoDetalhe.empty() ? t->CampoMestre : t->CampoDetalhe;
    r.Rota = d.Rota;
    r.Caption = d.CaptionWeb;
    r.TextoVazio = t->TextoVazio;
    r.Flag1 = t->Flag1;
    r.Flag2 = t->Flag2;
    r.Flag3 = t->Flag3;
    FRotas.push_back(std::move(r));
    ++n;
  }
  return n;
}

// Pages are made in table order on the given form. With rows whose tabs are A, B, A, the third row
// reuses the first sheet, because abas remembers each sheet by its caption during this call.
int TnDMClientDataSet::CriarPaginasDetalhe(TnForm& AForm) {
  const auto* cls = dynamic_cast<const TClass*>(&GetClass());
  const TnTabelaDetalhes* t = cls ? cls->TabelaDetalhes() : nullptr;
  if (!t) return 0;
  int n = 0;
  std::vector<std::pair<std::string, TnTabSheet*>> abas;  // the tabs this table made
  for (const TnDetalheModulo& d : t->Itens) {
    if (d.CaptionDesktop.empty() || (d.Condicao && !d.Condicao())) continue;
    AForm.CheckPageControl();
    TnTabSheet* tab = nullptr;
    if (!d.Aba.empty()) {
      for (const auto& [caption, sheet] : abas)
        if (caption == d.Aba) tab = sheet;
      if (!tab) {
        tab = AForm.CriarTabSheet(d.Aba);
        abas.emplace_back(d.Aba, tab);
      }
    }
    if (d.Processo)
      AForm.CriarProcessoEmPage(tab, d.Classe, d.CaptionDesktop);
    else
      AForm.CriarDetalheEmPage(tab, d.Classe, d.CampoDesktop.empty() ? t->CampoMestre : d.CampoDesktop, d.CaptionDesktop);
    ++n;
  }
  return n;
}

// Runs at the end of Configurar, when the dataset is open and its fields are configured. An
// override that does not call this one gets no detail pages. A null form fails the cast and makes
// none.
void TnDMClientDataSet::DepoisConfigurar(TnForm* AForm) {
  TnDataModule::DepoisConfigurar(AForm);
  const auto* cls = dynamic_cast<const TClass*>(&GetClass());
  const TnTabelaDetalhes* t = cls ? cls->TabelaDetalhes() : nullptr;
  if (!t || !dynamic_cast<TnFrmCadPage*>(AForm) || !t->ComPaginas || !t->ComPaginas()) return;
  CriarPaginasDetalhe(*AForm);
}

void TnDMClientDataSet::CriarDataSetActions(TnForm& AForm) {
  struct TPadrao {
    const char* Nome;
    const char* Caption;
    int Acao;  // TDataSetAction, or -1 (cancel: not switched)
    void (TnClientDataSet::*Operacao)();
  };
  static const TPadrao kPadrao[] = {
      {"actDataSetInsert", "Incluir", actDataSetInsert, &TnClientDataSet::Append},
      {"actDataSetDelete", "Excluir", actDataSetDelete, &TnClientDataSet::Delete},
      {"actDataSetEdit", "Alterar", actDataSetEdit, &TnClientDataSet::Edit},
      {"actDataSetPost", "Gravar", actDataSetPost, &TnClientDataSet::Post},
      {"actDataSetCancel", "Cancelar", -1, &TnClientDataSet::Cancel},
  };
  for (const TPadrao& p : kPadrao) {
    // An action of this name already on the form is kept as it is, with its own handler and
    // enabled state.
    if (AForm.Actions().FindAction(p.Nome)) continue;
    auto a = std::make_unique<TnAction>();
    a->Name = p.Nome;
    a->Category = "DataSet";
    a->Caption = p.Caption;
    a->Hint = p.Caption;
    a->CriarMenu = false;
    a->SetControlaDireito(false);
    // Applies switches made before the form existed. Cancel carries -1 and stays enabled whatever
    // the mask holds.
    a->Enabled = p.Acao < 0 || DataSetActionHabilitada(static_cast<TDataSetAction>(p.Acao));
    auto op = p.Operacao;
    // The handler calls into this module's dataset, so the module must outlive any use of the
    // form's action.
    a->OnExecute = [this, op](TnAction&) { (FClientDataSet.*op)(); };
    AForm.Actions().Add(std::move(a));
  }
}

// All names are resolved before anything is switched, so one unknown name raises with every action
// left as it was.
void TnDMClientDataSet::HabilitaDesabilitaActions(std::initializer_list<std::string_view> ANomes, bool AEnabled) {
  std::vector<TDataSetAction> acoes;
  for (std::string_view n : ANomes) {
    TDataSetAction a{};
    if (!DataSetActionPorNome(n, a)) throw EUsageError("Ação de dados \"" + std::string(n) + "\" desconhecida");
    acoes.push_back(a);
  }
  HabilitaDesabilitaActions(acoes, AEnabled);
}

// The mask is updated even without a form, and CriarDataSetActions reads it later. A value of 2,
// for example, sets or clears the bit 4. Values are checked one by one, so those ahead of an
// invalid one are already switched when it raises.
void TnDMClientDataSet::HabilitaDesabilitaActions(const std::vector<TDataSetAction>& AActions, bool AEnabled) {
  for (TDataSetAction a : AActions) {
    if (a < actDataSetInsert || a > actDataSetPost) throw EUsageError("Ação de dados " + std::to_string(a) + " desconhecida");
    if (AEnabled)
      FDataSetActionsDesabilitadas &= ~(1 << a);
    else
      FDataSetActionsDesabilitadas |= 1 << a;
    if (Form())
      if (TnAction* acao = Form()->Actions().FindAction(NomeDataSetAction(a))) acao->Enabled = AEnabled;
  }
}

// Rebuilds the whole field list from the resource, so fields added by other means, lookups
// included, are dropped. The dataset is closed first because its fields cannot be replaced while
// it is open.
void TnDMClientDataSet::CriarCampos() {
  if (FClientDataSet.Active()) FClientDataSet.Close();
  FClientDataSet.ClearFields();
  for (const TnCampoRecurso& c : FRecurso.Campos) {
    TnFieldPtr f = CreateFieldByClassName(c.Classe, c.Nome);
    // Zero means that the resource gives no size or precision, and the field class keeps its own.
    if (c.Tamanho > 0) f->SetSize(c.Tamanho);
    if (c.Precisao > 0) f->SetPrecision(c.Precisao);
    f->ProviderFlags = c.ProviderFlags;
    // The definition is filled before AddField, which relies on it to find the dictionary entry.
    c.Propriedades.AplicarEm(f->Definicao());
    FClientDataSet.AddField(std::move(f));  // dresses the fields that name a dictionary entry
  }
}

// The order matters: the form gets its caption, actions and routes before the dataset opens, and
// the field hooks run on an open dataset. With a null form only the form's part is skipped; the
// dataset is still opened and configured.
void TnDMClientDataSet::Configurar(TnForm* AForm) {
  ChecarCriado("Configurar");
  SetPodeConfigurarVisual(dynamic_cast<TnFrmVisual*>(AForm) != nullptr && !EhWebOrHttp());
  AntesConfigurar(AForm);
  if (AForm) {
    SetForm(AForm);
    AForm->Modulo = this;
    AForm->TipoForm = FRecurso.TipoForm;
    AForm->Caption = FRecurso.Caption;
    CriarDataSetActions(*AForm);
    for (const auto& a : FAcoes.Items()) AForm->Actions().Compartilhar(a);
    for (const auto& r : FRotas) AForm->AddInfoDetalhe(r);
  }
  nClientDataSetOpen();
  ConfigurarTabela();
  for (const auto& f : FClientDataSet.FieldList()) {
    // The three hooks run in turn for one field before the next field starts, so a hook cannot
    // count on later fields being configured yet.
    ConfigurarCampo(*f);
    ConfigurarAutoRequerido(*f);
    ConfigurarAutoFormato(*f);
  }
  DepoisConfigurar(AForm);
}

// Does nothing when already open, so callers such as DataSetLookup can call it freely without
// reloading rows.
void TnDMClientDataSet::nClientDataSetOpen() {
  if (FClientDataSet.Active()) return;
  FProvider.ModoFetch = ModoFetch();
  // The resource's order is only a default; an index set earlier by the module wins.
  if (FClientDataSet.IndexFieldNames().empty() && !FRecurso.Ordem.empty())
    FClientDataSet.SetIndexFieldNames(FRecurso.Ordem);
  // Without a command there is nothing to fetch, so the dataset is detached from the provider and
  // opens in memory. CodigoLivre later checks for the provider before asking the database for
  // codes.
  if (FClientDataSet.Provider() && db::Trim(FProvider.CommandText).empty()) FClientDataSet.SetProvider(nullptr);
  FClientDataSet.Open();
}

// Names are checked in full before anything changes, so an unknown field raises with the previous
// restriction still in force. Blanks and empty items are dropped: " A ;; B" is kept as "A;B".
void TnDMClientDataSet::SetVerificaSelecaoManual(std::string_view ACampos) {
  std::vector<std::string> campos;
  for (std::string c : StrToStrArray(std::string(ACampos), ";")) {
    c = Trim(c);
    if (c.empty()) continue;
    if (!FClientDataSet.FindField(c))
      throw Exception("O campo \"" + c + "\" não existe no módulo " + ClassName() + " para seguir a seleção.");
    campos.push_back(c);
  }
  FVerificaSelecaoManual.clear();
  for (const auto& c : campos) FVerificaSelecaoManual += (FVerificaSelecaoManual.empty() ? "" : ";") + c;
  if (campos.empty()) {
    FProvider.CondicaoDinamica = nullptr;
    return;
  }
  // The names are captured by value, while the selection's values are read each time the condition
  // is evaluated, so a new selection takes effect at the next load.
  FProvider.CondicaoDinamica = [this, campos] {
    std::string r;
    for (const auto& c : campos) {
      const TnParamSelecao* p = SelecaoAtual().GetParams().FindParam(c);
      // One missing value makes the whole condition false. Leaving that field out instead would
      // widen the result to rows of other selections.
      if (!p || p->Valor.IsNull()) return std::string("1 = 0");
      const TnField& f = FClientDataSet.FieldByName(c);
      // The value is first converted to the field's own type, so the SQL literal is written as
      // that column needs it.
      r += (r.empty() ? "" : " AND ") + ValorParaSQL("t_t." + ColunaDoCampo(f), f.Convert(p->Valor), "=", true);
    }
    return r;
  };
}

void TnDMClientDataSet::AddFieldLookup() {
  bool active = FClientDataSet.Active();
  if (active) FClientDataSet.Close();
  // The fw:: prefix is required: inside the class, the plain name finds the member with no
  // parameters, not the free function.
  fw::AddFieldLookup(FClientDataSet);
  if (active) nClientDataSetOpen();
}

std::string NomeCampoLookup(const TnField& AField) { return AField.FieldName() + "_LOOKUP"; }

namespace {

// A field's lookup keys from its definition: LinkKeyFields (else the field), LinkLookupKeyFields (else
// the same names); "," taken as ";".
std::pair<std::string, std::string> ChavesLookup(const TnField& AField) {
  const TnFieldDefinicao& d = AField.Definicao();
  // With no keys given, a field COD yields COD for both lists. With link keys "A,B" and no lookup
  // keys, both come out as "A;B". The two lists are matched by position, so their order must
  // agree.
  std::string keys = db::Trim(d.LinkKeyFields()).empty() ? AField.FieldName() : d.LinkKeyFields();
  std::string lookupKeys = db::Trim(d.LinkLookupKeyFields()).empty() ? keys : d.LinkLookupKeyFields();
  for (std::string* t : {&keys, &lookupKeys})
    for (char& c : *t)
      if (c == ',') c = ';';
  return {keys, lookupKeys};
}

// The shared instance of a lookup module, open; nullptr when this installation does not have it.
TnClientDataSet* DataSetLookup(const std::string& AClasse) {
  // A failure to create or open the module becomes nullptr, which callers treat as a lookup with
  // no data. This covers any fw Exception, errors on opening included. The returned dataset stays
  // owned by its module.
  try {
    auto* m = dynamic_cast<TnDMClientDataSet*>(CriarDM(AClasse));
    if (!m) return nullptr;
    m->nClientDataSetOpen();
    return &m->nClientDataSet();
  } catch (const Exception&) {
    return nullptr;
  }
}

}  // namespace

Variant TnDMClientDataSet::EdFindValueDataSetLookup(std::string_view AField, std::string_view AColumn) {
  TnField& f = FClientDataSet.FieldByName(AField);
  TnClientDataSet* lookup = nullptr;
  std::string keys, lookupKeys;
  TnField* lk = FClientDataSet.FindField(NomeCampoLookup(f));
  if (lk && lk->FieldKind() == TnFieldKind::fkLookup) {
    // The resolver's answer is stored on the field, so later reads skip it. A nullptr answer is
    // not remembered as such, and the next call tries again.
    if (!lk->LookupDataSet && lk->LookupResolver) lk->LookupDataSet = lk->LookupResolver();
    lookup = lk->LookupDataSet;
    keys = lk->KeyFields;
    lookupKeys = lk->LookupKeyFields;
  } else {
    std::string classe = db::Trim(f.Definicao().LinkLookupDataSetNome());
    if (classe.empty()) return Variant();
    lookup = DataSetLookup(classe);
    std::tie(keys, lookupKeys) = ChavesLookup(f);
  }
  if (!lookup || !lookup->Active()) return Variant();
  // Checked before looking at the current record, so a wrong column name raises even when the
  // dataset is empty.
  if (!lookup->FindField(AColumn))
    throw EUsageError("A consulta do campo " + f.FieldName() + " não tem a coluna " + std::string(AColumn));
  // An empty dataset in browse has no current record to read keys from. While inserting the first
  // row it does have one, so that case goes on.
  if (FClientDataSet.IsEmpty() && FClientDataSet.State() == TnDataSetState::dsBrowse) return Variant();
  VariantArray valores;
  for (const std::string& k : StrToStrArray(keys, ";")) {
    const TnField& campo = FClientDataSet.FieldByName(Trim(k));
    if (campo.IsNull()) return Variant();
    valores.push_back(campo.Value());
  }
  return lookup->Lookup(lookupKeys, valores, AColumn);
}

int AddFieldLookup(TnClientDataSet& ADataSet) {
  // The sources are gathered first because AddField below changes the field list, which must not
  // happen while it is being walked. Fields that already have their lookup are skipped, so a
  // repeated call adds nothing.
  std::vector<TnField*> sources;
  for (const auto& f : ADataSet.FieldList()) {
    const TnFieldDefinicao& d = f->Definicao();
    if (f->FieldKind() != TnFieldKind::fkData || db::Trim(d.LinkLookupDataSetNome()).empty() ||
        db::Trim(d.LinkLookupResultField()).empty())
      continue;
    if (ADataSet.FindField(NomeCampoLookup(*f))) continue;
    sources.push_back(f.get());
  }
  for (TnField* src : sources) {
    const TnFieldDefinicao& d = src->Definicao();
    auto lk = std::make_unique<TnStringField>(NomeCampoLookup(*src));
    lk->SetFieldKind(TnFieldKind::fkLookup);
    auto [keys, lookupKeys] = ChavesLookup(*src);
    lk->KeyFields = keys;
    lk->LookupKeyFields = lookupKeys;
    lk->LookupResultField = d.LinkLookupResultField();
    lk->SetDisplayLabel(src->DisplayLabel());
    // A hidden code hides what it shows too.
    lk->SetVisible(src->Visible());
    std::string classe = d.LinkLookupDataSetNome();
    // Only the class name is captured, so the lookup module is neither created nor opened until
    // something reads the field. This also lets two modules look each other up without creating
    // one another at this point.
    lk->LookupResolver = [classe]() { return DataSetLookup(classe); };
    ADataSet.AddField(std::move(lk));
  }
  return static_cast<int>(sources.size());
}

void TnDMClientDataSet::FetchRegistros(std::string_view AWhere, std::string_view, std::string_view, std::string_view,
                                       std::string_view, std::string_view, std::string_view, int, int) {
  FProvider.ModoFetch = ModoFetch();
  // The default order is set only while the dataset is closed; once open, the current index is
  // kept.
  if (!FClientDataSet.Active() && FClientDataSet.IndexFieldNames().empty() && !FRecurso.Ordem.empty())
    FClientDataSet.SetIndexFieldNames(FRecurso.Ordem);
  FProvider.FetchRegistros(FClientDataSet, AWhere);
}

std::vector<TnField*> TnDMClientDataSet::PrefixoDaChave(TnField& AField) {
  // The key fields before this one bound the sequence ("SEQ within company and establishment").
  std::vector<TnField*> prefix;
  // With the key EMPRESA;FILIAL;SEQ, the field SEQ gets EMPRESA and FILIAL, and EMPRESA gets an
  // empty list. A field outside the key never meets the break and gets all the key fields.
  for (const std::string& n : FProvider.CamposChave(FClientDataSet)) {
    TnField& k = FClientDataSet.FieldByName(n);
    if (&k == &AField) break;
    prefix.push_back(&k);
  }
  return prefix;
}

// The prefix comes as values, not from the current record, because EscolherCodigoNovamente asks on
// behalf of a change that may belong to another row.
Variant TnDMClientDataSet::CodigoLivre(TnField& AField, const std::vector<std::pair<TnField*, Variant>>& APrefixo) {
  int64_t lower = 1;
  const Variant& minV = AField.Definicao().MinValue;
  // A minimum can raise the start of the range but not lower it: codes begin at 1 even if the
  // definition says 0 or less.
  if (!minV.IsNull()) lower = std::max<int64_t>(lower, minV.AsInt64());
  // The range: the definition's maximum, else what the field's type holds (0: no bound).
  const Variant& maxV = AField.Definicao().MaxValue;
  int64_t upper = 0;
  if (!maxV.IsNull())
    upper = maxV.AsInt64();
  else if (const auto* i = dynamic_cast<const TnIntFieldBase*>(&AField))
    upper = i->MaxRange() == INT64_MAX ? 0 : i->MaxRange();
  // Codes of the dataset's rows, saved or not.
  std::set<int64_t> usados;
  // Walking a clone leaves the user's current row and the insert in progress undisturbed.
  auto clone = CloneCDS(FClientDataSet);
  for (clone->First(); !clone->Eof(); clone->Next()) {
    bool same = true;
    for (const auto& [k, v] : APrefixo) same = same && clone->Fields(k->Index()).Value() == v;
    const Variant& v = clone->Fields(AField.Index()).Value();
    if (same && !v.IsNull()) usados.insert(v.AsInt64());
  }
  // Rows not yet applied exist only in the dataset, so both sources count: if the largest code is
  // 7 here and the table would give 12, the result is 12; if the table would give 5, it is 8.
  int64_t next = std::max(lower, usados.empty() ? lower : *usados.rbegin() + 1);
  bool banco = !db::Trim(FProvider.CommandText).empty() && FClientDataSet.Provider() && TemConexaoPrincipal();
  std::string table, cond;
  if (banco) {
    table = AField.Definicao().NomeTabela().empty() ? AnalisarComandoSQL(FProvider.CommandText).Tabela
                                                    : AField.Definicao().NomeTabela();
    for (const auto& [k, v] : APrefixo) cond += (cond.empty() ? "" : " AND ") + ValorParaSQL(ColunaDoCampo(*k), v, "=", true);
    TnDMConexao& con = FProvider.Conexao ? *FProvider.Conexao : nDMConexao();
    next = std::max(next, PegarProximoCodigo(con, table, ColunaDoCampo(AField), cond, upper, lower));
  }
  // With a maximum of 999 and codes 1, 2 and 999 in use, next is 1000 and the search below starts.
  // Without a database it tries 1, then 2, and returns 3.
  if (upper == 0 || next <= upper) return Variant(static_cast<long long>(next));
  // The largest code is taken: the first one free below it, in the table and in the dataset.
  for (int64_t after = lower - 1;;) {
    int64_t vago = after + 1;
    if (banco) {
      TnDMConexao& con = FProvider.Conexao ? *FProvider.Conexao : nDMConexao();
      // The table knows nothing of unsaved rows, so a code vacant there may still be in usados.
      // The search then resumes after that code, and a result above the maximum ends it with Null.
      vago = PegarCodigoVago(con, table, ColunaDoCampo(AField), cond, upper, lower, after);
    }
    if (vago > upper) return Variant();
    if (!usados.count(vago)) return Variant(static_cast<long long>(vago));
    after = vago;
  }
}

Variant TnDMClientDataSet::ProximoCodigo(TnField& AField) {
  std::vector<std::pair<TnField*, Variant>> prefixo;
  for (TnField* k : PrefixoDaChave(AField)) {
    // Without the full prefix the sequence is unknown, so no code is given yet;
    // nClientDataSetBeforePost tries again once the user has typed the rest.
    if (k->IsNull()) return Variant();
    prefixo.emplace_back(k, k->Value());
  }
  return CodigoLivre(AField, prefixo);
}

// Fields are filled in list order, so a key field that receives its code here can complete the
// prefix of one further on. A field that already has a value is left alone, which keeps typed
// codes.
void TnDMClientDataSet::ConfigurarAutoValor(TnClientDataSet& ASender) {
  for (const auto& f : FClientDataSet.FieldList()) {
    if (!f->Definicao().AutoIncrementar() || !f->IsNull()) continue;
    Variant v = ProximoCodigo(*f);
    if (v.IsNull()) continue;
    bool ro = f->ReadOnly();
    // The read-only mark is lifted just for the assignment, since code fields may be closed to the
    // user.
    f->SetReadOnly(false);
    f->SetValue(v);
    f->SetReadOnly(ro);
    if (FClientDataSet.State() != TnDataSetState::dsInsert) continue;
    // Each field keeps one entry, so a code chosen again at post replaces the one from the start
    // of the insert.
    std::erase_if(FCodigosDaInsercao, [&](const auto& c) { return c.first == f->Index(); });
    // The value is read back from the field, already in its type, so that later comparisons with
    // the record are like for like.
    FCodigosDaInsercao.emplace_back(f->Index(), f->Value());
  }
}

void TnDMClientDataSet::LembrarCodigosEscolhidos() {
  if (!FPostandoInsercao) return;
  FPostandoInsercao = false;
  std::vector<std::pair<int, Variant>> escolhidos;
  for (const auto& [i, v] : FCodigosDaInsercao)
    if (FClientDataSet.Fields(i).Value() == v) escolhidos.emplace_back(i, v);
  FCodigosDaInsercao.clear();
  // The bookmark taken here must match the RecordId of the record's change, because both lookups
  // during the apply search by it.
  if (!escolhidos.empty()) FCodigosEscolhidos[FClientDataSet.GetBookmark()] = std::move(escolhidos);
}

bool TnDMClientDataSet::TemCodigoEscolhido(const TnChangeRecord& ADelta) const {
  auto it = FCodigosEscolhidos.find(ADelta.RecordId());
  if (it == FCodigosEscolhidos.end()) return false;
  // One matching code is enough, since EscolherCodigoNovamente tests each of them again and
  // replaces only those that still match.
  for (const auto& [i, v] : it->second)
    if (ADelta.NewValue(i) == v) return true;
  return false;
}

void TnDMClientDataSet::EscolherCodigoNovamente(TnChangeRecord& ADelta) {
  auto it = FCodigosEscolhidos.find(ADelta.RecordId());
  if (it == FCodigosEscolhidos.end()) return;
  for (auto& [i, v] : it->second) {
    if (!(ADelta.NewValue(i) == v)) continue;
    TnField& f = FClientDataSet.Fields(i);
    std::vector<std::pair<TnField*, Variant>> prefixo;
    // The prefix is taken from the change being applied, not from the dataset's current record,
    // which may be another row.
    for (TnField* k : PrefixoDaChave(f)) prefixo.emplace_back(k, ADelta.NewValue(k->Index()));
    Variant novo = CodigoLivre(f, prefixo);
    if (novo.IsNull()) throw EnField(f.FieldName(), "Não há código livre para o campo \"" + f.DisplayLabel() + "\".");
    ADelta.SetNewValue(f.FieldName(), novo);
    // The new code replaces the remembered one; otherwise a second collision on the same record
    // would no longer be recognised as a code chosen here.
    v = novo;
  }
}

// Only edits are checked, so a key can be typed freely on insert. A saved 10 changed to 11 raises,
// while a key that was null before may be filled in. Key names with no field in the dataset are
// passed over.
void TnDMClientDataSet::ChecarChaveInalterada() {
  if (FRecurso.PodeAlterarChave || FClientDataSet.State() != TnDataSetState::dsEdit) return;
  for (std::string k : StrToStrArray(GetClass().ChavePrimaria(), ";")) {
    TnField* f = FClientDataSet.FindField(Trim(k));
    if (!f) continue;
    Variant antes = f->OldValue();
    if (!antes.IsNull() && Variant::Compare(antes, f->Value()) != 0)
      throw EnField(f->FieldName(), "O campo \"" + f->DisplayLabel() + "\" não pode ser alterado depois de gravado.");
  }
}

void TnDMClientDataSet::nClientDataSetBeforePost(TnClientDataSet& ADataSet) {
  ChecarChaveInalterada();
  // Importing skips the module's validation only; the key check, codes and sequences still apply.
  if (!FImportacao) ValidarDado();
  // Codes still missing (their key prefix was typed after the insert began).
  if (ADataSet.State() != TnDataSetState::dsInsert) return;
  ConfigurarAutoValor(ADataSet);
  for (const auto& f : FClientDataSet.FieldList()) {
    if (!f->Definicao().AutoIncrementar() || !f->IsNull()) continue;
    auto prefixo = PrefixoDaChave(*f);
    // ConfigurarAutoValor has just tried, so a field still empty with its prefix complete means
    // that the range is used up. With an incomplete prefix the post goes on from here without this
    // error.
    if (std::all_of(prefixo.begin(), prefixo.end(), [](TnField* k) { return !k->IsNull(); }))
      throw EnField(f->FieldName(), "Não há código livre para o campo \"" + f->DisplayLabel() + "\".");
  }
  // Generator numbers are drawn at post, so a cancelled insert takes none.
  for (const auto& f : ADataSet.FieldList()) {
    // A value already present is kept and draws no number from the sequence.
    if (db::Trim(f->Definicao().NomeSequence()).empty() || !f->IsNull()) continue;
    if (!TemConexaoPrincipal()) throw EnField(f->FieldName(), "Sem conexão com o banco de dados para a sequência do campo \"" + f->DisplayLabel() + "\".");
    Variant v;
    try {
      // The callback supplies values of the record being posted for fields the sequence definition
      // refers to, and answers false for names the dataset does not have.
      v = ProximoValorSequencia(nDMConexao(), f->Definicao().NomeSequence(), [&](std::string_view ACampo, Variant& AValor) {
        const TnField* c = ADataSet.FindField(ACampo);
        if (!c) return false;
        AValor = c->Value();
        return true;
      });
    } catch (const EDatabaseError&) {
      // Database errors pass through unchanged; this handler must stay ahead of the general one,
      // which would turn them into field errors.
      throw;
    } catch (const Exception& e) {
      throw EnField(f->FieldName(), e.what());
    }
    if (v.IsNull()) continue;
    bool ro = f->ReadOnly();
    f->SetReadOnly(false);
    f->SetValue(v);
    f->SetReadOnly(ro);
  }
}

void TnDMClientDataSet::DoReconcileError(TnClientDataSet&, const TnChangeRecord& ADelta, const std::string& AMessage,
                                         TnReconcileAction& AAction) {
  std::string values;
  for (int i = 0; i < ADelta.FieldCount(); ++i) {
    const TnField& f = ADelta.Field(i);
    // Binary contents are left out of the text, but memos are readable and stay in.
    if (f.IsBlob() && f.DataType() != TnFieldType::ftMemo) continue;
    if (!values.empty()) values += "; ";
    values += f.FieldName() + "=" + f.FormatValue(ADelta.FieldByName(f.FieldName()).Value());
  }
  // Text is appended for each failed record, so one apply with several failures reports them all,
  // and earlier text remains.
  FReconcileErros += "\r\n" + values + "\r\n" + AMessage + "\r\n";
  AAction = TnReconcileAction::raSkip;
}

void TnDMClientDataSet::EdEnabledField(TnField& AField, bool AEnabled) { AField.Definicao().Enabled = AEnabled; }

void TnDMClientDataSet::ChecarConfigurarCampo(TnField& AField) {
  // Required-field set-up is not repeated here; ConfigurarAutoRequerido runs only in Configurar.
  ConfigurarCampo(AField);
  ConfigurarAutoFormato(AField);
}

void TnDMClientDataSet::Atualizar(int AOpcao) {
  TnDataModule::Atualizar(AOpcao);
  if (!FPodeRefresh || !FClientDataSet.Active()) return;
  // A refresh reloads the rows, so it is skipped while a record is being edited or changes still
  // wait to be applied.
  if (FClientDataSet.State() != TnDataSetState::dsBrowse || FClientDataSet.ChangeCount() > 0) return;
  FClientDataSet.Refresh();
  // The table set-up is run again after the reload, so overrides of ConfigurarTabela must tolerate
  // being called more than once.
  ConfigurarTabela();
}

}  // namespace fw
