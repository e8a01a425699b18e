/*
 * Runs host commands read line by line from standard input inside one process. A command line gets
 * its own parser and its own copy of the starting options, while the HostContext prepared up front
 * serves them all. A failing line is reported and counted, and the loop goes on; the count only
 * matters at the end, where it decides the exit code.
 */
#include <unistd.h>

#include <iostream>

#include "common/core/Exceptions.h"
#include "host/HostCommands.h"
#include "host/HostContext.h"

namespace host {
namespace {

// One command per line, with the same commands and global options as the command line; the
// libraries stay loaded and the kept modules stay alive between lines.
void Shell(const HostOptions& AOptions) {
  HostContext::Get().Preparar(AOptions);
  bool terminal = isatty(STDIN_FILENO);
  int falhas = 0;
  std::string linha;
  while (true) {
    if (terminal) std::cout << "suite> " << std::flush;
    if (!std::getline(std::cin, linha)) break;
    std::vector<std::string> tokens;
    try {
      tokens = DividirLinha(linha);
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      ++falhas;
      continue;
    }
    if (tokens.empty() || tokens[0].starts_with("#")) continue;
    if (tokens[0] == "sair" || tokens[0] == "exit" || tokens[0] == "quit") break;
    if (tokens[0] == "shell") {
      std::cerr << "O shell já está aberto.\n";
      ++falhas;
      continue;
    }
    CLI::App app{"suite-host shell"};
    HostOptions opcoes = AOptions;
    // These lists went to Preparar when the shell opened; the copy drops them so that a line
    // carries only what is typed on it.
    opcoes.Answers.clear();
    opcoes.Vars.clear();
    opcoes.Plugins.clear();
    BuildApp(app, opcoes);
    // CLI11's vector overload takes arguments from the back, hence the reversed copy.
    std::vector<std::string> args(tokens.rbegin(), tokens.rend());
    try {
      app.parse(args);
    } catch (const CLI::ParseError& e) {
      app.exit(e);
      ++falhas;
    } catch (const HostExit& e) {
      if (e.Code) ++falhas;
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      ++falhas;
    }
    std::cout << std::flush;
  }
  if (falhas) throw HostExit{1};
}

HostCommandRegistrar gShell{{"shell", [](CLI::App& AApp, HostOptions& AOptions) {
                               auto* sub = AApp.add_subcommand("shell", "an interactive shell over the same commands");
                               sub->callback([&AOptions] { RunCommand(AOptions, [&] { Shell(AOptions); }); });
                             }}};

}  // namespace
}  // namespace host
