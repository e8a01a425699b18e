#pragma once
// Shared by the engine drivers; not part of the public layer.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/db/Driver.h"

namespace fw::db {

// What an engine error says, as the driver read it from the engine's codes and fields.
struct TEngineError {
  enum TKind { Other, Unique, ForeignKey, Deadlock, Lost, InUse };
  TKind Kind = Other;
  std::string Text;  // the engine's full text
  int64_t GdsCode = 0;
  std::string SqlState;
  std::string Statement;
  std::string Table;           // unique: the table; foreign key: the referring table
  std::string Constraint;
  std::string Key;             // "CODIGOEMPRESA = 1, CODIGOESTAB = 2"
  std::string ReferredTable;   // foreign key, where the engine names it
  bool StillReferred = false;  // foreign key: a referred row deleted or its key changed
  bool TargetMissing = false;  // foreign key: the referred row does not exist
  std::string Database;        // in use: the file
};

// Throws the EDatabaseError leaf of the kind, with the message in the system's words and the
// engine's text as detail (other kinds keep the engine's text as the message).
[[noreturn]] void ThrowEngineError(const TEngineError& AError);
// The message of a known kind ("Registro duplicado em EMPRESA: ..."); the engine's text otherwise.
std::string EngineErrorMessage(const TEngineError& AError);
// The table a statement writes or reads first (INSERT INTO, UPDATE, DELETE FROM, FROM), upper-case;
// empty when none is found.
std::string StatementTable(std::string_view ASql);
// "(a, b)=(1, 2)" (PostgreSQL) or "("A" = 1, "B" = 2)" (Firebird) as "A = 1, B = 2".
std::string KeyValues(std::string_view AText);

std::unique_ptr<TDbConnection> ConnectFirebird(const TConnectParams& AParams, bool ACreate, bool AForcedWrites);
std::unique_ptr<TDbConnection> ConnectPostgres(const TConnectParams& AParams);

// Days between the engines' epochs and our zero date (30/12/1899).
constexpr int64_t kFbDateOffset = 15018;   // Firebird counts from 17/11/1858
constexpr int64_t kPgDateOffset = 36526;   // PostgreSQL counts from 01/01/2000

}  // namespace fw::db
