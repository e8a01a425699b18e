/*
 * Turns a flat action list into a tree of menu entries, then finds, moves and switches those
 * entries by caption. MontarMenu reuses or opens a submenu for each part of an action's category
 * path, hangs the action at the end of it and finally sorts the whole tree. Entries are owned by
 * the Itens vector that holds them, while parents and actions are plain pointers, so a rebuild
 * invalidates every entry pointer handed out before. Other code reaches the window through one
 * atomic pointer that doesn't own it.
 */
#include "common/kernel/MenuPrincipal.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "common/kernel/KernelText.h"

namespace fw {
namespace {

std::atomic<TnFrmPrincipal*> gMainForm{nullptr};

// The leading number of a level ("10 Empresas e Filiais" -> 10); levels without one sort last.
long NumeroNivel(const std::string& ANivel) {
  char* fim = nullptr;
  long n = std::strtol(ANivel.c_str(), &fim, 10);
  // strtol leaves fim at the start when it read no number, which tells a level numbered 0 from one
  // without a number.
  return fim == ANivel.c_str() ? 1L << 30 : n;
}

std::string SemNumero(const std::string& ANivel) {
  std::size_t i = 0;
  while (i < ANivel.size() && ANivel[i] >= '0' && ANivel[i] <= '9') ++i;
  // Only digits followed by a space are cut: "10 Empresas" gives "Empresas", while "10Empresas"
  // and "10" stay whole.
  if (i == 0 || i >= ANivel.size() || ANivel[i] != ' ') return ANivel;
  return ANivel.substr(i + 1);
}

std::string SemAcelerador(std::string_view ATexto) {
  std::string r;
  for (std::size_t i = 0; i < ATexto.size(); ++i) {
    // "&Arquivo" becomes "Arquivo" and "A && B" becomes "A & B": the first of a pair is kept and
    // the second dropped. A trailing "&" stays.
    if (ATexto[i] == '&' && i + 1 < ATexto.size() && ATexto[i + 1] != '&') continue;
    r += ATexto[i];
  }
  return r;
}

// A submenu answers to its caption or to its numbered level, so "Cadastros" and "01 Cadastros"
// both find it. An action has an empty Nivel and matches by caption alone.
bool MesmoCaption(const TnEntradaMenu& AEntrada, std::string_view ACaption) {
  std::string alvo = SemAcelerador(ACaption);
  return ktext::SameText(SemAcelerador(AEntrada.Caption), alvo) ||
         (!AEntrada.Nivel.empty() && ktext::SameText(AEntrada.Nivel, alvo));
}

// Submenus and actions share one numeric scale. On a tie, as with submenu "10 Empresas" and an
// action of MenuIndex 10, the submenu comes first; remaining ties keep the list's order because
// the sort is stable.
void Ordenar(TnEntradaMenu& AEntrada) {
  std::stable_sort(AEntrada.Itens.begin(), AEntrada.Itens.end(), [](const auto& A, const auto& B) {
    long a = A->Action ? A->MenuIndex() : NumeroNivel(A->Nivel);
    long b = B->Action ? B->MenuIndex() : NumeroNivel(B->Nivel);
    if (a != b) return a < b;
    return !A->Action && B->Action;
  });
  for (auto& i : AEntrada.Itens) Ordenar(*i);
}

template <class F>
void Percorrer(const TnEntradaMenu& AEntrada, F&& AVisitar) {
  for (const auto& i : AEntrada.Itens) {
    AVisitar(*i);
    Percorrer(*i, AVisitar);
  }
}

}  // namespace

int TnEntradaMenu::MenuIndex() const { return Action ? Action->MenuIndex : 0; }

TnFrmMenu::TnFrmMenu(TnActionList* AActionList) : FActionList(AActionList) { MontarMenu(); }

void TnFrmMenu::MontarMenu() {
  FRaiz.Itens.clear();
  if (!FActionList) return;
  for (const auto& a : FActionList->Items()) {
    if (!a->CriarMenu) continue;
    TnEntradaMenu* no = &FRaiz;
    std::string cat = a->Category;
    std::size_t pos = 0;
    // An empty category skips the loop and leaves the action at the top. For "01 Cadastros\10
    // Empresas" pos goes 0, 13, 25, and 25 is past the size of 24, so two levels are made.
    while (!cat.empty() && pos <= cat.size()) {
      std::size_t barra = cat.find('\\', pos);
      if (barra == std::string::npos) barra = cat.size();
      std::string nivel = cat.substr(pos, barra - pos);
      pos = barra + 1;
      TnEntradaMenu* sub = nullptr;
      // Levels compare by their full text, so "01 Geral" and "02 Geral" become two submenus with
      // the same caption.
      for (auto& i : no->Itens)
        if (!i->Action && i->Nivel == nivel) sub = i.get();
      if (!sub) {
        auto e = std::make_unique<TnEntradaMenu>();
        e->Caption = SemNumero(nivel);
        e->Nivel = nivel;
        // Top-level entries get a null parent instead of FRaiz, so a parent filter can tell that
        // they have none.
        e->Pai = no == &FRaiz ? nullptr : no;
        sub = e.get();
        no->Itens.push_back(std::move(e));
      }
      no = sub;
    }
    auto e = std::make_unique<TnEntradaMenu>();
    e->Caption = a->Caption;
    e->Action = a.get();
    // The enabled and visible state lives in the action and would outlast the old tree, so it is
    // reset here.
    a->MenuItem = TnMenuItem{};
    e->Pai = no == &FRaiz ? nullptr : no;
    no->Itens.push_back(std::move(e));
  }
  Ordenar(FRaiz);
}

TnEntradaMenu* TnFrmMenu::FindMainMenu(std::string_view ACaption) const {
  for (const auto& i : FRaiz.Itens)
    if (MesmoCaption(*i, ACaption)) return i.get();
  return nullptr;
}

void TnFrmMenu::MoverMainMenu(TnEntradaMenu* AEntrada, int APosicao) {
  auto& itens = FRaiz.Itens;
  auto it = std::find_if(itens.begin(), itens.end(), [&](const auto& A) { return A.get() == AEntrada; });
  if (it == itens.end()) return;
  std::unique_ptr<TnEntradaMenu> e = std::move(*it);
  itens.erase(it);
  // The position counts after the removal: moving A to 1 in A, B, C gives B, A, C. Negative
  // positions become 0.
  std::size_t pos = std::min<std::size_t>(static_cast<std::size_t>(std::max(APosicao, 0)), itens.size());
  itens.insert(itens.begin() + static_cast<std::ptrdiff_t>(pos), std::move(e));
}

int TnFrmMenu::EdEnabledMenu(std::string_view ACaption, bool AFlag, std::string_view AParentCaption) {
  int n = 0;
  Percorrer(FRaiz, [&](const TnEntradaMenu& AEntrada) {
    if (!MesmoCaption(AEntrada, ACaption)) return;
    // A top-level entry fails as soon as a parent caption is given.
    if (!AParentCaption.empty() && (!AEntrada.Pai || !MesmoCaption(*AEntrada.Pai, AParentCaption))) return;
    const_cast<TnEntradaMenu&>(AEntrada).Item().Enabled = AFlag;
    ++n;
  });
  return n;
}

int TnFrmMenu::EdVisibleMenu(std::string_view ACaption, bool AFlag, std::string_view AParentCaption) {
  int n = 0;
  Percorrer(FRaiz, [&](const TnEntradaMenu& AEntrada) {
    if (!MesmoCaption(AEntrada, ACaption)) return;
    if (!AParentCaption.empty() && (!AEntrada.Pai || !MesmoCaption(*AEntrada.Pai, AParentCaption))) return;
    const_cast<TnEntradaMenu&>(AEntrada).Item().Visible = AFlag;
    ++n;
  });
  return n;
}

TnEntradaMenu* TnFrmMenu::EntradaDaAction(const TnAction* AAction) const {
  TnEntradaMenu* r = nullptr;
  // Submenus have a null Action, so without this exit a null argument would match the first
  // submenu.
  if (!AAction) return r;
  Percorrer(FRaiz, [&](const TnEntradaMenu& AEntrada) {
    if (!r && AEntrada.Action == AAction) r = const_cast<TnEntradaMenu*>(&AEntrada);
  });
  return r;
}

std::vector<const TnEntradaMenu*> TnFrmMenu::Entradas() const {
  std::vector<const TnEntradaMenu*> r;
  Percorrer(FRaiz, [&](const TnEntradaMenu& AEntrada) { r.push_back(&AEntrada); });
  return r;
}

void SetMainForm(TnFrmPrincipal* AForm) { gMainForm = AForm; }
TnFrmPrincipal* MainForm() { return gMainForm; }
TnFrmMenu* FrmMenu() { return dynamic_cast<TnFrmMenu*>(MainForm()); }

TnActionList* ActionListFrmMenu() {
  TnFrmMenu* m = FrmMenu();
  return m ? m->ActionList() : nullptr;
}

void AtualizarMainForm() {
  if (TnFrmPrincipal* f = MainForm()) f->Atualizar();
}

}  // namespace fw
