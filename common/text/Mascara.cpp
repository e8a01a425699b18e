/*
 * Interprets edit masks and uses them to check text, apply punctuation or remove it. ParseMask
 * turns the mask into a list of places, each a literal or a placeholder. The operations first try
 * to line the text up with the mask position by position through Aligned; if that fails, all but
 * RemoveEditFormat collect the bare characters with Loose and deal them out to the placeholders in
 * order. Text is handled as code points, so an accented letter stored as one code point fills one
 * place.
 */
#include "common/text/Mascara.h"

#include <unicode/uchar.h>

#include <vector>

#include "common/core/Exceptions.h"
#include "common/text/TextUtil.h"
#include "common/text/Utf8.h"

namespace fw {

namespace {

enum class TCase { AsTyped, Upper, Lower };

// The case is kept on each place because a case mark affects only the places that follow it.
struct TPlace {
  bool Literal = false;
  char32_t Ch = 0;  // the literal, or the placeholder letter
  TCase Case = TCase::AsTyped;
};

// The defaults hold when the mask has no sections: literals kept and '_' as the blank. Places
// counts only what occupies a position, while Body keeps case marks and escapes so that the mask
// can be written out again.
struct TMask {
  std::vector<TPlace> Places;
  bool KeepLiterals = true;
  char32_t Blank = '_';
  bool HasSections = false;
  std::string Body;  // as written, up to the first section separator
};

bool IsPlaceholder(char32_t c) {
  switch (c) {
    case '0': case '9': case '#': case 'L': case 'l': case 'A': case 'a': case 'C': case 'c':
      return true;
    default:
      return false;
  }
}

// The other placeholders, '9', '#' and the small letters, may be left blank.
bool IsRequired(char32_t APlaceholder) {
  return APlaceholder == '0' || APlaceholder == 'L' || APlaceholder == 'A' || APlaceholder == 'C';
}

TMask ParseMask(std::string_view AMascara) {
  TMask m;
  const std::u32string text = Utf8Decode(AMascara);
  size_t i = 0;
  TCase current = TCase::AsTyped;
  for (; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c == ';') break;
    // The escaped character is consumed here, so "\;" does not end the body and "\0" is a literal
    // zero. A backslash at the very end becomes a literal itself.
    if (c == '\\' && i + 1 < text.size()) {
      m.Places.push_back({true, text[++i], current});
    } else if (c == '<' && i + 1 < text.size() && text[i + 1] == '>') {
      // "<>" must be tested before a lone '<', which would otherwise switch to small letters.
      current = TCase::AsTyped;
      ++i;
    } else if (c == '>') {
      current = TCase::Upper;
    } else if (c == '<') {
      current = TCase::Lower;
    } else if (c == '!') {
      continue;
    } else {
      m.Places.push_back({!IsPlaceholder(c), c, current});
    }
  }
  m.Body = Utf8Encode(std::u32string_view(text).substr(0, i));
  if (i < text.size()) {
    m.HasSections = true;
    ++i;
    // An empty second section leaves the literals kept. In "00/00;0;_" the '0' turns them off and
    // the index stops at the next ';', after which the blank is read.
    if (i < text.size() && text[i] != ';') m.KeepLiterals = text[i++] != '0';
    if (i < text.size() && text[i] == ';' && i + 1 < text.size()) m.Blank = text[i + 1];
  }
  return m;
}

bool IsAsciiDigit(char32_t c) { return c >= '0' && c <= '9'; }

// The character as it goes into the place, or 0 when it does not fit.
char32_t Fit(const TPlace& APlace, char32_t c) {
  // Case is changed before the test, so the value returned is the one to write, not the one typed.
  if (APlace.Case == TCase::Upper) c = static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
  if (APlace.Case == TCase::Lower) c = static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
  const bool letter = u_isalpha(static_cast<UChar32>(c)) != 0;
  switch (APlace.Ch) {
    case '0': case '9':
      return IsAsciiDigit(c) ? c : 0;
    case '#':
      return (IsAsciiDigit(c) || c == '+' || c == '-') ? c : 0;
    case 'L': case 'l':
      return letter ? c : 0;
    case 'A': case 'a':
      return (letter || IsAsciiDigit(c)) ? c : 0;
    default:
      return c;
  }
}

bool IsLiteralOf(const TMask& AMask, char32_t c) {
  for (const TPlace& p : AMask.Places)
    if (p.Literal && p.Ch == c) return true;
  return false;
}

// The text position by position against the mask: the characters of the places (0 for a blank one),
// or false when the text does not line up with the literals.
bool Aligned(const TMask& AMask, const std::u32string& AText, std::u32string& AData) {
  // Lengths must match exactly, which also makes the indexing below valid. On false AData may be
  // partly filled, so callers replace or ignore it.
  if (AText.size() != AMask.Places.size()) return false;
  AData.clear();
  for (size_t i = 0; i < AText.size(); ++i) {
    const TPlace& p = AMask.Places[i];
    if (p.Literal) {
      if (AText[i] != p.Ch) return false;
      continue;
    }
    // A blank is stored as 0 instead of being skipped, so each entry still belongs to its own
    // placeholder.
    AData += (AText[i] == AMask.Blank || AText[i] == ' ') ? char32_t(0) : AText[i];
  }
  return true;
}

// The text's own characters: without the mask's literals, blanks and the blank character.
std::u32string Loose(const TMask& AMask, const std::u32string& AText) {
  // Positions are lost here: a character equal to any literal of the mask is dropped wherever it
  // stands.
  std::u32string data;
  for (char32_t c : AText)
    if (c != ' ' && c != AMask.Blank && !IsLiteralOf(AMask, c)) data += c;
  return data;
}

std::string Cut(std::string AText, int AWidth) {
  // A width of 0 or less means no limit.
  if (AWidth > 0 && Utf8Length(AText) > static_cast<size_t>(AWidth)) return Utf8Left(AText, AWidth);
  return AText;
}

}  // namespace

