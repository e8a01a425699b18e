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

// The host's own libraries (file names, load order), as the host declares them at start.
void SetNomesPacotesSuite(std::vector<std::string> ANomes);
std::vector<std::string> NomesPacotesSuite();

// A library opened for a caller that holds it while it uses what the library registered; its
// handle is null when it could not be opened.
struct TnPacoteAberto {
  std::string Nome;
  void* Handle = nullptr;
};
// The framework's AbrirPacotes of a string list: the host's own libraries again, each by its path in
// the program folder (an absolute folder; never the working directory), so they stay loaded while
// the caller keeps them. A library that does not open is listed without a handle.
void AbrirPacotes(std::vector<TnPacoteAberto>& ALista);
// Releases every handle of the list, newest first, and empties it.
void FecharPacotes(std::vector<TnPacoteAberto>& ALista);

}  // namespace fw
