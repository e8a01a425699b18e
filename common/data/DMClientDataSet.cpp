#include "common/data/DMClientDataSet.h"

#include <algorithm>

#include "common/core/Exceptions.h"
#include "common/data/ProviderSql.h"
#include "common/db/SqlServices.h"
#include "common/db/SqlText.h"
#include "common/kernel/Environment.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/SelecaoConexao.h"
#include "common/text/TextUtil.h"

namespace fw {

FW_IMPLEMENT_CLASS(TnDMClientDataSet)

TnDMClientDataSet::TnDMClientDataSet() : FClientDataSet("nClientDataSet") {
  FClientDataSet.SetProvider(&FProvider);
  FClientDataSet.OnNewRecord = [this](TnClientDataSet& d) { nClientDataSetNewRecord(d); };
  FClientDataSet.AfterInsert = [this](TnClientDataSet& d) { nClientDataSetAfterInsert(d); };
  FClientDataSet.BeforePost = [this](TnClientDataSet& d) { nClientDataSetBeforePost(d); };
  FClientDataSet.AfterPost = [this](TnClientDataSet& d) { nClientDataSetAfterPost(d); };
  FClientDataSet.BeforeDelete = [this](TnClientDataSet& d) { nClientDataSetBeforeDelete(d); };
  FClientDataSet.AfterScroll = [this](TnClientDataSet& d) { nClientDataSetAfterScroll(d); };
  FProvider.BeforeUpdateRecord = [this](TnChangeRecord& c, TnUpdateKind k) { nDataSetProviderBeforeUpdateRecord(c, k); };
  FProvider.AfterUpdateRecord = [this](TnChangeRecord& c, TnUpdateKind k) { nDataSetProviderAfterUpdateRecord(c, k); };
  FProvider.OnReconcileError = [this](TnClientDataSet& d, const TnChangeRecord& c, const std::string& m,
                                      TnReconcileAction& a) { DoReconcileError(d, c, m, a); };
}

TnDMClientDataSet::~TnDMClientDataSet() = default;

void TnDMClientDataSet::DataModuleCreate() {
  TnDataModule::DataModuleCreate();
  const auto* cls = dynamic_cast<const TClass*>(&GetClass());
  if (cls && cls->RecursoForm()) FRecurso = *cls->RecursoForm();
  CriarCampos();
  FProvider.CommandText = FRecurso.CommandText;
  FProvider.ChavePrimaria = cls ? cls->ChavePrimaria() : "";
  FClientDataSet.SetnLogChanges(FRecurso.LogChanges);
}

void TnDMClientDataSet::CriarCampos() {
  if (FClientDataSet.Active()) FClientDataSet.Close();
  FClientDataSet.ClearFields();
  for (const TnCampoRecurso& c : FRecurso.Campos) {
    TnFieldPtr f = CreateFieldByClassName(c.Classe, c.Nome);
    if (c.Tamanho > 0) f->SetSize(c.Tamanho);
    if (c.Precisao > 0) f->SetPrecision(c.Precisao);
    f->ProviderFlags = c.ProviderFlags;
    for (const auto& [name, value] : c.Propriedades) f->Definicao().SetPropriedade(name, value);
    FClientDataSet.AddField(std::move(f));  // dresses the fields that name a dictionary entry
  }
}

void TnDMClientDataSet::Configurar(TnForm* AForm) {
  ChecarCriado("Configurar");
  SetPodeConfigurarVisual(dynamic_cast<TnFrmVisual*>(AForm) != nullptr && !EhWebOrHttp());
  AntesConfigurar(AForm);
  if (AForm) {
    SetForm(AForm);
    AForm->Modulo = this;
    AForm->TipoForm = FRecurso.TipoForm;
    AForm->Caption = FRecurso.Caption;
  }
  nClientDataSetOpen();
  ConfigurarTabela();
  for (const auto& f : FClientDataSet.FieldList()) {
    ConfigurarCampo(*f);
    ConfigurarAutoRequerido(*f);
    ConfigurarAutoFormato(*f);
  }
  DepoisConfigurar(AForm);
}

void TnDMClientDataSet::nClientDataSetOpen() {
  if (FClientDataSet.Active()) return;
  FProvider.ModoFetch = ModoFetch();
  if (FClientDataSet.IndexFieldNames().empty() && !FRecurso.Ordem.empty())
    FClientDataSet.SetIndexFieldNames(FRecurso.Ordem);
  if (FClientDataSet.Provider() && db::Trim(FProvider.CommandText).empty()) FClientDataSet.SetProvider(nullptr);
  FClientDataSet.Open();
}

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
  FProvider.CondicaoDinamica = [this, campos] {
    std::string r;
    for (const auto& c : campos) {
      const TnParamSelecao* p = SelecaoAtual().GetParams().FindParam(c);
      if (!p || p->Valor.IsNull()) return std::string("1 = 0");
      const TnField& f = FClientDataSet.FieldByName(c);
      r += (r.empty() ? "" : " AND ") + ValorParaSQL("t_t." + ColunaDoCampo(f), f.Convert(p->Valor), "=", true);
    }
    return r;
  };
}

void TnDMClientDataSet::AddFieldLookup() {
  bool active = FClientDataSet.Active();
  if (active) FClientDataSet.Close();
  fw::AddFieldLookup(FClientDataSet);
  if (active) nClientDataSetOpen();
}

std::string NomeCampoLookup(const TnField& AField) { return AField.FieldName() + "_LOOKUP"; }

