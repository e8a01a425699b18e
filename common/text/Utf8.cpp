/*
 * Converts between UTF-8 bytes and code points, and counts and cuts texts by character. The
 * functions that read UTF-8 step through it with DecodeOne, so they agree on what one character
 * is, malformed bytes included. DecodeOne moves the position by at least one byte, which ends each
 * loop. Utf8Left and Utf8Right cut the original bytes, so malformed ones survive there, whereas
 * Utf8Decode turns them into U+FFFD.
 */
#include "common/text/Utf8.h"

namespace fw {

namespace {

// Decodes one code point at APos and advances it; malformed input gives U+FFFD and one byte.
char32_t DecodeOne(std::string_view AText, size_t& APos, bool* AValid = nullptr) {
  // APos must lie inside the text. After a failure only the first byte is passed, so the surrogate
  // ED A0 80 counts as three malformed characters.
  const auto b0 = static_cast<unsigned char>(AText[APos]);
  auto bad = [&]() {
    ++APos;
    if (AValid) *AValid = false;
    return char32_t(0xFFFD);
  };
  if (b0 < 0x80) {
    ++APos;
    return b0;
  }
  int extra;
  char32_t cp;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    return bad();
  }
  if (APos + extra >= AText.size()) return bad();
  for (int i = 1; i <= extra; ++i) {
    const auto b = static_cast<unsigned char>(AText[APos + i]);
    if ((b & 0xC0) != 0x80) return bad();
    cp = (cp << 6) | (b & 0x3F);
  }
  // Smallest value for each count of extra bytes; anything below it is an overlong form, as C0 80
  // for 0.
  static constexpr char32_t MinOf[] = {0, 0x80, 0x800, 0x10000};
  if (cp < MinOf[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return bad();
  APos += extra + 1;
  return cp;
}

}  // namespace

// U+00E7 takes the second branch: 0xE7 >> 6 is 3, giving C3, and the low six bits, 0x27, give A7.
void Utf8Append(std::string& AOut, char32_t ACodePoint) {
  const auto c = static_cast<uint32_t>(ACodePoint);
  if (c < 0x80) {
    AOut += static_cast<char>(c);
  } else if (c < 0x800) {
    AOut += static_cast<char>(0xC0 | (c >> 6));
    AOut += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    AOut += static_cast<char>(0xE0 | (c >> 12));
    AOut += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    AOut += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    AOut += static_cast<char>(0xF0 | (c >> 18));
    AOut += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    AOut += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    AOut += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::u32string Utf8Decode(std::string_view AText) {
  std::u32string out;
  out.reserve(AText.size());
  for (size_t pos = 0; pos < AText.size();) out += DecodeOne(AText, pos);
  return out;
}

std::string Utf8Encode(std::u32string_view AText) {
  std::string out;
  out.reserve(AText.size());
  for (char32_t c : AText) Utf8Append(out, c);
  return out;
}

size_t Utf8Length(std::string_view AText) {
  size_t n = 0;
  for (size_t pos = 0; pos < AText.size(); ++n) DecodeOne(AText, pos);
  return n;
}

std::string Utf8Left(std::string_view AText, size_t ACount) {
  size_t pos = 0;
  for (size_t n = 0; n < ACount && pos < AText.size(); ++n) DecodeOne(AText, pos);
  return std::string(AText.substr(0, pos));
}

std::string Utf8Right(std::string_view AText, size_t ACount) {
  const size_t len = Utf8Length(AText);
  // Returning here keeps len - ACount from wrapping below zero.
  if (ACount >= len) return std::string(AText);
  size_t pos = 0;
  for (size_t n = 0; n < len - ACount; ++n) DecodeOne(AText, pos);
  return std::string(AText.substr(pos));
}

bool Utf8IsValid(std::string_view AText) {
  // DecodeOne only ever clears the flag, so it must start true; the loop stops at the first
  // failure.
  bool valid = true;
  for (size_t pos = 0; pos < AText.size() && valid;) DecodeOne(AText, pos, &valid);
  return valid;
}

}  // namespace fw
