/*
 * Translates shortcut texts to and from key codes, and keeps lists of menu actions that can be
 * found, shared and switched by name or caption. Lists hold actions by shared pointer, while an
 * action points back to at most one owning list, whose key rule its Hash uses unless a hash was
 * set. The free functions work on a list passed in or on the one main list of the process. That
 * main list is not owned here, so the host must replace or clear the pointer before destroying the
 * list.
 */
#include "common/kernel/Action.h"

#include <atomic>
#include <cctype>

#include "common/core/Exceptions.h"
#include "common/kernel/Hash.h"
#include "common/kernel/KernelText.h"
#include "common/kernel/PerModulo.h"

namespace fw {
namespace {

struct KeyName {
  uint16_t Code;
  const char* Name;
};
// Serves both directions: KeyFromText looks up the name, and KeyToText writes it exactly as
// spelled here. Letters, digits and function keys are absent because their codes are computed.
constexpr KeyName kKeys[] = {
    {0x08, "BkSp"},  {0x09, "Tab"},   {0x0D, "Enter"}, {0x1B, "Esc"},   {0x20, "Space"},
    {0x21, "PgUp"},  {0x22, "PgDn"},  {0x23, "End"},   {0x24, "Home"},  {0x25, "Left"},
    {0x26, "Up"},    {0x27, "Right"}, {0x28, "Down"},  {0x2D, "Ins"},   {0x2E, "Del"},
};

// A single letter or digit is its own upper-case ASCII code, so "e" gives 0x45. A lone "F" is
// therefore the letter, and function keys need at least two characters.
uint16_t KeyFromText(std::string_view AKey) {
  if (AKey.size() == 1) {
    char c = ktext::UpAscii(AKey[0]);
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<uint16_t>(c);
  }
  if (AKey.size() >= 2 && (AKey[0] == 'F' || AKey[0] == 'f')) {
    int n = 0;
    bool digits = true;
    for (std::size_t i = 1; i < AKey.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(AKey[i]))) digits = false;
      else n = n * 10 + (AKey[i] - '0');
    }
    // F1 is 0x70 and the rest follow in order: "F12" gives 0x70 + 12 - 1 = 0x7B. "F0" or "F25"
    // falls through to the names below and ends in the error.
    if (digits && n >= 1 && n <= 24) return static_cast<uint16_t>(0x70 + n - 1);
  }
  for (const auto& k : kKeys)
    if (ktext::SameText(k.Name, AKey)) return k.Code;
  // Long spellings are accepted on input only; the way back writes "Del", "Ins" and "Enter".
  if (ktext::SameText(AKey, "Delete")) return 0x2E;
  if (ktext::SameText(AKey, "Insert")) return 0x2D;
  if (ktext::SameText(AKey, "Return")) return 0x0D;
  throw EConvertError("Tecla de atalho inválida: \"" + std::string(AKey) + "\"");
}

std::string KeyToText(uint16_t ACode) {
  if ((ACode >= 'A' && ACode <= 'Z') || (ACode >= '0' && ACode <= '9')) return std::string(1, char(ACode));
  if (ACode >= 0x70 && ACode <= 0x87) return "F" + std::to_string(ACode - 0x70 + 1);
  for (const auto& k : kKeys)
    if (k.Code == ACode) return k.Name;
  // A code without a name still gives a visible text, 0x6A becoming "#106", but KeyFromText does
  // not read that form back.
  return "#" + std::to_string(ACode);
}

}  // namespace

// Strips modifiers from the left until no separator remains, then reads the rest as the key.
// "Ctrl+Shift+E" collects 0x4000 and 0x2000, adds 0x45 and gives 0x6045. "Ctrl+" leaves an empty
// key, which KeyFromText refuses.
TShortCut TextToShortCut(std::string_view AText) {
  if (AText.empty()) return 0;
  TShortCut mods = 0;
  std::string_view rest = AText;
  while (true) {
    std::size_t plus = rest.find('+');
    // A lone "+" key at the end ("Ctrl++") is not used by the suite; treat '+' as a separator.
    if (plus == std::string_view::npos || plus == 0) break;
    std::string_view mod = rest.substr(0, plus);
    if (ktext::SameText(mod, "Ctrl")) mods |= scCtrl;
    else if (ktext::SameText(mod, "Shift")) mods |= scShift;
    else if (ktext::SameText(mod, "Alt")) mods |= scAlt;
    else throw EConvertError("Tecla de atalho inválida: \"" + std::string(AText) + "\"");
    rest = rest.substr(plus + 1);
  }
  return static_cast<TShortCut>(mods | KeyFromText(rest));
}

