#pragma once
// The customer-statistics database: a database of its own, apart from the application database,
// that a few tools open connections to. The host names it (a Firebird file or server path, or a
// PostgreSQL connection string); otherwise the suite option BaseEstatistica does.
#include <memory>
#include <string>

#include "common/db/nDMConexao.h"

namespace fw {

// ADatabase empty: not configured (the option of nConfig, if any, applies).
void SetBaseEstatistica(TTipoCon ATipo, std::string ADatabase);
// The engine and database of the statistics base; an empty database when none is configured.
std::pair<TTipoCon, std::string> BaseEstatistica();

// A new connection to the statistics database, owned by the caller. Without one configured raises
// "Base de dados de estatísticas não configurada.".
std::unique_ptr<TnDMConexao> nSQLConnectionNew();

}  // namespace fw
