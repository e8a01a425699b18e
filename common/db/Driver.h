#pragma once
// Our thin driver layer over each engine's own client library (Firebird OO API, libpq).
// One interface above both: statements with named parameters, typed values, forward cursors.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/core/Variant.h"
#include "common/db/DbTypes.h"
#include "common/db/Dialect.h"

namespace fw::db {

// How to reach a database.
struct TConnectParams {
  TTipoCon Kind = tcFirebird;
  // Firebird: a file path (embedded, Engine12) or "host[/port]:path" (server).
  std::string Database;
  // PostgreSQL: a libpq connection string.
  std::string ConnInfo;
  std::string User;      // Firebird; empty: SYSDBA
  std::string Password;  // Firebird server only; never logged
};

// A forward result. Row values live until the next Next(); the column list lives with the cursor.
class TDbCursor {
 public:
  virtual ~TDbCursor() = default;
  // Moves to the next row; false at the end (and the cursor is then closed).
  virtual bool Next() = 0;
  const std::vector<TColumnInfo>& Columns() const { return FColumns; }
  const Variant& Value(size_t AIndex) const { return FRow[AIndex]; }
  const std::vector<Variant>& Row() const { return FRow; }
  // The current row's values, which the caller may move out before the next Next().
  std::vector<Variant>& TakeRow() { return FRow; }
  // Where NextInto puts the columns: ADest[i] takes column AColumnOf[i] (-1: left as it is).
  void MapInto(std::vector<int> AColumnOf);
  // Next, with the row's values moved to ADest as mapped. Drivers decode straight into ADest when
  // the columns come in its order.
  virtual bool NextInto(Variant* ADest);
  // The rows still to come when the engine already knows (0: not known).
  virtual size_t RowsAhead() const { return 0; }
  // Case-insensitive; -1 when the column does not exist.
  int ColumnIndex(std::string_view AName) const;

 protected:
  std::vector<TColumnInfo> FColumns;
  std::vector<Variant> FRow;
  std::vector<int> FColumnOf;
  bool FInColumnOrder = false;  // the map is 0, 1, 2... over every column
};

// Buffered: the whole result at once (PostgreSQL: one answer that libpq holds; fastest).
// Streaming: row by row with flat memory (PostgreSQL single-row mode), for large scans.
// Firebird fetches in batches of its own either way.
enum class TFetchMode { Buffered, Streaming };

// A statement prepared once and run many times; values are bound by parameter name or by the
// index of the name (order of first appearance).
class TDbStatement {
 public:
  virtual ~TDbStatement() = default;
  const std::vector<std::string>& ParamNames() const { return FParsed.Names; }
  int ParamIndex(std::string_view AName) const;  // -1 when unknown
  void Bind(size_t AIndex, const Variant& AValue);
  void Bind(size_t AIndex, Variant&& AValue);
  void Bind(std::string_view AName, const Variant& AValue);
  void BindAll(const std::vector<Variant>& AValues);  // in order of first appearance
  void ClearParams();
  const std::string& Sql() const { return FSourceSql; }

  // Runs a statement that returns no rows; answers the rows affected, or -1 when not asked to
  // count them (counting costs Firebird an extra request per run: leave it off in bulk loops).
  virtual int64_t Execute(bool ACountRows = true) = 0;
  // Runs a query; the cursor must not outlive the statement.
  virtual std::unique_ptr<TDbCursor> Open(TFetchMode AMode = TFetchMode::Buffered) = 0;

 protected:
  std::string FSourceSql;
  TParsedSql FParsed;
  std::vector<Variant> FValues;  // one per unique name
};

// One open connection. Statements outside a transaction commit on their own.
class TDbConnection {
 public:
  virtual ~TDbConnection() = default;
  virtual TTipoCon Kind() const = 0;
  const TDialect& Dialect() const { return *FDialect; }
  const TConnectParams& Params() const { return FParams; }

  virtual std::unique_ptr<TDbStatement> Prepare(std::string_view ASql) = 0;
  // Runs SQL text as given, without parameter scanning (DDL, trigger bodies); answers rows affected.
  virtual int64_t ExecuteDirect(std::string_view ASql) = 0;

  // Runs DDL that must take effect at once for this connection's open transaction too: Firebird
  // applies metadata changes at commit, so there it runs in a transaction of its own.
  virtual void ExecuteAutonomous(std::string_view ASql) { ExecuteDirect(ASql); }

  virtual void StartTransaction(bool AReadOnly) = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  virtual bool InTransaction() const = 0;
  void Savepoint(std::string_view AName);
  void ReleaseSavepoint(std::string_view AName);
  void RollbackToSavepoint(std::string_view AName);

  virtual bool Connected() const = 0;

  // For tests: statements run so far (queries, commands, savepoints; not transaction control),
  // and a simulated failure of the k-th statement from now (0: none), to show that a multi-table
  // write leaves nothing half written.
  int64_t StatementCount() const { return FStatementCount; }
  void FailAtStatement(int64_t AK) { FFailAt = AK > 0 ? FStatementCount + AK : 0; }
  // Called by the drivers before each statement runs.
  void Tick(const std::string& ASql);
  // While a refusal is set every statement is refused with it, those prepared earlier and kept by
  // their callers included; an empty text lifts it.
  void RecusarComandos(std::string AMotivo) { FRecusa = std::move(AMotivo); }

 protected:
  int64_t FStatementCount = 0;
  int64_t FFailAt = 0;
  std::string FRecusa;
  TConnectParams FParams;
  const TDialect* FDialect = nullptr;
};

// Opens a connection of the kind the parameters say.
std::unique_ptr<TDbConnection> Connect(const TConnectParams& AParams);
// Creates an embedded Firebird database file (UTF8) and answers the connection to it.
// Forced writes off suits throw-away files (tests, benchmarks) only.
std::unique_ptr<TDbConnection> CreateFirebirdDatabase(const std::string& APath, const std::string& AUser = {},
                                                      bool AForcedWrites = true);

}  // namespace fw::db