std::string PrepararMascara(std::string_view AMascara, bool AManterLiterais) {
  const std::string stored = Trim(AMascara);
  if (stored.empty()) return "";
  const TMask m = ParseMask(stored);
  std::string out = m.Body;
  // The mask's own literal flag is replaced by the argument, but its blank is kept: "00/00;0;_"
  // with true becomes "00/00;1;_". Without sections the blank is a space.
  out += AManterLiterais ? ";1;" : ";0;";
  if (m.HasSections)
    Utf8Append(out, m.Blank);
  else
    out += ' ';
  return out;
}

bool ValidarConteudoMascara(std::string_view AText, std::string_view AMascara, int ATamanho) {
  if (ATamanho > 0 && Utf8Length(AText) > static_cast<size_t>(ATamanho)) return false;
  const TMask m = ParseMask(AMascara);
  if (m.Places.empty()) return true;
  const std::u32string text = Utf8Decode(AText);
  std::u32string data;
  if (Aligned(m, text, data)) {
    bool allBlank = true;
    for (char32_t c : data) allBlank = allBlank && c == 0;
    // An untouched field, with literals and blanks only, is valid even when its places are
    // required.
    if (allBlank) return true;
    size_t k = 0;
    for (const TPlace& p : m.Places) {
      if (p.Literal) continue;
      const char32_t c = data[k++];
      // A blank fails only in a required place; a character fails when it does not suit its place.
      if (c == 0 ? IsRequired(p.Ch) : Fit(p, c) == 0) return false;
    }
    return true;
  }
  data = Loose(m, text);
  // Text without characters of its own passes only if it is blank; punctuation alone is refused.
  if (data.empty()) return Trim(AText).empty() || text.empty();
  size_t k = 0;
  for (const TPlace& p : m.Places) {
    if (p.Literal) continue;
    // A place takes the next character if it fits, with no going back. An optional place that does
    // not suit is skipped: with "l00", "12" passes over the 'l' and fills the two zeros.
    if (k < data.size() && Fit(p, data[k]) != 0) {
      ++k;
      continue;
    }
    if (IsRequired(p.Ch)) return false;
  }
  // Characters left without a place make the text invalid.
  return k == data.size();
}

