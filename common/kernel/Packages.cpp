#include "common/kernel/Packages.h"

#include <dlfcn.h>

#include <filesystem>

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

}  // namespace fw
