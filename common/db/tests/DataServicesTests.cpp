// Stored queries, the long ExecutarSQL, auxiliary components and per-company entry keys, on each engine.
#include <set>

#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/db/SqlText.h"
#include "common/db/tests/DbTestFixture.h"
#include "common/kernel/Component.h"

namespace fw {
namespace {

// Gives every test the loaded schema with companies 1 to 3 and establishment 1 of company 1. Rows
// for any other establishment must be added by the test itself.
class DataServicesTest : public test::TDbTest {
 protected:
  bool CarregarSchema() const override { return true; }
  void SetUp() override {
    TDbTest::SetUp();
    // A skip in the base SetUp returns only from that function, so without this check the inserts
    // below would run with no database behind them.
    if (IsSkipped()) return;
    for (int c : {1, 2, 3})
      ExecutarSQLDireto("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:C, :N)", {c, "Empresa " + std::to_string(c)});
    ExecutarSQLDireto("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (1, 1)");
  }
  // Cuts ACompet at fixed positions, so it must be YYYY-MM-DD with leading zeros: "2024-03-01"
  // gives 2024, 3 and 1. The single :C value fills the competence and both payroll dates, which is
  // why the tests expect the same date in all three.
  void Periodo(int AEmpresa, int ACodigo, int ATipo, const char* ACompet) {
    std::string iso = ACompet;
    TDateTime compet = EncodeDate(std::stoi(iso.substr(0, 4)), std::stoi(iso.substr(5, 2)), std::stoi(iso.substr(8, 2)));
    ExecutarSQLDireto("INSERT INTO PERIODOCALCULO (CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOTIPOCALC, COMPET, DATAINICIALFOLHA, "
                      "DATAFINALFOLHA) VALUES (:E, :P, :T, :C, :C, :C)",
                      {AEmpresa, ACodigo, ATipo, Variant::DateValue(compet)});
  }
  // Reads the column in the dataset's current order, so the result shows sorting as well as
  // content. It rewinds first and leaves the dataset at its end.
  std::vector<int> Codigos(TnSQLDataSet& ADataSet, const char* AField) {
    std::vector<int> r;
    for (ADataSet.First(); !ADataSet.Eof(); ADataSet.Next()) r.push_back(ADataSet.FieldByName(AField).AsInteger());
    return r;
  }
};

TEST_P(DataServicesTest, StoredQueryRunsByNameWithItsValuesInOrder) {
  Periodo(1, 5, 1, "2024-03-01");
  Periodo(1, 6, 2, "2024-04-01");
  Periodo(2, 5, 1, "2025-01-01");
  // Values bind by position, company then period. Period code 5 exists for companies 1 and 2, so a
  // single row dated 2024-03-01 proves that both values filter.
  auto ds = ExecutarSQL("PeriodoCalculo03", {1, 5}, true, false, -1, "", nullptr, true);
  ASSERT_EQ(ds->RecordCount(), 1);
  EXPECT_EQ(ds->FieldByName("DataInicialFolha").AsDateTime().IsoDate(), "2024-03-01");
  EXPECT_EQ(ds->FieldByName("DataFinalFolha").AsDateTime().IsoDate(), "2024-03-01");
  EXPECT_EQ(ds->FieldByName("Compet").AsDateTime().IsoDate(), "2024-03-01");
  EXPECT_EQ(ds->FieldByName("CodigoPerCalculo").AsInteger(), 5);
  EXPECT_EQ(ds->FieldByName("CodigoTipoCalc").AsInteger(), 1);
  // Reruns the query in the same dataset with new values; the row of company 1 must be replaced by
  // that of company 2.
  RefreshSQL(*ds, {2, 5}, true);
  ASSERT_EQ(ds->RecordCount(), 1);
  EXPECT_EQ(ds->FieldByName("Compet").AsDateTime().IsoDate(), "2025-01-01");
  // The short form and any letter case reach it too; a period that does not exist answers no row.
  EXPECT_EQ(ExecutarSQL("periodocalculo03", {1, 6})->FieldByName("CODIGOTIPOCALC").AsInteger(), 2);
  EXPECT_TRUE(ExecutarSQL("PeriodoCalculo03", {3, 1})->IsEmpty());
  try {
    ExecutarSQL("PeriodoCalculo99", {1, 5});
    FAIL() << "an unknown stored query ran";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("\"PeriodoCalculo99\""), std::string::npos) << e.what();
  }
  // One value for a query that takes two is refused as a usage error instead of running with an
  // unset parameter.
  EXPECT_THROW(ExecutarSQL("PeriodoCalculo03", {1}), EUsageError);
}

// The stored queries are data: each name is a word of its own, no two alike, and each query
// prepares against the schema on this engine.
TEST_P(DataServicesTest, EveryStoredQueryPreparesOnTheSchema) {
  // With an empty list the loop would check nothing and the test would still pass.
  ASSERT_FALSE(ArquivosConsultas().empty());
  std::set<std::string> nomes;
  for (const auto& a : ArquivosConsultas()) {
    SCOPED_TRACE(a.Nome);
    EXPECT_TRUE(PareceNomeConsulta(a.Nome));
    // Names are compared in upper case because lookup ignores case: two names differing only in
    // case would be the same query to a caller.
    EXPECT_TRUE(nomes.insert(db::UpperAscii(a.Nome)).second) << "repeated";
    ASSERT_NE(ConsultaArmazenada(a.Nome), nullptr);
    TnSQLDataSet ds(Conexao(), *ConsultaArmazenada(a.Nome));
    EXPECT_NO_THROW(ds.ParamNames());
  }
}

TEST_P(DataServicesTest, LongFormOrdersByItsIndexFieldsAndChecksItsArguments) {
  // Period 2 gets type 1, periods 1 and 3 get type 2, so ordering by type differs from ordering by
  // code.
  for (int p : {3, 1, 2}) Periodo(1, p, p == 2 ? 1 : 2, "2024-01-01");
  const char* sql = "SELECT CODIGOPERCALCULO, CODIGOTIPOCALC FROM PERIODOCALCULO WHERE CODIGOEMPRESA = :E ORDER BY CODIGOPERCALCULO DESC";
  // The index fields win over the statement's own ORDER BY. Sorted by type and then code, the
  // pairs are (1,2), (2,1), (2,3), hence 2, 1, 3. Field names may be in any case.
  auto ds = ExecutarSQL(sql, {1}, true, false, 10, "CODIGOTIPOCALC;CodigoPerCalculo", nullptr, true);
  EXPECT_EQ(Codigos(*ds, "CODIGOPERCALCULO"), (std::vector<int>{2, 1, 3}));
  // Period 4 has type 1, so after the refresh it must land behind period 2 and ahead of the type 2
  // rows: the index order survives a refresh.
  Periodo(1, 4, 1, "2024-01-01");
  RefreshSQL(*ds, {1}, true);
  EXPECT_EQ(Codigos(*ds, "CODIGOPERCALCULO"), (std::vector<int>{2, 4, 1, 3}));
  // Without index fields the statement's descending order stands.
  EXPECT_EQ(Codigos(*ExecutarSQL(sql, {1}, false, false, -1, "", nullptr, false), "CODIGOPERCALCULO"),
            (std::vector<int>{4, 3, 2, 1}));
  EXPECT_THROW(ExecutarSQL(sql, {1}, true, false, -1, "CODIGOTIPOCALC;NAOEXISTE", nullptr, true), Exception);
  // A refused assignment must leave the earlier index fields in force, which the next line checks.
  EXPECT_THROW(ds->SetIndexFieldNames("NAOEXISTE"), Exception);
  EXPECT_EQ(ds->IndexFieldNames(), "CODIGOTIPOCALC;CodigoPerCalculo");
  ds->SetIndexFieldNames("CODIGOPERCALCULO");
  EXPECT_EQ(Codigos(*ds, "CODIGOPERCALCULO"), (std::vector<int>{1, 2, 3, 4}));
  // For the row argument, -1 and 10 are accepted above, while 0 and other negatives are usage
  // errors.
  for (int rows : {0, -2}) EXPECT_THROW(ExecutarSQL(sql, {1}, true, false, rows, "", nullptr, true), EUsageError);
}

TEST_P(DataServicesTest, LongFormReadsOnTheConnectionAndInTheTransactionAsked) {
  auto outra = Banco().Conectar();
  Periodo(1, 1, 1, "2024-01-01");
  // Its own read-only transaction outside one; nothing stays open.
  auto ds = ExecutarSQL("PeriodoCalculo03", {1, 1}, true, false, -1, "", outra.get(), true);
  EXPECT_EQ(ds->RecordCount(), 1);
  EXPECT_FALSE(outra->InTransaction());
  // Inside the caller's transaction it reads the caller's uncommitted rows.
  TTransacao t;
  Periodo(1, 2, 1, "2024-02-01");
  EXPECT_EQ(ExecutarSQL("PeriodoCalculo03", {1, 2}, true, false, -1, "", nullptr, true)->RecordCount(), 1);
  EXPECT_TRUE(Conexao().InTransaction());
  // The second connection cannot see period 2, because the transaction that inserted it on the
  // main connection is still open.
  EXPECT_EQ(ExecutarSQL("PeriodoCalculo03", {1, 2}, true, false, -1, "", outra.get(), true)->RecordCount(), 0);
}

TEST_P(DataServicesTest, KeptDatasetsGoWithTheirConnection) {
  TnComponent donoA, donoB;
  std::unique_ptr<TnSQLDataSet> principal = ExecutarSQL("PeriodoCalculo03", {1, 1});
  std::unique_ptr<TnSQLDataSet> segundo = ExecutarSQL("PeriodoCalculo03", {1, 2});
  auto outra = Banco().Conectar();
  std::unique_ptr<TnSQLDataSet> daOutra = ExecutarSQL(*outra, "PeriodoCalculo03", {1, 1});
  // Registration takes the address of the owning pointer, not the dataset, so that closing the
  // connection can reset the caller's own field to null. The field must therefore stay at its
  // address while it is registered.
  RegistrarUtilitarios(&donoA, &principal);
  // Repeating the same owner and field is accepted; the reconnection below still empties the field
  // and forgets the owner.
  RegistrarUtilitarios(&donoA, &principal);
  RegistrarUtilitarios(&donoB, &daOutra);
  EXPECT_THROW(RegistrarUtilitarios(nullptr, &segundo), EUsageError);
  // Not kept: it must go before its connection does.
  segundo.reset();

  // The other connection closes: only its owner goes.
  outra.reset();
  EXPECT_EQ(daOutra, nullptr);
  EXPECT_FALSE(UtilitarioRegistrado(&donoB));
  ASSERT_NE(principal, nullptr);

  // A reconnection empties the field; the module opens its query again, on the new connection.
  Conexao().Reconectar(1);
  EXPECT_EQ(principal, nullptr);
  EXPECT_FALSE(UtilitarioRegistrado(&donoA));
  principal = ExecutarSQL("PeriodoCalculo03", {1, 1});
  RegistrarUtilitarios(&donoA, &principal);
  // Deregistering gives up the tracking but not the dataset: the release then finds nothing to
  // free, and the field still holds a dataset that can be refreshed.
  DesRegistrarUtilitarios(&donoA);
  EXPECT_EQ(LiberarUtilitarios(), 0);
  EXPECT_NE(principal, nullptr);
  EXPECT_NO_THROW(RefreshSQL(*principal, {1, 1}, true));

  RegistrarUtilitarios(&donoA, &principal);
  // The return value counts what was released, here the one field registered again just above.
  EXPECT_EQ(LiberarUtilitarios(), 1);
  EXPECT_EQ(principal, nullptr);
}

TEST_P(DataServicesTest, EntryKeysStartAboveEveryKeyOfTheTableAndKeepCounting) {
  ExecutarSQLDireto("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (2, 1)");
  ExecutarSQLDireto("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB) VALUES (1, 10)");
  ExecutarSQLDireto("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB) VALUES (2, 50)");
  ExecutarSQLDireto("INSERT INTO LCTOFISSAI (CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOFISSAI) VALUES (2, 1, 7)");

  // Company 1's highest key is 10, but the start comes from the highest key of the whole table, 50
  // in company 2. Both 51 and 52 pass, so the test does not fix whether the first draw returns the
  // start value or the one after it.
  int64_t c1 = ProximaChaveLctoCtb(1);
  EXPECT_GT(c1, 50);
  EXPECT_LE(c1, 52);
  EXPECT_EQ(ProximaChaveLctoCtb(1), c1 + 1);
  EXPECT_TRUE(TabelaCampoExiste("LCTOCTB"));
  // Company 3 has no entries at all and still starts above 50.
  int64_t c3 = ProximaChaveLctoCtb(3);
  EXPECT_GT(c3, 50);
  EXPECT_EQ(ProximaChaveLctoCtb(1), c1 + 2);  // each company counts on its own

  // Outgoing and incoming entries count apart: the table for ENT is empty, so its keys begin at 1
  // or 2, while SAI must pass the 7 stored for company 2. The sequence name is accepted in either
  // case.
  int64_t ent = ProximaChaveLctoFis(1, "DYN_GENCHAVELCTOFISENT");
  int64_t sai = ProximaChaveLctoFis(1, "dyn_genchavelctofissai");
  EXPECT_GE(ent, 1);
  EXPECT_LE(ent, 2);
  EXPECT_GT(sai, 7);
  EXPECT_EQ(ProximaChaveLctoFis(1, "DYN_GENCHAVELCTOFISENT"), ent + 1);

  EXPECT_EQ(NomeGeneratorDinamico("DYN_GENCHAVELCTOCTB", 15), "DYN_GENCHAVELCTOCTB_15");
  EXPECT_EQ(NomeGeneratorDinamico("dyn_genchavelctofisent", 7), "DYN_GENCHAVELCTOFISENT_7");
  // Company 1 has already drawn c1, c1 + 1 and c1 + 2, so drawing from its generator by full name
  // continues the same count.
  EXPECT_EQ(PegarValorGenerator("DYN_GENCHAVELCTOCTB_1"), c1 + 3);
}

TEST_P(DataServicesTest, EntryKeysRefuseUnknownSequencesAndCompanies) {
  struct Caso {
    int Empresa;
    const char* Sequencia;
    // Text the error message must contain, so that each case fails for its own reason: the refused
    // sequence name, or the company number after a colon.
    const char* Trecho;
  } casos[] = {{1, "DYN_GENCHAVELCTOCTB", "DYN_GENCHAVELCTOCTB"},
               {1, "GEN_CODIGOBEM", "GEN_CODIGOBEM"},
               {1, "DYN_GENCHAVELCTOFISENT; DROP TABLE EMPRESA", "DROP TABLE"},
               {0, "DYN_GENCHAVELCTOFISENT", ": 0"},
               {-3, "DYN_GENCHAVELCTOFISSAI", ": -3"}};
  for (const auto& c : casos) {
    try {
      ProximaChaveLctoFis(c.Empresa, c.Sequencia);
      ADD_FAILURE() << c.Sequencia << " " << c.Empresa << " drew a key";
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.Trecho), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(ProximaChaveLctoCtb(0), Exception);
  // One refused name carried a DROP TABLE for EMPRESA; the table still existing shows that this
  // text never reached the engine as a statement.
  EXPECT_TRUE(TabelaCampoExiste("EMPRESA"));
}

// The generator is created and committed on a connection of its own: the caller's open work is
// neither committed with it nor lost, and a rollback afterwards does not take the generator along.
TEST_P(DataServicesTest, GeneratorCreatedInsideACallersTransactionOutlivesItsRollback) {
  {
    TTransacao t;
    ExecutarSQLDireto("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB) VALUES (1, 100)");
    int64_t k = ProximaChaveLctoCtb(1);
    EXPECT_GT(k, 100);  // above the caller's own uncommitted key
    ExecutarSQLDireto("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB) VALUES (1, :K)", {k});
    EXPECT_TRUE(Conexao().InTransaction());
    EXPECT_EQ(ProximaChaveLctoCtb(1), k + 1);
  }  // rolled back
  EXPECT_FALSE(PegarTemRegistro("LCTOCTB", "CHAVELCTOCTB", "CODIGOEMPRESA = 1"));
  // Each engine has its own catalog, and unquoted names are stored in upper case by Firebird but
  // in lower case by PostgreSQL, so the name searched for differs too.
  EXPECT_TRUE(PegarTemRegistro(EhFirebird() ? "RDB$GENERATORS" : "pg_catalog.pg_class", "1",
                               EhFirebird() ? "RDB$GENERATOR_NAME = 'DYN_GENCHAVELCTOCTB_1'"
                                            : "relname = 'dyn_genchavelctoctb_1'"));
  // The keys drawn before the rollback were at least 101 and 102, so the next is at least 103. A
  // generator started anew from the now empty table would fall far below that.
  EXPECT_GT(ProximaChaveLctoCtb(1), 102);
}

// A generator that exists already (another session's, or an older one) is used as it stands.
TEST_P(DataServicesTest, ExistingGeneratorIsUsedAsItStands) {
  // The table has no rows, so a generator started from its keys would begin near 1; a key of 500
  // or 501 can only come from this sequence.
  ExecutarSQLDireto("CREATE SEQUENCE DYN_GENCHAVELCTOFISSAI_2 START WITH 500");
  int64_t k = ProximaChaveLctoFis(2, "DYN_GENCHAVELCTOFISSAI");
  EXPECT_GE(k, 500);
  EXPECT_LE(k, 501);
}

SUITE_DB_ENGINES(DataServicesTest);

}  // namespace
}  // namespace fw
