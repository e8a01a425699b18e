#pragma once
// Edit masks: the subset of the framework's edit-mask language that the suite's masks use.
//   "<body>[;<literals>[;<blank>]]"
// Body: 0 digit, 9 optional digit, # optional digit or sign, L letter, l optional letter, A letter or
// digit, a optional letter or digit, C any character, c optional character, > the letters that follow in
// capitals, < in small letters, <> as typed, \ the next character as a literal, ! ignored; anything else
// is a literal. <literals> "0" stores the value without the literals, anything else (the default) with
// them; <blank> is the character shown in unfilled places ('_' by default).
// A text "fits" a mask either position by position (literals where the mask has them) or as its
// characters without the mask's literals.
#include <string>
#include <string_view>

namespace fw {

// The edit mask of a mask stored in the database (MASCINSCRESTAD, MASCINSCRMUNIC ...): the stored body with
// literals kept (AManterLiterais, the ";1" form) or dropped (";0"), and the blank as ' '. A mask that already
// has its sections keeps its blank. An empty mask stays empty.
std::string PrepararMascara(std::string_view AMascara, bool AManterLiterais = true);

// True when the text fits the mask and has at most ATamanho characters (0: no limit). An empty mask
// checks the size only; an empty or blank text fits any mask.
bool ValidarConteudoMascara(std::string_view AText, std::string_view AMascara, int ATamanho = 0);

// The text's characters (the mask's literals and blanks dropped) placed into the mask from the left.
// Fewer characters than places: the text ends after the last one placed (no trailing literals, no
// blanks). More characters than places: the extra ones follow unformatted, so the result no longer fits.
// A character that does not fit its place (a letter where a digit goes, "ISENTO"): the text comes back
// as it was. The result is cut to ALargura characters (0: no limit). An empty mask gives the text.
std::string FormatarConteudoMascara(std::string_view AText, std::string_view AMascara, int ALargura = 0);

// The text without the mask's literals; blank places become ' '.
std::string RemoveEditFormat(std::string_view AText, std::string_view AMascara);

// The text shown through the mask: every place filled, from the left, with the text's characters and then
// with ABlank; literals always shown; characters beyond the places dropped.
std::string MaskDoFormatText(std::string_view AMascara, std::string_view AText, std::string_view ABlank = "0");

}  // namespace fw
