#pragma once
// The record of what stand-ins for outside modules were asked to do (a report printed, a help page
// opened...) instead of doing it, so that tests and the host can show it.
#include <string>
#include <vector>

namespace fw {

struct TnChamadaRegistrada {
  std::string Modulo;   // who was called: a class name
  std::string Chamada;  // what: "Abrir", "Imprimir"...
  std::string Dados;    // its arguments as a JSON text
};

void RegistrarChamada(std::string AModulo, std::string AChamada, std::string ADados = "{}");
// Every call since the last clear, oldest first.
std::vector<TnChamadaRegistrada> ChamadasRegistradas();
void LimparChamadasRegistradas();

}  // namespace fw
