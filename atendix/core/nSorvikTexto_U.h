#pragma once
// Text helpers shared by every part of Atendix: trimming, case, splitting, encodings, escaping.

#include <stdexcept>
#include <string>
#include <vector>

namespace atendix {

// An error whose message is shown to the user as it stands.
class ESorvikErro : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A text that should have been a number.
class EConvertError : public ESorvikErro {
public:
  using ESorvikErro::ESorvikErro;
};

std::string Trim(const std::string& AText);
// ASCII letters and the accented letters of Latin-1, in UTF-8.
std::string LowerCase(const std::string& AText);
bool ComecaCom(const std::string& AText, const std::string& APrefixo);

// Whole text as a 32-bit integer (blanks before the sign allowed); false when it is not one.
bool TryStrToInt(const std::string& AText, int& AValor);
// As TryStrToInt, raising EConvertError with the user's message when it is not an integer.
int StrToInt(const std::string& AText);

// UTF-8 to Windows-1252; what the code page cannot hold becomes "?".
std::string Utf8ParaWindows1252(const std::string& AText);
// Windows-1252 to UTF-8.
std::string Windows1252ParaUtf8(const std::string& AText);

// RFC 4648 Base64, padded, without line breaks.
std::string Base64Encode(const std::string& ABytes);

// Percent-encodes every byte outside the unreserved set of RFC 3986.
std::string PercentEncode(const std::string& AText);

// For text placed inside an HTML element or a double-quoted attribute.
std::string EscaparHtml(const std::string& AText);

// A double-quoted JavaScript string literal holding AText.
std::string LiteralJs(const std::string& AText);

}  // namespace atendix
