#pragma once
// What differs between the engines, kept in one place.
#include <string>
#include <string_view>

#include "common/db/DbTypes.h"
#include "common/db/SqlText.h"

namespace fw::db {

class TDialect {
 public:
  virtual ~TDialect() = default;
  virtual TTipoCon Kind() const = 0;
  virtual std::string QuoteIdent(std::string_view AName) const;
  virtual std::string UpperFunc(std::string_view AExpr) const { return "UPPER(" + std::string(AExpr) + ")"; }
  // The clause that keeps at most ARows rows, written at the end of a SELECT.
  virtual std::string LimitClause(int64_t ARows) const = 0;
  virtual std::string TriggerSwitchSql(std::string_view ATable, std::string_view ATrigger, bool AActive) const = 0;
  virtual std::string NextValueSql(std::string_view ASequence) const = 0;  // a whole SELECT
  virtual std::string CreateSequenceSql(std::string_view ASequence) const;
  virtual std::string SavepointSql(std::string_view AName) const { return "SAVEPOINT " + std::string(AName); }
  virtual std::string ReleaseSavepointSql(std::string_view AName) const {
    return "RELEASE SAVEPOINT " + std::string(AName);
  }
  virtual std::string RollbackToSavepointSql(std::string_view AName) const {
    return "ROLLBACK TO SAVEPOINT " + std::string(AName);
  }
  virtual std::string ServerTimestampSql() const = 0;
  // Column types of the schema files: text blob, binary blob, boolean.
  virtual std::string TextBlobType() const = 0;
  virtual std::string BinaryBlobType() const = 0;
  virtual std::string BooleanType() const { return "BOOLEAN"; }
  // How the catalogue spells an unquoted name.
  virtual std::string CatalogName(std::string_view AName) const = 0;

  // Catalogue queries, each with one parameter :NOME (and :TABELA where named) in catalogue spelling;
  // they answer a row when the object exists.
  virtual std::string TableExistsSql() const = 0;
  virtual std::string ColumnExistsSql() const = 0;   // :TABELA, :NOME
  virtual std::string ColumnsSql() const = 0;        // :TABELA -> column names
  virtual std::string IndexExistsSql() const = 0;
  virtual std::string SequenceExistsSql() const = 0;
  virtual std::string ConstraintExistsSql() const = 0;
  virtual std::string PrimaryKeyExistsSql() const = 0;  // :NOME is the table
  virtual std::string TriggerExistsSql() const = 0;  // :TABELA, :NOME
  virtual std::string TriggerActiveSql() const = 0;  // :NOME -> one row, 1 when active

  std::string TranslateEscapes(std::string_view ASql) const { return db::TranslateEscapes(ASql, Kind()); }
};

const TDialect& DialectOf(TTipoCon AKind);

}  // namespace fw::db
