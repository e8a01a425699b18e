#pragma once
// suite-host's global options and the table of its commands; each command file registers itself.
#include <CLI/CLI.hpp>
#include <functional>
#include <string>
#include <vector>

namespace host {

struct HostOptions {
  std::string DbFile = "./data/suite.fdb";  // embedded Firebird
  std::string PgConnInfo;                    // PostgreSQL instead, when given
  std::string User;
  std::string Modules = "0";  // product-module set passed to GerarPrincAction
  std::string HostMode = "desktop";
  bool Internal = false;
  bool Test = false;
  std::vector<std::string> Vars;     // NAME=VALUE
  std::vector<std::string> Answers;  // button captions, in order
  bool Json = false;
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

}  // namespace host
