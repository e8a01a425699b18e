/*
 * Carries a process from its parameter panel to its run. ConfigurarProcesso builds the form,
 * completes the parameters from the dictionary, loads their defaults and creates the edits and,
 * for grid processes, the grid. ExecutarProcesso later runs the module's Executar, normally inside
 * a transaction, with the parameter texts converted on each typed read. The grid variants keep
 * their options in the module and push them to the form's grid when one exists. The wizard owns
 * its step modules and shows one at a time.
 */
#include "common/kernel/PowerParam.h"

#include <charconv>

#include "common/data/ClientDataSet.h"
#include "common/data/Dicionario.h"
#include "common/data/GradeDados.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/Transaction.h"
#include "common/text/TextUtil.h"

namespace fw {

FW_IMPLEMENT_CLASS(TnDMPowerParam)
FW_IMPLEMENT_CLASS(TnDMPowerParamGrid)
FW_IMPLEMENT_CLASS(TnDMPowerParamComGrid)
FW_IMPLEMENT_CLASS(TnDMPowerParamTab)
FW_IMPLEMENT_CLASS(TnDMPowerParamWizard)

namespace {

// Messages fall back to the alias when the item has no caption.
std::string Nome(const TnpqParamItem& AItem) { return AItem.Caption.empty() ? AItem.Alias : AItem.Caption; }

[[noreturn]] void Invalido(const TnpqParamItem& AItem, const char* AEsperado) {
  throw EnParam(AItem.Alias, "Valor \"" + AItem.Valor() + "\" inválido para o parâmetro \"" + Nome(AItem) +
                                 "\": informe " + AEsperado + ".");
}

}  // namespace

long long TnpqParamItem::AsInteger() const {
  std::string v = Trim(FValor);
  if (v.empty()) return 0;
  long long r = 0;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), r);
  // Text left over, as in "12a", and a number too large for long long both end here; blank text
  // has already answered 0.
  if (ec != std::errc() || p != v.data() + v.size()) Invalido(*this, "um número inteiro");
  return r;
}

Decimal TnpqParamItem::AsDecimal() const {
  if (FValor.empty()) return Decimal();
  std::string v = FValor;
  // Brazilian input "1.234,50" as well as "1234.50".
  if (v.find(',') != std::string::npos) {
    std::string t;
    // Dots are dropped as thousands separators and the comma becomes the decimal point: "1.234,50"
    // turns into "1234.50". Text without a comma skips this, so the dot in "1234.50" stays
    // decimal.
    for (char c : v)
      if (c != '.') t += (c == ',') ? '.' : c;
    v = t;
  }
  Decimal d;
  if (!Decimal::TryParse(v, d)) Invalido(*this, "um número");
  return d;
}

TDateTime TnpqParamItem::AsDate() const {
  if (FValor.empty()) return TDateTime();
  TDateTime d;
  if (TryParseDateText(FValor, d)) return d;
  Invalido(*this, "uma data (dd/mm/aaaa)");
}

bool TnpqParamItem::AsBoolean() const {
  // Any other text, the empty one included, reads as false and raises nothing, unlike the numeric
  // and date reads.
  for (const char* t : {"1", "S", "T", "True", "Sim"})
    if (ktext::SameText(FValor, t)) return true;
  return false;
}

TnpqParamItem& TnpqPowerParam::Add(std::string AAlias, std::string ACaption, TnTipoParam ATipo) {
  if (Find(AAlias)) throw EUsageError("Parâmetro \"" + AAlias + "\" repetido no painel");
  auto item = std::make_unique<TnpqParamItem>();
  item->Alias = std::move(AAlias);
  item->Caption = std::move(ACaption);
  item->TipoDado = ATipo;
  // Taken before the push, so it is the item's zero-based index in the panel.
  item->Posicao = static_cast<int>(FItens.size());
  FItens.push_back(std::move(item));
  // Items are held by pointer, so this reference stays valid when later additions reallocate the
  // vector.
  return *FItens.back();
}

TnpqParamItem* TnpqPowerParam::Find(std::string_view AAlias) const {
  for (const auto& i : FItens)
    if (ktext::SameText(i->Alias, AAlias)) return i.get();
  return nullptr;
}

TnpqParamItem& TnpqPowerParam::ParamByAlias(std::string_view AAlias) const {
  if (TnpqParamItem* i = Find(AAlias)) return *i;
  throw EUsageError("Parâmetro \"" + std::string(AAlias) + "\" não existe no painel");
}

void TnpqPowerParam::SetValor(std::string_view AAlias, std::string AValor) {
  TnpqParamItem& i = ParamByAlias(AAlias);
  i.FValor = std::move(AValor);
  // Fires after the value is stored, so the handler reads the new one. DisplayParamsMake and
  // DisplayParamsLoad write values directly and do not fire it.
  if (OnParamChange) OnParamChange(i);
}

void TnpqPowerParam::DisplayParamsMake() {
  for (auto& i : FItens) i->FValor = i->ValorPadrao;
}

std::map<std::string, std::string> TnpqPowerParam::DisplayParamsSave() const {
  std::map<std::string, std::string> r;
  for (const auto& i : FItens)
    if (!i->Senha) r[i->Alias] = i->FValor;
  return r;
}

