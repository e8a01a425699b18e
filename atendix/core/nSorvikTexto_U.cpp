/*
 * Converts text held as UTF-8 bytes: trimming, lower-casing, integer parsing, Windows-1252
 * conversion and the escaping that URLs, HTML, JavaScript and Base64 need. LowerCase and the
 * conversion to Windows-1252 read code points through one decoder, and one encoder writes UTF-8
 * back. Malformed bytes never stop a conversion; they are kept or replaced one at a time. The
 * functions share no changing state, so they can run on several threads at once.
 */
#include "atendix/core/nSorvikTexto_U.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace atendix {

namespace {

// Control characters count as blank too; the unsigned parameter keeps UTF-8 bytes from 0x80 up out
// of the test.
bool EhBranco(unsigned char c) { return c <= ' '; }

// Decodes one UTF-8 sequence at APos; an invalid one reads as U+FFFD and one byte.
char32_t LerUtf8(const std::string& s, size_t& APos) {
  auto b = static_cast<unsigned char>(s[APos]);
  // The leading bits give the number of following bytes: 0xC3 shifted right by 5 is 6, so one more
  // byte follows. A stray continuation byte gives -1.
  int n = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
  if (n < 0) {
    ++APos;
    return 0xFFFD;
  }
  char32_t cp = n == 0 ? b : n == 1 ? (b & 0x1F) : n == 2 ? (b & 0x0F) : (b & 0x07);
  // A sequence cut off by the end of the text consumes one byte, so that decoding resumes at the
  // very next one.
  if (APos + n >= s.size()) {
    ++APos;
    return 0xFFFD;
  }
  for (int i = 1; i <= n; ++i) {
    auto c = static_cast<unsigned char>(s[APos + i]);
    if ((c >> 6) != 2) {
      ++APos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  // Rejects forms longer than needed, such as C0 80 for zero, along with surrogates and values
  // above U+10FFFF.
  static const char32_t minimo[] = {0, 0x80, 0x800, 0x10000};
  if (cp < minimo[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++APos;
    return 0xFFFD;
  }
  APos += n + 1;
  return cp;
}

// Picks the shortest form for the value: U+00E3 gives C3 A3, its top two bits in the first byte
// and the low six in the second.
void GravarUtf8(std::string& AOut, char32_t cp) {
  if (cp < 0x80) {
    AOut += static_cast<char>(cp);
  } else if (cp < 0x800) {
    AOut += static_cast<char>(0xC0 | (cp >> 6));
    AOut += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    AOut += static_cast<char>(0xE0 | (cp >> 12));
    AOut += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    AOut += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    AOut += static_cast<char>(0xF0 | (cp >> 18));
    AOut += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    AOut += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    AOut += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The bytes 0x80..0x9F of Windows-1252; 0 where the code page leaves the byte undefined.
const char16_t kCp1252Alto[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

std::string Trim(const std::string& AText) {
  size_t i = 0, j = AText.size();
  while (i < j && EhBranco(static_cast<unsigned char>(AText[i]))) ++i;
  while (j > i && EhBranco(static_cast<unsigned char>(AText[j - 1]))) --j;
  return AText.substr(i, j - i);
}

std::string LowerCase(const std::string& AText) {
  std::string out;
  out.reserve(AText.size());
  for (size_t i = 0; i < AText.size();) {
    auto b = static_cast<unsigned char>(AText[i]);
    if (b < 0x80) {
      out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
      ++i;
      continue;
    }
    size_t ini = i;
    char32_t cp = LerUtf8(AText, i);
    // Copies the source bytes unchanged, so both malformed bytes and a genuine U+FFFD survive.
    if (cp == 0xFFFD) {
      out.append(AText, ini, i - ini);
      continue;
    }
    // Latin capitals from U+00C0 to U+00DE lie 0x20 below their small forms, except U+00D7, the
    // multiplication sign; letters beyond this range keep their case.
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) cp += 0x20;
    GravarUtf8(out, cp);
  }
  return out;
}

bool ComecaCom(const std::string& AText, const std::string& APrefixo) {
  return AText.compare(0, APrefixo.size(), APrefixo) == 0;
}

bool TryStrToInt(const std::string& AText, int& AValor) {
  size_t i = 0;
  while (i < AText.size() && EhBranco(static_cast<unsigned char>(AText[i]))) ++i;
  size_t ini = i;
  if (i < AText.size() && (AText[i] == '+' || AText[i] == '-')) ++i;
  if (i >= AText.size()) return false;
  // Digits must run to the end, so leading blanks pass but trailing ones fail.
  for (size_t k = i; k < AText.size(); ++k)
    if (AText[k] < '0' || AText[k] > '9') return false;
  errno = 0;
  long long v = std::strtoll(AText.c_str() + ini, nullptr, 10);
  // 2147483648 fits strtoll but not int and is refused, with AValor left untouched as on any
  // failure.
  if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  AValor = static_cast<int>(v);
  return true;
}

int StrToInt(const std::string& AText) {
  int v = 0;
  if (!TryStrToInt(AText, v)) throw EConvertError("'" + AText + "' não é um valor inteiro válido");
  return v;
}

std::string Utf8ParaWindows1252(const std::string& AText) {
  std::string out;
  out.reserve(AText.size());
  for (size_t i = 0; i < AText.size();) {
    char32_t cp = LerUtf8(AText, i);
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
      continue;
    }
    // A character without a place in the code page becomes a question mark; the euro sign, first
    // in the table, becomes 0x80.
    char c = '?';
    for (int k = 0; k < 32; ++k)
      if (kCp1252Alto[k] != 0 && kCp1252Alto[k] == cp) c = static_cast<char>(0x80 + k);
    out += c;
  }
  return out;
}

std::string Windows1252ParaUtf8(const std::string& AText) {
  std::string out;
  out.reserve(AText.size());
  for (unsigned char b : AText) {
    char32_t cp = b;
    // Undefined bytes such as 0x81 pass as the code point of the same number.
    if (b >= 0x80 && b <= 0x9F) cp = kCp1252Alto[b - 0x80] ? kCp1252Alto[b - 0x80] : b;
    GravarUtf8(out, cp);
  }
  return out;
}

std::string Base64Encode(const std::string& ABytes) {
  static const char* kAlfabeto = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((ABytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < ABytes.size(); i += 3) {
    uint32_t v = (uint8_t(ABytes[i]) << 16) | (uint8_t(ABytes[i + 1]) << 8) | uint8_t(ABytes[i + 2]);
    out += kAlfabeto[v >> 18];
    out += kAlfabeto[(v >> 12) & 63];
    out += kAlfabeto[(v >> 6) & 63];
    out += kAlfabeto[v & 63];
  }
  // One leftover byte gives two characters and two equals signs, M becoming TQ==; two give three
  // and one, Ma becoming TWE=.
  if (size_t resto = ABytes.size() - i; resto > 0) {
    uint32_t v = uint8_t(ABytes[i]) << 16;
    if (resto == 2) v |= uint8_t(ABytes[i + 1]) << 8;
    out += kAlfabeto[v >> 18];
    out += kAlfabeto[(v >> 12) & 63];
    out += resto == 2 ? kAlfabeto[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string PercentEncode(const std::string& AText) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // Works byte by byte, so U+00E3 in UTF-8 becomes %C3%A3.
  for (unsigned char c : AText) {
    bool livre = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '.' || c == '_' || c == '~';
    if (livre) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string EscaparHtml(const std::string& AText) {
  std::string out;
  for (char c : AText) {
    // Each source character is replaced once, so the ampersands of the new entities are not
    // escaped again.
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string LiteralJs(const std::string& AText) {
  // The result carries its own quotes, so callers must not add any.
  std::string out = "\"";
  for (size_t i = 0; i < AText.size(); ++i) {
    char c = AText[i];
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '<': out += "\\x3C"; break;  // keeps "</script>" out of inline scripts
      default:
        // U+2028 and U+2029 end a line inside a JavaScript literal as well.
        if (static_cast<unsigned char>(c) == 0xE2 && i + 2 < AText.size() &&
            static_cast<unsigned char>(AText[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(AText[i + 2]) == 0xA8 || static_cast<unsigned char>(AText[i + 2]) == 0xA9)) {
          out += static_cast<unsigned char>(AText[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
          i += 2;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

}  // namespace atendix
