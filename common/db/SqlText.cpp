/*
 * Scans SQL text character by character, without a grammar. Quoted text and comments are first
 * measured by one shared skipper and stepped over whole, so a colon, brace, parenthesis or
 * separator inside them means nothing to the parameter parser, the escape translator or the list
 * splitter. The identifier checks stand apart and look at names only. Nothing is kept between
 * calls, and the parsed results own their text rather than pointing into the input.
 */
#include "common/db/SqlText.h"

#include <cctype>

#include "common/core/Exceptions.h"

namespace fw::db {
namespace {

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }
bool IsHighByte(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// Length of the quoted, commented or dollar-quoted run starting at i, or 0 when none starts there.
size_t SkipLiteral(std::string_view s, size_t i, bool ADollarQuotes) {
  char c = s[i];
  // A doubled quote stays inside the run: 'it''s' is measured as 7 characters. A quote left open
  // takes the rest of the text.
  if (c == '\'' || c == '"') {
    size_t j = i + 1;
    while (j < s.size()) {
      if (s[j] == c) {
        if (j + 1 < s.size() && s[j + 1] == c) {
          j += 2;
          continue;
        }
        return j + 1 - i;
      }
      ++j;
    }
    return s.size() - i;
  }
  if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
    size_t j = s.find('\n', i);
    return (j == std::string_view::npos ? s.size() : j) - i;
  }
  if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
    size_t j = s.find("*/", i + 2);
    return (j == std::string_view::npos ? s.size() : j + 2) - i;
  }
  // A '$' right after a name character belongs to that name, as in a$b, so it opens no quote. The
  // tag holds both dollars and must come back unchanged: $f$ :x $f$ is one run of 10 characters,
  // and the :x in it is no parameter.
  if (ADollarQuotes && c == '$' && (i == 0 || !IsIdentChar(s[i - 1]))) {
    size_t j = i + 1;
    while (j < s.size() && (IsIdentChar(s[j]) && s[j] != '$')) ++j;
    if (j < s.size() && s[j] == '$') {
      std::string_view tag = s.substr(i, j + 1 - i);
      size_t end = s.find(tag, j + 1);
      return (end == std::string_view::npos ? s.size() : end + tag.size()) - i;
    }
  }
  return 0;
}

// Index of the ')' closing the '(' at AOpen, or npos.
size_t MatchParen(std::string_view s, size_t AOpen) {
  int depth = 0;
  for (size_t i = AOpen; i < s.size(); ++i) {
    if (size_t n = SkipLiteral(s, i, false)) {
      i += n - 1;
      continue;
    }
    if (s[i] == '(') ++depth;
    if (s[i] == ')' && --depth == 0) return i;
  }
  return std::string_view::npos;
}

}  // namespace

bool IsIdentifier(std::string_view AName) {
  if (AName.empty() || AName.size() > 63 || !IsIdentStart(AName[0])) return false;
  for (char c : AName)
    if (!IsIdentChar(c)) return false;
  return true;
}

bool IsQualifiedIdentifier(std::string_view AName) {
  size_t dot = AName.find('.');
  if (dot == std::string_view::npos) return IsIdentifier(AName);
  // Only the first dot splits, so A.B.C is refused for the dot left in its second half, and A. for
  // its empty one.
  return IsIdentifier(AName.substr(0, dot)) && IsIdentifier(AName.substr(dot + 1));
}

