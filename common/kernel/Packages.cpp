/*
 * Runs the start-up and shutdown steps of plug-in libraries around dlopen and dlclose. Static
 * TnInicializacaoUnidade objects queue their steps in one shared list while a library loads; Abrir
 * then runs the pending ones and remembers which, so that Fechar can undo them before the library
 * goes. A second, independent path takes extra handles on the host's declared libraries, whose
 * names sit behind their own mutex.
 */
#include "common/kernel/Packages.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

#include "common/core/Exceptions.h"
#include "common/kernel/Environment.h"

namespace fw {
namespace {

struct Unidade {
  const void* Id;
  std::function<void()> Inicializar;
  std::function<void()> Finalizar;
  bool Rodou = false;
};
struct Unidades {
  // Recursive because steps run with the lock held, and a step may create or destroy another
  // TnInicializacaoUnidade on the same thread.
  std::recursive_mutex Mutex;
  std::vector<Unidade> Itens;
};
Unidades& U() {
  static Unidades u;
  return u;
}

}  // namespace

TnInicializacaoUnidade::TnInicializacaoUnidade(std::function<void()> AInicializar, std::function<void()> AFinalizar) {
  auto& u = U();
  std::lock_guard lock(u.Mutex);
  // The object's address is the step's identity, which is why the class cannot be copied.
  u.Itens.push_back({this, std::move(AInicializar), std::move(AFinalizar)});
}

TnInicializacaoUnidade::~TnInicializacaoUnidade() {
  auto& u = U();
  std::lock_guard lock(u.Mutex);
  for (auto it = u.Itens.begin(); it != u.Itens.end(); ++it)
    if (it->Id == this) {
      u.Itens.erase(it);
      return;
    }
}

std::vector<const void*> ExecutarInicializacoesPendentes() {
  auto& u = U();
  std::lock_guard lock(u.Mutex);
  std::vector<const void*> r;
  // Walked by index, since a step may append to the list and reallocate it; steps added that way
  // are reached in this same loop.
  for (std::size_t i = 0; i < u.Itens.size(); ++i) {
    if (u.Itens[i].Rodou) continue;
    // Marked before the call, so a nested run from inside the step does not start it again.
    u.Itens[i].Rodou = true;
    std::function<void()> f = u.Itens[i].Inicializar;
    if (f) f();
    r.push_back(u.Itens[i].Id);
  }
  return r;
}

void FinalizarUnidades(const std::vector<const void*>& AInicializacoes) {
  auto& u = U();
  std::lock_guard lock(u.Mutex);
  for (auto id = AInicializacoes.rbegin(); id != AInicializacoes.rend(); ++id)
    for (auto& item : u.Itens)
      if (item.Id == *id && item.Rodou) {
        // Clearing the mark first keeps the finalizer from running twice and makes the step
        // pending again.
        item.Rodou = false;
        std::function<void()> f = item.Finalizar;
        if (f) f();
        break;
      }
}

void TnPacotes::Abrir(const std::string& ACaminho) {
  // Clears any earlier loader error, so the text read after a failure belongs to this dlopen.
  dlerror();
  void* h = dlopen(ACaminho.c_str(), RTLD_NOW | RTLD_LOCAL);
  std::string nome = std::filesystem::path(ACaminho).filename().string();
  if (!h) {
    const char* motivo = dlerror();
    throw Exception("Não foi possível carregar a biblioteca " + nome + ": " + (motivo ? motivo : "motivo desconhecido"));
  }
  std::vector<const void*> inicializacoes;
  try {
    // The library's static constructors ran inside dlopen, so its steps are queued by now.
    inicializacoes = ExecutarInicializacoesPendentes();
  } catch (...) {
    dlclose(h);
    throw;
  }
  FItens.push_back({nome, ACaminho, h, std::move(inicializacoes)});
}

void TnPacotes::Fechar() {
  while (!FItens.empty()) {
    try {
      // Must come before dlclose, because the finalizers are code inside the library.
      FinalizarUnidades(FItens.back().Inicializacoes);
    } catch (...) {
      // A unit that fails to finalise still lets its library close.
    }
    dlclose(FItens.back().Handle);
    FItens.pop_back();
  }
}

void AbrirPacotes(TnPacotes& APacotes, const std::vector<std::string>& ANomes, const std::string& APasta) {
  std::string pasta = APasta.empty() ? PastaPrograma() : APasta;
  for (const auto& nome : ANomes) APacotes.Abrir((std::filesystem::path(pasta) / nome).string());
}

namespace {
std::mutex gNomesMutex;
std::vector<std::string>& Nomes() {
  static std::vector<std::string> n;
  return n;
}
}  // namespace

void SetNomesPacotesSuite(std::vector<std::string> ANomes) {
  std::lock_guard lock(gNomesMutex);
  Nomes() = std::move(ANomes);
}

std::vector<std::string> NomesPacotesSuite() {
  std::lock_guard lock(gNomesMutex);
  return Nomes();
}

void AbrirPacotes(std::vector<TnPacoteAberto>& ALista) {
  std::filesystem::path pasta(PastaPrograma());
  // RTLD_NOLOAD loads nothing: it only adds a reference to a library already in memory, and gives
  // null otherwise.
  for (const auto& nome : NomesPacotesSuite()) {
    TnPacoteAberto p{nome, nullptr};
    // Only a plain file name, looked up in the program's own folder.
    if (pasta.is_absolute() && std::filesystem::path(nome).filename() == nome)
      p.Handle = dlopen((pasta / nome).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    ALista.push_back(std::move(p));
  }
}

void FecharPacotes(std::vector<TnPacoteAberto>& ALista) {
  while (!ALista.empty()) {
    if (ALista.back().Handle) dlclose(ALista.back().Handle);
    ALista.pop_back();
  }
}

}  // namespace fw
