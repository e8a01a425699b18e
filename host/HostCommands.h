#pragma once
// suite-host's global options and the table of its commands; each command file registers itself.
#include <CLI/CLI.hpp>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace host {

struct HostOptions {
  std::string DbFile = "./data/suite.fdb";  // embedded Firebird
  std::string PgConnInfo;                    // PostgreSQL instead, when given
  std::string User;
  std::string Modules = "0";  // product-module set passed to GerarPrincAction
  int Modulo = 0;             // the product module the host runs as (PegarModuloAtual)
  std::string HostMode = "desktop";
  bool Internal = false;
  bool Test = false;
  bool ControleModulos = false;  // the logged user's rights admit the module control
  std::vector<std::string> Vars;     // NAME=VALUE
  std::vector<std::string> Answers;  // button captions, in order
  bool Json = false;
  std::vector<std::string> Plugins;  // further libraries to load, after the suite's
  std::string Estatistica;           // the customer-statistics database: a Firebird file or a conninfo
  std::vector<std::string> Forms;    // CLASS:FIELD=VALUE typed into a form shown modally
  std::string Exe;                   // the executable name the libraries see at load
  // Test mode only: the K-th statement a process sends fails with an engine error, or waits before
  // it (0: none).
  long long FalharComando = 0;
  long long PausarComando = 0;
};

// A command adds its subcommand to the app; the callback runs after parsing.
struct HostCommand {
  std::string Name;
  std::function<void(CLI::App& AApp, HostOptions& AOptions)> Setup;
};

std::vector<HostCommand>& HostCommandTable();

struct HostCommandRegistrar {
  explicit HostCommandRegistrar(HostCommand ACommand) { HostCommandTable().push_back(std::move(ACommand)); }
};

// Builds the whole command line parser: global options and every registered command.
void BuildApp(CLI::App& AApp, HostOptions& AOptions);

// A failure as the host reports it: the field refused (empty when none), the system's message and,
// for an engine error, the engine's own full text.
struct HostErro {
  std::string Campo;
  std::string Mensagem;
  std::string Detalhe;
};
HostErro DescreverErro(const std::exception& AErro);
// "FIELD: message" (or the message alone) on stderr and, with --json, {"error": {"field", "message",
// "detail"}} on stdout.
void ImprimirErro(const HostOptions& AOptions, const HostErro& AErro);

// Runs a command body: prints a failure as above and exits non-zero (an abort without a message
// exits non-zero silently). Used by every command's callback; the form without options prints text only.
void RunCommand(const HostOptions& AOptions, const std::function<void()>& ABody);
void RunCommand(const std::function<void()>& ABody);

// Thrown by a command to end with a status code once its output is printed.
struct HostExit {
  int Code;
};

}  // namespace host
