/*
 * Builds the actions that carry rights for a range of modules, turns them into a tree of controls
 * or JSON, and loads and saves a group's values. GRUPOUSUARIODIREITO keeps one row per group and
 * module, whose DIREITO text maps action hashes to values; that hash links a node to its stored
 * right. CriarActionsModulos has to run before MontarNos, which reads FActionList. AbrirNodes then
 * fills the tree for FCodigoGrupoUsuario, and GravarNodes and GravarDireitosCloud both save
 * through GravarValores, which also drops the cached rights.
 */
#include "common/direitos/DMDireitoUsuario.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>

#include "common/core/DateTime.h"
#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/kernel/ClassRegistry.h"
#include "common/kernel/DireitoUsuario.h"
#include "common/kernel/Hash.h"
#include "common/kernel/KernelText.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/PerModulo.h"
#include "common/text/TextUtil.h"

namespace fw {

FW_IMPLEMENT_CLASS(TnDMDireitoUsuario)

// ---- actions ----

void CriarActions(TnActionList& AActionList, const std::vector<TnProcGerarActions>& AProcs, int APrimeiro,
                  int AUltimo) {
  // PegarDireito hashes a name with this same function, so its result can be compared with the
  // hashes kept in nodes and rows.
  AActionList.OnGerarHash = [](std::string_view ANome) { return GetHashCompDireito(ANome); };
  // The range is cut to the existing modules; when the first ends up above the last, the loop
  // below does nothing.
  int primeiro = std::max(APrimeiro, 0), ultimo = std::min(AUltimo, TnPerModuloCount - 1);
  // Prefixes the actions added since AAntes and marks their module. With 10 actions before a
  // module and 13 after it, only indexes 10 to 12 change, so names from earlier modules do not get
  // a second prefix.
  auto nomear = [&](std::size_t AAntes, int AModulo) {
    std::string prefixo = NomeEnumPerModulo(AModulo) + "_";
    for (std::size_t i = AAntes; i < AActionList.Count(); ++i) {
      TnAction* a = AActionList.Actions(i);
      a->Name = prefixo + a->Name;
      a->Modulo = AModulo;
    }
  };
  std::vector<const TnClass*> classes = ClassesRegistradas();
  TNotifyEvent semHandler;
  for (int m = primeiro; m <= ultimo; ++m) {
    std::size_t antes = AActionList.Count();
    // A module with its own procedure uses that alone; otherwise the registered classes are asked
    // for their actions. AProcs may be shorter than the module range or hold empty entries, and
    // CriarActionsModulos passes none, so its modules all take the class route.
    const TnProcGerarActions* proc = static_cast<std::size_t>(m) < AProcs.size() ? &AProcs[static_cast<std::size_t>(m)] : nullptr;
    if (proc && *proc) {
      (*proc)(AActionList);
    } else {
      TnPerModulos modulo{m};
      for (const TnClass* c : classes) {
        try {
          c->GerarPrincAction(AActionList, semHandler, modulo);
        } catch (const std::exception& e) {
          // The error is raised again with the class name, since the message alone would not tell
          // which of the registered classes failed.
          throw Exception("Erro ao gerar a ação de " + c->ClassName() + ": " + e.what());
        }
      }
    }
    nomear(antes, m);
  }
  // The hook's actions are counted as module 0, so a range that starts higher must not receive
  // them.
  if (primeiro > 0) return;
  if (auto hook = GetOnGerarPrincActionMods()) {
    std::size_t antes = AActionList.Count();
    hook(AActionList);
    nomear(antes, 0);
  }
}

// Defined here, so that the interface's type is the framework's in every library.
InDireitoUsuario::~InDireitoUsuario() = default;

// ---- the module ----

const TnRecursoForm* TnDMDireitoUsuario::TClass::RecursoForm() const {
  // Built once on the first call; being static, it stays valid behind the pointer that is
  // returned.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOGRUPOUSUARIO,t_t.CODIGOMODULO,t_t.DIREITO from GRUPOUSUARIODIREITO t_t "
                     "ORDER BY t_t.CODIGOGRUPOUSUARIO,t_t.CODIGOMODULO",
      .Campos = {{"TnSmallIntField", "CODIGOGRUPOUSUARIO", 0, 0, pfDefault | pfInKey, {.DisplayLabel = "Grupo"}},
                 {"TnSmallIntField", "CODIGOMODULO", 0, 0, pfDefault | pfInKey, {.DisplayLabel = "Módulo"}},
                 {"TnMemoField", "DIREITO", 0, 0, pfDefault, {.DisplayLabel = "Direitos"}}},
      .TipoForm = ntfConGrid,
      .Caption = "Direitos dos Grupos de Usuários",
      .PodeAlterarChave = false,
      .Ordem = "CODIGOGRUPOUSUARIO;CODIGOMODULO",
      // Rights are written through the tree (GravarNodes), never through this list.
      .LogChanges = false};
  return &r;
}

