#pragma once
// Conditions from a multiple-choice parameter text: codes, lists ("1;3" or "1,3") and ranges
// ("5..7" or "5-7"). The parser is strict: anything else is refused with a clear message.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

struct TIntervaloCodigos {
  std::vector<int64_t> Codigos;
  std::vector<std::pair<int64_t, int64_t>> Faixas;
  bool Vazio() const { return Codigos.empty() && Faixas.empty(); }
};

// Throws fw::Exception with the system's message on anything but numbers and separators.
TIntervaloCodigos LerIntervaloCodigos(std::string_view ATexto);

// "CODIGOEMPRESA = 1", "(CODIGOEMPRESA IN (1,3) OR CODIGOEMPRESA BETWEEN 5 AND 7)"; empty text: "".
// This form never leads with "and": it may follow "where " directly.
std::string FilterInterval(std::string_view ACampo, std::string_view ATexto);
// The same after earlier conditions: " and " + the condition ("" for an empty text).
std::string FilterIntervalAnd(std::string_view ACampo, std::string_view ATexto);
// Long form: AKind 1 includes the codes, 2 excludes them; AJoined adds the leading " and ".
std::string FilterInterval(std::string_view ACampo, std::string_view ATexto, int AKind, bool AJoined, int AReservado = 0);
// The condition of a parameter's codes and ranges, by the same parser.
std::string FiltroInclusion(std::string_view ACampo, std::string_view ATexto, bool AJoined, int AKind);

// The client-filter text of a parameter's codes and ranges over a field (the rights grid's
// MontarFiltroFaixas): "1;3..5" over CODIGOMODULOINT gives
// "( (CODIGOMODULOINT = 1)  or ((CODIGOMODULOINT >= 3 and CODIGOMODULOINT <= 5) ))"; "" for an empty
// text. Every item must be an integer or a range of two ("a..b"); anything else raises EnParam at the
// parameter AAlias, so the text never enters the filter as it was typed.
std::string MontarFiltroFaixas(std::string_view AAlias, std::string_view ATexto, std::string_view ACampo);

// The company codes of a multiple selection ("1;3;5..7"), ranges expanded, in order, no repeats.
std::vector<int> GetLstCodigoEmpresa(std::string_view ATexto);

}  // namespace fw
