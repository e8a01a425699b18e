#pragma once
// Engine fixture for database tests: each test gets a fresh, empty database — an embedded
// Firebird file in a temporary folder, and, when SUITE_TEST_PG holds a connection string, a
// PostgreSQL schema of its own (or a database of its own through SUITE_TEST_PG_ADMIN).
//
//   class MyTest : public fw::test::TDbTest {};
//   TEST_P(MyTest, Something) { fw::ExecutarSQLDireto("..."); }
//   SUITE_DB_ENGINES(MyTest);
//
// Link the test with `db_test_support`.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/db/nDMConexao.h"

namespace fw::test {

struct TMotorTeste {
  TTipoCon Tipo;
  std::string Nome;  // "Firebird", "PostgreSQL"
};

inline void PrintTo(const TMotorTeste& AMotor, std::ostream* AOut) { *AOut << AMotor.Nome; }

// Firebird and PostgreSQL; the PostgreSQL cases skip themselves when SUITE_TEST_PG is not set.
std::vector<TMotorTeste> MotoresDeTeste();
bool PostgresDisponivel();
std::string NomeMotor(const ::testing::TestParamInfo<TMotorTeste>& AInfo);

// A throw-away database, removed by the destructor.
class TBancoTeste {
 public:
  // APgDatabase: on PostgreSQL a whole database (needs SUITE_TEST_PG_ADMIN) instead of a schema.
  explicit TBancoTeste(TTipoCon ATipo, bool APgDatabase = false);
  ~TBancoTeste();
  TBancoTeste(const TBancoTeste&) = delete;
  TBancoTeste& operator=(const TBancoTeste&) = delete;
  TTipoCon Tipo() const { return FParams.Kind; }
  const db::TConnectParams& Params() const { return FParams; }
  // A new connection to this database.
  std::unique_ptr<TnDMConexao> Conectar() const;
  const std::string& Pasta() const { return FDir; }  // Firebird: the temporary folder

 private:
  db::TConnectParams FParams;
  std::string FDir;
  std::string FPgName;
  bool FPgDatabase = false;
};

// Adds or replaces one keyword of a libpq connection string (key/value or URI form).
std::string PgConnInfoCom(const std::string& AConnInfo, const std::string& AKey, const std::string& AValue);

// Parameterized over the engines; the working connection (nDMConexao()) is the test's database.
// A subclass's SetUp calls TDbTest::SetUp() first and returns when IsSkipped().
class TDbTest : public ::testing::TestWithParam<TMotorTeste> {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Load the application schema (schema/*.sql) before each test.
  virtual bool CarregarSchema() const { return false; }
  TnDMConexao& Conexao() { return nDMConexao(); }
  TTipoCon Tipo() const { return GetParam().Tipo; }
  bool EhFirebird() const { return Tipo() == tcFirebird; }
  TBancoTeste& Banco() { return *FBanco; }

 private:
  std::unique_ptr<TBancoTeste> FBanco;
};

}  // namespace fw::test

#define SUITE_DB_ENGINES(Suite) \
  INSTANTIATE_TEST_SUITE_P(Motores, Suite, ::testing::ValuesIn(::fw::test::MotoresDeTeste()), ::fw::test::NomeMotor)