TnDMDireitoUsuario::TnDMDireitoUsuario() = default;

TnDMDireitoUsuario::~TnDMDireitoUsuario() {
  // The callback captures this module, and a tree that outlives it would otherwise call into a
  // destroyed object.
  if (FTreeView) FTreeView->SetAoLiberar(nullptr);
}

void TnDMDireitoUsuario::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  // The group is read each time the condition is asked for, not fixed at creation. Zero or less
  // gives an empty condition, so the list is not limited to one group.
  nDataSetProvider().CondicaoDinamica = [this] {
    return FCodigoGrupoUsuario > 0 ? "t_t.CODIGOGRUPOUSUARIO = " + ValorParaSQL(Variant(FCodigoGrupoUsuario)) : std::string();
  };
}

void TnDMDireitoUsuario::ReabrirDataSet() {
  if (nClientDataSet().Active()) nClientDataSet().Close();
  nClientDataSetOpen();
}

void TnDMDireitoUsuario::DataModuleDestroy() {
  // The tree stays with its form; it only forgets this module.
  if (FTreeView) {
    // Both callbacks capture this module while the tree may live on with its form, so they are
    // cleared before the pointer is forgotten.
    FTreeView->SetAoLiberar(nullptr);
    FTreeView->OnChange = nullptr;
    FTreeView = nullptr;
  }
  FOnChangeDados = nullptr;
  LiberarActions();
  TnDMClientDataSet::DataModuleDestroy();
}

void TnDMDireitoUsuario::LiberarActions() {
  // Nodes keep names and keys, never the actions: the tree outlives them safely.
  FActionList.reset();
}

void TnDMDireitoUsuario::CriarActionsModulos(int APrimeiro, int AUltimo) {
  // The list is filled before it replaces FActionList, so an exception while generating leaves the
  // previous list and its range in place. The range is kept because GravarDireitosCloud uses it to
  // decide whether the list can be reused.
  auto lista = std::make_unique<TnActionList>();
  CriarActions(*lista, {}, APrimeiro, AUltimo);
  FActionList = std::move(lista);
  FPrimeiro = APrimeiro;
  FUltimo = AUltimo;
}

