/*
 * Turns a help request into one recorded call whose JSON data carries the page name.
 */
#include "common/kernel/Ajuda.h"

#include <nlohmann/json.hpp>

#include "common/kernel/Chamadas.h"

namespace fw {

void MostrarAjuda(std::string_view APagina) {
  RegistrarChamada("Nutilhelp", "MostrarAjuda", nlohmann::ordered_json{{"Pagina", std::string(APagina)}}.dump());
}

}  // namespace fw
