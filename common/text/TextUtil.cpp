/*
 * Trims, cleans, compares, pads, splits and joins UTF-8 texts. Work on ASCII characters alone runs
 * byte by byte, since no byte of a multi-byte character falls below 0x80; work on whole characters
 * goes through Utf8Decode and Utf8Length, or through ICU's UTF-16 by way of ToUnicode and ToUtf8.
 * StrToStrArray is the one list reader: StrToIntArray and the duplicate check of Add build on it,
 * so its quoting rules and its refusal of an empty separator hold for them as well.
 */
#include "common/text/TextUtil.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>

#include "common/core/Exceptions.h"
#include "common/text/Formatacao.h"
#include "common/text/Utf8.h"

namespace fw {

namespace {

const icu::Locale& PtBr() {
  static const icu::Locale locale("pt", "BR");
  return locale;
}

icu::UnicodeString ToUnicode(std::string_view AText) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(AText.data(), static_cast<int32_t>(AText.size())));
}

std::string ToUtf8(const icu::UnicodeString& AText) {
  std::string out;
  AText.toUTF8String(out);
  return out;
}

bool IsAscii(std::string_view AText) {
  return std::all_of(AText.begin(), AText.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The cast matters where char is signed: the bytes of an accented letter would be negative, pass
// as <= ' ' and be trimmed away.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

char32_t FirstChar(std::string_view AText) {
  const std::u32string cps = Utf8Decode(AText);
  if (cps.size() != 1) throw EUsageError("Informe exatamente um caractere de preenchimento ou contagem");
  return cps[0];
}

// The filler is checked first, so a bad one raises even when no padding is needed. Length is
// measured in characters: "ação" has 4 in 6 bytes, so padding it to 6 adds two fillers, where a
// byte count would add none.
std::string Pad(std::string_view AText, int ALength, std::string_view AFiller, bool ARight) {
  const char32_t filler = FirstChar(AFiller);
  const size_t len = Utf8Length(AText);
  // ALength <= 0 must be tested before the cast, which would turn a negative length into a huge
  // size_t.
  if (ALength <= 0 || len >= static_cast<size_t>(ALength)) return std::string(AText);
  std::string pad;
  for (size_t i = len; i < static_cast<size_t>(ALength); ++i) Utf8Append(pad, filler);
  return ARight ? std::string(AText) + pad : pad + std::string(AText);
}

}  // namespace

std::string Trim(std::string_view AText) { return TrimRight(TrimLeft(AText)); }

std::string TrimLeft(std::string_view AText) {
  size_t b = 0;
  while (b < AText.size() && IsBlank(AText[b])) ++b;
  return std::string(AText.substr(b));
}

std::string TrimRight(std::string_view AText) {
  size_t e = AText.size();
  while (e > 0 && IsBlank(AText[e - 1])) --e;
  return std::string(AText.substr(0, e));
}

std::string UpperAscii(std::string_view AText) {
  std::string r(AText);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

std::string LowerAscii(std::string_view AText) {
  std::string r(AText);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

bool SameText(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    char a = A[i], b = B[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    if (a != b) return false;
  }
  return true;
}

std::string LimparStrToInteger(std::string_view AText, std::string_view ADefault) {
  std::string out;
  for (char c : AText)
    if (c >= '0' && c <= '9') out += c;
  return out.empty() ? std::string(ADefault) : out;
}

// Accents go first so that "ã" leaves its "a"; filtered directly, both of its bytes would be lost.
// A letter with no decomposition, such as "ø", is dropped.
std::string LimparStrToAlphaNumeric(std::string_view AText) {
  std::string out;
  for (char c : LimparAcentuacao(AText))
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) out += c;
  return out;
}

std::string LimparString(std::string_view AText, bool AEspacos, bool AControles, bool AAcentos) {
  std::string s(AText);
  if (AEspacos) {
    std::string out;
    // A run of blanks is only noted here and written when the next other character arrives, so a
    // run at the end is never written; one at the start is not noted, as out is still empty.
    bool pendingBlank = false;
    for (char c : s) {
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f') {
        pendingBlank = !out.empty();
        continue;
      }
      if (pendingBlank) out += ' ';
      pendingBlank = false;
      out += c;
    }
    s = std::move(out);
  }
  if (AControles) {
    std::string out;
    for (char c : s)
      if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
    s = std::move(out);
  }
  if (AAcentos) s = LimparAcentuacao(s);
  return s;
}

std::string LimparAcentuacao(std::string_view AText) {
  if (IsAscii(AText)) return std::string(AText);
  UErrorCode status = U_ZERO_ERROR;
  // Both instances belong to ICU and must not be deleted. ICU calls return at once when status
  // already holds a failure, so one check after the pair covers both.
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) throw Exception("Falha ao carregar as tabelas Unicode (ICU)");
  // Decomposition splits "ç" into "c" and a cedilla mark, which the loop then leaves out.
  const icu::UnicodeString decomposed = nfd->normalize(ToUnicode(AText), status);
  icu::UnicodeString kept;
  for (int32_t i = 0; i < decomposed.length();) {
    const UChar32 c = decomposed.char32At(i);
    if (u_charType(c) != U_NON_SPACING_MARK) kept.append(c);
    i += U16_LENGTH(c);
  }
  // Recomposing joins again what decomposition split without being an accent, such as Hangul
  // syllables.
  const icu::UnicodeString composed = nfc->normalize(kept, status);
  if (U_FAILURE(status)) throw Exception("Falha ao remover a acentuação do texto");
  return ToUtf8(composed);
}