namespace {

// A menu level as the tree shows it: without its leading number ("15 Utilitários" -> "Utilitários").
std::string CaptionNivel(const std::string& ANivel) {
  if (ANivel.empty() || !std::isdigit(static_cast<unsigned char>(ANivel[0]))) return ANivel;
  // "15 - Utilitários" is cut after the first space to "- Utilitários", then loses the dash. A
  // level with no space, or with nothing after its number, is shown whole.
  std::size_t b = ANivel.find(' ');
  if (b == std::string::npos) return ANivel;
  std::string r = Trim(ANivel.substr(b + 1));
  if (!r.empty() && r[0] == '-') r = Trim(r.substr(1));
  return r.empty() ? ANivel : r;
}

// The leading number is the sort key: "15 Utilitários" gives 15. Without one, strtol stops at the
// start of the text and the key becomes 1073741824, which puts the level after the ordinarily
// numbered ones.
long OrdemNivel(const std::string& ANivel) {
  char* fim = nullptr;
  long n = std::strtol(ANivel.c_str(), &fim, 10);
  return fim == ANivel.c_str() ? 1L << 30 : n;
}

// A menu level while the tree is being put together. It owns its sublevels but only borrows the
// actions, which belong to FActionList.
struct TnPasta {
  std::string Nivel;
  std::vector<std::unique_ptr<TnPasta>> Subpastas;
  std::vector<const TnAction*> Acoes;
  // Finds the sublevel or creates it, so actions of the same category meet in one folder. The
  // returned pointer stays good when Subpastas grows, because the vector holds pointers and not
  // the folders themselves.
  TnPasta* Sub(const std::string& ANivel) {
    for (auto& s : Subpastas)
      if (s->Nivel == ANivel) return s.get();
    Subpastas.push_back(std::make_unique<TnPasta>());
    Subpastas.back()->Nivel = ANivel;
    return Subpastas.back().get();
  }
};

// Writes a folder's content into the flat list depth first, so that a parent stands before its
// children and indexes follow the display order.
void Achatar(const TnPasta& APasta, int APai, int ANivel, int AModulo, std::vector<TnNoDireito>& ANos) {
  struct Item {
    long Ordem;
    int Tipo;
    const TnPasta* Pasta;
    const TnAction* Acao;
  };
  std::vector<Item> itens;
  for (const auto& s : APasta.Subpastas) itens.push_back({OrdemNivel(s->Nivel), 0, s.get(), nullptr});
  for (const TnAction* a : APasta.Acoes) itens.push_back({a->MenuIndex, 1, nullptr, a});
  // Folders and actions are sorted together by number. On a tie the folder comes first, and equal
  // items of the same kind keep the order they were added in: actions 5 and 10 beside folder "10
  // X" give action 5, the folder, action 10.
  std::stable_sort(itens.begin(), itens.end(), [](const Item& A, const Item& B) {
    if (A.Ordem != B.Ordem) return A.Ordem < B.Ordem;
    return A.Tipo < B.Tipo;
  });
  for (const Item& i : itens) {
    TnNoDireito no;
    no.Pai = APai;
    no.Nivel = ANivel;
    no.Modulo = AModulo;
    if (i.Pasta) {
      no.Caption = CaptionNivel(i.Pasta->Nivel);
    } else {
      no.Nome = i.Acao->Name;
      no.Hash = i.Acao->Hash();
      no.Caption = i.Acao->Caption.empty() ? i.Acao->Name : i.Acao->Caption;
      no.TipoDireito = i.Acao->Tag;
      // The real value is filled in later by AbrirNodes or CarregarListaDireitos.
      no.Direito = ndNaoInformado;
    }
    // The node's index is the list size before it is added. The parent is reached by index and not
    // by a kept reference, since adding nodes may move the vector's elements.
    int indice = static_cast<int>(ANos.size());
    if (APai >= 0) ANos[static_cast<std::size_t>(APai)].Filhos.push_back(indice);
    ANos.push_back(std::move(no));
    if (i.Pasta) Achatar(*i.Pasta, indice, ANivel + 1, AModulo, ANos);
  }
}

}  // namespace

std::vector<TnNoDireito> TnDMDireitoUsuario::MontarNos(int APrimeiro, int AUltimo) const {
  std::vector<TnNoDireito> nos;
  if (!FActionList) return nos;
  for (int m = std::max(APrimeiro, 0); m <= std::min(AUltimo, TnPerModuloCount - 1); ++m) {
    TnPasta raiz;
    bool tem = false;
    for (const auto& a : FActionList->Items()) {
      // Only actions that are under rights control and have a right of their own become nodes.
      if (a->Modulo != m || !a->ControlaDireito || !a->DireitoProprio) continue;
      TnPasta* p = &raiz;
      // The category is a path split at backslashes. Blank parts are skipped, and an empty
      // category leaves the action directly under the module.
      for (const std::string& nivel : StrToStrArray(a->Category, "\\"))
        if (!Trim(nivel).empty()) p = p->Sub(Trim(nivel));
      p->Acoes.push_back(a.get());
      tem = true;
    }
    // A module without such actions gets no node, so the tree shows no empty modules.
    if (!tem) continue;
    TnNoDireito modulo;
    // The module's text falls back to its enum name when it has none. This node keeps Pai at -1,
    // which is how ValoresArvore and the JSON form recognise a module's root.
    modulo.Caption = STR_nPerModulo(m).empty() ? NomeEnumPerModulo(m) : STR_nPerModulo(m);
    modulo.Modulo = m;
    int indice = static_cast<int>(nos.size());
    nos.push_back(std::move(modulo));
    Achatar(raiz, indice, 1, m, nos);
  }
  return nos;
}

