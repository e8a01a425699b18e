/*
 * Gives each database test an empty database of its own, on Firebird or PostgreSQL, and removes it
 * afterwards. SetUp creates the database, installs a main connection to it and then loads the
 * schema if the test wants it; TearDown undoes this in reverse. Firebird gets a file in a
 * temporary folder, PostgreSQL a new schema or, on request, a whole database. The environment
 * variables supply the PostgreSQL connections.
 */
#include "common/db/tests/DbTestFixture.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "common/core/Exceptions.h"
#include "common/db/Schema.h"

namespace fw::test {
namespace {

// A variable set to an empty string counts as not set.
const char* Env(const char* AName) {
  const char* v = std::getenv(AName);
  return v && *v ? v : nullptr;
}

// The process id and salt separate concurrent runs, the counter separates names within one.
// Prefixes must be lower case: PostgreSQL folds the unquoted name in CREATE DATABASE, but takes
// dbname exactly as written.
std::string UniqueName(const char* APrefix) {
  static std::atomic<int> counter{0};
  static const unsigned salt = std::random_device{}() % 100000;
  return std::string(APrefix) + std::to_string(getpid()) + "_" + std::to_string(salt) + "_" + std::to_string(++counter);
}

void PgExec(const std::string& AConnInfo, const std::string& ASql) {
  auto c = db::Connect(db::TConnectParams{tcPostgreSQL, {}, AConnInfo, {}, {}});
  c->ExecuteDirect(ASql);
}

}  // namespace

// Both always: ctest lists the tests when they are built, and SUITE_TEST_PG may only be set
// when they run; a PostgreSQL case without it is skipped.
std::vector<TMotorTeste> MotoresDeTeste() { return {{tcFirebird, "Firebird"}, {tcPostgreSQL, "PostgreSQL"}}; }

bool PostgresDisponivel() { return Env("SUITE_TEST_PG") != nullptr; }

std::string NomeMotor(const ::testing::TestParamInfo<TMotorTeste>& AInfo) { return AInfo.param.Nome; }

// Returns the connection string with one key replaced or added: "dbname=a host=h" with dbname and
// b becomes "host='h' dbname='b'".
std::string PgConnInfoCom(const std::string& AConnInfo, const std::string& AKey, const std::string& AValue) {
  char* err = nullptr;
  PQconninfoOption* opts = PQconninfoParse(AConnInfo.c_str(), &err);
  if (!opts) {
    std::string msg = err ? err : "";
    PQfreemem(err);
    throw EUsageError("Conexão PostgreSQL inválida: " + msg);
  }
  auto quote = [](const std::string& v) {
    std::string r = "'";
    for (char c : v) {
      // Inside a quoted libpq value, quotes and backslashes need a backslash before them.
      if (c == '\'' || c == '\\') r += '\\';
      r += c;
    }
    return r + "'";
  };
  std::string out;
  for (PQconninfoOption* o = opts; o->keyword; ++o) {
    if (AKey == o->keyword || !o->val) continue;
    out += std::string(o->keyword) + "=" + quote(o->val) + " ";
  }
  PQconninfoFree(opts);
  return out + AKey + "=" + quote(AValue);
}

TBancoTeste::TBancoTeste(TTipoCon ATipo, bool APgDatabase) : FPgDatabase(APgDatabase) {
  FParams.Kind = ATipo;
  if (ATipo == tcFirebird) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "suite-fb-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so tmpl must be a modifiable string.
    if (!mkdtemp(tmpl.data())) throw Exception("Não foi possível criar a pasta temporária");
    FDir = tmpl;
    FParams.Database = FDir + "/teste.fdb";
    db::CreateFirebirdDatabase(FParams.Database, {}, false);
    return;
  }
  const char* pg = Env("SUITE_TEST_PG");
  if (!pg) throw EUsageError("SUITE_TEST_PG não está definido");
  if (APgDatabase) {
    const char* admin = Env("SUITE_TEST_PG_ADMIN");
    if (!admin) throw EUsageError("SUITE_TEST_PG_ADMIN não está definido");
    FPgName = UniqueName("suite_t");
    PgExec(admin, "CREATE DATABASE " + FPgName);
    FParams.ConnInfo = PgConnInfoCom(admin, "dbname", FPgName);
    return;
  }
  FPgName = UniqueName("t_");
  PgExec(pg, "CREATE SCHEMA " + FPgName);
  // Set as a startup option, the search path applies to each connection Conectar opens, so
  // unqualified table names resolve to this test's schema.
  FParams.ConnInfo = PgConnInfoCom(pg, "options", "-c search_path=" + FPgName);
}

TBancoTeste::~TBancoTeste() {
  try {
    if (FParams.Kind == tcFirebird) {
      std::filesystem::remove_all(FDir);
    } else if (FPgDatabase) {
      // FORCE ends sessions still connected, which would otherwise block the drop.
      PgExec(Env("SUITE_TEST_PG_ADMIN"), "DROP DATABASE IF EXISTS " + FPgName + " WITH (FORCE)");
    } else {
      PgExec(Env("SUITE_TEST_PG"), "DROP SCHEMA IF EXISTS " + FPgName + " CASCADE");
    }
  } catch (...) {
  }
}

std::unique_ptr<TnDMConexao> TBancoTeste::Conectar() const { return TnDMConexao::Abrir(FParams); }

void TDbTest::SetUp() {
  if (GetParam().Tipo == tcPostgreSQL && !PostgresDisponivel()) GTEST_SKIP() << "SUITE_TEST_PG não está definido";
  FBanco = std::make_unique<TBancoTeste>(GetParam().Tipo);
  DefinirConexaoPrincipal(FBanco->Conectar());
  if (CarregarSchema()) CriarSchema(nDMConexao());
}

void TDbTest::TearDown() {
  // A skipped test never created a database.
  if (!FBanco) return;
  // The main connection must go first, while its database still exists.
  DefinirConexaoPrincipal(nullptr);
  FBanco.reset();
}

}  // namespace fw::test
