#pragma once
// Shared by the engine drivers; not part of the public layer.
#include <cstdint>
#include <memory>
#include <string>

#include "common/db/Driver.h"

namespace fw::db {

// Throws the EDatabaseError leaf that the engine's codes name.
[[noreturn]] void ThrowEngineError(const std::string& AMessage, int64_t AGdsCode, const std::string& ASqlState,
                                   const std::string& AStatement, bool AUnique, bool AForeignKey, bool ADeadlock,
                                   bool ALost);

std::unique_ptr<TDbConnection> ConnectFirebird(const TConnectParams& AParams, bool ACreate, bool AForcedWrites);
std::unique_ptr<TDbConnection> ConnectPostgres(const TConnectParams& AParams);

// Days between the engines' epochs and our zero date (30/12/1899).
constexpr int64_t kFbDateOffset = 15018;   // Firebird counts from 17/11/1858
constexpr int64_t kPgDateOffset = 36526;   // PostgreSQL counts from 01/01/2000

}  // namespace fw::db
