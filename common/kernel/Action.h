#pragma once
// Menu actions: what GerarPrincAction creates on the host's action list.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class TnAction;
class TnActionList;
// The menu entry of an action (GetMenuItemAction): the menu window shows it while Visible, and
// offers it while Enabled.
struct TnMenuItem {
  bool Visible = true;
  bool Enabled = true;
};
using TNotifyEvent = std::function<void(TnAction& ASender)>;

// Key code plus modifier bits, as the platform keeps shortcuts.
using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
// "Ctrl+Shift+E", "Shift+Ctrl+F1", "F6", "" (none); modifiers in any order, case ignored.
// An unknown key raises EConvertError.
TShortCut TextToShortCut(std::string_view AText);
// Modifiers in the order Ctrl, Shift, Alt: "Ctrl+Shift+E"; 0 gives "".
std::string ShortCutToText(TShortCut AShortCut);

// Right kind kept in the tag.
enum TnTipoDireito : int { ntdSimples = 0, ntdDetalhado = 1, ntdSomenteDireito = 3 };

class TnAction {
 public:
  TnAction() = default;
  virtual ~TnAction() = default;

  std::string Name;
  std::string Category;  // menu path: numbered levels separated by one "\"
  std::string Caption;
  std::string Hint;
  TNotifyEvent OnExecute;
  TShortCut ShortCut = 0;
  int ImageIndex = -1;
  int MenuIndex = 0;
  bool MenuSeparador = false;
  bool CriarMenu = true;
  bool CriarHTTP = false;
  std::string VerificaSelecao;
  // A module that sets neither has a right of its own keyed by its own name.
  bool ControlaDireito = true;
  bool DireitoProprio = true;
  bool ControlaDemanda = false;
  bool IgnorarAbreFecha = false;
  std::string ClassAreaTrabalho;
  std::string ClassWizard;
  long long Tag = ntdSimples;
  bool Visible = true;
  bool Enabled = true;
  int Modulo = -1;  // product module the action was made for, when a class makes one per module
  // Its entry in the menu window, when it has one (CriarMenu); see GetMenuItemAction.
  TnMenuItem MenuItem;

  void SetControlaDireito(bool AValue) { ControlaDireito = AValue; }
  void SetShortCut(std::string_view AText) { ShortCut = TextToShortCut(AText); }
  // The right key: the one set (a borrowed right), else the list's key of the own name.
  uint32_t Hash() const;
  void SetHash(uint32_t AHash) { FHash = AHash; }
  bool HashProprio() const { return !FHash.has_value(); }
  // Borrowed right: ControlaDireito on, DireitoProprio off, Hash = key of the governing action's name.
  void UsarDireitoDe(std::string_view AActionName);

  // Runs OnExecute when the action is enabled; answers whether it ran.
  bool Execute();
  TnActionList* ActionList() const { return FList; }
  // The "npmnXxx_" + Name form under which the rights machinery knows it (Modulo or 0).
  std::string NomeDireito() const;

 private:
  friend class TnActionList;
  std::optional<uint32_t> FHash;
  TnActionList* FList = nullptr;
};

// An action belongs to the list it was added to (its ActionList, whose key rule its Hash uses);
// another list may show the same action (Compartilhar): a module's form shows the module's actions
// so, and a change of state is seen on both. An action lives as long as any list holding it.
class TnActionList {
 public:
  TnActionList() = default;
  TnActionList(const TnActionList&) = delete;
  TnActionList& operator=(const TnActionList&) = delete;
  ~TnActionList();

  TnAction* Add(std::unique_ptr<TnAction> AAction);
  TnAction* NovaAction() { return Add(std::make_unique<TnAction>()); }
  // Shows an action of another list here too; an action already here is not added twice.
  TnAction* Compartilhar(std::shared_ptr<TnAction> AAction);
  std::size_t Count() const { return FActions.size(); }
  TnAction* Actions(std::size_t AIndex) const { return FActions.at(AIndex).get(); }
  const std::vector<std::shared_ptr<TnAction>>& Items() const { return FActions; }
  void Clear() { FActions.clear(); }
  bool Remove(TnAction* AAction);

  // The first action of that name, case ignored; nullptr when none.
  TnAction* FindAction(std::string_view AName) const;
  std::vector<TnAction*> FindActions(std::string_view AName) const;
  // The action made by a class ("act" + class name), with or without the class's leading "T".
  TnAction* FindActionByClassName(std::string_view AClassName) const;

  // Switches every action of that name; an unknown name changes nothing. Answers how many changed.
  int EnabledAction(std::string_view AName, bool AEnabled);
  int VisibleAction(std::string_view AName, bool AVisible);

  // The list's key rule; by default the hash of the whole name. A list may install its own rule,
  // such as GetHashCompPrefixado for rights-machinery names.
  std::function<uint32_t(std::string_view)> OnGerarHash;
  uint32_t GetHashComp(std::string_view AName) const;

 private:
  std::vector<std::shared_ptr<TnAction>> FActions;
};

// The host's main action list (its menu); nullptr when the host has none (no main window).
void SetActionListPrincipal(TnActionList* AList);
TnActionList* GetActionListPrincipal();

// Menu entries by caption: every action of that caption whose menu (the last level of its category)
// is AParentCaption, or any menu when it is empty. A missing list or no match changes nothing.
int EdEnabledMenu(TnActionList* AList, std::string_view ACaption, bool AEnabled, std::string_view AParentCaption = "");
int EdVisibleMenu(TnActionList* AList, std::string_view ACaption, bool AVisible, std::string_view AParentCaption = "");

// Switches the actions of that name on the list: Enabled takes AEnabled; with AMenuSegue their
// entries in the menu window follow; with AVisivelSegue Visible follows too (and so do the entries'
// when they follow). A missing list or an unknown name changes nothing. A right is never granted
// here: an enabled action still has its right checked when it runs.
void EnabledAction(TnActionList* AList, std::string_view AName, bool AEnabled, bool AMenuSegue = false,
                   bool AVisivelSegue = false);

// The action of that name on the host's main list; nullptr without a main list or when absent.
TnAction* FindAction(std::string_view AName);
// The menu-window entry of an action: only an action of the host's main list that has a menu entry
// (CriarMenu) has one; nullptr otherwise (no main window, a form's action, no entry).
TnMenuItem* GetMenuItemAction(TnAction* AAction);
// Shows (AVisivel) or hides a menu entry; nullptr changes nothing. The action itself stays as it is;
// a submenu whose entries are all hidden is not shown either.
void OcultarMenu(TnMenuItem* AItem, bool AVisivel = false);

}  // namespace fw
