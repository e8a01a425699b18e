/*
 * Builds modules by class name and tracks them in two lists behind one mutex: Vivos for the
 * registered live ones, Mantidos for those the framework owns. CriarDM looks in Mantidos before
 * building, the destroy functions take modules out of it and free them, and AtualizarDM works over
 * Vivos, so it reaches caller-owned modules too. The functions here choose their targets under the
 * lock but build, refresh and free after letting go of it, because those steps run the modules'
 * own code.
 */
#include "common/kernel/ModuleManager.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include <nlohmann/json.hpp>

#include "common/kernel/Chamadas.h"

namespace fw {
namespace {

struct Gerente {
  std::recursive_mutex Mutex;
  std::vector<TnDataModule*> Vivos;
  std::vector<TnDataModule*> Mantidos;  // owned: freed through TnDMDeleter
  std::vector<TnChamadaAtualizarDM> Chamadas;
  bool Liberando = false;
};

Gerente& G() {
  static Gerente g;
  return g;
}

// AChave must already have gone through ChaveNomeClasse; only the module's side is converted here.
bool MesmaClasse(const TnDataModule* AModule, const std::string& AChave) {
  return ChaveNomeClasse(AModule->ClassName()) == AChave;
}

TnDMPtr<> Construir(const TnClass& AClass, TnAction* AAction, std::string_view AInstancia) {
  TnDMPtr<> m = AClass.NewInstance();
  m->SetName(std::string(AInstancia));
  m->SetAction(AAction);
  // Name and action are set first so that Criar can already read them. If it throws, the smart
  // pointer disposes of the module and it isn't kept.
  m->Criar();
  return m;
}

void Liberar(TnDataModule* AModule) {
  auto& g = G();
  {
    std::lock_guard lock(g.Mutex);
    // Taken off the list before it is freed, so that CriarDM can't hand out a module that is going
    // away.
    std::erase(g.Mantidos, AModule);
  }
  TnDMDeleter()(AModule);
}

}  // namespace

namespace detail {

void RegistrarModuloVivo(TnDataModule* AModule) {
  auto& g = G();
  std::lock_guard lock(g.Mutex);
  g.Vivos.push_back(AModule);
}

void EsquecerModulo(TnDataModule* AModule) {
  auto& g = G();
  std::lock_guard lock(g.Mutex);
  std::erase(g.Vivos, AModule);
  // A kept module freed directly is forgotten, never freed twice.
  std::erase(g.Mantidos, AModule);
}

}  // namespace detail

TnDataModule* CriarDM(std::string_view AClassName, TnAction* AAction, std::string_view AInstancia, bool* ACriado) {
  const TnClass& cls = GetClass(AClassName);
  std::string chave = ChaveNomeClasse(cls.ClassName());
  auto& g = G();
  {
    std::lock_guard lock(g.Mutex);
    for (TnDataModule* m : g.Mantidos) {
      if (!MesmaClasse(m, chave) || m->Estado() != TnEstadoModulo::Criado) continue;
      // Without an instance name the oldest kept module of the class is shared, whatever its name:
      // with "A" and "B" kept, "A" is returned. A reused module keeps its own action, and AAction
      // is ignored.
      if (AInstancia.empty() || ktext::SameText(m->Name(), AInstancia)) {
        if (ACriado) *ACriado = false;
        return m;
      }
    }
  }
  TnDMPtr<> novo = Construir(cls, AAction, AInstancia);
  std::lock_guard lock(g.Mutex);
  g.Mantidos.push_back(novo.release());
  if (ACriado) *ACriado = true;
  return g.Mantidos.back();
}

TnDMPtr<> CriarDMNovo(std::string_view AClassName, TnAction* AAction) {
  return CriarDMNovo(GetClass(AClassName), AAction);
}

TnDMPtr<> CriarDMNovo(const TnClass& AClass, TnAction* AAction) { return Construir(AClass, AAction, ""); }

TnDataModule* ManterDM(TnDMPtr<> AModule) {
  if (!AModule) return nullptr;
  auto& g = G();
  std::lock_guard lock(g.Mutex);
  g.Mantidos.push_back(AModule.release());
  return g.Mantidos.back();
}

bool DestruirDM(std::string_view AClassName, std::string_view AInstancia) {
  std::string chave = ChaveNomeClasse(AClassName);
  std::vector<TnDataModule*> alvo;
  {
    auto& g = G();
    std::lock_guard lock(g.Mutex);
    // Here an empty instance name matches only modules named "", unlike in CriarDM. Targets are
    // collected first because Liberar erases from Mantidos, which would break this loop.
    for (TnDataModule* m : g.Mantidos)
      if (MesmaClasse(m, chave) && ktext::SameText(m->Name(), AInstancia)) alvo.push_back(m);
  }
  for (TnDataModule* m : alvo) Liberar(m);
  return !alvo.empty();
}

bool DestruirDMDefinitivo(TnDataModule* AModule) {
  auto& g = G();
  {
    std::lock_guard lock(g.Mutex);
    // The pointer is only compared, so a module the framework doesn't keep gives false and is left
    // alone.
    if (std::find(g.Mantidos.begin(), g.Mantidos.end(), AModule) == g.Mantidos.end()) return false;
  }
  Liberar(AModule);
  return true;
}

void DestruirTodosDM() {
  auto& g = G();
  while (true) {
    TnDataModule* m = nullptr;
    {
      std::lock_guard lock(g.Mutex);
      if (g.Mantidos.empty()) return;
      // The last entry is read anew on each pass, since freeing one module may remove or add
      // others.
      m = g.Mantidos.back();
    }
    Liberar(m);
  }
}

int AtualizarDM(std::string_view AClassName, std::string_view AInstancia, int AOpcao) {
  std::string chave = ChaveNomeClasse(AClassName);
  std::vector<TnDataModule*> alvo;
  auto& g = G();
  {
    std::lock_guard lock(g.Mutex);
    // Collected before the refresh because a module registered during Atualizar would change Vivos
    // under the loop.
    for (TnDataModule* m : g.Vivos)
      if (m->Estado() == TnEstadoModulo::Criado && MesmaClasse(m, chave) &&
          (AInstancia.empty() || ktext::SameText(m->Name(), AInstancia)))
        alvo.push_back(m);
  }
  for (TnDataModule* m : alvo) m->Atualizar(AOpcao);
  // A call that matched nothing is recorded as well, with a count of 0. An exception from
  // Atualizar skips both records.
  RegistrarChamada(std::string(AClassName), "AtualizarDM",
                   nlohmann::ordered_json{{"Instancia", AInstancia}, {"Opcao", AOpcao}, {"Atualizados", alvo.size()}}.dump());
  std::lock_guard lock(g.Mutex);
  g.Chamadas.push_back({std::string(AClassName), std::string(AInstancia), AOpcao, static_cast<int>(alvo.size())});
  return static_cast<int>(alvo.size());
}

std::vector<TnChamadaAtualizarDM> ChamadasAtualizarDM() {
  auto& g = G();
  std::lock_guard lock(g.Mutex);
  return g.Chamadas;
}

void LimparChamadasAtualizarDM() {
  auto& g = G();
  std::lock_guard lock(g.Mutex);
  g.Chamadas.clear();
}

std::vector<TnDataModule*> ModulosMantidos() {
  auto& g = G();
  std::lock_guard lock(g.Mutex);
  // The caller gets a copy of the list, but the modules stay owned by the framework.
  return g.Mantidos;
}

std::vector<TnDataModule*> ModulosVivos() {
  auto& g = G();
  std::lock_guard lock(g.Mutex);
  return g.Vivos;
}

TnDataModule* FindGlobalDataModule(std::string_view AName) {
  auto& g = G();
  std::lock_guard lock(g.Mutex);
  // The class plays no part here; when two classes use the same name, the oldest kept module wins.
  for (TnDataModule* m : g.Mantidos)
    if (ktext::SameText(m->Name(), AName)) return m;
  return nullptr;
}

}  // namespace fw
