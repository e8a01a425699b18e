#pragma once
// The application's main window, which the host owns. When it is the host's menu window
// (TnFrmMenu or a class derived from it) it holds the host action list and the menu built from it:
// one entry per level of the actions' menu paths ("01 Cadastros\10 Empresas" gives "Cadastros" and,
// under it, "Empresas") and one per action that has a menu entry, each entry enabled and visible on
// its own. A selection asks the main window to refresh after it changed the working context.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/kernel/Action.h"

namespace fw {

class TnFrmPrincipal {
 public:
  virtual ~TnFrmPrincipal() = default;
  virtual const char* ClassName() const { return "TnFrmPrincipal"; }
  // The host decides what it redraws; here it counts.
  virtual void Atualizar() { ++FAtualizacoes; }
  int ContagemAtualizacoes() const { return FAtualizacoes; }

 private:
  int FAtualizacoes = 0;
};

struct TnEntradaMenu {
  std::string Caption;  // the level without its number, or the action's caption
  std::string Nivel;    // the level as the menu path writes it ("01 Cadastros"); "" for an action
  TnAction* Action = nullptr;
  TnEntradaMenu* Pai = nullptr;  // nullptr for a top-level entry
  std::vector<std::unique_ptr<TnEntradaMenu>> Itens;
  int MenuIndex() const;
  // An action's entry is the action's own menu item (GetMenuItemAction); a submenu has its own.
  TnMenuItem& Item() { return Action ? Action->MenuItem : FItem; }
  const TnMenuItem& Item() const { return Action ? Action->MenuItem : FItem; }

 private:
  TnMenuItem FItem;
};

class TnFrmMenu : public TnFrmPrincipal {
 public:
  // The menu of the list's actions; the list stays the host's.
  explicit TnFrmMenu(TnActionList* AActionList);
  const char* ClassName() const override { return "TnFrmMenu"; }
  TnActionList* ActionList() const { return FActionList; }

  // Builds the menu again from the list: submenus ordered by their levels' numbers, actions by
  // MenuIndex; every entry enabled and visible. The actions' entries are the actions' menu items.
  void MontarMenu();
  // The top-level entries, in menu order.
  const std::vector<std::unique_ptr<TnEntradaMenu>>& MainMenu() const { return FRaiz.Itens; }
  TnEntradaMenu* FindMainMenu(std::string_view ACaption) const;
  // Moves a top-level entry to the position (0-based; past the end: the last).
  void MoverMainMenu(TnEntradaMenu* AEntrada, int APosicao);
  // Enables or shows the entries of that caption whose parent has the caption given (any parent
  // when it is empty); captions compare without the levels' numbers and "&". Answers how many.
  int EdEnabledMenu(std::string_view ACaption, bool AFlag, std::string_view AParentCaption = "");
  int EdVisibleMenu(std::string_view ACaption, bool AFlag, std::string_view AParentCaption = "");
  // The entry of an action; nullptr when it has none.
  TnEntradaMenu* EntradaDaAction(const TnAction* AAction) const;
  // Every entry, depth-first in menu order.
  std::vector<const TnEntradaMenu*> Entradas() const;

 private:
  TnActionList* FActionList;
  TnEntradaMenu FRaiz;
};

// The suite's variant of the menu window.
class TnFrmMenuBrevant : public TnFrmMenu {
 public:
  using TnFrmMenu::TnFrmMenu;
  const char* ClassName() const override { return "TnFrmMenuBrevant"; }
};

// The application's main window (not owned); nullptr when there is none.
void SetMainForm(TnFrmPrincipal* AForm);
TnFrmPrincipal* MainForm();
// The main window when it is the menu window; nullptr otherwise.
TnFrmMenu* FrmMenu();
// The menu window's action list; nullptr without a menu window.
TnActionList* ActionListFrmMenu();
// Asks the main window, when there is one, to refresh.
void AtualizarMainForm();

}  // namespace fw