std::string FormatarConteudoMascara(std::string_view AText, std::string_view AMascara, int ALargura) {
  const TMask m = ParseMask(AMascara);
  if (m.Places.empty()) return Cut(std::string(AText), ALargura);
  const std::u32string text = Utf8Decode(AText);
  std::u32string data;
  if (!Aligned(m, text, data)) data = Loose(m, text);
  // The last place holding a character: nothing after it is written.
  size_t last = 0, placed = 0;
  for (char32_t c : data) {
    ++placed;
    if (c != 0) last = placed;
  }
  std::u32string out;
  size_t k = 0;
  for (const TPlace& p : m.Places) {
    // Stops before literals that would trail the last character: "1203" under "00/00/0000" gives
    // "12/03", with no final slash. Text without characters gives an empty result.
    if (k >= last) break;
    if (p.Literal) {
      if (m.KeepLiterals) out += p.Ch;
      continue;
    }
    const char32_t c = data[k++];
    if (c == 0) {
      // A gap in a required place, or below a character that does not fit, abandons the formatting
      // and returns the original text, cut to the width.
      if (IsRequired(p.Ch)) return Cut(std::string(AText), ALargura);
      out += m.Blank;
      continue;
    }
    const char32_t fitted = Fit(p, c);
    if (fitted == 0) return Cut(std::string(AText), ALargura);
    out += fitted;
  }
  // Characters beyond the mask's places are appended rather than lost: "12345" under "00-0" gives
  // "12-345".
  for (; k < data.size(); ++k)
    if (data[k] != 0) out += data[k];
  return Cut(Utf8Encode(out), ALargura);
}

std::string RemoveEditFormat(std::string_view AText, std::string_view AMascara) {
  const TMask m = ParseMask(AMascara);
  if (m.Places.empty()) return std::string(AText);
  const std::u32string text = Utf8Decode(AText);
  std::u32string data;
  if (Aligned(m, text, data)) {
    // Blanks become spaces so that the characters after them keep their positions: "1_/03" under
    // "00/00" gives "1 03".
    for (char32_t& c : data)
      if (c == 0) c = ' ';
    return Utf8Encode(data);
  }
  std::u32string out;
  for (char32_t c : text)
    if (!IsLiteralOf(m, c)) out += c == m.Blank ? char32_t(' ') : c;
  return Utf8Encode(out);
}

std::string MaskDoFormatText(std::string_view AMascara, std::string_view AText, std::string_view ABlank) {
  const TMask m = ParseMask(AMascara);
  if (m.Places.empty()) return std::string(AText);
  const std::u32string blank = Utf8Decode(ABlank);
  if (blank.size() != 1) throw EUsageError("MaskDoFormatText: informe um único caractere em branco");
  const std::u32string text = Utf8Decode(AText);
  std::u32string data;
  if (!Aligned(m, text, data)) data = Loose(m, text);
  std::u32string out;
  size_t k = 0;
  for (const TPlace& p : m.Places) {
    if (p.Literal) {
      out += p.Ch;
      continue;
    }
    // Once the characters run out, the remaining places show the blank and the literals are still
    // written: "12" under "00/00/00" with "_" gives "12/__/__".
    const char32_t c = k < data.size() ? data[k] : 0;
    // Advances even when the character does not fit, so a misfit is shown as a blank and does not
    // shift the ones after it.
    ++k;
    const char32_t fitted = c == 0 ? 0 : Fit(p, c);
    out += fitted == 0 ? blank[0] : fitted;
  }
  return Utf8Encode(out);
}

}  // namespace fw