std::string AnsiUpperCase(std::string_view AText) { return ToUtf8(ToUnicode(AText).toUpper(PtBr())); }

std::string AnsiLowerCase(std::string_view AText) { return ToUtf8(ToUnicode(AText).toLower(PtBr())); }

// The ASCII branch folds to small letters as ICU's folding does, so both branches place "_" (95)
// before "a" (97); folding to capitals would place it after "Z" (90).
int AnsiCompareText(std::string_view A, std::string_view B) {
  if (IsAscii(A) && IsAscii(B)) {
    const size_t n = std::min(A.size(), B.size());
    for (size_t i = 0; i < n; ++i) {
      unsigned char a = static_cast<unsigned char>(A[i]), b = static_cast<unsigned char>(B[i]);
      if (a >= 'A' && a <= 'Z') a += 32;
      if (b >= 'A' && b <= 'Z') b += 32;
      if (a != b) return a < b ? -1 : 1;
    }
    return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
  }
  // Accented letters are ordered by code, not alphabetically: "é" comes after "z".
  const int8_t r = ToUnicode(A).caseCompare(ToUnicode(B), U_FOLD_CASE_DEFAULT);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool AnsiSameText(std::string_view A, std::string_view B) {
  // The size shortcut holds for ASCII only: with other letters, folding can equate texts of
  // different byte lengths, as the Kelvin sign (3 bytes) and "k".
  if (A.size() != B.size() && IsAscii(A) && IsAscii(B)) return false;
  return AnsiCompareText(A, B) == 0;
}

// Copies everything that is not part of a word and handles each word whole: "CASA DA SOGRA" gives
// "CASA da SOGRA", while "da casa" gives "Da Casa" because its connective comes first.
std::string CapitalizeCaption(std::string_view AText) {
  static constexpr std::array<std::string_view, 23> Connectives = {
      "a",  "à",  "ao", "aos", "as", "às",  "com", "da", "das",  "de",  "do", "dos",
      "e",  "em", "na", "nas", "no", "nos", "o",   "os", "para", "por", "ou"};
  const icu::UnicodeString text = ToUnicode(AText);
  icu::UnicodeString out;
  bool firstWord = true;
  int32_t i = 0;
  auto isWordChar = [](UChar32 c) { return u_isalnum(c) != 0; };
  while (i < text.length()) {
    UChar32 c = text.char32At(i);
    if (!isWordChar(c)) {
      out.append(c);
      i += U16_LENGTH(c);
      continue;
    }
    int32_t end = i;
    while (end < text.length()) {
      const UChar32 d = text.char32At(end);
      // An apostrophe belongs to the word only with a letter or digit right after it, so a closing
      // quote ends the word.
      if (!isWordChar(d) && !(d == '\'' && end + 1 < text.length() && isWordChar(text.char32At(end + 1)))) break;
      end += U16_LENGTH(d);
    }
    icu::UnicodeString word = text.tempSubStringBetween(i, end);
    icu::UnicodeString lower = word;
    lower.toLower(PtBr());
    const std::string lowerUtf8 = ToUtf8(lower);
    const bool connective =
        std::find(Connectives.begin(), Connectives.end(), std::string_view(lowerUtf8)) != Connectives.end();
    if (connective && !firstWord) {
      out.append(lower);
    } else {
      const UChar32 head = word.char32At(0);
      out.append(u_totitle(head));
      out.append(word.tempSubString(U16_LENGTH(head)));
    }
    firstWord = false;
    i = end;
  }
  return ToUtf8(out);
}

std::string PreencherDireita(std::string_view AText, int ALength, std::string_view AFiller) {
  return Pad(AText, ALength, AFiller, true);
}

std::string PreencherEsquerda(std::string_view AText, int ALength, std::string_view AFiller) {
  return Pad(AText, ALength, AFiller, false);
}

// pos stands at the start of an item at the top of each pass, and at a separator or the end once
// the item is read. The text "a;b"x;c, quotes included, gives a;b and c; the text a; gives a and
// an empty item. A quote that is never closed takes the rest of the text.
TStrArray StrToStrArray(std::string_view AText, std::string_view ASeparator) {
  if (ASeparator.empty()) throw EUsageError("StrToStrArray: separador vazio");
  TStrArray items;
  if (AText.empty()) return items;
  size_t pos = 0;
  while (true) {
    std::string item;
    if (pos < AText.size() && AText[pos] == '"') {
      ++pos;
      while (pos < AText.size()) {
        if (AText[pos] == '"') {
          if (pos + 1 < AText.size() && AText[pos + 1] == '"') {
            item += '"';
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        item += AText[pos++];
      }
      const size_t next = AText.find(ASeparator, pos);
      pos = next == std::string_view::npos ? AText.size() : next;
    } else {
      const size_t next = AText.find(ASeparator, pos);
      const size_t end = next == std::string_view::npos ? AText.size() : next;
      item.assign(AText.substr(pos, end - pos));
      pos = end;
    }
    items.push_back(std::move(item));
    if (pos >= AText.size()) break;
    pos += ASeparator.size();  // at a separator: an item follows, empty when the text ends here
    if (pos == AText.size()) {
      items.emplace_back();
      break;
    }
  }
  return items;
}

bool InStrArray(std::string_view AText, const TStrArray& AArray) {
  return std::find(AArray.begin(), AArray.end(), AText) != AArray.end();
}

TIntArray StrToIntArray(std::string_view AText, std::string_view ASeparator) {
  TIntArray out;
  for (const std::string& item : StrToStrArray(AText, ASeparator)) {
    if (Trim(item).empty()) continue;
    out.push_back(StrToInt(item));
  }
  return out;
}

// The duplicate check compares whole items exactly, case and blanks included: adding "b" to "ab;c"
// gives "ab;c;b".
std::string Add(std::string_view AList, std::string_view AItem, std::string_view ASeparator, bool AUnico) {
  if (AList.empty()) return std::string(AItem);
  if (AUnico && InStrArray(AItem, StrToStrArray(AList, ASeparator))) return std::string(AList);
  std::string out(AList);
  out += ASeparator;
  out += AItem;
  return out;
}

int ContarQtdeChar(std::string_view ACaractere, std::string_view AText, bool AIgnorarCaixa) {
  const char32_t wanted = FirstChar(ACaractere);
  const std::u32string text = Utf8Decode(AText);
  if (!AIgnorarCaixa) return static_cast<int>(std::count(text.begin(), text.end(), wanted));
  // u_foldCase maps one code point to one, so the count stays per character; "ã" matches "Ã" but
  // not "a".
  const UChar32 folded = u_foldCase(static_cast<UChar32>(wanted), U_FOLD_CASE_DEFAULT);
  return static_cast<int>(std::count_if(text.begin(), text.end(), [&](char32_t c) {
    return u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT) == folded;
  }));
}

std::string TemDados(std::string_view APrefixo, std::string_view AText, std::string_view ASufixo) {
  // Trimming is for the test alone; the text goes in with its blanks: "(", " 12 " and ")" give "(
  // 12 )".
  if (Trim(AText).empty()) return "";
  std::string out(APrefixo);
  out += AText;
  out += ASufixo;
  return out;
}

}  // namespace fw
