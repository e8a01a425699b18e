/*
 * Holds the program's entry point and the helpers its commands share. BuildApp declares the global
 * options and lets each entry of the command table add its subcommand; parsing then fills the
 * options and runs the chosen callback. Bodies wrapped in RunCommand have their failures printed
 * and turned into HostExit, which main turns into the process exit code once the context is
 * closed.
 */
#include <iostream>

#include <nlohmann/json.hpp>

#include "common/core/Exceptions.h"
#include "common/kernel/Environment.h"
#include "host/HostCommands.h"
#include "host/HostContext.h"

namespace host {

// A function-local static is built on first use, so registrars in other source files can reach the
// table during static initialization, whatever order those files come in.
std::vector<HostCommand>& HostCommandTable() {
  static std::vector<HostCommand> table;
  return table;
}

// The parser and the commands' callbacks keep references to AOptions, so it must outlive AApp.
void BuildApp(CLI::App& AApp, HostOptions& AOptions) {
  AApp.add_option("--db", AOptions.DbFile, "embedded Firebird database file (created on first use)");
  AApp.add_option("--pg", AOptions.PgConnInfo, "PostgreSQL connection string, instead of --db");
  AApp.add_option("--user", AOptions.User, "logged user code");
  AApp.add_option("--modules", AOptions.Modules, "product-module set, e.g. 0,1,2");
  AApp.add_option("--modulo", AOptions.Modulo, "the product module the host runs as (0 to 191)")
      ->check(CLI::Validator(
          [](std::string& AValor) -> std::string {
            std::size_t n = 0;
            // When stoi throws, v stays -1 and the value is refused, even an empty one, where n
            // equals the length. "12abc" fails on the length: n is 2, not 5.
            int v = -1;
            try {
              v = std::stoi(AValor, &n);
            } catch (...) {
            }
            return n == AValor.size() && v >= 0 && v <= 191 ? "" : "Módulo inválido: \"" + AValor + "\" (use um número de 0 a 191).";
          },
          "0-191"));
  AApp.add_option("--host", AOptions.HostMode, "host mode")->check(CLI::IsMember({"desktop", "web", "http"}));
  AApp.add_flag("--internal", AOptions.Internal, "internal-use mode");
  AApp.add_flag("--test", AOptions.Test, "test mode");
  AApp.add_flag("--controle-modulos", AOptions.ControleModulos,
                "the logged user's rights admit the control of product modules per company");
  AApp.add_option("--var", AOptions.Vars, "external variable NAME=VALUE")->take_all();
  AApp.add_option("--answer", AOptions.Answers, "answer to the next question (button caption)")->take_all();
  AApp.add_flag("--json", AOptions.Json, "machine-readable output");
  AApp.add_option("--plugin", AOptions.Plugins, "a further library to load (path)")->take_all();
  AApp.add_option("--estatistica", AOptions.Estatistica,
                  "the customer-statistics database: a Firebird file or a PostgreSQL connection string");
  AApp.add_option("--form", AOptions.Forms, "CLASS:FIELD=VALUE typed into that module's form when it is shown modally")
      ->take_all();
  AApp.add_option("--exe", AOptions.Exe, "the executable name the libraries see when they load");
  AApp.add_option("--falhar-comando", AOptions.FalharComando,
                  "with --test: the K-th statement of the process fails with an engine error");
  AApp.add_option("--pausar-comando", AOptions.PausarComando,
                  "with --test: waits before the K-th statement of the process (stdin line or end)");
  AApp.require_subcommand(1);
  // Global options may also follow the command.
  AApp.fallthrough();
  for (auto& cmd : HostCommandTable()) cmd.Setup(AApp, AOptions);
}

// The exception's real type decides what is added: a field name, a database detail, or neither, in
// which case both stay empty.
HostErro DescreverErro(const std::exception& AErro) {
  HostErro r{"", AErro.what(), ""};
  if (const auto* f = dynamic_cast<const fw::EnField*>(&AErro)) r.Campo = f->FieldName();
  if (const auto* d = dynamic_cast<const fw::EDatabaseError*>(&AErro)) r.Detalhe = d->Detail();
  return r;
}

void ImprimirErro(const HostOptions& AOptions, const HostErro& AErro) {
  if (AOptions.Json) {
    nlohmann::ordered_json e{{"error", {{"field", AErro.Campo}, {"message", AErro.Mensagem}, {"detail", AErro.Detalhe}}}};
    std::cout << e.dump(2) << "\n";
  }
  std::cerr << (AErro.Campo.empty() ? "" : AErro.Campo + ": ") << AErro.Mensagem << "\n";
}

void RunCommand(const HostOptions& AOptions, const std::function<void()>& ABody) {
  try {
    ABody();
  } catch (const HostExit&) {
    // Already carries its exit code, so it passes through with nothing printed.
    throw;
  } catch (const fw::EAbort&) {
    // An abort ends the command with code 1 but no message, unlike the errors below.
    throw HostExit{1};
  } catch (const std::exception& e) {
    ImprimirErro(AOptions, DescreverErro(e));
    throw HostExit{1};
  }
}

void RunCommand(const std::function<void()>& ABody) { RunCommand(HostOptions{}, ABody); }

}  // namespace host

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  fw::SetArgumentosHost(args);
  int rc = 0;
  {
    // Declared first in this block, so it is destroyed last, after the parser and the options.
    host::HostContext context;
    CLI::App app{"suite-host: loads the suite's plug-in libraries and drives their modules"};
    host::HostOptions options;
    host::BuildApp(app, options);
    try {
      app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
      rc = app.exit(e);
    } catch (const host::HostExit& e) {
      rc = e.Code;
    } catch (const fw::EAbort&) {
      rc = 1;
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      rc = 1;
    }
    try {
      // Called explicitly, whatever the command did, so that an error while closing can be
      // reported; it sets code 1 only if no earlier failure set one.
      context.Encerrar();
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      rc = rc ? rc : 1;
    }
  }
  return rc;
}
