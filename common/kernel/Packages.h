#pragma once
// Loading the suite's plug-in libraries with dlopen; closing them in reverse order.
#include <string>
#include <vector>

namespace fw {

struct TnPacote {
  std::string Nome;  // file name, e.g. "libCadrix.so"
  std::string Caminho;
  void* Handle = nullptr;
};

// The suite's libraries, in load order: the host-suite stand-ins, then the three plug-ins.
const std::vector<std::string>& PacotesSuite();

class TnPacotes {
 public:
  TnPacotes() = default;
  ~TnPacotes() { Fechar(); }
  TnPacotes(const TnPacotes&) = delete;
  TnPacotes& operator=(const TnPacotes&) = delete;

  // Opens a library by path; a failure raises fw::Exception naming the library and the loader's reason.
  void Abrir(const std::string& ACaminho);
  // Closes every library, newest first.
  void Fechar();
  const std::vector<TnPacote>& Itens() const { return FItens; }

 private:
  std::vector<TnPacote> FItens;
};

// Opens the suite's libraries from a folder (default: the program folder) into the list.
void AbrirPacotes(TnPacotes& APacotes, const std::string& APasta = "");

}  // namespace fw
