/*
 * Implements the registry module that sits between a form and its table. DataModuleCreate must
 * come first: it makes the fields from the resource and routes dataset and provider events back to
 * this class. A new record is then numbered by NovoRegistro, checked and stamped by AntesDePostar,
 * and written by ApplyUpdates, which collects the errors. Several methods take another path for
 * modules held in memory, which have no provider. ConfigurarCadastro drives a created module
 * through its hooks while building the form.
 */
#include "common/dmcadastro/DMClientDataSet.h"

#include <algorithm>

#include "common/core/DateTime.h"
#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/kernel/Environment.h"
#include "common/kernel/KernelText.h"

namespace fw {

FW_IMPLEMENT_CLASS(TnDMClientDataSet)

namespace {

std::vector<std::string> NomesDaLista(std::string_view ALista) {
  std::vector<std::string> r;
  size_t ini = 0;
  // The bound includes the size so that the text after the last separator is read too; fim + 1
  // then ends the loop. "A; B,,C" gives A, B and C.
  while (ini <= ALista.size()) {
    size_t fim = ALista.find_first_of(";,", ini);
    if (fim == std::string_view::npos) fim = ALista.size();
    std::string_view n = ALista.substr(ini, fim - ini);
    while (!n.empty() && n.front() == ' ') n.remove_prefix(1);
    while (!n.empty() && n.back() == ' ') n.remove_suffix(1);
    if (!n.empty()) r.emplace_back(n);
    ini = fim + 1;
  }
  return r;
}

}  // namespace

TnDMClientDataSet::TnDMClientDataSet()
    : FClientDataSet(std::make_unique<TnClientDataSet>("nClientDataSet")), FProvider(std::make_unique<TnProviderCadastro>()) {}

TnDMClientDataSet::~TnDMClientDataSet() = default;

const TnRecursoForm& TnDMClientDataSet::RecursoForm() const {
  // Static because callers keep the reference; a class without a resource works with this empty
  // one.
  static const TnRecursoForm vazio;
  return vazio;
}

void TnDMClientDataSet::DataModuleCreate() {
  TnDataModule::DataModuleCreate();
  const TnRecursoForm& r = RecursoForm();
  TnClientDataSet& ds = *FClientDataSet;
  // Fields a class created beforehand are kept, and the resource's are not added to them.
  if (ds.FieldCount() == 0 && !r.Campos.empty()) CriarCamposRecurso(r, ds);
  FPodeAlterarChave = r.PodeAlterarChave;
  // Marks the key fields for the provider; a key name without a field is skipped.
  for (const std::string& k : NomesDaLista(ChavePrimaria()))
    if (TnField* f = ds.FindField(k)) f->ProviderFlags |= pfInKey;
  FProvider->CommandText = r.CommandText;
  FProvider->BeforeUpdateRecord = [this](TnClientDataSet&, TnChangeRecord& ARec, TnUpdateKind AKind) {
    nDataSetProviderBeforeUpdateRecord(ARec, AKind);
  };
  FProvider->AfterUpdateRecord = [this](TnClientDataSet&, TnChangeRecord& ARec, TnUpdateKind AKind) {
    nDataSetProviderAfterUpdateRecord(ARec, AKind);
  };
  FProvider->OnReconcileError = [this](TnClientDataSet&, const TnChangeRecord& ARec, const std::string& AErro) {
    return DoReconcileError(ARec, AErro);
  };
  // No command text means nothing to read from or write to, so the dataset gets no provider.
  ds.SetProvider(r.CommandText.empty() ? nullptr : FProvider.get());
  // These assignments replace handlers set earlier. A descendant that wants its own must set it
  // after this method and still call the one stored here, or it loses the checks, numbering or
  // blobs.
  ds.BeforePost = [this](TnClientDataSet&) { AntesDePostar(); };
  ds.OnNewRecord = [this](TnClientDataSet&) { NovoRegistro(); };
  ds.AfterScroll = [this](TnClientDataSet&) { DepoisDeRolar(); };
}

void TnDMClientDataSet::TornarEmMemoria() {
  SetIgnorarPrepararSQL(true);
  FClientDataSet->SetnLogChanges(false);
  FClientDataSet->AutoInsert = false;
  FClientDataSet->SetProvider(nullptr);
  // Freed after the dataset has let go of it. A null FProvider is what later sends the numbering
  // to the dataset's own rows and stops the blob fetch.
  FProvider.reset();
  if (!FClientDataSet->Active()) FClientDataSet->CreateDataSet();
}

void TnDMClientDataSet::Atualizar(int AOpcao) {
  TnDataModule::Atualizar(AOpcao);
  if (FPodeRefresh && FClientDataSet->Active()) Refresh();
}

bool TnDMClientDataSet::DoReconcileError(const TnChangeRecord& ARecord, const std::string& AErro) {
  // Errors pile up here during one ApplyUpdates, which empties the list at its start.
  FErrosGravacao.push_back(AErro);
  return false;
}

void TnDMClientDataSet::nClientDataSetOpen() {
  TnClientDataSet& ds = *FClientDataSet;
  if (EmMemoria()) {
    if (!ds.Active()) ds.CreateDataSet();
    // Memory rows are cleared and filled again on each open, so opening twice doesn't double them.
    LimparCDS(ds);
    PreencherMemoria();
  } else if (!ds.Active()) {
    ds.Open();
  }
  // An order already chosen on the dataset wins over the resource's.
  if (!RecursoForm().Ordem.empty() && ds.IndexFieldNames().empty()) ds.SetIndexFieldNames(RecursoForm().Ordem);
  ds.First();
  DepoisDeRolar();
}

void TnDMClientDataSet::Refresh() {
  // There is no source to read again, so the rows filled at opening stay.
  if (EmMemoria()) return;
  FClientDataSet->Refresh();
  DepoisDeRolar();
  ConfigurarTabela();
}

void TnDMClientDataSet::FetchRegistros(std::string_view AWhere, std::string_view, std::string_view, std::string_view,
                                       std::string_view, std::string_view, std::string_view, int, int) {
  // Must precede the next line, since a module in memory may have no provider. Of the parameters,
  // AWhere alone is used, and it stays in the provider for later refreshes.
  if (EmMemoria()) return;
  FProvider->Where = std::string(AWhere);
  TnClientDataSet& ds = *FClientDataSet;
  if (ds.Active())
    ds.Refresh();
  else
    nClientDataSetOpen();
  DepoisDeRolar();
}

int TnDMClientDataSet::ApplyUpdates(int AMaxErrors) {
  FErrosGravacao.clear();
  return FClientDataSet->ApplyUpdates(AMaxErrors);
}

void TnDMClientDataSet::EdEnabledField(TnField& AField, bool AEnabled) {
  // The definition is changed as well as the control, so a form built later starts with the same
  // state.
  AField.Definicao().Enabled = AEnabled;
  if (Form())
    if (TnControl* c = Form()->FindControl(AField.FieldName())) c->Enabled = AEnabled;
}

void TnDMClientDataSet::ChecarConfigurarCampo(TnField& AField) {
  ConfigurarCampo(AField);
  ConfigurarAutoFormato(AField);
}

void TnDMClientDataSet::AntesDePostar() {
  TnClientDataSet& ds = *FClientDataSet;
  // The key is protected on edits only; an insert may still set it. A key field whose old value is
  // null may also be filled in.
  if (!FPodeAlterarChave && ds.State() == TnDataSetState::dsEdit)
    for (const std::string& k : NomesDaLista(ChavePrimaria())) {
      TnField* f = ds.FindField(k);
      if (!f) continue;
      Variant antes = f->OldValue();
      if (!antes.IsNull() && Variant::Compare(antes, f->Value()) != 0)
        throw EnField(f->FieldName(), "O campo \"" + f->DisplayLabel() + "\" não pode ser alterado depois de gravado.");
    }
  // Validation comes before the stamps, so a refused record isn't stamped.
  ValidarDado(ds);
  if (FCamposAuditoria) {
    if (TnField* u = ds.FindField("CODIGOUSUARIO")) u->SetAsInteger(PegarCodigoUsuario());
    if (TnField* d = ds.FindField("DATAHORALCTO")) d->SetAsDateTime(Now());
  }
}

Variant TnDMClientDataSet::ProximoAutoIncremento(const TnField& AField) {
  TnClientDataSet& ds = *FClientDataSet;
  const TnFieldDefinicao& d = AField.Definicao();
  // A sequence settles the number alone; limits and existing rows are not consulted.
  if (!d.NomeSequence().empty()) return Variant(static_cast<long long>(PegarValorGenerator(d.NomeSequence())));
  // Without a MaxValue the upper limit goes on as 0; without a MinValue numbering starts at 1.
  int64_t inferior = 1, superior = 0;
  if (!d.MinValue().IsNull()) inferior = AField.Convert(d.MinValue()).AsInt64();
  if (!d.MaxValue().IsNull()) superior = AField.Convert(d.MaxValue()).AsInt64();
  // The other key fields already given (a detail's master values) narrow the rows compared.
  std::vector<const TnField*> outros;
  // With the key CODIGOEMPRESA;CODIGOESTAB and company 3 filled in, CODIGOESTAB is numbered among
  // company 3's rows. A key field still null narrows nothing.
  for (const std::string& k : NomesDaLista(ChavePrimaria()))
    if (const TnField* f = ds.FindField(k); f && f != &AField && !f->IsNull()) outros.push_back(f);
  int64_t proximo = inferior;
  if (FProvider) {
    std::string cond;
    for (const TnField* f : outros)
      cond += (cond.empty() ? "" : " AND ") + ValorParaSQL(ColunaDoCampo(*f), f->Value(), "=", true);
    std::string tabela = d.NomeTabela().empty() ? FProvider->Tabela() : d.NomeTabela();
    // The table and column names are checked before they go into the query.
    ChecarTabelaCampo(tabela, ColunaDoCampo(AField));
    proximo = PegarProximoCodigo(tabela, ColunaDoCampo(AField), cond, superior, inferior);
  }
  // Records inserted here and not yet written count too.
  auto mesmoGrupo = [&](auto AValor) {
    for (const TnField* f : outros)
      if (Variant::Compare(AValor(f->Index()), f->Value()) != 0) return false;
    return true;
  };
  if (FProvider) {
    // The database doesn't know pending inserts. If it answers 8 and an insert of the same group
    // already holds 8, the result is 9; without this, two new records would share a number.
    for (const TnChangeRecord& r : ds.Delta())
      if (r.UpdateKind() == TnUpdateKind::ukInsert && mesmoGrupo([&](int i) { return r.NewValue(i); }) &&
          !r.NewValue(AField.Index()).IsNull())
        proximo = std::max(proximo, r.NewValue(AField.Index()).AsInt64() + 1);
  } else {
    // A clone walks the rows, so the record being inserted stays current. Rows 1, 2 and 5 give 6:
    // gaps aren't filled.
    auto c = ds.CloneCursor();
    for (c->First(); !c->Eof(); c->Next())
      if (mesmoGrupo([&](int i) { return c->Fields(i).Value(); }) && !c->Fields(AField.Index()).IsNull())
        proximo = std::max(proximo, c->Fields(AField.Index()).AsLargeInt() + 1);
  }
  return Variant(static_cast<long long>(proximo));
}

void TnDMClientDataSet::NovoRegistro() {
  TnClientDataSet& ds = *FClientDataSet;
  // Values already given are kept. Fields are numbered in list order, so a key number set here
  // narrows the group for the next one.
  for (const auto& f : ds.FieldList())
    if (f->Definicao().AutoIncrementar() && f->IsNull()) f->SetValue(ProximoAutoIncremento(*f));
  ConfigurarAutoValor(ds);
}

void TnDMClientDataSet::DepoisDeRolar() {
  // The flag stops a scroll raised during the fetch from starting another.
  if (FBuscandoBlobs || !FProvider || !FProvider->BlobsSobDemanda()) return;
  FBuscandoBlobs = true;
  try {
    FProvider->BuscarBlobs(*FClientDataSet);
  } catch (...) {
    // Without this reset one failed fetch would block blobs for the rest of the module's life.
    FBuscandoBlobs = false;
    throw;
  }
  FBuscandoBlobs = false;
}

std::unique_ptr<TnForm> ConfigurarCadastro(TnDMClientDataSet& AModulo) {
  AModulo.ChecarCriado("ConfigurarCadastro");
  const TnRecursoForm& r = AModulo.RecursoForm();
  std::unique_ptr<TnForm> form = CriarFormPorTipo(r.TipoForm);
  form->Modulo = &AModulo;
  form->Caption = r.Caption;
  auto& p = form->Propriedades;
  p["CadCons"] = r.CadCons;
  std::string rel;
  for (const auto& n : r.Relatorios) rel += (rel.empty() ? "" : ";") + n;
  p["Relatorios"] = rel;
  p["OnLine"] = r.OnLine ? "True" : "False";
  p["Ordem"] = r.Ordem;
  p["DefAdic"] = r.DefAdic;
  // Set before the first hook, so that the module's methods can already reach the form.
  AModulo.SetForm(form.get());
  AModulo.AntesConfigurar(*form);
  // Read after AntesConfigurar, which may change the permission, unlike the properties above that
  // come straight from the resource.
  form->Propriedades["PodeAlterarChave"] = AModulo.PodeAlterarChave() ? "True" : "False";

  // The record's editors and the grid's columns.
  TnClientDataSet& ds = AModulo.nClientDataSet();
  auto* editores = form->CriarControle<TnScrollBox>("nScrollBox");
  for (const auto& f : ds.FieldList()) {
    if (!f->Visible()) continue;
    auto* e = editores->CriarControle<TnEdit>(f->FieldName());
    e->Caption = f->DisplayLabel();
    e->Hint = f->Definicao().Hint;
    e->Enabled = f->Definicao().Enabled && !f->ReadOnly();
    if (f->Definicao().TipoControle() != TnTipoControle::ntcNenhum)
      e->Propriedades["TipoControle"] = TipoControleNome(f->Definicao().TipoControle());
  }
  auto* grade = form->CriarControle<TnPanel>("nDBGrid");
  auto coluna = [&](const std::string& ACampo, const std::string& ATitulo, int ALargura) {
    auto* c = grade->CriarControle<TnControl>(ACampo);
    c->Caption = ATitulo;
    c->Propriedades["Largura"] = std::to_string(ALargura);
  };
  if (!r.Colunas.empty()) {
    for (const auto& c : r.Colunas) {
      const TnField* f = ds.FindField(c.Campo);
      // The title is the column's own, else the field's label, else the field name, so a column
      // without a matching field still appears.
      coluna(c.Campo, !c.Titulo.empty() ? c.Titulo : f ? f->DisplayLabel() : c.Campo, c.Largura);
    }
  } else {
    for (const auto& f : ds.FieldList())
      if (f->Visible()) coluna(f->FieldName(), f->DisplayLabel(), f->Definicao().DisplayWidth);
  }

  // The order is fixed: rows are loaded before ConfigurarTabela and the field hooks see them, the
  // required marks follow the field hooks, and DepoisConfigurar finds all of it done.
  AModulo.nClientDataSetOpen();
  AModulo.ConfigurarTabela();
  for (const auto& f : ds.FieldList()) AModulo.ChecarConfigurarCampo(*f);
  AModulo.ConfigurarAutoRequerido();
  AModulo.DepoisConfigurar(*form);
  return form;
}

std::vector<TnColunaGrid> ColunasGrid(const TnForm& AForm) {
  std::vector<TnColunaGrid> r;
  const TnControl* g = AForm.FindControl("nDBGrid");
  if (!g) return r;
  for (const TnControl* c : g->Controls()) {
    // Columns come in the order they were created; one without a width reports 0.
    auto it = c->Propriedades.find("Largura");
    r.push_back({c->Name(), c->Caption, it == c->Propriedades.end() ? 0 : std::stoi(it->second), c->Visible});
  }
  return r;
}

}  // namespace fw
