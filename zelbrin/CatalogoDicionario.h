#pragma once
// The field-definition catalogue of the dictionary, kept as data in dicDDBrevant.txt (built into the
// library) and read once per process; the dictionary module builds its live entries from it.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/data/Dicionario.h"

// One block of the catalogue file, as written.
struct TnEntradaCatalogo {
  std::string Nome;
  std::string Classe;
  std::string Componente;
  std::vector<std::pair<std::string, std::string>> Propriedades;
  int ValoresDeclarados = -1;  // -1: no value list
  std::vector<std::string> Valores;
  int EstilosDeclarados = 0;
  std::vector<std::string> Estilos;
  std::vector<std::pair<std::string, std::string>> Eventos;  // event, published method
  int Linha = 0;
};

// The embedded file's text (generated at build time).
std::string_view TextoCatalogoDicionario();

// Reads a catalogue text; a malformed one raises fw::EUsageError naming its line.
std::vector<TnEntradaCatalogo> LerCatalogo(std::string_view ATexto);
// The embedded catalogue, read on first use (Dicionario().Leituras() counts the readings).
const std::vector<TnEntradaCatalogo>& CatalogoDicionario();
// A live entry of the catalogue's block: its field of the entry's class with every property set;
// a property or class that does not exist raises fw::EUsageError naming the entry.
fw::TnEntradaDicionario CriarEntrada(const TnEntradaCatalogo& AEntrada);
std::vector<fw::TnEntradaDicionario> CriarEntradas(const std::vector<TnEntradaCatalogo>& ACatalogo);
