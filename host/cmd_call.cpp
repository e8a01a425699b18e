/*
 * Runs one web entry point of a module from the command line and prints its answer. The request is
 * parsed only to reject malformed JSON, and the module receives the original text. Class, method
 * and read right are all checked before the module is created, so a refused call creates none.
 * With JSON output, the answer is returned together with the questions asked and the calls
 * registered during this run.
 */
#include <iostream>

#include <nlohmann/json.hpp>

#include "common/kernel/Chamadas.h"
#include "common/kernel/ModuleManager.h"
#include "host/HostCommands.h"
#include "host/Direitos.h"
#include "host/HostContext.h"
#include "host/HostJson.h"

namespace host {
namespace {

struct CallArgs {
  std::string Classe;
  std::string Metodo;
  std::string Json = "{}";
};

void Call(const HostOptions& AOptions, const CallArgs& AArgs) {
  auto& ctx = HostContext::Get();
  ctx.Preparar(AOptions);
  ctx.Conectar(AOptions);
  // With exceptions turned off, bad text gives a discarded value instead of a parse error, so the
  // message can quote the request.
  auto pedido = nlohmann::ordered_json::parse(AArgs.Json, nullptr, false);
  if (pedido.is_discarded()) throw fw::Exception("JSON inválido: " + AArgs.Json);
  const fw::TnClass& cls = fw::GetClass(AArgs.Classe);
  if (!cls.FindMetodoWeb(AArgs.Metodo))
    throw fw::Exception("Método \"" + AArgs.Metodo + "\" não disponível em " + cls.ClassName() + ".");
  ChecarDireito(cls, fw::TnOperacaoDireito::Leitura);
  // Counted before the module is created, so calls registered by its creation are reported too.
  size_t chamadasAntes = fw::ChamadasRegistradas().size();
  // The web front-end calls the module the framework keeps.
  fw::TnDataModule* modulo = fw::CriarDM(cls.ClassName());
  std::string resposta = modulo->ChamarMetodoWeb(AArgs.Metodo, AArgs.Json);
  auto j = nlohmann::ordered_json::parse(resposta, nullptr, false);
  // An answer that is not JSON takes this path even with JSON output, and then goes out without
  // questions or calls.
  if (!AOptions.Json || j.is_discarded()) {
    // A text answer is shown as the text it is.
    std::cout << (!j.is_discarded() && j.is_string() ? j.get<std::string>() : resposta) << "\n";
    return;
  }
  // The questions asked and what the stand-ins were told, beside an object answer's members; any
  // other answer goes in "answer".
  if (!j.is_object()) j = nlohmann::ordered_json{{"answer", std::move(j)}};
  auto chamadas = fw::ChamadasRegistradas();
  j["questions"] = PerguntasJson(ctx.Respondedor().Perguntas);
  // The min keeps the start inside the list: had it shrunk from 5 entries to 3, the range would be
  // empty.
  j["calls"] = ChamadasJson({chamadas.begin() + std::min(chamadasAntes, chamadas.size()), chamadas.end()});
  std::cout << j.dump(2) << "\n";
}

HostCommandRegistrar gCall{{"call", [](CLI::App& AApp, HostOptions& AOptions) {
                              auto args = std::make_shared<CallArgs>();
                              auto* sub = AApp.add_subcommand("call", "calls a web entry point of a module");
                              sub->add_option("class", args->Classe, "module class name")->required();
                              sub->add_option("method", args->Metodo, "method name")->required();
                              sub->add_option("json", args->Json, "the request's parameters as JSON text");
                              sub->callback([&AOptions, args] { RunCommand(AOptions, [&] { Call(AOptions, *args); }); });
                            }}};

}  // namespace
}  // namespace host