void TnpqPowerParam::DisplayParamsLoad(const std::map<std::string, std::string>& AValores) {
  for (const auto& [alias, valor] : AValores) {
    // Saved aliases that the panel no longer has are ignored, and parameters without a saved value
    // keep the one they hold.
    TnpqParamItem* i = Find(alias);
    if (!i || i->Senha) continue;
    // A forced default wins over a saved value.
    i->FValor = i->ValorPadraoForcado ? i->ValorPadrao : valor;
  }
}

TnDMPowerParam::TnDMPowerParam() = default;
TnDMPowerParam::~TnDMPowerParam() { ProgressoDestruir(this); }

TnDMPowerParamGrid::TnDMPowerParamGrid() : FClientDataSet(std::make_unique<TnClientDataSet>("nClientDataSet")) {}
TnDMPowerParamGrid::~TnDMPowerParamGrid() = default;

std::string TnDMPowerParam::Param(std::string_view AAlias) const {
  if (TnpqParamItem* i = FParams.Find(AAlias)) return i->Valor();
  throw EUsageError("Parâmetro \"" + std::string(AAlias) + "\" não existe no processo " + ClassName());
}

void TnDMPowerParam::ValidarDado() {
  // A hidden parameter is not demanded even when required, since the user could not fill it in.
  // The first empty one in panel order stops the check.
  for (const auto& i : FParams.Itens())
    if (i->Requerido && i->Visivel && i->Vazio())
      throw EnParam(i->Alias, "Informe o parâmetro \"" + Nome(*i) + "\".");
}

// An override that does not call this one must run ValidarDado itself, because ExecutarProcesso
// does not.
void TnDMPowerParam::Executar() { ValidarDado(); }

void TnDMPowerParam::ExecutarProcesso() {
  ChecarCriado("ExecutarProcesso");
  // A process cannot start itself again from one of its own slots; the flag stays set until the
  // run ends.
  if (FExecutando) throw EUsageError("O processo " + ClassName() + " já está em execução");
  FExecutando = true;
  // The destructor does the clean-up on the early return, on success and on an exception alike. It
  // is declared before the transaction, so it runs after the transaction object is gone.
  struct Fim {
    TnDMPowerParam& P;
    ~Fim() {
      P.FExecutando = false;
      P.FArvore.SubstituirQtde();
    }
  } fim{*this};
  // Runs outside the transaction and before the flag is read, so this slot can still call
  // SetNaoCriarTrans.
  AntesExecutareAbrirTransacao();
  if (FNaoCriarTrans) {
    Executar();
    return;
  }
  // An exception in Executar skips Commit, and the transaction object is destroyed uncommitted.
  TnTransacao t;
  Executar();
  t.Commit();
}

TnDBGrid* TnDMPowerParamGrid::DBGrid() const { return Form() ? Form()->DBGrid() : nullptr; }

void TnDMPowerParamGrid::AplicarOpcoesGrid() {
  TnDBGrid* g = DBGrid();
  // Before the form exists the options just stay in the module's fields; ConfigurarProcesso
  // applies them once the grid is created.
  if (!g) return;
  g->ReadOnly = FGridSomenteLeitura;
  g->Ordenar = FGridOrdenar;
  g->ConfirmaExclusao = FGridConfirmaExclusao;
  g->Pesquisa = FPesquisa;
}

void TnDMPowerParamGrid::SetDBGridReadOnly(bool A) {
  FGridSomenteLeitura = A;
  AplicarOpcoesGrid();
}

void TnDMPowerParamGrid::SetDBGridOrdenar(bool A) {
  FGridOrdenar = A;
  AplicarOpcoesGrid();
}

void TnDMPowerParamGrid::SetDBGridConfirmaExclusao(bool A) {
  FGridConfirmaExclusao = A;
  AplicarOpcoesGrid();
}

void TnDMPowerParamGrid::SetPesquisa(bool A) {
  FPesquisa = A;
  AplicarOpcoesGrid();
}

void TnDMPowerParamGrid::ConfigurarDBGrid() {
  AplicarOpcoesGrid();
  if (TnDBGrid* g = DBGrid()) LigarDBGrid(*g, FClientDataSet.get());
}

TnTabSheet* TnDMPowerParamTab::CriarTab(std::string ACaption) {
  // A null form and a form of another class both give null here, so either one raises the error.
  auto* f = dynamic_cast<TnFrmPowerParam*>(Form());
  if (!f) throw EUsageError("CriarTab antes do formulário do processo " + ClassName());
  return f->CriarTab(std::move(ACaption));
}

void TnDMPowerParamTab::SetTemAlteracao(bool A) {
  FTemAlteracao = A;
  // Both actions are optional; those given follow the flag, but only from the next call on, as
  // setting an action does not touch its Enabled.
  if (FActionGravar) FActionGravar->Enabled = A;
  if (FActionCancelar) FActionCancelar->Enabled = A;
}

