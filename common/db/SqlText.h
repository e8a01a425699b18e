#pragma once
// Scanning of SQL text: named parameters, the framework's escapes, identifiers, top-level lists.
#include <string>
#include <string_view>
#include <vector>

#include "common/db/DbTypes.h"
#include "common/text/TextUtil.h"

namespace fw::db {

// A statement with its ":name" parameters replaced by the engine's markers.
struct TParsedSql {
  // "?" (Firebird) or "$n" (PostgreSQL), one marker per occurrence: a repeated name may take a
  // different type at each place.
  std::string Sql;
  std::vector<std::string> Names;      // unique names in order of first appearance, as written
  std::vector<int> Occurrences;        // for each marker in the text, its index in Names
};

// Names compare without regard to case; quotes, comments, "::" casts and dollar quotes are skipped.
TParsedSql ParseNamedParams(std::string_view ASql, TTipoCon AKind);

// {UCASE(x)}, {LIMIT(n)}, {LENGTH(x)}, {DAY(x)}, {LPAD(x,n,c)} in the engine's words.
std::string TranslateEscapes(std::string_view ASql, TTipoCon AKind);

// Splits "A, coalesce(count(B), 0), C" at the commas outside parentheses and quotes; items trimmed.
std::vector<std::string> SplitTopLevel(std::string_view AText, char ASep = ',');

// A plain SQL identifier: a letter or '_' then letters, digits, '_' or '$'.
bool IsIdentifier(std::string_view AName);
// An identifier optionally qualified by an alias: "T_T.CODIGOEMPRESA".
bool IsQualifiedIdentifier(std::string_view AName);

// The text utilities' own (common/text), under the names the layer has always used.
using fw::LowerAscii;
using fw::SameText;
using fw::Trim;
using fw::UpperAscii;

}  // namespace fw::db
