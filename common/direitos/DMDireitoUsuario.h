#pragma once
// The framework's rights module: the actions of the product modules as the rights machinery names
// them ("npmnVev_actTnVevDMEmpresa"), the rights tree of a module range for one user group (as form
// controls or as JSON), and the reading and writing of the group's rights (GRUPOUSUARIODIREITO).
// Obtained by name: CriarDM("TnDMDireitoUsuario") gives the shared one; private instances are named
// by their owners.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/DMClientDataSet.h"
#include "common/direitos/ArvoreDireitos.h"
#include "common/direitos/Direitos.h"
#include "common/json/Json.h"
#include "common/kernel/Action.h"

namespace fw {

// One product module's action procedure: creates that module's actions in the list. An empty entry
// stands for every registered class's GerarPrincAction for that module.
using TnProcGerarActions = std::function<void(TnActionList& AActionList)>;

// Creates in the list the actions of every product module from APrimeiro to AUltimo, each named by
// its module's enumerator, "_" and its own name, with Modulo set; then, when module 0 is in the
// range, the rights-only actions of the hook (FOnGerarPrincActionMods), filed under module 0. The
// list keys its actions by the name after the first "_" (GetHashCompDireito). AProcs has one entry
// per product module (missing entries count as empty).
void CriarActions(TnActionList& AActionList, const std::vector<TnProcGerarActions>& AProcs, int APrimeiro, int AUltimo);

// The framework's interface of a user-group module: apply and save rights given by action name.
class InDireitoUsuario {
 public:
  static constexpr const char* NomeInterface = "InDireitoUsuario";
  static constexpr const char* GUID = "{39F82933-3406-43D4-B4EE-73DFDED2345F}";
  virtual ~InDireitoUsuario();
  virtual void SetarDireitos(int ACodigoGrupoUsuario, const std::map<std::string, int>& ADireitos) = 0;
};

class TnDMDireitoUsuario : public TnDMClientDataSet {
 public:
  struct TClass : TnDMClientDataSet::TClass {
    const TnRecursoForm* RecursoForm() const override;
    int PegarTipoObjeto() const override { return ntoCadastro; }
    std::string ChavePrimaria() const override { return "CODIGOGRUPOUSUARIO;CODIGOMODULO"; }
  };
  FW_CLASS(TnDMDireitoUsuario, TnDMClientDataSet)

  TnDMDireitoUsuario();
  ~TnDMDireitoUsuario() override;
  // Its dataset holds the rows of the group set (every row while none is).
  void DataModuleCreate() override;
  void DataModuleDestroy() override;
  // Closes and opens the dataset again, on the rows of the group set now.
  void ReabrirDataSet();

  // The group whose rights the tree shows, loads and saves (0: none).
  void SetCodigoGrupoUsuario(int ACodigo) { FCodigoGrupoUsuario = ACodigo; }
  int GetCodigoGrupoUsuario() const { return FCodigoGrupoUsuario; }

  // Builds the actions again and the tree of the module range inside AParent (the tree "nTreeView",
  // its list "nListView", the panel "nPanel" for the legend, and the form's splitters "nSplitter"
  // and "nSplitterListView"); every right starts not informed. A tree built earlier goes first.
  TnTreeViewDireitos* CriarControles(TnForm* AForm, TnControl* AParent, int APrimeiro, int AUltimo);
  // The same tree as a JSON array of nodes {Nome, Hash, Caption, Direito, TextoDireito, TipoDireito,
  // Modulo, Filhos}; levels have an empty Nome and Direito 0.
  JsonValue CriarControles(int APrimeiro, int AUltimo, bool AVisual);
  // Removes the tree and the controls built with it.
  void LimparControles();
  TnTreeViewDireitos* TreeView() const { return FTreeView; }

  // Loads (AbrirNodes) or saves (GravarNodes) the group's rights of one module of the tree by its
  // display name, or of every module of the tree with "". Saving merges into what is stored, so the
  // rights of actions not in the tree stay; it writes nothing while no group above 0 is set, and it
  // joins the open transaction. An unknown display name loads or saves nothing.
  void AbrirNodes(std::string_view AModulo = "");
  void GravarNodes(std::string_view AModulo = "");
  // The web forms: fills the group's values into a JSON tree of CriarControles, and saves the values
  // a web client sent back in such a tree for one module. Only names of the module's actions and
  // valid values are taken; anything else is refused before anything is written.
  void CarregarListaDireitos(std::string_view AModulo, JsonValue& AArvore);
  void GravarDireitosCloud(int AModulo, const JsonValue& AArvore);

  // Runs on every change of a right in the tree.
  void SetOnChangeDados(std::function<void()> AHandler) { FOnChangeDados = std::move(AHandler); }

  // The right of an action (rights-machinery or plain name) for the group: the tree's value when the
  // tree shows it, else the stored one; 1 (not informed) when none is recorded.
  int PegarDireito(std::string_view ANome);

  // The values of the tree's actions by module (AModulo -1: every module), and setting them back.
  std::map<int, TnMapaDireitos> ValoresArvore(int AModulo = -1) const;
  void AplicarValores(const std::map<int, TnMapaDireitos>& AValores);
  // Saves values taken from the tree (ValoresArvore) for a group, merged as GravarNodes merges.
  void GravarValores(int AGrupo, const std::map<int, TnMapaDireitos>& AValores);

  // The actions of the last CriarControles; nullptr when none were built or they were freed.
  TnActionList* ActionList() const { return FActionList.get(); }
  void LiberarActions();

  // The modules of the tree (or the one of that display name) as ids; empty for an unknown name.
  std::vector<int> ModulosDoNome(std::string_view AModulo) const;

 private:
  void CriarActionsModulos(int APrimeiro, int AUltimo);
  std::vector<TnNoDireito> MontarNos(int APrimeiro, int AUltimo) const;
  // The stored rights of the group, by module.
  std::map<int, TnMapaDireitos> LerGrupo(int AGrupo) const;

  std::unique_ptr<TnActionList> FActionList;
  TnTreeViewDireitos* FTreeView = nullptr;
  std::vector<TnNoDireito> FNosJson;  // the nodes of the last JSON tree
  int FCodigoGrupoUsuario = 0;
  int FPrimeiro = -1;
  int FUltimo = -1;
  std::function<void()> FOnChangeDados;
};

// The shared rights module, its dataset open.
TnDMDireitoUsuario& PegarDMDireitosGrupo();

// The framework's rights lookup for a group and module, cached until Clear.
class TnControleDireitoUsuario {
 public:
  void Clear() { FCache.clear(); }
  void SetCodigoGrupoUsuario(int ACodigo) { FGrupo = ACodigo; }
  void SetCodigoModulo(int AModulo) { FModulo = AModulo; }
  // The group's recorded value for the key in the module; nothing when none is recorded.
  std::optional<int> PegarDireito(uint32_t AHash);

 private:
  int FGrupo = 0;
  int FModulo = 0;
  std::map<int, std::map<int, TnMapaDireitos>> FCache;  // group -> module -> rights
};
TnControleDireitoUsuario& ControleDireitoUsuario();

// The help page of a tree node: the action's class name without its "T" ("nVevDMEmpresa.htm"), or
// "" for a level.
std::string PaginaAjudaNo(const TnNoDireito& ANo);
// The three internal-use rights-key exports of a tree ("dirHash.txt", "dirDireito.txt",
// "dirTroca.txt") in AFolder, each sorted (case ignored), replacing earlier files, mode 0600.
// Answers the paths written.
std::vector<std::string> ExportarDireitos(const TnTreeViewDireitos* ATree, const std::string& AFolder);

}  // namespace fw
