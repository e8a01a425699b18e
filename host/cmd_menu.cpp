/*
 * Lists the actions of the menu, as a flat JSON array or as the indented tree a user would see.
 * For the tree, Menu splits each action's category at its backslashes and hangs the action on the
 * node it reaches, creating nodes on the way. Imprimir then walks the nodes from the root, sorting
 * submenus and actions together at each level. The tree only points at the actions, so the menu
 * must outlive it.
 */
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "common/kernel/Action.h"
#include "host/HostCommands.h"
#include "host/HostContext.h"

namespace host {
namespace {

using json = nlohmann::ordered_json;

// The class is passed in because it comes from a list beside the menu. Visible belongs to the
// action and MenuVisivel to its menu item, so the two can differ.
json ActionJson(const fw::TnAction& A, const std::string& AClasse) {
  return json{{"Name", A.Name},
              {"Classe", AClasse},
              {"Category", A.Category},
              {"Caption", A.Caption},
              {"Hint", A.Hint},
              {"ShortCut", fw::ShortCutToText(A.ShortCut)},
              {"ImageIndex", A.ImageIndex},
              {"MenuIndex", A.MenuIndex},
              {"MenuSeparador", A.MenuSeparador},
              {"CriarMenu", A.CriarMenu},
              {"CriarHTTP", A.CriarHTTP},
              {"VerificaSelecao", A.VerificaSelecao},
              {"ControlaDireito", A.ControlaDireito},
              {"DireitoProprio", A.DireitoProprio},
              {"Hash", A.Hash()},
              {"ControlaDemanda", A.ControlaDemanda},
              {"IgnorarAbreFecha", A.IgnorarAbreFecha},
              {"ClassAreaTrabalho", A.ClassAreaTrabalho},
              {"ClassWizard", A.ClassWizard},
              {"Tag", A.Tag},
              {"Visible", A.Visible},
              {"Enabled", A.Enabled},
              {"Modulo", A.Modulo},
              {"MenuVisivel", A.MenuItem.Visible}};
}

// The leading number of a menu level ("10 Empresas e Filiais" -> 10); levels without one sort last.
long Ordem(const std::string& ANivel) {
  char* fim = nullptr;
  long n = std::strtol(ANivel.c_str(), &fim, 10);
  // When strtol reads no digits it leaves fim at the start, which tells "Cadastros" from a level
  // numbered 0. The first gets 1073741824 and sorts after ordinary numbers; the second gets 0.
  return fim == ANivel.c_str() ? 1L << 30 : n;
}

struct No {
  // Keyed by the full text of the level, number included, so "10 Vendas" and "20 Vendas" are two
  // submenus.
  std::map<std::string, std::unique_ptr<No>> Filhos;
  std::vector<const fw::TnAction*> Acoes;
};

void Imprimir(const No& ANo, int ANivel) {
  struct Item {
    long Ordem;
    int Tipo;  // 0 submenu, 1 action: submenus first on a tie
    std::size_t Seq;
    const std::string* Nome;
    const No* Sub;
    const fw::TnAction* Acao;
  };
  // Submenus and actions share one scale: the number leading the submenu's name against the
  // action's MenuIndex. An action with index 5 precedes submenu "10 Vendas", which precedes an
  // action with index 10.
  std::vector<Item> itens;
  std::size_t seq = 0;
  for (const auto& [nome, sub] : ANo.Filhos) itens.push_back({Ordem(nome), 0, seq++, &nome, sub.get(), nullptr});
  for (const auto* a : ANo.Acoes) itens.push_back({a->MenuIndex, 1, seq++, nullptr, nullptr, a});
  // The stable sort keeps full ties in the order they were added: submenus by name, actions as the
  // menu lists them.
  std::stable_sort(itens.begin(), itens.end(), [](const Item& A, const Item& B) {
    if (A.Ordem != B.Ordem) return A.Ordem < B.Ordem;
    return A.Tipo < B.Tipo;
  });
  std::string recuo(ANivel * 2, ' ');
  for (const auto& i : itens) {
    if (i.Sub) {
      std::cout << recuo << *i.Nome << "\n";
      Imprimir(*i.Sub, ANivel + 1);
      continue;
    }
    const fw::TnAction& a = *i.Acao;
    if (a.MenuSeparador) std::cout << recuo << "----\n";
    std::cout << recuo << a.Caption << " (" << a.Name << ", " << a.MenuIndex;
    if (a.ShortCut) std::cout << ", " << fw::ShortCutToText(a.ShortCut);
    std::cout << ")";
    if (!a.CriarMenu) std::cout << " [sem menu]";
    // Reported only for actions that create a menu item; the others already carry "[sem menu]".
    if (a.CriarMenu && !a.MenuItem.Visible) std::cout << " [menu oculto]";
    if (!a.Visible) std::cout << " [oculta]";
    if (!a.Enabled) std::cout << " [desabilitada]";
    std::cout << "\n";
  }
}

void Menu(const HostOptions& AOptions) {
  auto& ctx = HostContext::Get();
  ctx.Preparar(AOptions);
  fw::TnActionList& menu = ctx.Menu();
  if (AOptions.Json) {
    json r = json::array();
    // The class list runs parallel to the menu, so the same index must be used for both.
    for (std::size_t i = 0; i < menu.Count(); ++i) r.push_back(ActionJson(*menu.Actions(i), ctx.ClassesDaAcao()[i]));
    std::cout << r.dump(2) << "\n";
    return;
  }
  No raiz;
  for (const auto& a : menu.Items()) {
    No* no = &raiz;
    std::string cat = a->Category;
    std::size_t pos = 0;
    // For "10 Vendas\20 Pedidos" the first pass takes "10 Vendas" and the second "20 Pedidos"; pos
    // then lies past the end and the loop stops. An empty category skips the loop and leaves the
    // action at the root. A trailing backslash adds a last level with an empty name.
    while (!cat.empty() && pos <= cat.size()) {
      std::size_t barra = cat.find('\\', pos);
      if (barra == std::string::npos) barra = cat.size();
      std::string nivel = cat.substr(pos, barra - pos);
      // Indexing creates an empty slot for a level not seen before, and later actions with the
      // same path reuse its node.
      auto& sub = no->Filhos[nivel];
      if (!sub) sub = std::make_unique<No>();
      no = sub.get();
      pos = barra + 1;
    }
    no->Acoes.push_back(a.get());
  }
  Imprimir(raiz, 0);
}

HostCommandRegistrar gMenu{{"menu", [](CLI::App& AApp, HostOptions& AOptions) {
                              auto* sub = AApp.add_subcommand(
                                  "menu", "the actions the loaded libraries create for the module set");
                              sub->callback([&AOptions] { RunCommand(AOptions, [&] { Menu(AOptions); }); });
                            }}};

}  // namespace
}  // namespace host
