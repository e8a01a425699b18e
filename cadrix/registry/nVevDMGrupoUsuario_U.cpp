/*
 * Maintains the user groups and, below their fields, a tree with each group's rights across the
 * product modules. The tree follows the current record through SeguirGrupo. Posting a group only
 * takes a copy of the tree's values into FDireitosPendentes, keyed by group code, and the
 * provider's handler writes that copy when the group's own row is applied. Entries are dropped
 * once the group has no change left to write. SetarDireitos takes the same path from code, without
 * needing a form.
 */
#include "cadrix/registry/nVevDMGrupoUsuario_U.h"

#include <algorithm>
#include <set>

#include "common/core/DateTime.h"
#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/direitos/ArvoreDireitos.h"
#include "common/kernel/Ajuda.h"
#include "common/kernel/Environment.h"
#include "common/kernel/KernelText.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/PerModulo.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMGrupoUsuario)

void TnVevDMGrupoUsuario::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                   const TnPerModulos& AModulos) const {
  if (!PegarModulos().Meets(AModulos)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "15 Utilitários\\01 Usuários";
  a->Caption = "Definição de Grupos de Usuários (Níveis)";
  a->MenuIndex = 0;
}

const TnRecursoForm* TnVevDMGrupoUsuario::TClass::RecursoForm() const {
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOGRUPOUSUARIO,t_t.DESCRGRUPOUSUARIO, t_t.STATUS, t_t.DATAALTERACAO  from "
                     "GRUPOUSUARIO t_t ORDER BY t_t.CodigoGrupoUsuario",
      .Campos =
          {
              {"TnSmallIntField", "CODIGOGRUPOUSUARIO", 0, 0, pfDefault | pfInKey,
               {.Dicionario = "CODIGOGRUPOUSUARIO",
                .DicListaProperty = "AutoIncrementar;ConstraintErrorMessage;MinValue;MaxValue;Required;"
                                    "LinkLookupCadastro;LinkLookupDataSetNome",
                .DisplayLabel = "Código", .Required = true, .MinValue = 1, .MaxValue = 9999,
                .ConstraintErrorMessage = "Código do grupo para usuário do sistema inválido!", .AutoIncrementar = true}},
              {"TnStringField", "DESCRGRUPOUSUARIO", 50, 0, pfDefault,
               {.DisplayLabel = "Descrição", .Hint = "Descrição do grupo de usuários do sistema", .Required = true}},
              {"TnStringField", "STATUS", 1, 0, pfDefault,
               {.Dicionario = "STATUS", .DisplayLabel = "Ativo/Inativo", .Required = true, .DefaultExpression = "1",
                .TipoControle = TnTipoControle::ntcComboBox,
                .NomesValores = TnNomesValores{{"Inativo", "0"}, {"Ativo", "1"}}}},
              {"TnSQLTimeStampField", "DATAALTERACAO", 0, 0, pfInUpdate, {.Required = true, .Visible = false}},
          },
      .TipoForm = ntfCadScrollBox,
      .Caption = "Definição de Grupos de Usuários (Níveis)",
      .CadCons = "nVevDCGrupoUsuario",
      .PodeAlterarChave = false,
      .Ordem = "CodigoGrupoUsuario"};
  return &r;
}

TnVevDMGrupoUsuario::TnVevDMGrupoUsuario() = default;
TnVevDMGrupoUsuario::~TnVevDMGrupoUsuario() = default;

void TnVevDMGrupoUsuario::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  nClientDataSet().AutoInsert = false;
  // With a nonzero product code the status is hidden, and the insert and post handlers set it to
  // "1" themselves.
  if (PegarProduto() != 0) nClientDataSet().FieldByName("STATUS").SetVisible(false);
  // A cancelled change must not be saved later: the tree goes back to what is stored.
  nClientDataSet().AfterCancel = [this](TnClientDataSet&) { SeguirGrupo(true); };
  nClientDataSet().AfterRefresh = [this](TnClientDataSet&) { SeguirGrupo(false); };
  // Rights stay pending while their group's record is still to be written (a failed apply).
  nClientDataSet().AfterApplyUpdates = [this](TnClientDataSet& ADataSet) {
    // Collects the groups that still have an insert or update to write and drops the pending
    // rights of the others. With rights pending for 3 and 5 and only 5 left in the delta, those of
    // 3 go.
    std::set<int> pendentes;
    for (const auto& c : ADataSet.Delta())
      if (c.UpdateKind() != TnUpdateKind::ukDelete) pendentes.insert(c.FieldByName("CODIGOGRUPOUSUARIO").AsInteger());
    std::erase_if(FDireitosPendentes, [&](const auto& p) { return !pendentes.count(p.first); });
  };
}