TParsedSql ParseNamedParams(std::string_view ASql, TTipoCon AKind) {
  TParsedSql r;
  r.Sql.reserve(ASql.size() + 8);
  const bool pg = AKind == tcPostgreSQL;
  for (size_t i = 0; i < ASql.size();) {
    if (size_t n = SkipLiteral(ASql, i, pg)) {
      r.Sql.append(ASql.substr(i, n));
      i += n;
      continue;
    }
    char c = ASql[i];
    // Both colons are taken at once; otherwise the second one in x::int would start a parameter
    // named int.
    if (c == ':' && i + 1 < ASql.size() && ASql[i + 1] == ':') {
      r.Sql.append("::");
      i += 2;
      continue;
    }
    // A colon straight after a letter, digit or non-ASCII byte is plain text, so arr[1:n] keeps
    // its colon.
    bool afterIdent = i > 0 && (IsIdentChar(ASql[i - 1]) || IsHighByte(ASql[i - 1]));
    if (c == ':' && !afterIdent && i + 1 < ASql.size() && IsIdentStart(ASql[i + 1])) {
      size_t j = i + 1;
      while (j < ASql.size() && IsIdentChar(ASql[j])) ++j;
      std::string_view name = ASql.substr(i + 1, j - i - 1);
      int index = -1;
      for (size_t k = 0; k < r.Names.size(); ++k)
        if (SameText(r.Names[k], name)) index = static_cast<int>(k);
      if (index < 0) {
        index = static_cast<int>(r.Names.size());
        r.Names.emplace_back(name);
      }
      r.Occurrences.push_back(index);
      // Markers are numbered by occurrence, not by name: A = :x OR B = :X gives $1 and $2, with
      // Names {x} and Occurrences {0, 0}.
      if (pg) {
        r.Sql += '$';
        r.Sql += std::to_string(r.Occurrences.size());
      } else {
        r.Sql += '?';
      }
      i = j;
      continue;
    }
    r.Sql += c;
    ++i;
  }
  return r;
}

std::vector<std::string> SplitTopLevel(std::string_view AText, char ASep) {
  std::vector<std::string> items;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < AText.size(); ++i) {
    if (size_t n = SkipLiteral(AText, i, false)) {
      i += n - 1;
      continue;
    }
    char c = AText[i];
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ASep && depth == 0) {
      items.push_back(Trim(AText.substr(start, i - start)));
      start = i + 1;
    }
  }
  // The text after the last separator is added even when empty, so the result has at least one
  // item: an empty text gives one empty item, and "A," gives A and an empty one.
  items.push_back(Trim(AText.substr(start)));
  return items;
}

std::string TranslateEscapes(std::string_view ASql, TTipoCon AKind) {
  if (ASql.find('{') == std::string_view::npos) return std::string(ASql);
  std::string out;
  out.reserve(ASql.size() + 16);
  for (size_t i = 0; i < ASql.size();) {
    if (size_t n = SkipLiteral(ASql, i, AKind == tcPostgreSQL)) {
      out.append(ASql.substr(i, n));
      i += n;
      continue;
    }
    if (ASql[i] != '{') {
      out += ASql[i++];
      continue;
    }
    size_t j = i + 1;
    while (j < ASql.size() && ASql[j] == ' ') ++j;
    size_t nameStart = j;
    while (j < ASql.size() && IsIdentChar(ASql[j])) ++j;
    std::string name = UpperAscii(ASql.substr(nameStart, j - nameStart));
    size_t close = (j < ASql.size() && ASql[j] == '(') ? MatchParen(ASql, j) : std::string_view::npos;
    size_t brace = close == std::string_view::npos ? close : ASql.find_first_not_of(' ', close + 1);
    // Text not shaped like {NAME(...)} is no escape: the brace is copied as it stands and scanning
    // goes on after it, without an error.
    if (brace == std::string_view::npos || ASql[brace] != '}') {
      out += ASql[i++];
      continue;
    }
    // Arguments are translated first, so escapes nest: {UCASE({LPAD(x,5,'0')})} becomes
    // UPPER(LPAD(CAST(x AS VARCHAR(100)), 5, '0')).
    std::string arg = TranslateEscapes(ASql.substr(j + 1, close - j - 1), AKind);
    if (name == "UCASE") {
      out += "UPPER(" + arg + ")";
    } else if (name == "LIMIT") {
      out += AKind == tcFirebird ? "ROWS " + arg : AKind == tcOracle ? "FETCH FIRST " + arg + " ROWS ONLY" : "LIMIT " + arg;
    } else if (name == "LENGTH") {
      out += (AKind == tcFirebird ? "CHAR_LENGTH(" : "LENGTH(") + arg + ")";
    } else if (name == "DAY") {
      out += "EXTRACT(DAY FROM " + arg + ")";
    } else if (name == "LPAD") {
      auto args = SplitTopLevel(arg);
      if (args.size() != 3) throw EUsageError("LPAD espera três argumentos: " + arg);
      out += "LPAD(CAST(" + args[0] + " AS VARCHAR(100)), " + args[1] + ", " + args[2] + ")";
    } else {
      throw EUsageError("Escape SQL desconhecido: {" + name + "(...)}");
    }
    i = brace + 1;
  }
  return out;
}

}  // namespace fw::db
