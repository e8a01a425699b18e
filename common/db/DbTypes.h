#pragma once
// Engine kinds and column types shared by the driver layer and the data services.
#include <cstdint>
#include <string>

namespace fw {

// The engine behind a connection. Oracle stays in the enumeration but cannot run here.
enum TTipoCon : int { tcFirebird = 0, tcOracle = 1, tcPostgreSQL = 3 };

// Column and parameter types as the datasets see them.
enum class TFieldType {
  ftUnknown,
  ftBoolean,
  ftSmallint,
  ftInteger,
  ftLargeint,
  ftFloat,
  ftFMTBcd,  // exact decimal with scale
  ftString,
  ftFixedChar,
  ftDate,
  ftTime,
  ftDateTime,
  ftMemo,  // text blob
  ftBlob,  // binary blob
};

struct TColumnInfo {
  std::string Name;  // as the engine answers it (PostgreSQL: folded to lower case)
  TFieldType Type = TFieldType::ftUnknown;
  int Scale = 0;  // decimals of an exact number
  int Size = 0;   // characters of a text, digits of a number where known
};

}  // namespace fw
