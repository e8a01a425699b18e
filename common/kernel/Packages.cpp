#include "common/kernel/Packages.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

#include "common/core/Exceptions.h"
#include "common/kernel/Environment.h"

namespace fw {

void TnPacotes::Abrir(const std::string& ACaminho) {
  dlerror();
  void* h = dlopen(ACaminho.c_str(), RTLD_NOW | RTLD_LOCAL);
  std::string nome = std::filesystem::path(ACaminho).filename().string();
  if (!h) {
    const char* motivo = dlerror();
    throw Exception("Não foi possível carregar a biblioteca " + nome + ": " + (motivo ? motivo : "motivo desconhecido"));
  }
  FItens.push_back({nome, ACaminho, h});
}

void TnPacotes::Fechar() {
  while (!FItens.empty()) {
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
