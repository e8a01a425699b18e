/*
 * Shows and saves one profile's rights for one product module at a time, as a tree under a search
 * panel. CriarArvore filters the rows to the module, creates or reuses a private rights module and
 * builds the controls. After that, a change in the tree puts the row into edit or insert state,
 * the post merges the tree into the row's text, and GravarDireitos writes the tree directly when
 * there is no row or no change left to apply. The profile code, the module and the writing flag
 * are shared by these paths, so the profile code must be set before anything can be stored.
 */
#include "cadrix/registry/nVevDMGrupoUsuarioDireitosnBase_U.h"

#include <atomic>

#include "common/core/DateTime.h"
#include "common/core/Exceptions.h"
#include "common/core/Finally.h"
#include "common/db/SqlServices.h"
#include "common/direitos/ArvoreDireitos.h"
#include "common/direitos/Direitos.h"
#include "common/kernel/KernelText.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/PerModulo.h"
#include "common/text/TextUtil.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMGrupoUsuarioDireitosnBase)

namespace {

// Counts the instances created, not those alive, so a number is not used again after its owner is
// destroyed.
std::atomic<int> gInstancias{0};

// The default applies only when the property is absent. Text that does not start with a number,
// such as "ClientWidth", gives 0.
int Num(const TnControl& AControl, const char* AProp, int APadrao) {
  auto it = AControl.Propriedades.find(AProp);
  return it == AControl.Propriedades.end() ? APadrao : std::atoi(it->second.c_str());
}

// Looks only at direct children and ignores case in the name. A child with the right name but
// another type is passed over, and the result is null when none fits.
template <class T>
T* Controle(TnControl& APai, std::string_view ANome) {
  for (TnControl* c : APai.Controls())
    if (ktext::SameText(c->Name(), ANome))
      if (auto* t = dynamic_cast<T*>(c)) return t;
  return nullptr;
}

}  // namespace

void TnVevDMGrupoUsuarioDireitosnBase::TClass::GerarPrincAction(TnActionList& AActionList,
                                                                const TNotifyEvent& AOnExecute,
                                                                const TnPerModulos& AModulos) const {
  if (!PegarModulos().Meets(AModulos)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "";
  a->Caption = "Grupo para Usuários - Direitos";
  a->CriarMenu = false;
  // Governed by the right of the access profiles.
  a->UsarDireitoDe("actTnVevDMGrupoUsuarioDireitos");
}

const TnRecursoForm* TnVevDMGrupoUsuarioDireitosnBase::TClass::RecursoForm() const {
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOGRUPOUSUARIO,t_t.CODIGOMODULO,t_t.DIREITO,t_t.DATAALTERACAO from "
                     "GRUPOUSUARIODIREITO t_t ORDER BY t_t.CODIGOGRUPOUSUARIO,t_t.CODIGOMODULO",
      .Campos = {{"TnSmallIntField", "CODIGOGRUPOUSUARIO", 0, 0, pfDefault | pfInKey,
                  {.Visible = false, .LinkKeyFields = "CODIGOGRUPOUSUARIO"}},
                 {"TnSmallIntField", "CODIGOMODULO", 0, 0, pfDefault | pfInKey, {.Visible = false}},
                 {"TnMemoField", "DIREITO", 0, 0, pfDefault, {.DisplayLabel = "Direitos", .Visible = false}},
                 {"TnSQLTimeStampField", "DATAALTERACAO", 0, 0, pfDefault, {.DisplayLabel = "Alteração"}}},
      .TipoForm = ntfCadScrollBox,
      .Caption = "Grupo para Usuários - Direitos",
      .PodeAlterarChave = false,
      .Ordem = "CODIGOGRUPOUSUARIO;CODIGOMODULO"};
  return &r;
}

// The first instance gets "Direitos1", the next "Direitos2". The name is used both to create and
// to destroy the private rights module, so it must stay the same for the life of the object.
TnVevDMGrupoUsuarioDireitosnBase::TnVevDMGrupoUsuarioDireitosnBase()
    : FInstanciaDireitos("Direitos" + std::to_string(++gInstancias)) {}

TnVevDMGrupoUsuarioDireitosnBase::~TnVevDMGrupoUsuarioDireitosnBase() = default;

