/*
 * Holds the engine-independent half of the driver layer: mapping cursor columns to a caller's
 * slots, filling statement parameters, and choosing the engine to connect to. Its larger part
 * turns an engine failure into a message for the user. ThrowEngineError takes a filled
 * TEngineError, has EngineErrorMessage word it, and throws the exception class that matches the
 * kind. The wording relies on a light scan of the failed statement, which finds its verb and table
 * without a full SQL parser.
 */
#include "common/db/Driver.h"

#include <cctype>

#include "common/core/Exceptions.h"
#include "common/db/DriverPrivate.h"
#include "common/db/SqlText.h"

namespace fw::db {

int TDbCursor::ColumnIndex(std::string_view AName) const {
  for (size_t i = 0; i < FColumns.size(); ++i)
    if (SameText(FColumns[i].Name, AName)) return static_cast<int>(i);
  return -1;
}

// Entry i names the cursor column that feeds destination slot i, and a negative entry means no
// column. FInColumnOrder becomes true only for a complete identity map: with three columns, {0, 1,
// 2} qualifies, while {0, 2, 1} and {0, 1} do not.
void TDbCursor::MapInto(std::vector<int> AColumnOf) {
  FColumnOf = std::move(AColumnOf);
  FInColumnOrder = FColumnOf.size() == FColumns.size();
  for (size_t i = 0; FInColumnOrder && i < FColumnOf.size(); ++i) FInColumnOrder = FColumnOf[i] == static_cast<int>(i);
}

bool TDbCursor::NextInto(Variant* ADest) {
  if (!Next()) return false;
  // Values are moved out of the row, so FRow must not be read for these columns afterwards, and a
  // column should feed only one slot. Unmapped slots keep what they held. ADest needs room for
  // every entry of the map.
  for (size_t i = 0; i < FColumnOf.size(); ++i)
    if (FColumnOf[i] >= 0) ADest[i] = std::move(FRow[static_cast<size_t>(FColumnOf[i])]);
  return true;
}

int TDbStatement::ParamIndex(std::string_view AName) const {
  // The colon is optional, so ":NOME" and "NOME" find the same parameter. The position found in
  // FParsed.Names is also the index into FValues.
  if (!AName.empty() && AName[0] == ':') AName.remove_prefix(1);
  for (size_t i = 0; i < FParsed.Names.size(); ++i)
    if (SameText(FParsed.Names[i], AName)) return static_cast<int>(i);
  return -1;
}

void TDbStatement::Bind(size_t AIndex, const Variant& AValue) {
  if (AIndex >= FValues.size())
    throw EUsageError("Parâmetro " + std::to_string(AIndex + 1) + " não existe no comando (" +
                      std::to_string(FValues.size()) + " parâmetros)");
  FValues[AIndex] = AValue;
}

void TDbStatement::Bind(size_t AIndex, Variant&& AValue) {
  // The copying overload does the reporting, so the error text lives in one place.
  if (AIndex >= FValues.size()) return Bind(AIndex, static_cast<const Variant&>(AValue));
  FValues[AIndex] = std::move(AValue);
}

void TDbStatement::Bind(std::string_view AName, const Variant& AValue) {
  int i = ParamIndex(AName);
  if (i < 0) throw EUsageError("Parâmetro '" + std::string(AName) + "' não existe no comando");
  FValues[static_cast<size_t>(i)] = AValue;
}

// The counts are compared before anything is assigned, so a mismatch leaves the earlier values
// untouched.
void TDbStatement::BindAll(const std::vector<Variant>& AValues) {
  if (AValues.size() != FValues.size())
    throw EUsageError("O comando tem " + std::to_string(FValues.size()) + " parâmetros e recebeu " +
                      std::to_string(AValues.size()) + " valores");
  for (size_t i = 0; i < AValues.size(); ++i) FValues[i] = AValues[i];
}

void TDbStatement::ClearParams() {
  for (auto& v : FValues) v = Variant();
}

// A refusal text in FRecusa stops the statement before it is counted. SQLSTATE 25P02 is
// PostgreSQL's code for a transaction that has already failed.
void TDbConnection::Tick(const std::string& ASql) {
  if (!FRecusa.empty()) throw EDatabaseError(FRecusa, 0, "25P02", ASql);
  ++FStatementCount;
  if (FFailAt != 0 && FStatementCount == FFailAt) {
    // Cleared before the throw so the simulated failure happens once: with FFailAt at 3, the third
    // counted statement fails and the fourth goes on.
    FFailAt = 0;
    throw EDatabaseError("Falha simulada no comando " + std::to_string(FStatementCount), 0, "", ASql);
  }
}

void TDbConnection::Savepoint(std::string_view AName) { ExecuteDirect(Dialect().SavepointSql(AName)); }
void TDbConnection::ReleaseSavepoint(std::string_view AName) { ExecuteDirect(Dialect().ReleaseSavepointSql(AName)); }
void TDbConnection::RollbackToSavepoint(std::string_view AName) {
  ExecuteDirect(Dialect().RollbackToSavepointSql(AName));
}

namespace {

// The dot keeps SCHEMA.TABLE as one word, and the dollar sign does so for names such as
// RDB$INDICES. The cast is needed because isalnum is undefined for negative char values.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '.'; }

// The top-level words of a statement, upper-case, literals and comments skipped; a quoted name is
// one word.
std::vector<std::string> TopLevelWords(std::string_view ASql) {
  std::vector<std::string> words;
  int depth = 0;
  for (size_t i = 0; i < ASql.size();) {
    char c = ASql[i];
    if (c == '\'') {
      // A doubled quote is part of the literal and is skipped as a pair, so 'a''b' is passed over
      // whole. An unclosed literal swallows the rest of the text.
      size_t j = i + 1;
      while (j < ASql.size() && !(ASql[j] == '\'' && (j + 1 >= ASql.size() || ASql[j + 1] != '\''))) j += ASql[j] == '\'' ? 2 : 1;
      i = j + 1;
    } else if (c == '-' && i + 1 < ASql.size() && ASql[i + 1] == '-') {
      while (i < ASql.size() && ASql[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < ASql.size() && ASql[i + 1] == '*') {
      size_t j = ASql.find("*/", i + 2);
      i = j == std::string_view::npos ? ASql.size() : j + 2;
    } else if (c == '(' || c == ')') {
      depth += c == '(' ? 1 : -1;
      // A closed group leaves ")" as a marker: SELECT A FROM (SELECT B FROM C) X gives SELECT, A,
      // FROM, ), X. StatementTable then sees that FROM is followed by a subquery and not by a
      // table.
      if (depth == 0 && c == ')') words.push_back(")");
      ++i;
    } else if (c == '"') {
      size_t j = ASql.find('"', i + 1);
      if (j == std::string_view::npos) j = ASql.size();
      if (depth == 0) words.push_back(UpperAscii(ASql.substr(i + 1, j - i - 1)));
      i = j + 1;
    } else if (IsWordChar(c)) {
      size_t j = i;
      while (j < ASql.size() && IsWordChar(ASql[j])) ++j;
      if (depth == 0) words.push_back(UpperAscii(ASql.substr(i, j - i)));
      i = j;
    } else {
      ++i;
    }
  }
  return words;
}

std::string LastPart(const std::string& AName) {
  size_t dot = AName.rfind('.');
  return dot == std::string::npos ? AName : AName.substr(dot + 1);
}

std::string Verb(std::string_view ASql) {
  auto words = TopLevelWords(ASql);
  return words.empty() ? std::string() : words[0];
}

}  // namespace

// The first matching pattern wins, so INSERT INTO A SELECT X FROM B answers A. The answer is
// upper-case without its schema, and empty when no table is recognised.
std::string StatementTable(std::string_view ASql) {
  auto w = TopLevelWords(ASql);
  auto after = [&](size_t i) { return i < w.size() && w[i] != ")" ? LastPart(w[i]) : std::string(); };
  for (size_t i = 0; i < w.size(); ++i) {
    const std::string& t = w[i];
    if ((t == "INSERT" || t == "MERGE") && i + 1 < w.size() && w[i + 1] == "INTO") return after(i + 2);
    // Firebird's UPDATE OR INSERT INTO is passed over here, and the INSERT test finds its table
    // two words later.
    if (t == "UPDATE" && i + 1 < w.size() && w[i + 1] != "OR") return after(i + 1);
    if (t == "DELETE" && i + 1 < w.size() && w[i + 1] == "FROM") return after(i + 2);
    if (t == "FROM" && i > 0 && w[0] != "DELETE") return after(i + 1);
  }
  return {};
}

// Turns the key detail of an engine message into readable pairs: (cod, filial)=(5, 2) becomes COD
// = 5, FILIAL = 2. Text without ")=(" only loses its outer parentheses and identifier quotes, so
// ("COD" = 5) becomes COD = 5.
std::string KeyValues(std::string_view AText) {
  auto unquote = [](std::string_view A) {
    std::string r;
    bool literal = false;
    for (char c : A) {
      if (c == '\'') literal = !literal;
      if (c != '"' || literal) r += c;
    }
    return Trim(r);
  };
  size_t eq = AText.find(")=(");
  if (eq != std::string_view::npos) {
    size_t open = AText.rfind('(', eq);
    size_t close = AText.rfind(')');
    // Without a closing parenthesis after the values the key is incomplete, and an empty answer
    // makes the message omit it.
    if (open == std::string_view::npos || close <= eq + 2) return {};
    std::vector<std::string> cols = SplitTopLevel(AText.substr(open + 1, eq - open - 1));
    std::string valsText(AText.substr(eq + 3, close - eq - 3));
    std::vector<std::string> vals;
    for (size_t b = 0;;) {
      size_t e = valsText.find(", ", b);
      vals.push_back(valsText.substr(b, e == std::string::npos ? std::string::npos : e - b));
      if (e == std::string::npos) break;
      b = e + 2;
    }
    std::string r;
    // A value that itself contains a comma and a blank splits into too many pieces. The pairing is
    // then unknown, so the lists are shown side by side: (nome, uf)=(Silva, Ana, SP) gives NOME,
    // UF = Silva, Ana, SP.
    if (cols.size() != vals.size()) {
      for (auto& c : cols) r += (r.empty() ? "" : ", ") + UpperAscii(unquote(c));
      return r + " = " + valsText;
    }
    for (size_t i = 0; i < cols.size(); ++i) r += (i ? ", " : "") + UpperAscii(unquote(cols[i])) + " = " + vals[i];
    return r;
  }
  std::string t = Trim(AText);
  if (t.size() >= 2 && t.front() == '(' && t.back() == ')') t = t.substr(1, t.size() - 2);
  return unquote(t);
}

std::string EngineErrorMessage(const TEngineError& E) {
  std::string verb = Verb(E.Statement);
  std::string own = StatementTable(E.Statement);
  auto in = [](const std::string& ATable) { return ATable.empty() ? std::string() : " em " + ATable; };
  switch (E.Kind) {
    case TEngineError::Unique:
      if (!E.Key.empty()) return "Registro duplicado" + in(E.Table) + ": já existe um registro com " + E.Key + ".";
      return "Registro duplicado" + in(E.Table.empty() ? own : E.Table) +
             (E.Constraint.empty() ? "" : " (restrição " + E.Constraint + ")") + ".";
    case TEngineError::ForeignKey: {
      // The row is being removed or changed while others point to it, so its table comes from the
      // statement and E.Table is the one that refers to it. In the opposite case below, E.Table
      // holds the row that points to a missing one.
      if (E.StillReferred) {
        std::string action = verb == "DELETE" ? "excluído" : verb == "UPDATE" ? "alterado" : "excluído nem alterado";
        std::string which = "O registro" + (own.empty() ? std::string() : " de " + own) +
                            (E.Key.empty() ? std::string() : " com " + E.Key);
        return which + " não pode ser " + action + ": ainda é referido pela tabela " + E.Table + ".";
      }
      std::string which = "O registro" + (E.Table.empty() ? std::string() : " de " + E.Table);
      std::string target = E.ReferredTable.empty()
                               ? std::string("na tabela referida") +
                                     (E.Constraint.empty() ? "" : " pela restrição " + E.Constraint)
                               : "em " + E.ReferredTable;
      if (!E.Key.empty()) return which + " refere-se a " + E.Key + ", que não existe " + target + ".";
      return which + " refere-se a um registro que não existe " + target + ".";
    }
    case TEngineError::Deadlock:
      return "Conflito com outra transação" + in(own) +
             ": o registro está bloqueado ou foi alterado por outro usuário ao mesmo tempo (deadlock); "
             "a operação não foi gravada, tente novamente.";
    case TEngineError::Lost:
      return "A conexão com o banco de dados foi perdida" + (own.empty() ? std::string() : " durante um comando em " + own) +
             "; o que não estava confirmado foi desfeito.";
    case TEngineError::InUse:
      return "O banco de dados " + (E.Database.empty() ? std::string() : E.Database + " ") +
             "já está aberto por outro processo: o Firebird embarcado abre um arquivo em um processo por vez "
             "(feche o outro programa, ou use um servidor Firebird ou o PostgreSQL).";
    case TEngineError::Other: break;
  }
  return E.Text;
}

// Callers depend on the class thrown: the trigger journal reads EDeadlock from a no-wait lock as a
// row held elsewhere. The engine's own text travels along as the last argument, since the message
// replaces it for the known kinds.
void ThrowEngineError(const TEngineError& E) {
  std::string m = EngineErrorMessage(E);
  switch (E.Kind) {
    case TEngineError::Lost: throw EConnectionLost(m, E.GdsCode, E.SqlState, E.Statement, E.Text);
    case TEngineError::Unique: throw EUniqueViolation(m, E.GdsCode, E.SqlState, E.Statement, E.Text);
    case TEngineError::ForeignKey: throw EForeignKeyViolation(m, E.GdsCode, E.SqlState, E.Statement, E.Text);
    case TEngineError::Deadlock: throw EDeadlock(m, E.GdsCode, E.SqlState, E.Statement, E.Text);
    case TEngineError::InUse: throw EDatabaseInUse(m, E.GdsCode, E.SqlState, E.Statement, E.Text);
    case TEngineError::Other: break;
  }
  throw EDatabaseError(m, E.GdsCode, E.SqlState, E.Statement, E.Text);
}

std::unique_ptr<TDbConnection> Connect(const TConnectParams& AParams) {
  switch (AParams.Kind) {
    // The flags mean that no database is created and that forced writes are on;
    // CreateFirebirdDatabase passes true for the first.
    case tcFirebird: return ConnectFirebird(AParams, false, true);
    case tcPostgreSQL: return ConnectPostgres(AParams);
    case tcOracle: break;
  }
  throw EUsageError("O banco Oracle não é suportado nesta instalação");
}

std::unique_ptr<TDbConnection> CreateFirebirdDatabase(const std::string& APath, const std::string& AUser,
                                                      bool AForcedWrites) {
  // Fields other than the kind, path and user keep their defaults. The caller owns the returned
  // connection.
  TConnectParams p;
  p.Kind = tcFirebird;
  p.Database = APath;
  p.User = AUser;
  return ConnectFirebird(p, true, AForcedWrites);
}

}  // namespace fw::db
