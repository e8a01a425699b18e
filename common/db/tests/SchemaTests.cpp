// The schema loader on each engine: creation, idempotence, completion of older databases.
#include <cstdlib>

#include "common/core/Exceptions.h"
#include "common/db/Schema.h"
#include "common/db/SqlServices.h"
#include "common/db/tests/DbTestFixture.h"

namespace fw {
namespace {

// Runs CriarSchema against an empty database, against a partial one and a second time over its own
// result, and checks both the report it returns and what the catalogue and the tables then hold.
// The fixture's automatic schema loading stays off, so each test starts with no tables and can
// plant an older one before it calls the loader itself. The demo rows and the refusal to run
// inside a transaction are covered the same way.
class SchemaTest : public test::TDbTest {};

TEST_P(SchemaTest, SecondRunChangesNothingAndSaysSo) {
  auto first = CriarSchema(Conexao());
  EXPECT_TRUE(first.Alterou());
  for (const char* t : {"EMPRESA", "ESTAB", "SOCIO", "USUARIO", "OPCAOSISTEMA", "CONTADOR", "CFGEMPRESAGEM"})
    EXPECT_TRUE(TabelaCampoExiste(t)) << t;
  EXPECT_TRUE(TabelaCampoExiste("EMPRESA", "MARCADAGUAEMPRESA"));
  EXPECT_TRUE(TabelaCampoExiste("CFGEMPRESAGEM", "USALINHAASSINATURA"));
  auto second = CriarSchema(Conexao());
  EXPECT_FALSE(second.Alterou());
  // The wording is pinned as well: a run with nothing to do has to say so in its summary.
  EXPECT_NE(second.Resumo().find("nada foi alterado"), std::string::npos);
}

TEST_P(SchemaTest, MissingColumnsAndConstraintsOfAnOlderDatabaseAreAdded) {
  // Stands for an older database: EMPRESA with two columns only, made before the loader runs. The
  // row put in next must survive the columns being added.
  ExecutarSQLDireto("CREATE TABLE EMPRESA (CODIGOEMPRESA SMALLINT NOT NULL PRIMARY KEY, NOMEEMPRESA VARCHAR(100) NOT NULL)");
  ExecutarSQLDireto("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Antiga')");
  auto r = CriarSchema(Conexao());
  // Joined into one text so that the search does not depend on the order of the changes, and a
  // failure prints them all.
  std::string all;
  for (const auto& a : r.Alteracoes) all += a + "\n";
  EXPECT_NE(all.find("Coluna EMPRESA.LOGOTIPOEMPRESA criada"), std::string::npos) << all;
  EXPECT_TRUE(TabelaCampoExiste("EMPRESA", "LOGOTIPOEMPRESA"));
  EXPECT_EQ(PegarValorCampo("EMPRESA", "NOMEEMPRESA", "CODIGOEMPRESA = 1").AsString(), "Antiga");
}

TEST_P(SchemaTest, KeysAndDefaultsHold) {
  CriarSchema(Conexao());
  // The explicit length 6 keeps the zero byte and the one after it; built from the bare literal,
  // the string would stop after four bytes.
  ExecutarSQLDireto("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA, LOGOTIPOEMPRESA) VALUES (:C, :N, :L)",
                    {1, "Empresa Um", Blob{std::string("\x89PNG\0\1", 6)}});
  EXPECT_THROW(ExecutarSQLDireto("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (2, 1)"), EForeignKeyViolation);
  EXPECT_THROW(ExecutarSQLDireto("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'x')"), EUniqueViolation);
  ExecutarSQLDireto("INSERT INTO CONTADOR (CODIGOCONT, TIPOINSCR) VALUES (1, 1)");
  ExecutarSQLDireto("INSERT INTO SOCIO (CODIGOEMPRESA, CODIGOSOCIO) VALUES (1, 1)");
  // Leaves out the columns read next, so their values come from the schema and not from this
  // statement.
  ExecutarSQLDireto("INSERT INTO CFGEMPRESAGEM (CODIGOEMPRESA, CONTADORRESPCNPJ, CONTADORRESPPREENCHFEDERAL, SOCIORESPCNPJ) "
                    "VALUES (1, 1, 1, 1)");
  auto cfg = PegarValorCampo("CFGEMPRESAGEM", "DESCRLIVRO, LIMITEFOLHALIVRO, USAGRUPESSOAPADRAO, MASCCLASSIFFISCALPROD",
                             "CODIGOEMPRESA = 1");
  EXPECT_EQ(cfg[0].AsString(), "livro");
  EXPECT_EQ(cfg[1].AsInteger(), 500);
  EXPECT_EQ(cfg[2].AsString(), "1");
  EXPECT_EQ(cfg[3].AsString(), "9999.99.99");
  EXPECT_THROW(ExecutarSQLDireto("INSERT INTO CFGEMPRESAGEM (CODIGOEMPRESA, CONTADORRESPCNPJ, CONTADORRESPPREENCHFEDERAL, "
                                 "SOCIORESPCNPJ) VALUES (1, 1, 1, 9)"),
               EDatabaseError);
}

TEST_P(SchemaTest, DemoRowsLoadOnce) {
  CriarSchema(Conexao());
  // The second call must find the rows in place and report no change.
  EXPECT_TRUE(CarregarDemo(Conexao()).Alterou());
  EXPECT_FALSE(CarregarDemo(Conexao()).Alterou());
  EXPECT_TRUE(PegarTemRegistro("EMPRESA", "CODIGOEMPRESA", "CODIGOEMPRESA = 1"));
  // CriarSchema refuses to start while a transaction is open. The rollback afterwards leaves the
  // connection without one.
  Conexao().StartTransaction(1);
  EXPECT_THROW(CriarSchema(Conexao()), EUsageError);
  Conexao().RollBack(1);
}

TEST_P(SchemaTest, WholeDatabaseOfItsOwnWhenAsked) {
  if (EhFirebird() || !std::getenv("SUITE_TEST_PG_ADMIN")) GTEST_SKIP() << "needs SUITE_TEST_PG_ADMIN";
  // Declared before its connection and therefore destroyed after it: PostgreSQL does not drop a
  // database that still has a session.
  test::TBancoTeste banco(tcPostgreSQL, true);
  auto conexao = banco.Conectar();
  EXPECT_TRUE(CriarSchema(*conexao).Alterou());
  // The connection is passed explicitly; the call without one, below, asks the test's working
  // database.
  EXPECT_TRUE(TabelaCampoExiste(*conexao, "EMPRESA"));
  EXPECT_FALSE(TabelaCampoExiste("EMPRESA"));  // the test's own schema is another database
}

SUITE_DB_ENGINES(SchemaTest);

}  // namespace
}  // namespace fw