void TnVevDMGrupoUsuarioDireitosnBase::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  FIndexItemFiltro = -1;
  nClientDataSet().AfterCancel = [this](TnClientDataSet&) {
    // A cancelled change must not stay in the tree to be saved later.
    RefreshDireitos();
    CarregarArvore();
  };
  nClientDataSet().AfterRefresh = [this](TnClientDataSet& ADataSet) {
    // GravarDireitos refreshes this dataset while it holds the flag. Without this exit an empty
    // result would start another write from inside the first one.
    if (FGravando) return;
    // No row for the filtered module means nothing is stored yet, so the tree is written first and
    // then read back like any other.
    if (ADataSet.IsEmpty()) GravarDireitos();
    RefreshDireitos();
    CarregarArvore();
  };
}

void TnVevDMGrupoUsuarioDireitosnBase::DataModuleDestroy() {
  // Its rights module goes first; the tree stays with the form.
  if (FnDMDireitoUsuario) {
    // Both pointers are cleared before the module is destroyed, so a handler that runs meanwhile
    // finds null and returns.
    FnDMDireitoUsuario = nullptr;
    FnTreeView = nullptr;
    DestruirDM("TnDMDireitoUsuario", FInstanciaDireitos);
  }
  TnDMClientDataSet::DataModuleDestroy();
}

void TnVevDMGrupoUsuarioDireitosnBase::DepoisConfigurar(TnForm* AForm) {
  TnDMClientDataSet::DepoisConfigurar(AForm);
  CriarArvore(0);
}

std::string TnVevDMGrupoUsuarioDireitosnBase::NomeModulo() const { return STR_nPerModulo(FModulo); }

// Hands over the current profile code before reopening, so the rights module does not reopen under
// an earlier profile.
void TnVevDMGrupoUsuarioDireitosnBase::RefreshDireitos() {
  if (!FnDMDireitoUsuario) return;
  FnDMDireitoUsuario->SetCodigoGrupoUsuario(FCodigoGrupoUsuario);
  FnDMDireitoUsuario->ReabrirDataSet();
}

// Takes the profile from the current row when it has a nonzero code. On an empty dataset or a null
// code the profile set earlier stays in force, and the nodes are opened for that one.
void TnVevDMGrupoUsuarioDireitosnBase::CarregarArvore() {
  if (!FnDMDireitoUsuario || !FnTreeView) return;
  TnClientDataSet& ds = nClientDataSet();
  if (!ds.IsEmpty() && !ds.FieldByName("CODIGOGRUPOUSUARIO").IsNull() &&
      ds.FieldByName("CODIGOGRUPOUSUARIO").AsInteger() != 0)
    FCodigoGrupoUsuario = ds.FieldByName("CODIGOGRUPOUSUARIO").AsInteger();
  FnDMDireitoUsuario->SetCodigoGrupoUsuario(FCodigoGrupoUsuario);
  FnDMDireitoUsuario->AbrirNodes(NomeModulo());
}

// Runs before a new tree is built, because the new controls use the same names. The splitters are
// freed through the form, the others are removed from their panel, and the panel itself is kept
// for reuse.
void TnVevDMGrupoUsuarioDireitosnBase::LiberarArvore() {
  // What LimparControles left of an earlier tree, by name.
  TnForm* form = Form();
  if (form)
    for (const char* n : {"nSplitter", "nSplitterListView"})
      if (TnComponent* c = form->FindComponent(n)) form->FreeComponent(c);
  if (auto* painel = form ? dynamic_cast<TnControl*>(form->FindComponent("nPanelArvore")) : nullptr)
    for (const char* n : {"nListView", "nPanel", "nTreeView"})
      if (TnControl* c = Controle<TnControl>(*painel, n)) painel->RemoverControle(c);
  FnTreeView = nullptr;
}