TnDMDireitoUsuario* TnVevDMGrupoUsuario::Direitos() const {
  // The shared rights module may have gone before this module.
  if (!FnDMDireitoUsuario) return nullptr;
  // Only the addresses are compared, so a module that is already gone is not touched. Code here
  // should reach the rights module through this method and handle null.
  for (TnDataModule* m : ModulosVivos())
    if (m == FnDMDireitoUsuario) return FnDMDireitoUsuario;
  return nullptr;
}

// The rights module is shared and may by now show a tree built by someone else, so its controls
// are cleared only when the tree is still this one. The change handler is removed because it
// captures this object.
void TnVevDMGrupoUsuario::DataModuleDestroy() {
  if (TnDMDireitoUsuario* d = Direitos()) {
    if (FnTreeView && d->TreeView() == FnTreeView) d->LimparControles();
    d->SetOnChangeDados(nullptr);
  }
  FnTreeView = nullptr;
  FnDMDireitoUsuario = nullptr;
  TnDMClientDataSet::DataModuleDestroy();
}

// Connects the shared rights module, places a panel below the existing editors, builds the tree in
// it and loads the current group. It also runs with a null form, in which case the tree gets a
// panel of its own and no tool buttons are made.
void TnVevDMGrupoUsuario::DepoisConfigurar(TnForm* AForm) {
  TnDMClientDataSet::DepoisConfigurar(AForm);
  FnDMDireitoUsuario = &PegarDMDireitosGrupo();
  // A change in the tree puts the group's record into edit state, so that it is posted and the
  // rights go with it. Unlike an edit, no insert is started when there is no group.
  FnDMDireitoUsuario->SetOnChangeDados([this] {
    TnClientDataSet& ds = nClientDataSet();
    if (ds.State() == TnDataSetState::dsBrowse && !ds.IsEmpty()) ds.Edit();
  });
  TnControl* lugar = nullptr;
  if (AForm) {
    auto* caixa = dynamic_cast<TnScrollBox*>(AForm->FindControl("nScrollBox"));
    TnControl* pai = caixa ? static_cast<TnControl*>(caixa) : AForm;
    auto* painel = AForm->CriarControle<TnPanel>("nPanelDireitos");
    // The panel starts where the last control ends: Top 100 and Height 21 give 121. If that
    // control has no Top, three controls give 3 * 25 = 75.
    int topo = 0;
    if (!pai->Controls().empty()) {
      const TnControl* ultimo = pai->Controls().back();
      auto num = [&](const char* AProp) {
        auto it = ultimo->Propriedades.find(AProp);
        return it == ultimo->Propriedades.end() ? 0 : std::atoi(it->second.c_str());
      };
      // Editors without a recorded place stand one line each.
      topo = ultimo->Propriedades.count("Top") ? num("Top") + num("Height") : static_cast<int>(pai->Controls().size()) * 25;
    }
    painel->SetParent(pai);
    painel->Propriedades["Left"] = "0";
    painel->Propriedades["Top"] = std::to_string(topo);
    painel->Propriedades["Width"] = "ClientWidth";
    painel->Propriedades["Bottom"] = "ClientHeight";
    painel->Propriedades["Anchors"] = "[akLeft,akTop,akRight,akBottom]";
    lugar = painel;
  } else {
    // Held by a member because the tree needs its parent after this method returns.
    FPainelSemForm = std::make_unique<TnPanel>();
    lugar = FPainelSemForm.get();
  }
  FnTreeView = FnDMDireitoUsuario->CriarControles(AForm, lugar, FnPerModuloLow, FnPerModuloHigh);
  // Forced, because the shared module may already hold this group's code while the new tree has
  // not been filled.
  SeguirGrupo(true);
  if (TnControl* pai = FnTreeView->Parent())
    for (TnControl* c : pai->Controls())
      if (ktext::SameText(c->Name(), "nPanel")) {
        auto* legenda = c->CriarControle<TnFraDirUsuLegenda>("nFraLegenda");
        legenda->Align = "alBottom";
        break;
      }
  if (auto* visual = dynamic_cast<TnFrmVisual*>(AForm)) {
    visual->CriarToolButton("AjudaItem", "Ajuda do item selecionado", 202, [this] { AjudaItemClick(); }, "Shift+Ctrl+F1");
    if (EhUsoInterno()) visual->CriarToolButton("Exportar", "Exportar", 35, [this] { ExportarClick(); });
  }
}

