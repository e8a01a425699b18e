/*
 * Builds the SQL text that differs between engines; nothing here opens a connection or runs a
 * statement. A caller takes a shared dialect from DialectOf and asks it for a clause, a whole
 * command or a catalogue query. Names passed as arguments are pasted in unquoted, except by
 * QuoteIdent, so the engine folds their case itself. Catalogue queries compare stored spelling
 * exactly, so values for :NOME and :TABELA must go through CatalogName first.
 */
#include "common/db/Dialect.h"

#include "common/core/Exceptions.h"

namespace fw::db {

// Folding comes before quoting because a quoted name is matched exactly: Cliente becomes "CLIENTE"
// on Firebird and "cliente" on PostgreSQL, which finds a table created without quotes. An object
// created with quoted mixed case is not reached this way.
std::string TDialect::QuoteIdent(std::string_view AName) const {
  std::string r = "\"";
  for (char c : CatalogName(AName)) {
    // A quote inside the name is doubled, so it does not end the identifier early.
    if (c == '"') r += '"';
    r += c;
  }
  return r + "\"";
}

std::string TDialect::CreateSequenceSql(std::string_view ASequence) const {
  return "CREATE SEQUENCE " + std::string(ASequence);
}

namespace {

class TFirebirdDialect final : public TDialect {
 public:
  TTipoCon Kind() const override { return tcFirebird; }
  std::string LimitClause(int64_t ARows) const override { return "ROWS " + std::to_string(ARows); }
  // The table goes unused because Firebird trigger names are unique in the whole database.
  std::string TriggerSwitchSql(std::string_view, std::string_view ATrigger, bool AActive) const override {
    return "ALTER TRIGGER " + std::string(ATrigger) + (AActive ? " ACTIVE" : " INACTIVE");
  }
  // RDB$DATABASE holds one row, so the generator advances exactly once. A rollback does not give
  // the number back.
  std::string NextValueSql(std::string_view ASequence) const override {
    return "SELECT GEN_ID(" + std::string(ASequence) + ", 1) FROM RDB$DATABASE";
  }
  std::string ServerTimestampSql() const override { return "SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE"; }
  std::string TextBlobType() const override { return "BLOB SUB_TYPE TEXT"; }
  std::string BinaryBlobType() const override { return "BLOB SUB_TYPE BINARY"; }
  std::string CatalogName(std::string_view AName) const override { return UpperAscii(AName); }
  // Views are stored in RDB$RELATIONS too, so a view also counts as existing. The system flag may
  // be null on user objects, hence the COALESCE.
  std::string TableExistsSql() const override {
    return "SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NOME AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0";
  }
  std::string ColumnExistsSql() const override {
    return "SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :TABELA AND RDB$FIELD_NAME = :NOME";
  }
  std::string ColumnsSql() const override {
    // System names can come back padded with blanks, so they are trimmed before the caller
    // compares them.
    return "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :TABELA "
           "ORDER BY RDB$FIELD_POSITION";
  }
  std::string IndexExistsSql() const override { return "SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :NOME"; }
  std::string SequenceExistsSql() const override {
    return "SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :NOME";
  }
  std::string ConstraintExistsSql() const override {
    return "SELECT 1 FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = :NOME";
  }
  std::string PrimaryKeyExistsSql() const override {
    return "SELECT 1 FROM RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME = :NOME "
           "AND RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'";
  }
  std::string TriggerExistsSql() const override {
    return "SELECT 1 FROM RDB$TRIGGERS WHERE RDB$RELATION_NAME = :TABELA AND RDB$TRIGGER_NAME = :NOME";
  }
  std::string TriggerActiveSql() const override {
    // A null flag counts as active. A trigger that does not exist gives no row at all, which is
    // different from a row with 0.
    return "SELECT CASE WHEN COALESCE(RDB$TRIGGER_INACTIVE, 0) = 0 THEN 1 ELSE 0 END FROM RDB$TRIGGERS "
           "WHERE RDB$TRIGGER_NAME = :NOME";
  }
};

class TPostgresDialect final : public TDialect {
 public:
  TTipoCon Kind() const override { return tcPostgreSQL; }
  std::string LimitClause(int64_t ARows) const override { return "LIMIT " + std::to_string(ARows); }
  // PostgreSQL trigger names are unique only within a table, so here the table is required.
  std::string TriggerSwitchSql(std::string_view ATable, std::string_view ATrigger, bool AActive) const override {
    return "ALTER TABLE " + std::string(ATable) + (AActive ? " ENABLE TRIGGER " : " DISABLE TRIGGER ") +
           std::string(ATrigger);
  }
  std::string NextValueSql(std::string_view ASequence) const override {
    // The sequence name travels as text, and nextval folds it like an unquoted identifier: SEQ_A
    // finds seq_a.
    return "SELECT nextval('" + std::string(ASequence) + "')";
  }
  // PostgreSQL fixes this value at the start of the transaction, so repeated calls inside one
  // transaction return the same time. It carries no time zone.
  std::string ServerTimestampSql() const override { return "SELECT LOCALTIMESTAMP"; }
  std::string TextBlobType() const override { return "TEXT"; }
  std::string BinaryBlobType() const override { return "BYTEA"; }
  std::string CatalogName(std::string_view AName) const override { return LowerAscii(AName); }
  // Tables, views, indexes and sequences share pg_class, and the kind letters tell them apart.
  // AKinds goes straight into the IN list, so each letter must arrive already quoted, as in "'r',
  // 'v'". Only the current schema is searched; an object found later in the search path does not
  // count.
  static std::string Rel(const char* AKinds) {
    return "SELECT 1 FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
           "WHERE n.nspname = current_schema() AND c.relname = :NOME AND c.relkind IN (" +
           std::string(AKinds) + ")";
  }
  std::string TableExistsSql() const override { return Rel("'r', 'v', 'p', 'm'"); }
  std::string ColumnExistsSql() const override {
    // A dropped column keeps its row in pg_attribute, and system columns have numbers below 1;
    // without the last two conditions both would be reported as existing.
    return "SELECT 1 FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
           "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = current_schema() "
           "AND c.relname = :TABELA AND a.attname = :NOME AND a.attnum > 0 AND NOT a.attisdropped";
  }
  std::string ColumnsSql() const override {
    return "SELECT a.attname FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
           "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = current_schema() "
           "AND c.relname = :TABELA AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum";
  }
  std::string IndexExistsSql() const override { return Rel("'i'"); }
  std::string SequenceExistsSql() const override { return Rel("'S'"); }
  std::string ConstraintExistsSql() const override {
    return "SELECT 1 FROM pg_catalog.pg_constraint k JOIN pg_catalog.pg_namespace n ON n.oid = k.connamespace "
           "WHERE n.nspname = current_schema() AND k.conname = :NOME";
  }
  std::string PrimaryKeyExistsSql() const override {
    return "SELECT 1 FROM pg_catalog.pg_constraint k JOIN pg_catalog.pg_class c ON c.oid = k.conrelid "
           "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
           "WHERE n.nspname = current_schema() AND c.relname = :NOME AND k.contype = 'p'";
  }
  // The text ends inside the WHERE clause so that a caller can append further AND conditions, as
  // TriggerExistsSql does. Internal triggers, such as those behind foreign keys, are left out.
  static std::string Trg(const char* ASelect) {
    return std::string(ASelect) +
           " FROM pg_catalog.pg_trigger t JOIN pg_catalog.pg_class c ON c.oid = t.tgrelid "
           "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
           "WHERE n.nspname = current_schema() AND NOT t.tgisinternal AND t.tgname = :NOME";
  }
  std::string TriggerExistsSql() const override { return Trg("SELECT 1") + " AND c.relname = :TABELA"; }
  std::string TriggerActiveSql() const override {
    return Trg("SELECT CASE WHEN t.tgenabled = 'D' THEN 0 ELSE 1 END");
  }
};

// Kept so that SQL written for Oracle can be collected; it cannot run here.
class TOracleDialect final : public TDialect {
 public:
  TTipoCon Kind() const override { return tcOracle; }
  std::string LimitClause(int64_t ARows) const override {
    return "FETCH FIRST " + std::to_string(ARows) + " ROWS ONLY";
  }
  std::string TriggerSwitchSql(std::string_view, std::string_view ATrigger, bool AActive) const override {
    return "ALTER TRIGGER " + std::string(ATrigger) + (AActive ? " ENABLE" : " DISABLE");
  }
  std::string NextValueSql(std::string_view ASequence) const override {
    return "SELECT " + std::string(ASequence) + ".NEXTVAL FROM DUAL";
  }
  std::string ServerTimestampSql() const override { return "SELECT SYSDATE FROM DUAL"; }
  std::string TextBlobType() const override { return "CLOB"; }
  std::string BinaryBlobType() const override { return "BLOB"; }
  std::string BooleanType() const override { return "NUMBER(1)"; }
  std::string CatalogName(std::string_view AName) const override { return UpperAscii(AName); }
  // Throwing here rather than in DialectOf keeps the text builders above usable for Oracle, while
  // a catalogue lookup fails on its first call. Being noreturn, it lets the overrides below do
  // without a return statement.
  [[noreturn]] static std::string NotHere() { throw EUsageError("O banco Oracle não é suportado nesta instalação"); }
  std::string TableExistsSql() const override { NotHere(); }
  std::string ColumnExistsSql() const override { NotHere(); }
  std::string ColumnsSql() const override { NotHere(); }
  std::string IndexExistsSql() const override { NotHere(); }
  std::string SequenceExistsSql() const override { NotHere(); }
  std::string ConstraintExistsSql() const override { NotHere(); }
  std::string PrimaryKeyExistsSql() const override { NotHere(); }
  std::string TriggerExistsSql() const override { NotHere(); }
  std::string TriggerActiveSql() const override { NotHere(); }
};

}  // namespace

// The instances are built on the first call and live until the process ends, so the reference may
// be kept. They have no state and can be shared.
const TDialect& DialectOf(TTipoCon AKind) {
  static const TFirebirdDialect fb;
  static const TPostgresDialect pg;
  static const TOracleDialect ora;
  switch (AKind) {
    case tcFirebird: return fb;
    case tcPostgreSQL: return pg;
    case tcOracle: return ora;
  }
  // The enumeration has an int underneath and can hold a value outside its names: 2 matches no
  // case and is reported here by number.
  throw EUsageError("Tipo de banco desconhecido: " + std::to_string(static_cast<int>(AKind)));
}

}  // namespace fw::db