// The order matters: the row filter and FModulo change first, then the old controls go, then the
// new tree is built, and only then are rights loaded or stored. GravarDireitos and CarregarArvore
// both take the module name from FModulo.
void TnVevDMGrupoUsuarioDireitosnBase::CriarArvore(int AModulo) {
  TnClientDataSet& ds = nClientDataSet();
  {
    // The scroll handler is taken off while the filter changes, so that moving between rows does
    // not reopen the rights module. The guard puts it back at the end of the block, also when the
    // filter throws.
    auto aposRolar = std::move(ds.AfterScroll);
    Finally restaurar{[&] { ds.AfterScroll = std::move(aposRolar); }};
    ds.SetFiltered(false);
    ds.SetFilter("CODIGOMODULO = " + ValorParaFiltro(Variant(AModulo)));
    ds.SetFiltered(true);
  }
  FModulo = AModulo;
  if (FnDMDireitoUsuario) {
    FnDMDireitoUsuario->LimparControles();
  } else {
    FnDMDireitoUsuario = CriarDM<TnDMDireitoUsuario>("TnDMDireitoUsuario", nullptr, FInstanciaDireitos);
  }
  FnTreeView = nullptr;
  RefreshDireitos();
  // The first change in the tree opens the row: an insert when the module has none, an edit
  // otherwise. When the dataset is already in edit or insert state, or is closed, nothing is done.
  // The keys of an appended row are filled in by the BeforePost handler.
  FnDMDireitoUsuario->SetOnChangeDados([this] {
    TnClientDataSet& d = nClientDataSet();
    if (d.State() != TnDataSetState::dsBrowse) return;
    if (d.IsEmpty())
      d.Append();
    else
      d.Edit();
  });
  LiberarArvore();
  TnForm* form = Form();
  TnControl* lugar = nullptr;
  if (form) {
    // The scroll box is preferred as the parent, and the form itself takes its place when there is
    // none.
    TnControl* caixa = form->FindControl("nScrollBox");
    if (!caixa) caixa = form;
    CriarPainelFiltro(*form, *caixa);
    auto* painel = dynamic_cast<TnPanel*>(form->FindComponent("nPanelArvore"));
    if (!painel) {
      painel = form->CriarControle<TnPanel>("nPanelArvore");
      painel->SetParent(caixa);
    }
    painel->Propriedades["Left"] = "0";
    // Matches the height of 40 given to the search panel, so the tree starts right below it.
    // Change both together.
    painel->Propriedades["Top"] = "40";
    painel->Propriedades["Width"] = "ClientWidth";
    painel->Propriedades["Bottom"] = "ClientHeight";
    painel->Propriedades["Anchors"] = "[akLeft,akTop,akRight,akBottom]";
    lugar = painel;
  } else {
    // Without a form the panel belongs to this data module and is found by name on the next call.
    lugar = FindComponent("nPanelArvore") ? dynamic_cast<TnControl*>(FindComponent("nPanelArvore"))
                                           : InsertComponent(std::make_unique<TnPanel>());
    lugar->SetName("nPanelArvore");
  }
  // The same module is passed as the lower and upper bound, so the tree covers that one only.
  FnTreeView = FnDMDireitoUsuario->CriarControles(form, lugar, AModulo, AModulo);
  // An index into the previous tree has no meaning in the new one, so the next search starts over.
  FIndexItemFiltro = -1;
  if (!ds.IsEmpty() && !ds.FieldByName("CODIGOGRUPOUSUARIO").IsNull() &&
      ds.FieldByName("CODIGOGRUPOUSUARIO").AsInteger() > 0)
    FCodigoGrupoUsuario = ds.FieldByName("CODIGOGRUPOUSUARIO").AsInteger();
  if (!ds.IsEmpty()) {
    RefreshDireitos();
    CarregarArvore();
  } else {
    // The profile has never saved this module's rights: they are stored as the tree starts them.
    GravarDireitos();
  }
  // A legend already on the form is moved under the new panel, otherwise one is created there.
  if (TnControl* pnl = Controle<TnControl>(*lugar, "nPanel")) {
    auto* legenda = form ? dynamic_cast<TnFraDirUsuLegenda*>(form->FindComponent("nFraLegenda")) : nullptr;
    if (!legenda) legenda = pnl->CriarControle<TnFraDirUsuLegenda>("nFraLegenda");
    else legenda->SetParent(pnl);
    legenda->Align = "alBottom";
  }
}