// Returns 0 for no group: closed, empty or a null code. An empty dataset that is being inserted
// into still counts, since the new record may already have its code.
int TnVevDMGrupoUsuario::CodigoAtual() const {
  auto& ds = const_cast<TnVevDMGrupoUsuario*>(this)->nClientDataSet();
  if (!ds.Active()) return 0;
  if (ds.IsEmpty() && ds.State() == TnDataSetState::dsBrowse) return 0;
  const TnField& f = ds.FieldByName("CODIGOGRUPOUSUARIO");
  return f.IsNull() ? 0 : f.AsInteger();
}

// Loads the tree for the current group. Without AForcar nothing happens when the rights module
// already has that code, which keeps unsaved changes in the tree through a refresh or scroll on
// the same group. It also does nothing when the shared module shows another tree.
void TnVevDMGrupoUsuario::SeguirGrupo(bool AForcar) {
  TnDMDireitoUsuario* d = Direitos();
  if (!d || !FnTreeView || d->TreeView() != FnTreeView) return;
  int codigo = CodigoAtual();
  if (codigo == 0) return;
  if (!AForcar && codigo == d->GetCodigoGrupoUsuario()) return;
  d->SetCodigoGrupoUsuario(codigo);
  d->AbrirNodes("");
  // Rights posted with the group and not written yet show as the user left them.
  if (nClientDataSet().ChangeCount() == 0) FDireitosPendentes.clear();
  auto p = FDireitosPendentes.find(codigo);
  if (p != FDireitosPendentes.end()) d->AplicarValores(p->second);
}

void TnVevDMGrupoUsuario::nClientDataSetAfterScroll(TnClientDataSet& ADataSet) {
  TnDMClientDataSet::nClientDataSetAfterScroll(ADataSet);
  SeguirGrupo(false);
}

void TnVevDMGrupoUsuario::nClientDataSetAfterInsert(TnClientDataSet& ADataSet) {
  TnDMClientDataSet::nClientDataSetAfterInsert(ADataSet);
  ADataSet.FieldByName("DATAALTERACAO").SetAsDateTime(Now());
  if (PegarProduto() != 0) ADataSet.FieldByName("STATUS").SetAsString("1");
  SeguirGrupo(false);
}

void TnVevDMGrupoUsuario::nClientDataSetBeforePost(TnClientDataSet& ADataSet) {
  TnDMClientDataSet::nClientDataSetBeforePost(ADataSet);
  ADataSet.FieldByName("DATAALTERACAO").SetAsDateTime(Now());
  if (PegarProduto() != 0) ADataSet.FieldByName("STATUS").SetAsString("1");
}

// Copies the tree's values now, because the tree will show other rights once the user moves to
// another group. Posting the same group again replaces its copy. Nothing goes to the database
// here.
void TnVevDMGrupoUsuario::nClientDataSetAfterPost(TnClientDataSet& ADataSet) {
  TnDMClientDataSet::nClientDataSetAfterPost(ADataSet);
  TnDMDireitoUsuario* d = Direitos();
  if (!d || d->TreeView() != FnTreeView || !FnTreeView) return;
  int codigo = ADataSet.FieldByName("CODIGOGRUPOUSUARIO").AsInteger();
  d->SetCodigoGrupoUsuario(codigo);
  // Written with the group's record, inside its apply: a failed apply leaves no rights behind.
  FDireitosPendentes[codigo] = d->ValoresArvore();
}

