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

// Opens the libraries named, in order, from a folder (default: the program folder) into the list;
// which libraries make the suite is the host's to say.
void AbrirPacotes(TnPacotes& APacotes, const std::vector<std::string>& ANomes, const std::string& APasta = "");

}  // namespace fw