// Can run again for each tree: panel, edit and buttons are looked up by name and created only when
// missing, so the typed search text survives a change of module. Places and handlers are set again
// each time.
void TnVevDMGrupoUsuarioDireitosnBase::CriarPainelFiltro(TnForm& AForm, TnControl& ACaixa) {
  FPnlFiltro = dynamic_cast<TnPanel*>(AForm.FindComponent("nPnlFiltro"));
  if (!FPnlFiltro) {
    FPnlFiltro = AForm.CriarControle<TnPanel>("nPnlFiltro");
    FPnlFiltro->SetParent(&ACaixa);
  }
  FPnlFiltro->Align = "alTop";
  FPnlFiltro->Caption.clear();
  FPnlFiltro->Propriedades["Height"] = "40";
  FEdtPesquisar = Controle<TnEdit>(*FPnlFiltro, "EdtPesquisar");
  if (!FEdtPesquisar) {
    FEdtPesquisar = FPnlFiltro->CriarControle<TnEdit>("EdtPesquisar");
    FEdtPesquisar->Text.clear();
  }
  FEdtPesquisar->Propriedades["Top"] = "10";
  FEdtPesquisar->Propriedades["Left"] = "10";
  FEdtPesquisar->Propriedades["Height"] = "21";
  // A new text searches the whole tree again instead of going on from the last match.
  FEdtPesquisar->OnChange = [this](TnEdit&) { FIndexItemFiltro = -1; };
  FEdtPesquisar->OnKeyDown = [this](TnEdit&, int& AKey) {
    // 13 is the Enter key, which acts like the forward button.
    if (AKey == 13) Pesquisar(true);
  };
  auto botao = [&](const char* ACaption, int AImagem, bool AProximo) {
    // The control name comes from the caption with its accents removed, so "Próximo" is looked up
    // as "BtnProximo". Changing a caption changes the name too.
    std::string nome = "Btn" + LimparAcentuacao(ACaption);
    auto* b = Controle<TnButton>(*FPnlFiltro, nome);
    if (!b) b = FPnlFiltro->CriarControle<TnButton>(nome);
    b->Caption = ACaption;
    b->Propriedades["ImageIndex"] = std::to_string(AImagem);
    b->Propriedades["Images"] = "nDMImage";
    b->Propriedades["Top"] = FEdtPesquisar->Propriedades["Top"];
    b->Propriedades["Height"] = FEdtPesquisar->Propriedades["Height"];
    // A width already recorded is kept, since the layout below is worked out from it.
    if (!b->Propriedades.count("Width")) b->Propriedades["Width"] = "75";
    b->OnClick = [this, AProximo] { Pesquisar(AProximo); };
    return b;
  };
  FBtnProximo = botao("Próximo", 387, true);
  FBtnAnterior = botao("Anterior", 416, false);
  RedimensionarFiltro();
}

// Gives the edit what the two buttons leave, less 20. With a width of 600 and buttons of 75, the
// edit is 430 wide from 10 to 440, "Próximo" stands at 440 and "Anterior" at 515, which leaves 10
// free at the right edge.
void TnVevDMGrupoUsuarioDireitosnBase::RedimensionarFiltro() {
  if (!FPnlFiltro || !FEdtPesquisar || !FBtnProximo || !FBtnAnterior) return;
  const TnControl* largo = Form() ? static_cast<const TnControl*>(Form()) : FPnlFiltro;
  int largura = Num(*FPnlFiltro, "Width", Num(*largo, "Width", 600));
  FPnlFiltro->Propriedades["Width"] = std::to_string(largura);
  int wProximo = Num(*FBtnProximo, "Width", 75), wAnterior = Num(*FBtnAnterior, "Width", 75);
  int edit = largura - wProximo - wAnterior - 20;
  FEdtPesquisar->Propriedades["Width"] = std::to_string(edit);
  int esquerda = Num(*FEdtPesquisar, "Left", 10) + edit;
  FBtnProximo->Propriedades["Left"] = std::to_string(esquerda);
  // Right of "Próximo", whatever the width of "Anterior".
  FBtnAnterior->Propriedades["Left"] = std::to_string(esquerda + wProximo);
}

// Compares in upper case and does not wrap around. With 10 nodes and the last match at 3, forward
// tries 4 to 9 and backward 2 to 0. With no match yet (-1), forward starts at 0 and backward at 9.
void TnVevDMGrupoUsuarioDireitosnBase::Pesquisar(bool AProximo) {
  if (!FnTreeView || !FEdtPesquisar || FEdtPesquisar->Text.empty()) return;
  std::string texto = AnsiUpperCase(FEdtPesquisar->Text);
  int n = FnTreeView->Count();
  int achado = -1;
  auto combina = [&](int i) { return AnsiUpperCase(FnTreeView->Items(i).Caption).find(texto) != std::string::npos; };
  if (AProximo) {
    for (int i = FIndexItemFiltro + 1; i < n && achado < 0; ++i)
      if (combina(i)) achado = i;
  } else {
    for (int i = FIndexItemFiltro == -1 ? n - 1 : FIndexItemFiltro - 1; i >= 0 && achado < 0; --i)
      if (combina(i)) achado = i;
  }
  // When nothing more is found the last match stays selected and gets the focus again. With no
  // earlier match either, the selection is left alone.
  if (achado < 0) achado = FIndexItemFiltro;
  if (achado < 0) return;
  FIndexItemFiltro = achado;
  FnTreeView->SetSelected(achado);
  FnTreeView->SetFocus();
}