TnTreeViewDireitos* TnDMDireitoUsuario::CriarControles(TnForm* AForm, TnControl* AParent, int APrimeiro, int AUltimo) {
  if (!AParent) throw EUsageError("CriarControles: a árvore de direitos precisa de um controle pai");
  // An earlier tree and its neighbours are removed first, so a repeated call does not leave two
  // sets of controls under the parent.
  LimparControles();
  CriarActionsModulos(APrimeiro, AUltimo);
  // The pointer argument is always null and only carries the control type. With ADoForm and a form
  // given, the form creates the control and AParent merely holds it; otherwise AParent creates it.
  // LimparControles relies on this when it looks for the splitters on the form.
  auto criar = [&](auto* ATipo, const char* ANome, bool ADoForm) {
    using T = std::remove_pointer_t<decltype(ATipo)>;
    if (ADoForm && AForm) {
      T* c = AForm->CriarControle<T>(ANome);
      c->SetParent(AParent);
      return c;
    }
    return AParent->CriarControle<T>(ANome);
  };
  auto* painel = criar(static_cast<TnPanel*>(nullptr), "nPanel", false);
  painel->Align = "alBottom";
  auto* lista = criar(static_cast<TnControl*>(nullptr), "nListView", false);
  lista->Align = "alRight";
  criar(static_cast<TnControl*>(nullptr), "nSplitterListView", true)->Align = "alRight";
  criar(static_cast<TnControl*>(nullptr), "nSplitter", true)->Align = "alBottom";
  auto* tree = criar(static_cast<TnTreeViewDireitos*>(nullptr), "nTreeView", false);
  tree->Align = "alClient";
  tree->NosEditaveis() = MontarNos(APrimeiro, AUltimo);
  // FOnChangeDados is looked up at the moment of the change, so it may be set or cleared after the
  // tree has been built.
  tree->OnChange = [this](TnTreeViewDireitos&, int) {
    if (FOnChangeDados) FOnChangeDados();
  };
  // When the form destroys the tree, the pointer becomes null and the methods here behave as if no
  // tree had been created.
  tree->SetAoLiberar([this] { FTreeView = nullptr; });
  FTreeView = tree;
  return tree;
}

void TnDMDireitoUsuario::LimparControles() {
  TnTreeViewDireitos* tree = FTreeView;
  if (!tree) return;
  // The pointer and callbacks are cleared before any control is removed, so destroying the tree
  // does not call back into this module.
  FTreeView = nullptr;
  tree->SetAoLiberar(nullptr);
  tree->OnChange = nullptr;
  TnControl* pai = tree->Parent();
  TnForm* form = nullptr;
  // Climbs from the tree's parent to the nearest form, where the splitters are searched by name.
  for (TnControl* c = pai; c; c = c->Parent())
    if ((form = dynamic_cast<TnForm*>(c))) break;
  // The parent is asked to remove the control first; if it refuses or there is none, the owner
  // frees it.
  auto remover = [](TnControl* APai, TnControl* AControle) {
    if (!AControle) return;
    if (APai && APai->RemoverControle(AControle)) return;
    if (TnComponent* dono = AControle->Owner()) dono->FreeComponent(AControle);
  };
  if (form)
    for (const char* n : {"nSplitter", "nSplitterListView"})
      if (auto* c = dynamic_cast<TnControl*>(form->FindComponent(n))) remover(c->Parent(), c);
  if (pai)
    for (const char* n : {"nListView", "nPanel"})
      for (TnControl* c : pai->Controls())
        if (ktext::SameText(c->Name(), n)) {
          // Removing a control changes the list being walked, so the loop is left at once and the
          // next name starts a new walk.
          remover(pai, c);
          break;
        }
  remover(pai, tree);
}