int AddFieldLookup(TnClientDataSet& ADataSet) {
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
    std::string keys = db::Trim(d.LinkKeyFields()).empty() ? src->FieldName() : d.LinkKeyFields();
    std::string lookupKeys = db::Trim(d.LinkLookupKeyFields()).empty() ? keys : d.LinkLookupKeyFields();
    for (std::string* t : {&keys, &lookupKeys})
      for (char& c : *t)
        if (c == ',') c = ';';
    lk->KeyFields = keys;
    lk->LookupKeyFields = lookupKeys;
    lk->LookupResultField = d.LinkLookupResultField();
    lk->SetDisplayLabel(src->DisplayLabel());
    std::string classe = d.LinkLookupDataSetNome();
    lk->LookupResolver = [classe]() -> TnClientDataSet* {
      try {
        auto* m = dynamic_cast<TnDMClientDataSet*>(CriarDM(classe));
        if (!m) return nullptr;
        m->nClientDataSetOpen();
        return &m->nClientDataSet();
      } catch (const Exception&) {  // a lookup module this installation does not have
        return nullptr;
      }
    };
    ADataSet.AddField(std::move(lk));
  }
  return static_cast<int>(sources.size());
}

void TnDMClientDataSet::FetchRegistros(std::string_view AWhere, std::string_view, std::string_view, std::string_view,
                                       std::string_view, std::string_view, std::string_view, int, int) {
  FProvider.ModoFetch = ModoFetch();
  if (!FClientDataSet.Active() && FClientDataSet.IndexFieldNames().empty() && !FRecurso.Ordem.empty())
    FClientDataSet.SetIndexFieldNames(FRecurso.Ordem);
  FProvider.FetchRegistros(FClientDataSet, AWhere);
}

Variant TnDMClientDataSet::ProximoCodigo(TnField& AField) {
  // The key fields before this one bound the sequence ("SEQ within company and establishment").
  std::vector<TnField*> prefix;
  for (const std::string& n : FProvider.CamposChave(FClientDataSet)) {
    TnField& k = FClientDataSet.FieldByName(n);
    if (&k == &AField) break;
    prefix.push_back(&k);
  }
  for (TnField* k : prefix)
    if (k->IsNull()) return Variant();
  int64_t next = 1;
  const Variant& minV = AField.Definicao().MinValue;
  if (!minV.IsNull()) next = std::max<int64_t>(next, minV.AsInt64());
  // Rows of the dataset, saved or not.
  auto clone = CloneCDS(FClientDataSet);
  for (clone->First(); !clone->Eof(); clone->Next()) {
    bool same = true;
    for (TnField* k : prefix) same = same && clone->Fields(k->Index()).Value() == k->Value();
    const Variant& v = clone->Fields(AField.Index()).Value();
    if (same && !v.IsNull()) next = std::max(next, v.AsInt64() + 1);
  }
  if (!db::Trim(FProvider.CommandText).empty() && FClientDataSet.Provider() && TemConexaoPrincipal()) {
    std::string table = AField.Definicao().NomeTabela().empty() ? AnalisarComandoSQL(FProvider.CommandText).Tabela
                                                                : AField.Definicao().NomeTabela();
    std::string cond;
    for (TnField* k : prefix) cond += (cond.empty() ? "" : " AND ") + ValorParaSQL(ColunaDoCampo(*k), k->Value(), "=", true);
    const Variant& maxV = AField.Definicao().MaxValue;
    int64_t upper = maxV.IsNull() ? 0 : maxV.AsInt64();
    next = std::max(next, PegarProximoCodigo(table, ColunaDoCampo(AField), cond, upper, next));
  }
  return Variant(static_cast<long long>(next));
}

void TnDMClientDataSet::ConfigurarAutoValor(TnClientDataSet& ASender) {
  for (const auto& f : FClientDataSet.FieldList()) {
    if (!f->Definicao().AutoIncrementar() || !f->IsNull()) continue;
    Variant v = ProximoCodigo(*f);
    if (v.IsNull()) continue;
    bool ro = f->ReadOnly();
    f->SetReadOnly(false);
    f->SetValue(v);
    f->SetReadOnly(ro);
  }
}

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
  if (!FImportacao) ValidarDado();
  // Codes still missing (their key prefix was typed after the insert began).
  if (ADataSet.State() == TnDataSetState::dsInsert) ConfigurarAutoValor(ADataSet);
}

void TnDMClientDataSet::DoReconcileError(TnClientDataSet&, const TnChangeRecord& ADelta, const std::string& AMessage,
                                         TnReconcileAction& AAction) {
  std::string values;
  for (int i = 0; i < ADelta.FieldCount(); ++i) {
    const TnField& f = ADelta.Field(i);
    if (f.IsBlob() && f.DataType() != TnFieldType::ftMemo) continue;
    if (!values.empty()) values += "; ";
    values += f.FieldName() + "=" + f.FormatValue(ADelta.FieldByName(f.FieldName()).Value());
  }
  FReconcileErros += "\r\n" + values + "\r\n" + AMessage + "\r\n";
  AAction = TnReconcileAction::raSkip;
}

void TnDMClientDataSet::EdEnabledField(TnField& AField, bool AEnabled) { AField.Definicao().Enabled = AEnabled; }

void TnDMClientDataSet::ChecarConfigurarCampo(TnField& AField) {
  ConfigurarCampo(AField);
  ConfigurarAutoFormato(AField);
}

void TnDMClientDataSet::Atualizar(int AOpcao) {
  TnDataModule::Atualizar(AOpcao);
  if (!FPodeRefresh || !FClientDataSet.Active()) return;
  if (FClientDataSet.State() != TnDataSetState::dsBrowse || FClientDataSet.ChangeCount() > 0) return;
  FClientDataSet.Refresh();
  ConfigurarTabela();
}

}  // namespace fw