std::string ShortCutToText(TShortCut AShortCut) {
  if (AShortCut == 0) return "";
  std::string r;
  if (AShortCut & scCtrl) r += "Ctrl+";
  if (AShortCut & scShift) r += "Shift+";
  if (AShortCut & scAlt) r += "Alt+";
  // The mask keeps the low 12 bits, clear of the modifier bits: 0x6045 leaves 0x45, written as
  // "E".
  return r + KeyToText(AShortCut & 0x0FFF);
}

// Without a set hash the key is worked out on each call, so it follows a change of Name, of owning
// list or of that list's rule.
uint32_t TnAction::Hash() const {
  if (FHash) return *FHash;
  return FList ? FList->GetHashComp(Name) : fw::GetHashComp(Name);
}

void TnAction::UsarDireitoDe(std::string_view AActionName) {
  ControlaDireito = true;
  DireitoProprio = false;
  // Uses the default rule, not the list's OnGerarHash, and the stored value then takes precedence
  // in Hash.
  FHash = fw::GetHashComp(AActionName);
}

bool TnAction::Execute() {
  // The handler test matters because calling an empty std::function throws. Visible plays no part:
  // a hidden action still runs.
  if (!Enabled || !OnExecute) return false;
  OnExecute(*this);
  return true;
}

std::string TnAction::NomeDireito() const { return NomeEnumPerModulo(Modulo >= 0 ? Modulo : 0) + "_" + Name; }

// Only actions owned by this list are detached; those shared in from elsewhere keep their own
// list.
TnActionList::~TnActionList() {
  // Actions still shown by another list outlive this one; their key rule falls back to the default.
  for (const auto& a : FActions)
    if (a->FList == this) a->FList = nullptr;
}

// AAction must not be null, as it is dereferenced at once. The returned pointer survives growth of
// the vector and stays valid while some list holds the action.
TnAction* TnActionList::Add(std::unique_ptr<TnAction> AAction) {
  AAction->FList = this;
  FActions.push_back(std::move(AAction));
  return FActions.back().get();
}

TnAction* TnActionList::Compartilhar(std::shared_ptr<TnAction> AAction) {
  if (!AAction) return nullptr;
  for (const auto& a : FActions)
    if (a == AAction) return a.get();
  // An action that already has an owner keeps it, so showing it here does not change its hash;
  // only an ownerless one is adopted.
  if (!AAction->FList) AAction->FList = this;
  FActions.push_back(std::move(AAction));
  return FActions.back().get();
}

bool TnActionList::Remove(TnAction* AAction) {
  for (auto it = FActions.begin(); it != FActions.end(); ++it) {
    if (it->get() == AAction) {
      // Must come before the erase, which may release the last reference and destroy the action.
      if (AAction->FList == this) AAction->FList = nullptr;
      FActions.erase(it);
      return true;
    }
  }
  return false;
}

TnAction* TnActionList::FindAction(std::string_view AName) const {
  for (const auto& a : FActions)
    if (ktext::SameText(a->Name, AName)) return a.get();
  return nullptr;
}

std::vector<TnAction*> TnActionList::FindActions(std::string_view AName) const {
  std::vector<TnAction*> r;
  for (const auto& a : FActions)
    if (ktext::SameText(a->Name, AName)) r.push_back(a.get());
  return r;
}

// Drops one leading T and tries the name with it first: "TnX" and "nX" both look for "actTnX",
// then "actnX".
TnAction* TnActionList::FindActionByClassName(std::string_view AClassName) const {
  std::string_view bare = AClassName;
  if (!bare.empty() && (bare[0] == 'T' || bare[0] == 't')) bare.remove_prefix(1);
  if (auto* a = FindAction("actT" + std::string(bare))) return a;
  return FindAction("act" + std::string(bare));
}