JsonValue TnDMDireitoUsuario::CriarControles(int APrimeiro, int AUltimo, bool) {
  CriarActionsModulos(APrimeiro, AUltimo);
  // The nodes are kept in a member so that ModulosDoNome knows the modules even when no tree
  // control exists.
  FNosJson = MontarNos(APrimeiro, AUltimo);
  std::function<JsonValue(int)> no = [&](int AIndice) {
    const TnNoDireito& n = FNosJson[static_cast<std::size_t>(AIndice)];
    JsonValue j = JsonValue::Object();
    j.Set("Nome", n.Nome);
    // The hash is an unsigned 32-bit number, so half of its range would not fit a signed int; it
    // is widened before it goes into the JSON.
    j.Set("Hash", static_cast<long long>(n.Hash));
    j.Set("Caption", n.Caption);
    j.Set("Direito", n.Direito);
    j.Set("TextoDireito", n.TemAcao() ? TextoDireito(n.Direito) : "");
    j.Set("TipoDireito", n.TipoDireito);
    j.Set("Modulo", n.Modulo);
    JsonValue filhos = JsonValue::Array();
    for (int f : n.Filhos) filhos.Add(no(f));
    j.Set("Filhos", std::move(filhos));
    return j;
  };
  JsonValue r = JsonValue::Array();
  // Only roots are started here; the children come in through the recursion over Filhos.
  for (std::size_t i = 0; i < FNosJson.size(); ++i)
    if (FNosJson[i].Pai < 0) r.Add(no(static_cast<int>(i)));
  return r;
}

std::vector<int> TnDMDireitoUsuario::ModulosDoNome(std::string_view AModulo) const {
  // A blank name means every module present in the tree or in the JSON nodes, each once and in
  // ascending order. An unknown name gives an empty list, so callers neither load nor save
  // anything.
  std::set<int> todos;
  if (FTreeView)
    for (const auto& n : FTreeView->Nos()) todos.insert(n.Modulo);
  for (const auto& n : FNosJson) todos.insert(n.Modulo);
  if (Trim(AModulo).empty()) return {todos.begin(), todos.end()};
  int id = STR_nPerModuloToEnum(Trim(AModulo));
  if (id < 0) return {};
  return {id};
}

std::map<int, TnMapaDireitos> TnDMDireitoUsuario::LerGrupo(int AGrupo) const {
  std::map<int, TnMapaDireitos> r;
  // Without a group there is nothing to read, and the query is skipped.
  if (AGrupo <= 0) return r;
  auto ds = ExecutarSQL("SELECT CODIGOMODULO, DIREITO FROM GRUPOUSUARIODIREITO WHERE CODIGOGRUPOUSUARIO = :GRUPO",
                        {Variant(AGrupo)});
  for (; !ds->Eof(); ds->Next()) r[ds->Fields(0).AsInteger()] = LerDireitos(ds->Fields(1).AsString());
  return r;
}

void TnDMDireitoUsuario::AbrirNodes(std::string_view AModulo) {
  if (!FTreeView) return;
  std::vector<int> modulos = ModulosDoNome(AModulo);
  std::map<int, TnMapaDireitos> gravados = LerGrupo(FCodigoGrupoUsuario);
  for (TnNoDireito& n : FTreeView->NosEditaveis()) {
    if (!n.TemAcao() || std::find(modulos.begin(), modulos.end(), n.Modulo) == modulos.end()) continue;
    auto m = gravados.find(n.Modulo);
    // The default iterator is a mere placeholder: the next line tests m first, so v is compared
    // only when the module was found. A right with no stored value is reset to ndNaoInformado,
    // which keeps the values of a previously shown group from remaining. Nodes are written
    // directly, so OnChange does not run.
    auto v = m == gravados.end() ? TnMapaDireitos::const_iterator() : m->second.find(n.Hash);
    n.Direito = m != gravados.end() && v != m->second.end() ? v->second : ndNaoInformado;
  }
}

std::map<int, TnMapaDireitos> TnDMDireitoUsuario::ValoresArvore(int AModulo) const {
  std::map<int, TnMapaDireitos> r;
  if (!FTreeView) return r;
  for (const TnNoDireito& n : FTreeView->Nos()) {
    // A negative module takes the whole tree.
    if (AModulo >= 0 && n.Modulo != AModulo) continue;
    if (n.TemAcao()) r[n.Modulo][n.Hash] = n.Direito;
    else if (n.Pai < 0) r[n.Modulo];
  }
  return r;
}

// Puts back values of the shape ValoresArvore returns. Unlike AbrirNodes, it leaves a node alone
// when the map has no value for it; OnChange does not run here either.
void TnDMDireitoUsuario::AplicarValores(const std::map<int, TnMapaDireitos>& AValores) {
  if (!FTreeView) return;
  for (TnNoDireito& n : FTreeView->NosEditaveis()) {
    if (!n.TemAcao()) continue;
    auto m = AValores.find(n.Modulo);
    if (m == AValores.end()) continue;
    auto v = m->second.find(n.Hash);
    if (v != m->second.end()) n.Direito = v->second;
  }
}

