// init [--demo]: creates the database when missing, then creates or completes the schema; the only
// command that creates a database.
#include <iostream>
#include <nlohmann/json.hpp>

#include "common/db/Schema.h"
#include "host/HostConnection.h"

namespace host {
namespace {

HostCommandRegistrar gInit{{"init", [](CLI::App& AApp, HostOptions& AOptions) {
  auto* sub = AApp.add_subcommand("init", "creates the database and its schema (idempotent)");
  // Static because the parser fills it and the callback reads it after this function has returned;
  // a plain local would be gone by then.
  static bool demo = false;
  sub->add_flag("--demo", demo, "adds the small demo data set");
  sub->callback([&AOptions] { RunCommand(AOptions, [&] {
    // Declared outside the connection callback, so the results can be printed after the database
    // work is done.
    fw::TResultadoSchema schema, dados;
    CriarBancoHost(AOptions, [&](fw::TnDMConexao& AConexao) {
      // The schema comes first, as the demo rows need its tables.
      schema = fw::CriarSchema(AConexao);
      if (demo) dados = fw::CarregarDemo(AConexao);
    });
    if (AOptions.Json) {
      nlohmann::json out{{"alteracoes", schema.Alteracoes}, {"existentes", schema.Existentes}};
      // Present only when asked for, so an empty list means that the demo data was already there.
      if (demo) out["demo"] = dados.Alteracoes;
      std::cout << out.dump(2) << "\n";
      return;
    }
    std::cout << schema.Resumo() << "\n";
    if (!demo) return;
    if (!dados.Alterou()) std::cout << "Dados de demonstração já incluídos: nada foi alterado\n";
    for (const auto& linha : dados.Alteracoes) std::cout << linha << "\n";
  }); });
}}};

}  // namespace
}  // namespace host
