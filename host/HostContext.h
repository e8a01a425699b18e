#pragma once
// What suite-host keeps between commands: the loaded libraries, the menu, the responders and the
// progress line. Owned by main, so it is torn down before the libraries' statics.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/kernel/Action.h"
#include "common/kernel/Dialogs.h"
#include "common/kernel/Packages.h"
#include "common/kernel/PerModulo.h"
#include "common/kernel/Progress.h"
#include "common/kernel/Transaction.h"
#include "host/HostCommands.h"

namespace host {

// Answers from --answer in order; then on the terminal when stdin is one; else a clear error. A
// message box with a single button (nShowMessage) is answered by it, and is shown on the terminal.
// A box (folder, file, list, text) takes the next --answer as its value; "Cancelar" cancels it.
// The web front-end and the HTTP host answer the default button and cancel every box.
class TerminalResponder : public fw::TnRespondedor {
 public:
  void SetRespostas(std::vector<std::string> AAnswers) {
    FRespostas = std::move(AAnswers);
    FProxima = 0;
  }
  int Responder(const fw::TnPergunta& APergunta) override;
  bool ResponderCaixa(fw::TnPergunta& APergunta) override;
  void CaixaRespondida(const fw::TnPergunta& APergunta) override { Perguntas.push_back(APergunta); }
  // A form shown modally: the command's own handler first (AoMostrarFormulario; an empty answer
  // passes it on), then the --form values for its module's class, typed and posted (a process runs),
  // answering OK; without values it closes unsaved.
  int ResponderFormulario(fw::TnForm& AForm) override;
  void SetFormularios(std::vector<std::string> AValores) { FFormularios = std::move(AValores); }
  std::function<std::optional<int>(fw::TnForm& AForm)> AoMostrarFormulario;
  // The questions of the current command, with answers.
  std::vector<fw::TnPergunta> Perguntas;

 private:
  std::vector<std::string> FRespostas;
  std::size_t FProxima = 0;
  std::vector<std::string> FFormularios;
};

// A run's transaction goes to the working connection when one is open; without one (commands that
// open no database) it only counts the levels. Either way it counts how transactions ended, for
// the run's report.
class HostTransactionProvider : public fw::ITransactionProvider {
 public:
  void StartTransaction() override;
  void Commit() override;
  void RollBack() override;
  bool InTransaction() override;
  int Commits = 0;
  int RollBacks = 0;

 private:
  fw::TnConexaoTransactionProvider FConexao;
  int FNivel = 0;
};

class HostContext {
 public:
  HostContext();
  ~HostContext();
  static HostContext& Get();

  // Applies the global options (external variables, host mode, internal and test modes, user,
  // module set, answers, the executable's name: "morvane.exe" in the HTTP host unless --exe says
  // otherwise) and, with ACarregar, loads the libraries on first use.
  void Preparar(const HostOptions& AOptions, bool ACarregar = true);
  // Loads the libraries on first use (after Conectar, the libraries see the configuration).
  void Carregar(const HostOptions& AOptions);
  // Adds product modules to the menu's set.
  void IncluirModulos(const std::vector<int>& AIds);
  // Opens the application database of --db/--pg as the working connection, once.
  void Conectar(const HostOptions& AOptions);
  // Frees the modules and closes the libraries, newest first.
  void Encerrar();
  // Before the libraries load: the options row of the database the options name, when it exists.
  void LerOpcoesAntesDeCarregar(const HostOptions& AOptions);

  // The menu for the module set: every registered class's GerarPrincAction, in registration order.
  fw::TnActionList& Menu();
  const fw::TnPerModulos& Modulos() const { return FModulos; }
  TerminalResponder& Respondedor() { return FRespondedor; }
  HostTransactionProvider& Transacoes() { return FTransacoes; }
  bool Json() const { return FJson; }
  // Statements sent on the working connection since the process began (ZerarComandos).
  long long Comandos() const { return FComandos; }
  void ZerarComandos() { FComandos = 0; }
  const std::vector<std::string>& ClassesDaAcao() const { return FClassesDaAcao; }
  // Every action of every product module (the menu of all of them), made once: the rights checks
  // find there the action that owns a borrowed key.
  fw::TnActionList& AcoesTodosModulos();

 private:
  bool FCarregado = false;
  fw::TnPacotes FPacotes;
  std::unique_ptr<fw::TnActionList> FMenu;
  std::unique_ptr<fw::TnActionList> FAcoesTodos;
  std::vector<std::string> FClassesDaAcao;  // class that made each menu action
  std::string FModulosMenu;
  fw::TnPerModulos FModulos{0};
  TerminalResponder FRespondedor;
  HostTransactionProvider FTransacoes;
  std::unique_ptr<fw::TnObservadorProgresso> FProgresso;
  bool FJson = false;
  long long FComandos = 0;
  long long FFalharComando = 0;
  long long FPausarComando = 0;
};

// Tokenises a shell line: blanks separate, single and double quotes group, backslash escapes in
// double quotes. An unclosed quote raises fw::Exception.
std::vector<std::string> DividirLinha(const std::string& ALine);

}  // namespace host
