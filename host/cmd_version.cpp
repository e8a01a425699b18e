/*
 * Registers a subcommand that prints a fixed text; its callback ignores the options and opens no
 * database.
 */
#include <iostream>

#include "host/HostCommands.h"

namespace host {
namespace {

HostCommandRegistrar gVersion{{"version", [](CLI::App& AApp, HostOptions&) {
                                 auto* sub = AApp.add_subcommand("version", "prints the host's version");
                                 sub->callback([] { std::cout << "suite-host 0.1\n"; });
                               }}};

}  // namespace
}  // namespace host
