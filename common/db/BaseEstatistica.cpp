/*
 * Opens connections to the statistics database, taking its type and address from a process-wide
 * setting if one was made, else from the configuration.
 */
#include "common/db/BaseEstatistica.h"

#include <mutex>

#include "common/core/Exceptions.h"
#include "common/kernel/Environment.h"

namespace fw {
namespace {
std::mutex gMutex;
TTipoCon gTipo = tcFirebird;
std::string gBase;
}  // namespace

void SetBaseEstatistica(TTipoCon ATipo, std::string ADatabase) {
  std::lock_guard lock(gMutex);
  gTipo = ATipo;
  gBase = std::move(ADatabase);
}

std::pair<TTipoCon, std::string> BaseEstatistica() {
  {
    // The lock guards the two globals only and is released before the configuration is read.
    std::lock_guard lock(gMutex);
    if (!gBase.empty()) return {gTipo, gBase};
  }
  std::string opcao = nConfig().GetBaseEstatistica();
  // An equals sign, as in dbname=x, marks a PostgreSQL connection string; anything else counts as
  // Firebird.
  return {opcao.find('=') != std::string::npos ? tcPostgreSQL : tcFirebird, opcao};
}

std::unique_ptr<TnDMConexao> nSQLConnectionNew() {
  auto [tipo, base] = BaseEstatistica();
  if (base.empty()) throw Exception("Base de dados de estatísticas não configurada.");
  if (tipo == tcPostgreSQL) return NovaConexao(tipo, base);
  return NovaConexao(tipo, base, nConfig().GetUsuarioBaseEstatistica(), nConfig().GetSenhaBaseEstatistica());
}

}  // namespace fw
