#pragma once
// Loading the suite's plug-in libraries with dlopen; closing them in reverse order.
#include <functional>
#include <string>
#include <vector>

namespace fw {

struct TnPacote {
  std::string Nome;  // file name, e.g. "libCadrix.so"
  std::string Caminho;
  void* Handle = nullptr;
  // The unit steps the library's load ran (TnInicializacaoUnidade), undone before it closes.
  std::vector<const void*> Inicializacoes;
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

// A unit's initialization that needs the rest of its library in place (other units' classes
// registered, the selection-class table filled): a static object of the unit. The loader runs
// AInicializar once the library is open and AFinalizar before closing it, in reverse order.
class TnInicializacaoUnidade {
 public:
  TnInicializacaoUnidade(std::function<void()> AInicializar, std::function<void()> AFinalizar);
  ~TnInicializacaoUnidade();
  TnInicializacaoUnidade(const TnInicializacaoUnidade&) = delete;
  TnInicializacaoUnidade& operator=(const TnInicializacaoUnidade&) = delete;
};
// Runs the initializations no loader ran yet (a library linked into the program itself); answers
// the unit steps that ran, for FinalizarUnidades.
std::vector<const void*> ExecutarInicializacoesPendentes();
void FinalizarUnidades(const std::vector<const void*>& AInicializacoes);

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
