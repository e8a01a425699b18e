#pragma once
// Text routines of the framework. Texts are UTF-8; lengths and positions count characters.
// Case mapping follows pt-BR rules through ICU (accented letters included).
#include <string>
#include <string_view>
#include <vector>

namespace fw {

using TStrArray = std::vector<std::string>;
using TIntArray = std::vector<int>;

// Blanks and control characters (code <= 32) removed at the ends.
std::string Trim(std::string_view AText);
std::string TrimLeft(std::string_view AText);
std::string TrimRight(std::string_view AText);

// ASCII letters only, for names (tables, fields, classes, parameters, variables); accented letters
// stay as they are. The Ansi forms below map every letter.
std::string UpperAscii(std::string_view AText);
std::string LowerAscii(std::string_view AText);
// Equal without regard to ASCII case.
bool SameText(std::string_view A, std::string_view B);

// The digits 0-9 of a text, in order; ADefault when it has none.
std::string LimparStrToInteger(std::string_view AText, std::string_view ADefault = "0");
// The ASCII letters and digits of a text, accents dropped first ("Ação 2" -> "Acao2"); names of bases,
// files and keys are built from it.
std::string LimparStrToAlphaNumeric(std::string_view AText);
// Cleans a text:
//  AEspacos     trims and turns every run of blanks, tabs or line breaks into one blank;
//  AControles   drops control characters (line breaks and tabs among them; with AEspacos they become blanks first);
//  AAcentos     drops accents (LimparAcentuacao).
std::string LimparString(std::string_view AText, bool AEspacos, bool AControles = false, bool AAcentos = false);
// "Próximo" -> "Proximo", "ação" -> "acao": combining marks removed after canonical decomposition.
std::string LimparAcentuacao(std::string_view AText);

std::string AnsiUpperCase(std::string_view AText);
std::string AnsiLowerCase(std::string_view AText);
// Case-insensitive comparison by Unicode case folding; AnsiCompareText gives <0, 0, >0.
bool AnsiSameText(std::string_view A, std::string_view B);
int AnsiCompareText(std::string_view A, std::string_view B);

// First letter of every word in capitals, the rest of each word as it stands; the Portuguese
// connectives (de, da, do, das, dos, e, em, na, no, a, o, ao, com, por, para ...) go to small letters
// unless they open the text. A word starts at a letter or digit that follows anything but a
// letter, digit or apostrophe ("d'água" -> "D'água").
std::string CapitalizeCaption(std::string_view AText);

// The text padded with AFiller (one character) up to ALength characters, on the right or on the left.
// A text already as long or longer is returned whole, never cut.
std::string PreencherDireita(std::string_view AText, int ALength, std::string_view AFiller = " ");
std::string PreencherEsquerda(std::string_view AText, int ALength, std::string_view AFiller = " ");

// Splits at every ASeparator: blanks belong to the items; an empty text gives no item; two
// separators in a row give an empty item, a final separator an empty last item. An item that
// begins with a double quote is a quoted text ("" stands for "), ended by the closing quote;
// what follows the closing quote up to the next separator is dropped.
TStrArray StrToStrArray(std::string_view AText, std::string_view ASeparator = ";");
// True when some item equals AText exactly.
bool InStrArray(std::string_view AText, const TStrArray& AArray);
// The integers of a separated list; blank items are skipped; an item that is no integer raises EConvertError.
TIntArray StrToIntArray(std::string_view AText, std::string_view ASeparator = ";");
// The list with AItem appended after ASeparator (no separator when the list is empty);
// with AUnico, a list that already holds the item stays as it is.
std::string Add(std::string_view AList, std::string_view AItem, std::string_view ASeparator = ";",
                bool AUnico = false);

// Occurrences of the character (one UTF-8 character) in the text; AIgnorarCaixa compares without case.
int ContarQtdeChar(std::string_view ACaractere, std::string_view AText, bool AIgnorarCaixa = false);
// APrefixo + AText + ASufixo when AText holds more than blanks, else "".
std::string TemDados(std::string_view APrefixo, std::string_view AText, std::string_view ASufixo);

}  // namespace fw