void TnDMDireitoUsuario::GravarValores(int AGrupo, const std::map<int, TnMapaDireitos>& AValores) {
  if (AGrupo <= 0 || AValores.empty()) return;
  // All modules are saved in one transaction, so an error in one of them leaves none of them
  // written.
  TTransacao t;
  std::map<int, TnMapaDireitos> gravados = LerGrupo(AGrupo);
  TDateTime agora = Now();
  for (const auto& [modulo, valores] : AValores) {
    auto g = gravados.find(modulo);
    // The new values are laid over the stored ones, so rights absent from AValores survive. Stored
    // {A:1, B:2} with new {B:3, C:4} is written as {A:1, B:3, C:4}.
    TnMapaDireitos junto = g == gravados.end() ? TnMapaDireitos() : g->second;
    for (const auto& [hash, valor] : valores) junto[hash] = valor;
    Variant texto(TextoDireitos(junto));
    if (g != gravados.end())
      ExecutarSQLDireto("UPDATE GRUPOUSUARIODIREITO SET DIREITO = :DIREITO, DATAALTERACAO = :AGORA "
                        "WHERE CODIGOGRUPOUSUARIO = :GRUPO AND CODIGOMODULO = :MODULO",
                        {texto, Variant(agora), Variant(AGrupo), Variant(modulo)});
    else
      ExecutarSQLDireto("INSERT INTO GRUPOUSUARIODIREITO (CODIGOGRUPOUSUARIO, CODIGOMODULO, DIREITO, DATAALTERACAO) "
                        "VALUES (:GRUPO, :MODULO, :DIREITO, :AGORA)",
                        {Variant(AGrupo), Variant(modulo), texto, Variant(agora)});
  }
  t.Commit();
  // The caches are dropped only once the commit has succeeded, so the next lookup reads the rows
  // just written, and a failed save leaves the cached rights alone.
  ControleDireitoUsuario().Clear();
  nDMDireitoUsuario().DescartarDireitos();
}

void TnDMDireitoUsuario::GravarNodes(std::string_view AModulo) {
  if (!FTreeView || FCodigoGrupoUsuario <= 0) return;
  std::map<int, TnMapaDireitos> valores;
  for (int m : ModulosDoNome(AModulo)) {
    auto v = ValoresArvore(m);
    // A module that is not in the tree has no entry in v and is skipped; without this test an
    // empty entry would be created and passed on for saving.
    if (v.count(m)) valores[m] = v[m];
  }
  GravarValores(FCodigoGrupoUsuario, valores);
}

void TnDMDireitoUsuario::CarregarListaDireitos(std::string_view AModulo, JsonValue& AArvore) {
  std::vector<int> modulos = ModulosDoNome(AModulo);
  std::map<int, TnMapaDireitos> gravados = LerGrupo(FCodigoGrupoUsuario);
  // Fills a node and then its children. A node outside the chosen modules, or a level without a
  // name, keeps what it has, but its children are still visited.
  std::function<void(JsonValue&)> preencher = [&](JsonValue& ANo) {
    if (!ANo["Nome"].AsString().empty() &&
        std::find(modulos.begin(), modulos.end(), ANo["Modulo"].AsInteger()) != modulos.end()) {
      auto m = gravados.find(ANo["Modulo"].AsInteger());
      int v = ndNaoInformado;
      if (m != gravados.end()) {
        auto it = m->second.find(static_cast<uint32_t>(ANo["Hash"].AsInt64()));
        if (it != m->second.end()) v = it->second;
      }
      ANo.Set("Direito", v);
      ANo.Set("TextoDireito", TextoDireito(v));
    }
    if (ANo.Has("Filhos"))
      for (std::size_t i = 0; i < ANo.Member("Filhos").Count(); ++i) preencher(ANo.Member("Filhos").At(i));
  };
  for (std::size_t i = 0; i < AArvore.Count(); ++i) preencher(AArvore.At(i));
}

