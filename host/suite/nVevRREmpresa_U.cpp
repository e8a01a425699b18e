/*
 * Keeps one JSON array for the whole process, in which every class derived from TnRRSuite logs its
 * openings and print requests. DataModuleCreate and Imprimir add entries through Registrar,
 * Chamadas returns the array as text and LimparChamadas empties it. gMutex guards each access to
 * the array.
 */
#include "host/suite/nVevRREmpresa_U.h"

#include <mutex>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/core/Exceptions.h"
#include "common/kernel/Chamadas.h"
#include "common/kernel/Environment.h"

using namespace fw;
using json = nlohmann::ordered_json;

FW_IMPLEMENT_CLASS(TnRRSuite)
FW_IMPLEMENT_CLASS(TnVevRREmpresa)
FW_IMPLEMENT_CLASS(TnVevRREstabObserv)
FW_IMPLEMENT_CLASS(TnVevRREstabFicha)

namespace {

std::mutex gMutex;
// Callers must hold gMutex while they use the returned reference.
json& Registro() {
  static json r = json::array();
  return r;
}

void Registrar(const std::string& ARelatorio, const char* AEvento, json AParametros) {
  // This dump has to come before the std::move below, which empties AParametros.
  RegistrarChamada(ARelatorio, AEvento, AParametros.dump());
  std::lock_guard lock(gMutex);
  Registro().push_back({{"Relatorio", ARelatorio},
                        {"Evento", AEvento},
                        {"CodigoEmpresa", ExternalVar("gCodigoEmpresa")},
                        {"Parametros", std::move(AParametros)}});
}

}  // namespace

void TnRRSuite::TClass::DeclararMetodosWeb(TnMetodosWeb& AMetodos) const {
  AMetodos.Add("Imprimir", &TnRRSuite::Imprimir);
  AMetodos.Add("Chamadas", &TnRRSuite::Chamadas);
}

void TnRRSuite::DataModuleCreate() {
  inherited::DataModuleCreate();
  Registrar(ClassName(), "Abrir", json::object());
}

std::string TnRRSuite::Imprimir(const std::string& AJson) {
  // With exceptions off, broken text gives a discarded value, so it and valid non-objects such as
  // [1] end in the same exception. Empty text counts as {}.
  auto req = json::parse(AJson.empty() ? "{}" : AJson, nullptr, false);
  if (req.is_discarded() || !req.is_object()) throw Exception("Parâmetros inválidos para o relatório " + ClassName() + ".");
  Registrar(ClassName(), "Imprimir", req);
  return json{{"Relatorio", ClassName()}, {"Impresso", true}}.dump();
}

std::string TnRRSuite::Chamadas(const std::string&) {
  std::lock_guard lock(gMutex);
  return Registro().dump();
}

void TnRRSuite::LimparChamadas() {
  std::lock_guard lock(gMutex);
  Registro() = json::array();
}

static TnUnitRegistrar gRegistro{&TnVevRREmpresa::ClassType(), &TnVevRREstabObserv::ClassType(),
                                 &TnVevRREstabFicha::ClassType()};