void TnVevDMGrupoUsuarioDireitosnBase::GravarDireitos() {
  if (!FnDMDireitoUsuario || FCodigoGrupoUsuario <= 0) return;
  // The earlier value is restored rather than false, so a nested call does not clear the flag of
  // the outer one.
  bool antes = FGravando;
  FGravando = true;
  Finally fim{[&] { FGravando = antes; }};
  RefreshDireitos();
  FnDMDireitoUsuario->SetCodigoGrupoUsuario(FCodigoGrupoUsuario);
  if (FnDMDireitoUsuario->GetCodigoGrupoUsuario() > 0) FnDMDireitoUsuario->GravarNodes(NomeModulo());
  TnClientDataSet& ds = nClientDataSet();
  // A change still to be written keeps the rows as they are; it writes the tree itself.
  if (ds.Active() && ds.State() == TnDataSetState::dsBrowse && ds.ChangeCount() == 0) ds.Refresh();
}

void TnVevDMGrupoUsuarioDireitosnBase::nClientDataSetAfterScroll(TnClientDataSet& ADataSet) {
  TnDMClientDataSet::nClientDataSetAfterScroll(ADataSet);
  RefreshDireitos();
}

void TnVevDMGrupoUsuarioDireitosnBase::nClientDataSetAfterInsert(TnClientDataSet& ADataSet) {
  TnDMClientDataSet::nClientDataSetAfterInsert(ADataSet);
  RefreshDireitos();
}

// Missing keys are filled in before the base handler runs, so it already sees them. Keys that have
// a value are not touched.
void TnVevDMGrupoUsuarioDireitosnBase::nClientDataSetBeforePost(TnClientDataSet& ADataSet) {
  if (ADataSet.FieldByName("CODIGOMODULO").IsNull()) ADataSet.FieldByName("CODIGOMODULO").SetAsInteger(FModulo);
  if (ADataSet.FieldByName("CODIGOGRUPOUSUARIO").IsNull() && FCodigoGrupoUsuario > 0)
    ADataSet.FieldByName("CODIGOGRUPOUSUARIO").SetAsInteger(FCodigoGrupoUsuario);
  TnDMClientDataSet::nClientDataSetBeforePost(ADataSet);
  ADataSet.FieldByName("DATAALTERACAO").SetAsDateTime(Now());
  // The record carries the tree: merged into the rights it holds, it is written with the record.
  if (FnDMDireitoUsuario && FnTreeView && ADataSet.FieldByName("CODIGOMODULO").AsInteger() == FModulo) {
    // Values from the tree win, and keys the tree does not show are kept. Stored rights {10: 1,
    // 20: 0} with a tree holding {20: 1} become {10: 1, 20: 1}.
    TnMapaDireitos direitos = LerDireitos(ADataSet.FieldByName("DIREITO").AsString());
    auto valores = FnDMDireitoUsuario->ValoresArvore(FModulo);
    for (const auto& [hash, valor] : valores[FModulo]) direitos[hash] = valor;
    ADataSet.FieldByName("DIREITO").SetAsString(TextoDireitos(direitos));
  }
}

// The profile code is taken from the posted record before the write, because GravarDireitos stores
// the tree under FCodigoGrupoUsuario and does nothing while that is 0 or less.
void TnVevDMGrupoUsuarioDireitosnBase::nClientDataSetAfterPost(TnClientDataSet& ADataSet) {
  TnDMClientDataSet::nClientDataSetAfterPost(ADataSet);
  RefreshDireitos();
  if (!ADataSet.FieldByName("CODIGOGRUPOUSUARIO").IsNull())
    FCodigoGrupoUsuario = ADataSet.FieldByName("CODIGOGRUPOUSUARIO").AsInteger();
  // With no change left to write (a record posted on its own), the tree is written here.
  if (ADataSet.ChangeCount() == 0) GravarDireitos();
}

static TnUnitRegistrar gRegistro{&TnVevDMGrupoUsuarioDireitosnBase::ClassType()};
