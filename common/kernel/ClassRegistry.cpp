/*
 * Maps class names to metaclass objects and walks parent links to answer questions about a class
 * and its bases. Unit and alias registrars fill the map when constructed and take their entries
 * back when destroyed, so FindClass and GetClass see what is registered at that moment. The map,
 * the order list and the duplicate list share one mutex that is not recursive, so code holding it
 * must not call another function that locks it. GerarActions lets each class add its actions in
 * registration order, then runs an optional hook guarded by a mutex of its own.
 */
#include "common/kernel/ClassRegistry.h"

#include <mutex>
#include <unordered_map>

namespace fw {
namespace {

struct Registro {
  std::mutex Mutex;
  std::unordered_map<std::string, const TnClass*> PorChave;
  // Holds classes but not aliases, because PorChave has no order of its own and may hold several
  // keys for one class.
  std::vector<const TnClass*> Ordem;
  // Names of classes and aliases refused because another class already held their key.
  std::vector<std::string> Duplicados;
};

// A function-local static of common/, so the order in which libraries load does not matter.
Registro& R() {
  static Registro r;
  return r;
}

}  // namespace

std::string ChaveNomeClasse(std::string_view AName) {
  // Just one letter goes: "TnVevDMEmpresa" and "nvevdmempresa" both give "NVEVDMEMPRESA", but
  // "Tabela" gives "ABELA" and so shares a key with "Abela".
  if (!AName.empty() && (AName[0] == 'T' || AName[0] == 't')) AName.remove_prefix(1);
  return ktext::UpperAscii(AName);
}

// Adding a name that is already there replaces its method.
void TnMetodosWeb::Add(std::string AName, TnMetodoWeb AMethod) { FMethods[std::move(AName)] = std::move(AMethod); }

const TnMetodoWeb* TnMetodosWeb::Find(std::string_view AName) const {
  auto it = FMethods.find(AName);
  return it == FMethods.end() ? nullptr : &it->second;
}

std::vector<std::string> TnMetodosWeb::Names() const {
  std::vector<std::string> r;
  for (const auto& [k, v] : FMethods) r.push_back(k);
  return r;
}

bool TnClass::InheritsFrom(const TnClass& AClass) const {
  for (const TnClass* c = this; c; c = c->FParent)
    if (c == &AClass) return true;
  return false;
}

bool TnClass::InheritsFrom(std::string_view AClassName) const {
  // Compares the names stored along the parent chain, so a base matches even when it is not
  // registered, while an alias does not match.
  std::string key = ChaveNomeClasse(AClassName);
  for (const TnClass* c = this; c; c = c->FParent)
    if (ChaveNomeClasse(c->FClassName) == key) return true;
  return false;
}

TnAction* TnClass::CriarAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute) const {
  TnAction* a = AActionList.NovaAction();
  a->Name = "act" + ClassName();
  a->OnExecute = AOnExecute;
  a->VerificaSelecao = PegarVerificaSelecao();
  return a;
}

void TnClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                               const TnPerModulos& AModulos) const {
  if (!PegarModulos().Meets(AModulos)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Caption = ClassName();
}

const TnMetodoWeb* TnClass::FindMetodoWeb(std::string_view AName) const {
  // Starts at the class itself, so a method it declares hides one of the same name in a base.
  for (const TnClass* c = this; c; c = c->FParent)
    if (const TnMetodoWeb* m = c->FMetodosWeb.Find(AName)) return m;
  return nullptr;
}

std::vector<std::string> TnClass::MetodosWeb() const {
  // The map merges names that a class and its bases both declare; emplace keeps the first
  // spelling, which is the most derived one.
  std::map<std::string, int, ktext::CiLess> names;
  for (const TnClass* c = this; c; c = c->FParent)
    for (auto& n : c->FMetodosWeb.Names()) names.emplace(n, 0);
  std::vector<std::string> r;
  for (auto& [k, v] : names) r.push_back(k);
  return r;
}

void nRegisterClass(const TnClass& AClass) {
  auto& r = R();
  std::lock_guard lock(r.Mutex);
  // Classes and aliases share this map, so a class can also lose its name to an alias. Registering
  // the same class twice changes nothing.
  auto [it, inserted] = r.PorChave.emplace(ChaveNomeClasse(AClass.ClassName()), &AClass);
  if (!inserted) {
    // Never raise here: this runs while a library loads.
    if (it->second != &AClass) r.Duplicados.push_back(AClass.ClassName());
    return;
  }
  r.Ordem.push_back(&AClass);
}

void nUnRegisterClass(const TnClass& AClass) {
  auto& r = R();
  std::lock_guard lock(r.Mutex);
  auto it = r.PorChave.find(ChaveNomeClasse(AClass.ClassName()));
  if (it == r.PorChave.end() || it->second != &AClass) return;
  // Its aliases go with it: the library that holds it is leaving.
  std::erase_if(r.PorChave, [&](const auto& AItem) { return AItem.second == &AClass; });
  std::erase(r.Ordem, &AClass);
}

void nRegisterClassAlias(std::string_view AAlias, const TnClass& AClass) {
  auto& r = R();
  std::lock_guard lock(r.Mutex);
  auto [it, inserted] = r.PorChave.emplace(ChaveNomeClasse(AAlias), &AClass);
  if (!inserted && it->second != &AClass) r.Duplicados.push_back(std::string(AAlias));
}

void nUnRegisterClassAlias(std::string_view AAlias, const TnClass& AClass) {
  auto& r = R();
  std::lock_guard lock(r.Mutex);
  std::string key = ChaveNomeClasse(AAlias);
  // The class's own name stays with the class.
  if (key == ChaveNomeClasse(AClass.ClassName())) return;
  auto it = r.PorChave.find(key);
  // An alias that was refused belongs to another class and must stay.
  if (it != r.PorChave.end() && it->second == &AClass) r.PorChave.erase(it);
}

const TnClass* FindClass(std::string_view AName) {
  auto& r = R();
  std::string key = ChaveNomeClasse(AName);
  std::lock_guard lock(r.Mutex);
  auto it = r.PorChave.find(key);
  return it == r.PorChave.end() ? nullptr : it->second;
}

const TnClass& GetClass(std::string_view AName) {
  if (const TnClass* c = FindClass(AName)) return *c;
  if (AName.empty()) throw Exception("Nome de classe não informado.");
  throw Exception("Classe \"" + std::string(AName) + "\" não registrada.");
}

bool ClasseRegistrada(std::string_view AName) { return FindClass(AName) != nullptr; }

std::vector<const TnClass*> ClassesRegistradas() {
  auto& r = R();
  std::lock_guard lock(r.Mutex);
  return r.Ordem;
}

std::vector<std::string> RegistroDuplicados() {
  auto& r = R();
  std::lock_guard lock(r.Mutex);
  return r.Duplicados;
}

namespace {
std::mutex gHookMutex;
TnGerarPrincActionMods gHook;
}  // namespace

void SetOnGerarPrincActionMods(TnGerarPrincActionMods AHook) {
  std::lock_guard lock(gHookMutex);
  gHook = std::move(AHook);
}

TnGerarPrincActionMods GetOnGerarPrincActionMods() {
  std::lock_guard lock(gHookMutex);
  return gHook;
}

void GerarActions(TnActionList& AActionList, const TNotifyEvent& AOnExecute, const TnPerModulos& AModulos,
                  std::vector<std::string>* AClasses) {
  // Iterates over a copy, so the registry lock is free while class operations run and they may
  // look classes up themselves.
  for (const TnClass* c : ClassesRegistradas()) {
    // The count before the call shows what the class added: going from 3 to 5 actions pushes its
    // name twice.
    std::size_t antes = AActionList.Count();
    try {
      c->GerarPrincAction(AActionList, AOnExecute, AModulos);
    } catch (const std::exception& e) {
      throw Exception("Erro ao gerar a ação de " + c->ClassName() + ": " + e.what());
    }
    if (AClasses)
      for (std::size_t i = antes; i < AActionList.Count(); ++i) AClasses->push_back(c->ClassName());
  }
  if (auto hook = GetOnGerarPrincActionMods()) {
    std::size_t antes = AActionList.Count();
    hook(AActionList);
    // Actions from the hook have no class, so an empty name keeps one entry per action.
    if (AClasses)
      for (std::size_t i = antes; i < AActionList.Count(); ++i) AClasses->push_back("");
  }
}

TnUnitRegistrar::TnUnitRegistrar(std::initializer_list<const TnClass*> AClasses) : FClasses(AClasses) {
  for (const TnClass* c : FClasses) nRegisterClass(*c);
}

TnUnitRegistrar::~TnUnitRegistrar() {
  // The constructor already used R(), so for a static registrar the registry is destroyed after it
  // and is still usable here.
  for (const TnClass* c : FClasses) nUnRegisterClass(*c);
}

TnAliasRegistrar::TnAliasRegistrar(std::initializer_list<std::pair<const char*, const TnClass*>> AAliases) {
  for (const auto& [alias, cls] : AAliases) {
    FAliases.emplace_back(alias, cls);
    // The alias is remembered even if refused; unregistering checks the holder, so undoing it is
    // harmless.
    nRegisterClassAlias(alias, *cls);
  }
}

TnAliasRegistrar::~TnAliasRegistrar() {
  for (const auto& [alias, cls] : FAliases) nUnRegisterClassAlias(alias, *cls);
}

}  // namespace fw
