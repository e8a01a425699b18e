#pragma once
// Small rules of the person registry, shared by its units.
#include <cstdint>
#include <string>
#include <string_view>

namespace halmere {

// A state or producer registration made only of blanks (empty included) or of zeros, once the
// mask's punctuation is set aside, is "ISENTO"; any other text stays as it is.
std::string RegraIsento(std::string_view AInscricao);
// Whether the digits of a registration amount to 0 ("", "ISENTO", "000.000").
bool DigitosZero(std::string_view AInscricao);
// The next person code of the generator GEN_PESSOA (made above the largest code on first use).
int64_t ProximoCodigoPessoa();

}  // namespace halmere