void TnVevDMGrupoUsuario::nDataSetProviderBeforeUpdateRecord(TnChangeRecord& ADelta, TnUpdateKind AUpdateKind) {
  TnDMClientDataSet::nDataSetProviderBeforeUpdateRecord(ADelta, AUpdateKind);
  if (AUpdateKind != TnUpdateKind::ukDelete) return;
  // The old value is used because it is the code under which the stored rows were saved.
  Variant codigo = ADelta.OldValue("CODIGOGRUPOUSUARIO");
  // The group's rights and memberships go first, in the same transaction as the group's row.
  ExecutarSQLDireto("DELETE FROM GRUPOUSUARIODIREITO WHERE CODIGOGRUPOUSUARIO = :GRUPO", {codigo});
  ExecutarSQLDireto("DELETE FROM USUARIOGRUPOUSU WHERE CODIGOGRUPOUSUARIO = :GRUPO", {codigo});
  FDireitosPendentes.erase(codigo.AsInteger());
}

// Runs after the group's row has been written, so the rights are stored for a group that exists.
// The pending copy is not removed here: the AfterApplyUpdates handler does that when the delta no
// longer holds the group.
void TnVevDMGrupoUsuario::nDataSetProviderAfterUpdateRecord(TnChangeRecord& ADelta, TnUpdateKind AUpdateKind) {
  TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(ADelta, AUpdateKind);
  if (AUpdateKind == TnUpdateKind::ukDelete) return;
  int codigo = ADelta.FieldByName("CODIGOGRUPOUSUARIO").AsInteger();
  auto p = FDireitosPendentes.find(codigo);
  if (p == FDireitosPendentes.end()) return;
  TnDMDireitoUsuario* d = Direitos();
  // The tree may be gone by now, but the copied values are enough, so the shared module is simply
  // fetched again.
  if (!d) d = &PegarDMDireitosGrupo();
  d->GravarValores(codigo, p->second);
}

// Sets rights by action name and saves them at once. An unknown group returns without an error,
// and names that match no node are ignored. A failure while editing or saving is undone and thrown
// on to the caller.
void TnVevDMGrupoUsuario::SetarDireitos(int ACodigoGrupoUsuario, const std::map<std::string, int>& ADireitos) {
  TnClientDataSet& ds = nClientDataSet();
  if (!ds.Active()) nClientDataSetOpen();
  if (!ds.Locate("CODIGOGRUPOUSUARIO", Variant(ACodigoGrupoUsuario))) return;
  if (!FnTreeView) DepoisConfigurar(nullptr);
  try {
    // Opened before the tree changes, so there is an edit to post even when no value differs. The
    // post is what copies the tree into the pending rights.
    ds.Edit();
    for (int i = 0; i < FnTreeView->Count(); ++i) {
      const TnNoDireito& no = FnTreeView->Items(i);
      // Nodes without an action are skipped, and names are matched without regard to case.
      if (!no.TemAcao()) continue;
      for (const auto& [nome, valor] : ADireitos)
        if (ktext::SameText(nome, no.Nome)) FnTreeView->AlterarDireito(i, valor);
    }
    ds.Post();
    // Group and rights are applied within this transaction, and the commit is reached only when no
    // error was counted.
    TTransacao t;
    if (ApplyUpdates(0) != 0) {
      std::string erro = ReconcileErros();
      throw Exception(erro.empty() ? "Erro ao gravar os direitos do grupo." : Trim(erro));
    }
    t.Commit();
  } catch (...) {
    // Undone from the inside out: the open edit, then posted changes, then the pending rights. The
    // forced reload comes last, so the tree shows what is stored and not the values that failed.
    if (ds.State() == TnDataSetState::dsEdit) ds.Cancel();
    if (ds.ChangeCount() > 0) ds.CancelUpdates();
    FDireitosPendentes.erase(ACodigoGrupoUsuario);
    SeguirGrupo(true);
    throw;
  }
}

void TnVevDMGrupoUsuario::AjudaItemClick() {
  if (!FnTreeView) return;
  int i = FnTreeView->Selected();
  if (i < 0) return;
  const TnNoDireito& no = FnTreeView->Items(i);
  // Help is opened for end nodes only, and a node without a page shows nothing.
  if (!no.Filhos.empty()) return;
  std::string pagina = PaginaAjudaNo(no);
  if (!pagina.empty()) MostrarAjuda(pagina);
}

void TnVevDMGrupoUsuario::ExportarClick() { ExportarDireitos(FnTreeView, PegarDirTemp()); }

static TnUnitRegistrar gRegistro{&TnVevDMGrupoUsuario::ClassType()};