bool TnDMPowerParamTab::Gravar() {
  if (!FTemAlteracao) return false;
  actGravarExecute();
  // Reached only when the save returns normally; if it throws, the changes stay flagged and the
  // actions enabled.
  SetTemAlteracao(false);
  return true;
}

void TnDMPowerParamWizard::DataModuleCreate() {
  TnDMPowerParam::DataModuleCreate();
  CriarListaDM();
  // The control is handed over after the whole list is built, so a step that receives it can count
  // on its siblings existing.
  for (auto& p : FPassos) p->Item->SetControl(this);
}

TnDMPowerParamWizard::TnPasso& TnDMPowerParamWizard::AddDP(std::string_view AClasse, std::string ACaption,
                                                           bool AFlag) {
  auto passo = std::make_unique<TnPasso>();
  passo->Modulo = CriarDMNovo(AClasse);
  // Item points into the module that the same step owns, so it is valid only as long as Modulo is.
  passo->Item = dynamic_cast<IWizardItem*>(passo->Modulo.get());
  if (!passo->Item)
    throw EUsageError("O passo " + passo->Modulo->ClassName() + " do assistente " + ClassName() +
                      " não implementa IWizardItem");
  passo->Modulo->SetOwner(this);
  passo->Classe = passo->Modulo->ClassName();
  passo->Caption = std::move(ACaption);
  passo->Flag = AFlag;
  FPassos.push_back(std::move(passo));
  // The step lives on the heap, so the reference survives further AddDP calls, until the step is
  // removed.
  return *FPassos.back();
}

void TnDMPowerParamWizard::IrParaPasso(int AIndice) {
  if (AIndice < 0 || AIndice >= static_cast<int>(FPassos.size()))
    throw EUsageError("Passo " + std::to_string(AIndice) + " fora do assistente " + ClassName());
  // The index is -1 until the first step is shown, when there is nothing to hide.
  if (FPassoAtual >= 0) FPassos[FPassoAtual]->Item->Hide();
  // Updated before Show, so a step asking for PassoAtual while it is being shown gets its own
  // index.
  FPassoAtual = AIndice;
  FPassos[FPassoAtual]->Item->Show();
}

void TnDMPowerParamWizard::Gravar() {
  // An exception from a handler stops the ones registered after it.
  for (auto& g : FGravar) g();
}

void TnDMPowerParamWizard::DataModuleDestroy() {
  // Steps go first, newest first, while the wizard still stands.
  while (!FPassos.empty()) FPassos.pop_back();
  // Handlers may refer to steps that no longer exist, so they are dropped before the inherited
  // teardown.
  FGravar.clear();
  TnDMPowerParam::DataModuleDestroy();
}

std::unique_ptr<TnForm> ConfigurarProcesso(TnDMPowerParam& AProcesso) {
  AProcesso.ChecarCriado("ConfigurarProcesso");
  std::unique_ptr<TnForm> form = CriarFormPorClasse(AProcesso.GetClass().GetFormClass());
  form->Modulo = &AProcesso;
  form->Caption = AProcesso.npqPowerParam().Caption;
  // The module gets the form before the slots run, so AntesConfigurar can already reach it through
  // Form().
  AProcesso.SetForm(form.get());
  try {
    // Items that name a dictionary entry take what they do not state themselves from it.
    for (const auto& i : AProcesso.npqPowerParam().Itens()) Dicionario().AplicarDefinicao(*i);
    AProcesso.AntesConfigurar(form.get());
    // Comes after the dictionary and AntesConfigurar, so defaults set by either reach the values;
    // DepoisConfigurar then finds the values filled.
    AProcesso.npqPowerParam().DisplayParamsMake();
    // The panel: one edit per parameter, in panel order.
    auto* painel = form->CriarControle<TnPanel>("npqPowerParam");
    for (const auto& i : AProcesso.npqPowerParam().Itens()) {
      auto* e = painel->CriarControle<TnEdit>(i->Alias);
      e->Caption = i->Caption;
      e->Hint = i->Hint;
      e->Visible = i->Visivel;
      e->Enabled = i->Habilitado;
      if (i->Senha) e->Propriedades["PasswordChar"] = "*";
      if (!i->Mascara.empty()) e->Propriedades["EditMask"] = i->Mascara;
      if (!i->LinkLookupDataSetNome.empty()) e->Propriedades["LinkLookupDataSetNome"] = i->LinkLookupDataSetNome;
    }
    // Null for a process without a grid, which then gets only the panel.
    auto* grade = dynamic_cast<TnDMPowerParamGrid*>(&AProcesso);
    if (grade) {
      form->CriarDBGrid()->DataSet = &grade->nClientDataSet();
      // Carries over the options set before the form existed, so DepoisConfigurar sees the grid
      // with them in place.
      grade->AplicarOpcoesGrid();
    }
    AProcesso.DepoisConfigurar(form.get());
    // Left until after DepoisConfigurar, so columns that slot adds are there when the grid is
    // bound to its dataset.
    if (grade) grade->ConfigurarDBGrid();
  } catch (...) {
    // The form is destroyed as the exception leaves, so the module must not keep its pointer.
    AProcesso.SetForm(nullptr);
    throw;
  }
  return form;
}

}  // namespace fw
