#include "common/db/Driver.h"

#include "common/core/Exceptions.h"
#include "common/db/DriverPrivate.h"

namespace fw::db {

int TDbCursor::ColumnIndex(std::string_view AName) const {
  for (size_t i = 0; i < FColumns.size(); ++i)
    if (SameText(FColumns[i].Name, AName)) return static_cast<int>(i);
  return -1;
}

void TDbCursor::MapInto(std::vector<int> AColumnOf) {
  FColumnOf = std::move(AColumnOf);
  FInColumnOrder = FColumnOf.size() == FColumns.size();
  for (size_t i = 0; FInColumnOrder && i < FColumnOf.size(); ++i) FInColumnOrder = FColumnOf[i] == static_cast<int>(i);
}

bool TDbCursor::NextInto(Variant* ADest) {
  if (!Next()) return false;
  for (size_t i = 0; i < FColumnOf.size(); ++i)
    if (FColumnOf[i] >= 0) ADest[i] = std::move(FRow[static_cast<size_t>(FColumnOf[i])]);
  return true;
}

int TDbStatement::ParamIndex(std::string_view AName) const {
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
  if (AIndex >= FValues.size()) return Bind(AIndex, static_cast<const Variant&>(AValue));
  FValues[AIndex] = std::move(AValue);
}

void TDbStatement::Bind(std::string_view AName, const Variant& AValue) {
  int i = ParamIndex(AName);
  if (i < 0) throw EUsageError("Parâmetro '" + std::string(AName) + "' não existe no comando");
  FValues[static_cast<size_t>(i)] = AValue;
}

void TDbStatement::BindAll(const std::vector<Variant>& AValues) {
  if (AValues.size() != FValues.size())
    throw EUsageError("O comando tem " + std::to_string(FValues.size()) + " parâmetros e recebeu " +
                      std::to_string(AValues.size()) + " valores");
  for (size_t i = 0; i < AValues.size(); ++i) FValues[i] = AValues[i];
}

void TDbStatement::ClearParams() {
  for (auto& v : FValues) v = Variant();
}

void TDbConnection::Tick(const std::string& ASql) {
  ++FStatementCount;
  if (FFailAt != 0 && FStatementCount == FFailAt) {
    FFailAt = 0;
    throw EDatabaseError("Falha simulada no comando " + std::to_string(FStatementCount), 0, "", ASql);
  }
}

void TDbConnection::Savepoint(std::string_view AName) { ExecuteDirect(Dialect().SavepointSql(AName)); }
void TDbConnection::ReleaseSavepoint(std::string_view AName) { ExecuteDirect(Dialect().ReleaseSavepointSql(AName)); }
void TDbConnection::RollbackToSavepoint(std::string_view AName) {
  ExecuteDirect(Dialect().RollbackToSavepointSql(AName));
}

void ThrowEngineError(const std::string& AMessage, int64_t AGdsCode, const std::string& ASqlState,
                      const std::string& AStatement, bool AUnique, bool AForeignKey, bool ADeadlock, bool ALost) {
  if (ALost) throw EConnectionLost(AMessage, AGdsCode, ASqlState, AStatement);
  if (AUnique) throw EUniqueViolation(AMessage, AGdsCode, ASqlState, AStatement);
  if (AForeignKey) throw EForeignKeyViolation(AMessage, AGdsCode, ASqlState, AStatement);
  if (ADeadlock) throw EDeadlock(AMessage, AGdsCode, ASqlState, AStatement);
  throw EDatabaseError(AMessage, AGdsCode, ASqlState, AStatement);
}

std::unique_ptr<TDbConnection> Connect(const TConnectParams& AParams) {
  switch (AParams.Kind) {
    case tcFirebird: return ConnectFirebird(AParams, false, true);
    case tcPostgreSQL: return ConnectPostgres(AParams);
    case tcOracle: break;
  }
  throw EUsageError("O banco Oracle não é suportado nesta instalação");
}

std::unique_ptr<TDbConnection> CreateFirebirdDatabase(const std::string& APath, const std::string& AUser,
                                                      bool AForcedWrites) {
  TConnectParams p;
  p.Kind = tcFirebird;
  p.Database = APath;
  p.User = AUser;
  return ConnectFirebird(p, true, AForcedWrites);
}

}  // namespace fw::db
