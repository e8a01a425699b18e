#pragma once
// UTF-8 helpers: the suite's texts are UTF-8 and lengths count characters, not bytes.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// Code points of a text; a malformed byte counts as one character (U+FFFD).
std::u32string Utf8Decode(std::string_view AText);
std::string Utf8Encode(std::u32string_view AText);
void Utf8Append(std::string& AOut, char32_t ACodePoint);
// Number of characters.
size_t Utf8Length(std::string_view AText);
// The first ACount characters (all of them when the text is shorter).
std::string Utf8Left(std::string_view AText, size_t ACount);
// The last ACount characters.
std::string Utf8Right(std::string_view AText, size_t ACount);
bool Utf8IsValid(std::string_view AText);

}  // namespace fw