// The count covers every match, including actions already in the requested state.
int TnActionList::EnabledAction(std::string_view AName, bool AEnabled) {
  int n = 0;
  for (auto* a : FindActions(AName)) {
    a->Enabled = AEnabled;
    ++n;
  }
  return n;
}

int TnActionList::VisibleAction(std::string_view AName, bool AVisible) {
  int n = 0;
  for (auto* a : FindActions(AName)) {
    a->Visible = AVisible;
    ++n;
  }
  return n;
}

uint32_t TnActionList::GetHashComp(std::string_view AName) const {
  // The fw:: prefix is needed: without it the name would find this method and recurse without end.
  return OnGerarHash ? OnGerarHash(AName) : fw::GetHashComp(AName);
}

namespace {
// Atomic covers the pointer alone; the list behind it gets no locking here.
std::atomic<TnActionList*> gPrincipal{nullptr};

std::string_view UltimoNivel(std::string_view ACategory) {
  std::size_t p = ACategory.rfind('\\');
  return p == std::string_view::npos ? ACategory : ACategory.substr(p + 1);
}

// Caption and parent must match exactly, case included, unlike action names. The parent is
// compared with the last level only: "A\B" matches "B", not "A". AAplicar must not add or remove
// actions, because the loop walks the live vector.
template <class F>
int PorCaption(TnActionList* AList, std::string_view ACaption, std::string_view AParent, F AAplicar) {
  if (!AList) return 0;
  int n = 0;
  for (const auto& a : AList->Items()) {
    if (a->Caption != ACaption) continue;
    if (!AParent.empty() && UltimoNivel(a->Category) != AParent) continue;
    AAplicar(*a);
    ++n;
  }
  return n;
}
}  // namespace

void SetActionListPrincipal(TnActionList* AList) { gPrincipal = AList; }
TnActionList* GetActionListPrincipal() { return gPrincipal; }

int EdEnabledMenu(TnActionList* AList, std::string_view ACaption, bool AEnabled, std::string_view AParentCaption) {
  return PorCaption(AList, ACaption, AParentCaption, [&](TnAction& A) { A.Enabled = AEnabled; });
}

int EdVisibleMenu(TnActionList* AList, std::string_view ACaption, bool AVisible, std::string_view AParentCaption) {
  return PorCaption(AList, ACaption, AParentCaption, [&](TnAction& A) { A.Visible = AVisible; });
}

void EnabledAction(TnActionList* AList, std::string_view AName, bool AEnabled, bool AMenuSegue, bool AVisivelSegue) {
  if (!AList) return;
  for (TnAction* a : AList->FindActions(AName)) {
    a->Enabled = AEnabled;
    if (AVisivelSegue) a->Visible = AEnabled;
    // Gives nullptr for an action the main list does not own, so its menu entry is skipped even
    // with AMenuSegue while the action itself has already been switched.
    TnMenuItem* item = AMenuSegue ? GetMenuItemAction(a) : nullptr;
    if (!item) continue;
    item->Enabled = AEnabled;
    if (AVisivelSegue) item->Visible = AEnabled;
  }
}

TnAction* FindAction(std::string_view AName) {
  // Read once into a local, so the null test and the call see the same list even if the main list
  // is replaced meanwhile.
  TnActionList* l = gPrincipal;
  return l ? l->FindAction(AName) : nullptr;
}

TnMenuItem* GetMenuItemAction(TnAction* AAction) {
  TnActionList* l = gPrincipal;
  // The test is on ownership, not on presence: an action merely shared into the main list from
  // another one gets no entry. The returned pointer lies inside the action and lives only as long
  // as it does.
  if (!AAction || !l || !AAction->CriarMenu || AAction->ActionList() != l) return nullptr;
  return &AAction->MenuItem;
}

void OcultarMenu(TnMenuItem* AItem, bool AVisivel) {
  if (AItem) AItem->Visible = AVisivel;
}

}  // namespace fw