void TnDMDireitoUsuario::GravarDireitosCloud(int AModulo, const JsonValue& AArvore) {
  if (FCodigoGrupoUsuario <= 0) return;
  if (AModulo < 0 || AModulo >= TnPerModuloCount) throw Exception("Módulo de direitos inválido.");
  // The action list is reused when its range covers the module and rebuilt for this module alone
  // otherwise.
  if (!FActionList || FPrimeiro > AModulo || FUltimo < AModulo) CriarActionsModulos(AModulo, AModulo);
  // Names are compared without regard to case. The pointers refer to actions owned by FActionList,
  // so the list must not be rebuilt while this map is in use.
  std::map<std::string, const TnAction*, ktext::CiLess> acoes;
  for (const auto& a : FActionList->Items())
    if (a->Modulo == AModulo && a->ControlaDireito && a->DireitoProprio) acoes[a->Name] = a.get();
  TnMapaDireitos valores;
  std::function<void(const JsonValue&)> ler = [&](const JsonValue& ANo) {
    if (!ANo.IsObject()) throw Exception("Árvore de direitos em formato inválido.");
    std::string nome = ANo["Nome"].AsString();
    if (!nome.empty()) {
      auto a = acoes.find(nome);
      // Nothing is written until the whole tree has been read, so one unknown name or invalid
      // value refuses the entire save.
      if (a == acoes.end()) throw Exception("Direito desconhecido no módulo " + STR_nPerModulo(AModulo) + ": " + nome + ".");
      if (!ANo["Direito"].IsInteger()) throw Exception("Direito inválido para \"" + a->second->Caption + "\".");
      int v = ANo["Direito"].AsInteger();
      if (!DireitoValido(v, 1)) ChecarDireito(v, 1, a->second->Caption);
      valores[a->second->Hash()] = v;
    }
    for (const JsonValue& f : ANo["Filhos"].Items()) ler(f);
  };
  for (const JsonValue& n : AArvore.Items()) ler(n);
  GravarValores(FCodigoGrupoUsuario, {{AModulo, valores}});
}

int TnDMDireitoUsuario::PegarDireito(std::string_view ANome) {
  uint32_t hash = GetHashCompDireito(ANome);
  // The tree is asked first, so a change not yet saved is what the caller gets. The name is tried
  // before the hash, and only when neither is found are the stored rows searched, in ascending
  // module order with the first match winning.
  if (FTreeView) {
    int i = FTreeView->IndexOf(ANome);
    if (i >= 0) return FTreeView->Items(i).Direito;
    for (const auto& n : FTreeView->Nos())
      if (n.TemAcao() && n.Hash == hash) return n.Direito;
  }
  for (const auto& [modulo, mapa] : LerGrupo(FCodigoGrupoUsuario)) {
    auto it = mapa.find(hash);
    if (it != mapa.end()) return it->second;
  }
  return ndNaoInformado;
}

TnDMDireitoUsuario& PegarDMDireitosGrupo() {
  auto& m = *CriarDM<TnDMDireitoUsuario>("TnDMDireitoUsuario");
  m.nClientDataSetOpen();
  return m;
}

// ---- lookup ----

std::optional<int> TnControleDireitoUsuario::PegarDireito(uint32_t AHash) {
  // The first lookup for a group loads all its modules at once and later ones need no query. A
  // group of zero or less is cached as an empty map.
  auto g = FCache.find(FGrupo);
  if (g == FCache.end()) {
    std::map<int, TnMapaDireitos> modulos;
    if (FGrupo > 0) {
      auto ds = ExecutarSQL("SELECT CODIGOMODULO, DIREITO FROM GRUPOUSUARIODIREITO WHERE CODIGOGRUPOUSUARIO = :GRUPO",
                            {Variant(FGrupo)});
      for (; !ds->Eof(); ds->Next()) modulos[ds->Fields(0).AsInteger()] = LerDireitos(ds->Fields(1).AsString());
    }
    g = FCache.emplace(FGrupo, std::move(modulos)).first;
  }
  // No value at all is returned when the module or the hash has nothing stored, which lets the
  // caller tell a missing right from any stored value.
  auto m = g->second.find(FModulo);
  if (m == g->second.end()) return std::nullopt;
  auto v = m->second.find(AHash);
  if (v == m->second.end()) return std::nullopt;
  return v->second;
}

