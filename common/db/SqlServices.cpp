/*
 * Helper functions that build SQL text, run it on a connection and return plain values, datasets
 * or row counts. Many come in pairs: one takes the connection, the other forwards to it with
 * nDMConexao(). Lookups assemble a SELECT from table, field and condition texts and read its first
 * row through FirstRow or FirstValue. Values enter a statement either as bound parameters or as
 * literals rendered by ValorParaSQL. Conditions are inserted as SQL text, so callers must render
 * the values inside them first. The rest collects statements for one transaction, switches
 * triggers off and on, and checks names against the catalog.
 */
#include "common/db/SqlServices.h"

#include <cmath>
#include <cstdio>

#include "common/core/Exceptions.h"
#include "common/db/ConsultasArmazenadas.h"
#include "common/db/DiarioTriggers.h"
#include "common/db/SqlText.h"

namespace fw {
namespace {

// A blank condition yields no clause at all, so the statement then covers the whole table.
std::string Where(std::string_view ACondicao) {
  std::string c = db::Trim(ACondicao);
  return c.empty() ? std::string() : " WHERE " + c;
}

// The parentheses keep an OR in the caller's condition from escaping the added test: "A = 1 OR B =
// 2" becomes "(A = 1 OR B = 2) AND ...".
std::string Joined(std::string_view ACondicao, const std::string& AMore) {
  std::string c = db::Trim(ACondicao);
  return c.empty() ? AMore : "(" + c + ") AND " + AMore;
}

std::string And(std::string_view ACondicao, const std::string& AMore) { return " WHERE " + Joined(ACondicao, AMore); }

// The first row of a query, or nothing.
bool FirstRow(TnDMConexao& AConexao, const std::string& ASql, const VariantArray& AValues, VariantArray& ARow) {
  auto st = AConexao.Prepare(ASql);
  st->BindAll(AValues);
  auto cursor = st->Open();
  if (!cursor->Next()) {
    // With no row, ARow still gets one Null per column, so callers can index it; the return value
    // tells this apart from a row of nulls.
    ARow.assign(cursor->Columns().size(), Variant());
    return false;
  }
  ARow = cursor->Row();
  return true;
}

// No row and a NULL in the first column both come back as Null. The aggregate queries below rely
// on this, since MAX or MIN over nothing is NULL.
Variant FirstValue(TnDMConexao& AConexao, const std::string& ASql, const VariantArray& AValues = {}) {
  VariantArray row;
  FirstRow(AConexao, ASql, AValues, row);
  return row.empty() ? Variant() : row[0];
}

std::string Quoted(std::string_view AText) {
  std::string r = "'";
  for (char c : AText) {
    // A quote inside the text is doubled, which is how SQL escapes it: D'Ouro becomes 'D''Ouro'.
    if (c == '\'') r += '\'';
    r += c;
  }
  return r + "'";
}

// Fractions are cut to milliseconds, not rounded: 45600 microseconds print as ".045", and anything
// below 1000 prints no fraction.
std::string TimestampText(const TDateTime& AValue) {
  int h, n, s, us;
  AValue.DecodeTime(h, n, s, us);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s %02d:%02d:%02d", AValue.IsoDate().c_str(), h, n, s);
  std::string r = buf;
  if (us / 1000 != 0) {
    std::snprintf(buf, sizeof buf, ".%03d", us / 1000);
    r += buf;
  }
  return r;
}

std::string Literal(const Variant& AValor) {
  switch (AValor.Kind()) {
    case TVarKind::Null: return "NULL";
    case TVarKind::Boolean: return AValor.AsBoolean() ? "TRUE" : "FALSE";
    case TVarKind::Integer: return std::to_string(AValor.AsInt64());
    case TVarKind::Decimal: return AValor.AsDecimal().ToString();
    case TVarKind::Double: {
      double d = AValor.AsDouble();
      // NaN and infinity would print as words that are not SQL numbers.
      if (!std::isfinite(d)) throw EConvertError("Valor numérico inválido para o comando SQL");
      char buf[64];
      // Fifteen significant digits keep 0.1 as "0.1" instead of exposing its binary tail.
      std::snprintf(buf, sizeof buf, "%.15g", d);
      return buf;
    }
    case TVarKind::Text: return Quoted(AValor.BlobBytes());
    case TVarKind::Date: return "DATE '" + AValor.AsDateTime().IsoDate() + "'";
    case TVarKind::DateTime: return "TIMESTAMP '" + TimestampText(AValor.AsDateTime()) + "'";
    case TVarKind::Blob: break;
  }
  throw EUsageError("Valor binário não pode ir no texto do comando: use um parâmetro");
}

// A date typed as users type it ("31/01/2024") or ISO; a text that is no date is refused, never
// rendered as a text where a date is meant.
TDateTime DataDoValor(const Variant& AValor) {
  // Only texts need parsing; other kinds go through the Variant's own conversion.
  if (AValor.Kind() != TVarKind::Text) return AValor.AsDateTime();
  TDateTime d;
  if (!TryParseDateText(AValor.BlobBytes(), d)) throw EConvertError("'" + AValor.BlobBytes() + "' não é uma data válida");
  return d;
}

// Builds "FIELD op literal", or "op literal" when AComNome is false. The field name is checked in
// both cases, but the operator goes into the text as given.
std::string FieldForm(std::string_view ANomeCampo, const Variant& AValor, std::string_view AOperador, bool AComNome) {
  if (!db::IsQualifiedIdentifier(ANomeCampo)) throw EUsageError("Nome de campo inválido: " + std::string(ANomeCampo));
  std::string op = db::Trim(AOperador);
  std::string prefix = AComNome ? std::string(ANomeCampo) + " " : std::string();
  // In SQL, "= NULL" is not true for any row, so equality and inequality with Null turn into IS
  // NULL and IS NOT NULL. Other operators keep their form and get the literal NULL.
  if (AValor.IsNull() && (op == "=" || op == "<>")) return prefix + (op == "=" ? "IS NULL" : "IS NOT NULL");
  return prefix + op + " " + ValorParaSQL(AValor);
}

}  // namespace

// --- queries and statements ---------------------------------------------------------------

std::unique_ptr<TnSQLDataSet> ExecutarSQL(TnDMConexao& AConexao, std::string_view ASql, const VariantArray& AValues) {
  // Parameters have to be set before Open, which runs the query. The caller owns the returned
  // dataset.
  auto ds = std::make_unique<TnSQLDataSet>(AConexao, TextoSQL(ASql));
  ds->SetParams(AValues);
  ds->Open();
  return ds;
}

std::unique_ptr<TnSQLDataSet> ExecutarSQL(std::string_view ASql, const VariantArray& AValues) {
  return ExecutarSQL(nDMConexao(), ASql, AValues);
}

// Leaves the caller's pointer null, so a second call does nothing.
void DestruirSQL(std::unique_ptr<TnSQLDataSet>& ADataSet) { ADataSet.reset(); }

void RefreshSQL(TnSQLDataSet& ADataSet, const VariantArray& AValues, bool AReabrir) {
  ADataSet.SetParams(AValues);
  // A closed dataset stays closed unless AReabrir is true; the new parameters then wait for a
  // later Open.
  if (AReabrir || ADataSet.Active()) ADataSet.Open();
}

int64_t ExecutarSQLDireto(TnDMConexao& AConexao, std::string_view ASql, const VariantArray& AValues) {
  // Without values the text is run directly, with no prepare or bind step; a statement that has
  // parameters must therefore come with their values.
  if (AValues.empty()) return AConexao.ExecuteDirect(ASql);
  auto st = AConexao.Prepare(ASql);
  st->BindAll(AValues);
  return st->Execute();
}

int64_t ExecutarSQLDireto(std::string_view ASql, const VariantArray& AValues) {
  return ExecutarSQLDireto(nDMConexao(), ASql, AValues);
}

// Binds before opening, and keeps the statement as a member beside the cursor opened from it.
// Streaming mode is requested here, unlike in FirstRow, which opens with the default mode.
TnSQLCursor::TnSQLCursor(TnDMConexao& AConexao, std::string_view ASql, const VariantArray& AValues)
    : FStatement(AConexao.Prepare(ASql)) {
  FStatement->BindAll(AValues);
  FCursor = FStatement->Open(db::TFetchMode::Streaming);
}

const Variant& TnSQLCursor::FieldByName(std::string_view AName) const {
  int i = FCursor->ColumnIndex(AName);
  // An unknown name throws instead of passing for a Null value.
  if (i < 0) throw EUsageError("Campo '" + std::string(AName) + "' não encontrado");
  return FCursor->Value(static_cast<size_t>(i));
}

// --- lookups ------------------------------------------------------------------------------

TValorCampo::TValorCampo(VariantArray AItems) : Variant(AItems.empty() ? Variant() : AItems[0]), FItems(std::move(AItems)) {}

TValorCampo PegarValorCampo(TnDMConexao& AConexao, std::string_view ATabela, std::string_view ACampos,
                            std::string_view ACondicao) {
  // There is no ORDER BY, so when several rows match, which one is returned is up to the engine.
  std::string sql = "SELECT " + std::string(ACampos) + " FROM " + std::string(ATabela) + Where(ACondicao) + " " +
                    AConexao.Dialeto().LimitClause(1);
  VariantArray row;
  FirstRow(AConexao, sql, {}, row);
  // The result reads as a Variant holding the first field and also keeps the full list. When no
  // row matches, its values are Null.
  return TValorCampo(std::move(row));
}

TValorCampo PegarValorCampo(std::string_view ATabela, std::string_view ACampos, std::string_view ACondicao) {
  return PegarValorCampo(nDMConexao(), ATabela, ACampos, ACondicao);
}

bool PegarTemRegistro(TnDMConexao& AConexao, std::string_view ATabela, std::string_view ACampo,
                      std::string_view ACondicao) {
  // A blank field becomes the constant 1. A NULL in the chosen field does not matter, because
  // FirstRow reports the row and not its value.
  std::string field = db::Trim(ACampo).empty() ? "1" : std::string(ACampo);
  std::string sql = "SELECT " + field + " FROM " + std::string(ATabela) + Where(ACondicao) + " " +
                    AConexao.Dialeto().LimitClause(1);
  VariantArray row;
  return FirstRow(AConexao, sql, {}, row);
}

bool PegarTemRegistro(std::string_view ATabela, std::string_view ACampo, std::string_view ACondicao) {
  return PegarTemRegistro(nDMConexao(), ATabela, ACampo, ACondicao);
}

// The field argument is ignored: COUNT(*) counts rows, including those where that field is NULL.
int64_t PegarQtdRegistro(TnDMConexao& AConexao, std::string_view ATabela, std::string_view, std::string_view ACondicao) {
  return FirstValue(AConexao, "SELECT COUNT(*) FROM " + std::string(ATabela) + Where(ACondicao)).AsInt64();
}

int64_t PegarQtdRegistro(std::string_view ATabela, std::string_view ACampo, std::string_view ACondicao) {
  return PegarQtdRegistro(nDMConexao(), ATabela, ACampo, ACondicao);
}

// Returns Null when no row matches, unlike the next-code functions, which then fall back to a
// number.
Variant PegarPrimeiroCodigo(TnDMConexao& AConexao, std::string_view ATabela, std::string_view ACampo,
                            std::string_view ACondicao) {
  return FirstValue(AConexao, "SELECT MIN(" + std::string(ACampo) + ") FROM " + std::string(ATabela) + Where(ACondicao));
}

Variant PegarPrimeiroCodigo(std::string_view ATabela, std::string_view ACampo, std::string_view ACondicao) {
  return PegarPrimeiroCodigo(nDMConexao(), ATabela, ACampo, ACondicao);
}

// Takes the highest code within the bounds plus one. With bounds 100 to 199 and codes 100, 101 and
// 500 the answer is 102, as 500 lies outside. Gaps are not filled; PegarCodigoVago does that. When
// 199 is taken the answer is 200, so a caller with an upper bound must check for a result above
// it.
int64_t PegarProximoCodigo(TnDMConexao& AConexao, std::string_view ATabela, std::string_view ACampo,
                           std::string_view ACondicao, int64_t ASuperior, int64_t AInferior) {
  std::string f(ACampo);
  std::string bounds = f + " >= " + std::to_string(AInferior);
  // Zero stands for no upper bound.
  if (ASuperior != 0) bounds += " AND " + f + " <= " + std::to_string(ASuperior);
  Variant max = FirstValue(AConexao, "SELECT MAX(" + f + ") FROM " + std::string(ATabela) + And(ACondicao, bounds));
  return max.IsNull() ? AInferior : max.AsInt64() + 1;
}

int64_t PegarProximoCodigo(std::string_view ATabela, std::string_view ACampo, std::string_view ACondicao,
                           int64_t ASuperior, int64_t AInferior) {
  return PegarProximoCodigo(nDMConexao(), ATabela, ACampo, ACondicao, ASuperior, AInferior);
}

// Has no bounds: codes start at 1 when nothing matches, otherwise the highest one plus one.
int64_t PegarProximoCodigoSomente(std::string_view ATabela, std::string_view ACampo, std::string_view ACondicao) {
  Variant max = FirstValue(nDMConexao(), "SELECT MAX(" + std::string(ACampo) + ") FROM " + std::string(ATabela) +
                                             Where(ACondicao));
  return max.IsNull() ? 1 : max.AsInt64() + 1;
}

int PegarProximoCodigoInt(std::string_view ATabela, std::string_view ACampo, std::string_view ACondicao,
                          int ASuperior, int AInferior) {
  // Computed in 64 bits and then narrowed, so the result must fit an int.
  return static_cast<int>(PegarProximoCodigo(ATabela, ACampo, ACondicao, ASuperior, AInferior));
}

// Finds the lowest free code at or after both AInferior and AApos + 1. With codes 1, 2, 3 and 5
// and a start of 1, the used codes whose successor is free are 3 and 5, giving candidates 4 and 6,
// and the answer is 4. Starting after 4 gives 6.
int64_t PegarCodigoVago(TnDMConexao& AConexao, std::string_view ATabela, std::string_view ACampo,
                        std::string_view ACondicao, int64_t ASuperior, int64_t AInferior, int64_t AApos) {
  std::string t(ATabela), f(ACampo);
  // Both names are used to qualify columns in the correlated subquery below, so an expression,
  // alias or join will not do.
  if (!db::IsIdentifier(t) || !db::IsIdentifier(f)) throw EUsageError("PegarCodigoVago espera tabela e campo simples");
  int64_t start = std::max(AApos + 1, AInferior);
  // Result for "nothing free": one above the upper bound, or the largest int64 when there is no
  // bound.
  int64_t none = ASuperior != 0 ? ASuperior + 1 : INT64_MAX;
  if (ASuperior != 0 && start > ASuperior) return none;
  // The query below looks only at successors of used codes, so a free start has to be caught here.
  if (!PegarTemRegistro(AConexao, t, "1", Joined(ACondicao, f + " = " + std::to_string(start)))) return start;
  // The first used value at or after the start whose successor is free: one statement, set-based.
  std::string c = db::Trim(ACondicao);
  // In BIGINT: the successor of the type's largest value would overflow the column's type.
  std::string succ = "CAST(" + t + "." + f + " AS BIGINT) + 1";
  // The inner table is aliased X_VAGO so that the plain table name still means the outer row. The
  // condition is repeated inside, so a code counts as used only among the rows that meet it; its
  // columns should be unqualified, as a table prefix there would refer to the outer row.
  std::string inner = "SELECT 1 FROM " + t + " X_VAGO WHERE " + (c.empty() ? "" : "(" + c + ") AND ") + "X_VAGO." + f +
                      " = " + succ;
  std::string sql = "SELECT MIN(" + succ + ") FROM " + t +
                    And(ACondicao, t + "." + f + " >= " + std::to_string(start) + " AND NOT EXISTS (" + inner + ")");
  Variant v = FirstValue(AConexao, sql);
  if (v.IsNull()) return none;
  int64_t r = v.AsInt64();
  // The query has no upper limit, so a candidate beyond ASuperior means that the range is full.
  return (ASuperior != 0 && r > ASuperior) ? none : r;
}

int64_t PegarCodigoVago(std::string_view ATabela, std::string_view ACampo, std::string_view ACondicao,
                        int64_t ASuperior, int64_t AInferior, int64_t AApos) {
  return PegarCodigoVago(nDMConexao(), ATabela, ACampo, ACondicao, ASuperior, AInferior, AApos);
}

TDateTime PegarDataServidor(TnDMConexao& AConexao) {
  return FirstValue(AConexao, AConexao.Dialeto().ServerTimestampSql()).AsDateTime();
}

TDateTime PegarDataServidor() { return PegarDataServidor(nDMConexao()); }

// The new value is bound as a parameter, so binary values, which the literal functions refuse, can
// be passed too. It is the one value supplied: the condition must not contain parameters of its
// own. A blank condition updates the whole table.
int64_t UpDateValorCampo(TnDMConexao& AConexao, std::string_view ATabela, std::string_view ACampo,
                         const Variant& AValor, std::string_view ACondicao) {
  if (!db::IsIdentifier(ACampo)) throw EUsageError("Nome de campo inválido: " + std::string(ACampo));
  std::string sql = "UPDATE " + std::string(ATabela) + " SET " + std::string(ACampo) + " = :PVALOR_NOVO" + Where(ACondicao);
  return ExecutarSQLDireto(AConexao, sql, {AValor});
}

int64_t UpDateValorCampo(std::string_view ATabela, std::string_view ACampo, const Variant& AValor,
                         std::string_view ACondicao) {
  return UpDateValorCampo(nDMConexao(), ATabela, ACampo, AValor, ACondicao);
}

TTipoCon PegarTipoCon() { return nDMConexao().TipoCon(); }

// Table and field names are checked, but AValores is inserted as SQL text, so its items must
// already be literals, such as those from ValorParaSQL.
int64_t InsertRegistro(TnDMConexao& AConexao, std::string_view ATabela, std::string_view ACampos,
                       std::string_view AValores) {
  if (!db::IsIdentifier(db::Trim(ATabela))) throw EUsageError("Nome de tabela inválido: " + std::string(ATabela));
  for (const auto& f : db::SplitTopLevel(ACampos))
    if (!db::IsIdentifier(f)) throw EUsageError("Nome de campo inválido: " + f);
  return AConexao.ExecuteDirect("INSERT INTO " + db::Trim(ATabela) + " (" + std::string(ACampos) + ") VALUES (" +
                                std::string(AValores) + ")");
}

int64_t InsertRegistro(std::string_view ATabela, std::string_view ACampos, std::string_view AValores) {
  return InsertRegistro(nDMConexao(), ATabela, ACampos, AValores);
}

int64_t LimpaRegistro(TnDMConexao& AConexao, std::string_view ATabela, std::string_view ACondicao) {
  if (!db::IsIdentifier(db::Trim(ATabela))) throw EUsageError("Nome de tabela inválido: " + std::string(ATabela));
  // Where would turn a blank condition into no clause and the DELETE would empty the table.
  if (db::Trim(ACondicao).empty()) throw EUsageError("LimpaRegistro exige uma condição");
  return AConexao.ExecuteDirect("DELETE FROM " + db::Trim(ATabela) + Where(ACondicao));
}

int64_t LimpaRegistro(std::string_view ATabela, std::string_view ACondicao) {
  return LimpaRegistro(nDMConexao(), ATabela, ACondicao);
}

// --- literals -----------------------------------------------------------------------------

std::string ValorParaSQL(const Variant& AValor, TFieldType ATipo) {
  // Null is settled before the type is looked at, so it renders as NULL even for a blob field.
  // After that the field's type, not the value's kind, picks the form: the number 5 for ftString
  // gives '5'.
  if (AValor.IsNull()) return "NULL";
  switch (ATipo) {
    case TFieldType::ftUnknown: return Literal(AValor);
    case TFieldType::ftBoolean: return AValor.AsBoolean() ? "TRUE" : "FALSE";
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint: return std::to_string(AValor.AsInt64());
    case TFieldType::ftFloat:
    // A double goes through Literal for its finite check and 15-digit form.
    case TFieldType::ftFMTBcd: return AValor.Kind() == TVarKind::Double ? Literal(AValor) : AValor.AsDecimal().ToString();
    // The text "31/01/2024" becomes DATE '2024-01-31', whatever form the user typed.
    case TFieldType::ftDate: return "DATE '" + DataDoValor(AValor).IsoDate() + "'";
    // Time fields share the timestamp form, so the literal carries a date as well.
    case TFieldType::ftTime:
    case TFieldType::ftDateTime: return "TIMESTAMP '" + TimestampText(DataDoValor(AValor)) + "'";
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
    case TFieldType::ftMemo: return Quoted(AValor.AsString());
    case TFieldType::ftBlob: break;
  }
  throw EUsageError("Valor binário não pode ir no texto do comando: use um parâmetro");
}

std::string ValorParaSQL(std::string_view ANomeCampo, const Variant& AValor, std::string_view AOperador, bool AComNome) {
  return FieldForm(ANomeCampo, AValor, AOperador, AComNome);
}

// Filters use the same literal syntax as statements.
std::string ValorParaFiltro(const Variant& AValor, TFieldType ATipo) { return ValorParaSQL(AValor, ATipo); }

std::string ValorParaFiltro(std::string_view ANomeCampo, const Variant& AValor, std::string_view AOperador,
                            bool AComNome) {
  return FieldForm(ANomeCampo, AValor, AOperador, AComNome);
}

std::string FiltroIgual(std::string_view ANomeCampo, const Variant& AValor) {
  return FieldForm(ANomeCampo, AValor, "=", true);
}

std::string FiltroDiferente(std::string_view ANomeCampo, const Variant& AValor) {
  return FieldForm(ANomeCampo, AValor, "<>", true);
}

// --- statement collector ------------------------------------------------------------------

TBlockCommand::TBlockCommand(TTipoCon ATipo, int ACapacidade) : FTipo(ATipo) {
  // A capacity only reserves memory; zero or less is accepted and more statements than that can be
  // added.
  if (ACapacidade > 0) FCommands.reserve(static_cast<size_t>(ACapacidade));
}

// Trailing semicolons are removed because statements are executed one at a time; a text left empty
// is dropped.
void TBlockCommand::Add(std::string ASql) {
  std::string s = db::Trim(ASql);
  while (!s.empty() && s.back() == ';') s.pop_back();
  if (!s.empty()) FCommands.push_back(std::move(s));
}

// Escapes are translated on the way out, and the stored statements stay as they were added.
std::vector<std::string> TBlockCommand::ToCommandList() const {
  std::vector<std::string> lines;
  lines.reserve(FCommands.size());
  for (const auto& c : FCommands) lines.push_back(db::TranslateEscapes(c, FTipo));
  return lines;
}

// Commit is reached only if every statement ran without throwing. Translation follows FTipo, not
// the connection, so the collector must have been created for the engine of AConexao. The list is
// kept and can be run again.
void TBlockCommand::Executar(TnDMConexao& AConexao) const {
  TTransacao tr(AConexao);
  for (const auto& sql : ToCommandList()) AConexao.Connection().ExecuteDirect(sql);
  tr.Commit();
}

std::unique_ptr<TBlockCommand> IBlockCommand(TTipoCon ATipo) { return std::make_unique<TBlockCommand>(ATipo); }

// --- triggers and generators --------------------------------------------------------------

bool ControlaEstadoTrigger(TnDMConexao& AConexao, std::string_view ATabela, std::string_view ATrigger, bool AAtivo) {
  // Names are checked first because they become part of the switching statement. The result is
  // false when the catalog has no such trigger on the table, and true once the switch has been
  // made by the journal or directly.
  if (!db::IsIdentifier(ATabela) || !db::IsIdentifier(ATrigger))
    throw EUsageError("Nome de tabela ou trigger inválido: " + std::string(ATabela) + "." + std::string(ATrigger));
  // A trigger this process switched off and holds goes back on through its journal row.
  if (AAtivo && LigarTriggerComDiario(AConexao, ATabela, ATrigger)) return true;
  const auto& d = AConexao.Dialeto();
  auto st = AConexao.Prepare(d.TriggerExistsSql());
  st->Bind("TABELA", d.CatalogName(ATabela));
  st->Bind("NOME", d.CatalogName(ATrigger));
  if (!st->Open()->Next()) return false;
  // Where the database keeps the journal, a trigger switched off is never left off by a run that dies.
  if (!AAtivo && DesligarTriggerComDiario(AConexao, ATabela, ATrigger)) return true;
  // Reached when the journal functions did not take the switch themselves.
  AConexao.Connection().ExecuteAutonomous(d.TriggerSwitchSql(ATabela, ATrigger, AAtivo));
  return true;
}

bool ControlaEstadoTrigger(std::string_view ATabela, std::string_view ATrigger, bool AAtivo) {
  return ControlaEstadoTrigger(nDMConexao(), ATabela, ATrigger, AAtivo);
}

bool TriggerAtivo(TnDMConexao& AConexao, std::string_view ATrigger) {
  const auto& d = AConexao.Dialeto();
  return FirstValue(AConexao, d.TriggerActiveSql(), {d.CatalogName(ATrigger)}).AsInt64() == 1;
}

TTriggerDesligado::TTriggerDesligado(TnDMConexao& AConexao, std::string ATabela, std::string ATrigger)
    : FConexao(AConexao), FTabela(std::move(ATabela)), FTrigger(std::move(ATrigger)) {
  // False when the trigger does not exist, and then Religar has nothing to undo.
  FDesligado = ControlaEstadoTrigger(FConexao, FTabela, FTrigger, false);
}

TTriggerDesligado::~TTriggerDesligado() {
  // An exception leaving a destructor would end the program, so a failure is dropped here. A
  // caller that needs to know about it calls Religar itself before the object goes.
  try {
    Religar();
  } catch (...) {
  }
}

void TTriggerDesligado::Religar() {
  if (!FDesligado) return;
  // Cleared before the call, so the switch is attempted once: a second Religar, or the destructor
  // after an explicit one, does nothing.
  FDesligado = false;
  ControlaEstadoTrigger(FConexao, FTabela, FTrigger, true);
}

// Each call advances the sequence, and a rollback does not give the number back, so gaps are
// normal. The name is checked because it goes into the query text.
int64_t PegarValorGenerator(TnDMConexao& AConexao, std::string_view AGenerator) {
  if (!db::IsIdentifier(AGenerator)) throw EUsageError("Nome de generator inválido: " + std::string(AGenerator));
  return FirstValue(AConexao, AConexao.Dialeto().NextValueSql(AGenerator)).AsInt64();
}

int64_t PegarValorGenerator(std::string_view AGenerator) { return PegarValorGenerator(nDMConexao(), AGenerator); }

// --- engine errors ------------------------------------------------------------------------

int ErroBanco(const std::exception& AErro) {
  // The specific classes are tested before the general EDatabaseError, which would otherwise hide
  // them behind 9. Zero means that the error did not come from the database.
  if (dynamic_cast<const EUniqueViolation*>(&AErro)) return 1;
  if (dynamic_cast<const EForeignKeyViolation*>(&AErro)) return 2;
  if (dynamic_cast<const EDeadlock*>(&AErro)) return 3;
  if (dynamic_cast<const EConnectionLost*>(&AErro)) return 4;
  if (dynamic_cast<const EDatabaseError*>(&AErro)) return 9;
  return 0;
}

// --- identifiers from outside -------------------------------------------------------------

bool TabelaCampoExiste(TnDMConexao& AConexao, std::string_view ATabela, std::string_view ACampo) {
  std::string t = db::Trim(ATabela), f = db::Trim(ACampo);
  // A malformed name answers false instead of throwing, so outside input can be tested directly.
  if (!db::IsIdentifier(t) || (!f.empty() && !db::IsIdentifier(f))) return false;
  const auto& d = AConexao.Dialeto();
  // A blank field asks about the table alone.
  if (f.empty()) return !FirstValue(AConexao, d.TableExistsSql(), {d.CatalogName(t)}).IsNull();
  auto st = AConexao.Prepare(d.ColumnExistsSql());
  st->Bind("TABELA", d.CatalogName(t));
  st->Bind("NOME", d.CatalogName(f));
  return st->Open()->Next();
}

bool TabelaCampoExiste(std::string_view ATabela, std::string_view ACampo) {
  return TabelaCampoExiste(nDMConexao(), ATabela, ACampo);
}

void ChecarTabelaCampo(TnDMConexao& AConexao, std::string_view ATabela, std::string_view ACampo) {
  // The table is tested first, so a missing table is not reported as a missing field.
  if (!TabelaCampoExiste(AConexao, ATabela, {}))
    throw Exception("Tabela \"" + std::string(ATabela) + "\" não existe no banco de dados");
  if (!db::Trim(ACampo).empty() && !TabelaCampoExiste(AConexao, ATabela, ACampo))
    throw Exception("Campo \"" + std::string(ACampo) + "\" não existe na tabela \"" + std::string(ATabela) + "\"");
}

void ChecarTabelaCampo(std::string_view ATabela, std::string_view ACampo) {
  ChecarTabelaCampo(nDMConexao(), ATabela, ACampo);
}

}  // namespace fw