TnControleDireitoUsuario& ControleDireitoUsuario() {
  static TnControleDireitoUsuario c;
  return c;
}

// ---- help and exports ----

std::string PaginaAjudaNo(const TnNoDireito& ANo) {
  if (!ANo.TemAcao()) return "";
  // After the module prefix, the action name without "actT": the class name without its "T".
  std::string_view nome = NomeAcaoDireito(ANo.Nome);
  // "actTnVevDMEmpresa" gives "nVevDMEmpresa.htm"; a name of four characters or fewer has nothing
  // left after the cut and gets no page.
  if (nome.size() <= 4) return "";
  return std::string(nome.substr(4)) + ".htm";
}

namespace {

// The lines are taken by value, so sorting them does not disturb the caller's list.
void GravarLinhas(const std::string& ACaminho, std::vector<std::string> ALinhas) {
  std::sort(ALinhas.begin(), ALinhas.end(),
            [](const std::string& A, const std::string& B) { return AnsiCompareText(A, B) < 0; });
  std::string texto;
  for (const auto& l : ALinhas) texto += l + "\r\n";
  // The text goes to a temporary file beside the target and is renamed over it at the end, so a
  // failure halfway leaves the earlier file whole.
  std::string tmp = ACaminho + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // The mode given to open applies only when the file is created, so a leftover temporary file
  // would keep its old permissions without this call.
  bool ok = fd >= 0 && ::fchmod(fd, 0600) == 0;
  std::size_t escrito = 0;
  while (ok && escrito < texto.size()) {
    // A write may take only part of the data: if 4096 of 10000 bytes were written, the next turn
    // continues from byte 4096.
    ssize_t n = ::write(fd, texto.data() + escrito, texto.size() - escrito);
    if (n <= 0) ok = false;
    else escrito += static_cast<std::size_t>(n);
  }
  // Closing can report a write error that was delayed until then, so its result counts as well.
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  std::error_code ec;
  if (ok) std::filesystem::rename(tmp, ACaminho, ec);
  if (!ok || ec) {
    std::filesystem::remove(tmp, ec);
    throw Exception("Não foi possível gravar o arquivo \"" + ACaminho + "\"");
  }
}

}  // namespace

std::vector<std::string> ExportarDireitos(const TnTreeViewDireitos* ATree, const std::string& AFolder) {
  std::vector<std::string> hashes, direitos, trocas;
  // Without a tree the three lists stay empty, and the files are still written, with no lines.
  if (ATree)
    for (const TnNoDireito& n : ATree->Nos()) {
      if (!n.TemAcao()) continue;
      std::string hash = std::to_string(n.Hash);
      hashes.push_back(PreencherDireita(n.Nome, 50) + "|" + PreencherDireita(n.Caption, 50) + "|" +
                       PreencherEsquerda(hash, 11));
      direitos.push_back(PreencherDireita(n.Nome, 50) + "|" + PreencherDireita(n.Caption, 50) + "|" +
                         PreencherEsquerda(TextoDireito(n.Direito), 11));
      // Takes up to four characters from the fourth on: "npmnVev_actTnVevDMEmpresa" gives "nVev".
      // The length test keeps substr from throwing on a shorter name.
      std::string codigo = n.Nome.size() > 3 ? Trim(n.Nome.substr(3, 4)) : "";
      // The checksum covers the name without its module prefix, so the same action in two modules
      // has the same number here.
      std::string crc = std::to_string(Crc32(NomeAcaoDireito(n.Nome)));
      trocas.push_back(PreencherEsquerda(hash, 11) + "|" + PreencherEsquerda(codigo, 4) + "|" +
                       PreencherEsquerda(crc, 11) + "|" + PreencherDireita(n.Nome, 50));
    }
  std::vector<std::string> caminhos;
  // The files are written one after the other; an error in the second or third leaves those before
  // it already replaced.
  for (auto [nome, linhas] : {std::pair{"dirHash.txt", &hashes}, {"dirDireito.txt", &direitos}, {"dirTroca.txt", &trocas}}) {
    std::string caminho = (std::filesystem::path(AFolder) / nome).string();
    GravarLinhas(caminho, *linhas);
    caminhos.push_back(caminho);
  }
  return caminhos;
}

static TnUnitRegistrar gRegistro{&TnDMDireitoUsuario::ClassType()};

}  // namespace fw
