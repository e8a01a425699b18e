// Lookups, codes, triggers, generators and catalogue checks on each engine.
#include "common/core/Exceptions.h"
#include "common/db/Filtros.h"
#include "common/db/SqlServices.h"
#include "common/db/tests/DbTestFixture.h"

namespace fw {
namespace {

// Exercises the helper functions for lookups, code numbering, trigger switching, catalogue checks,
// command blocks and interval filters against one small table, CODS, keyed by group and code.
// SetUp creates the table and Codes fills it, leaving NOME Null; the trigger test relies on that
// to tell whether a trigger fired. The helpers take table, field and condition as SQL text, so
// several tests also check how names and values in that text are quoted or refused.
class ServicesTest : public test::TDbTest {
 protected:
  void SetUp() override {
    TDbTest::SetUp();
    ExecutarSQLDireto("CREATE TABLE CODS (GRUPO INTEGER NOT NULL, COD INTEGER NOT NULL, NOME VARCHAR(20), "
                      "PRIMARY KEY (GRUPO, COD))");
  }
  // The same code may appear in several groups, since the key is the pair; a repeated code within
  // one group raises the engine's unique violation.
  void Codes(int AGrupo, std::initializer_list<int> ACodes) {
    for (int c : ACodes) ExecutarSQLDireto("INSERT INTO CODS (GRUPO, COD) VALUES (:G, :C)", {AGrupo, c});
  }
};

TEST_P(ServicesTest, LookupsAnswerNullWhenNoRowMatches) {
  EXPECT_TRUE(PegarValorCampo("CODS", "NOME", "COD = 1").IsNull());
  // The shape of the answer follows the field list even without a row: one field gives a plain
  // Null, two give an array of two Nulls, so callers can index it without checking first.
  auto two = PegarValorCampo("CODS", "NOME, COD", "COD = 1");
  ASSERT_EQ(two.Count(), 2u);
  EXPECT_TRUE(two[0].IsNull());
  EXPECT_TRUE(two[1].IsNull());
  EXPECT_FALSE(PegarTemRegistro("CODS", "COD", "COD = 1"));
  EXPECT_TRUE(PegarPrimeiroCodigo("CODS", "COD", "").IsNull());
  // Inserted as 4, then 2, so the first code found below, 2, is the lowest and not the first
  // inserted.
  Codes(1, {4, 2});
  ExecutarSQLDireto("UPDATE CODS SET NOME = 'dois' WHERE COD = 2");
  EXPECT_EQ(PegarValorCampo("CODS", "NOME", "COD = 2").AsString(), "dois");
  EXPECT_EQ(PegarValorCampo("CODS", "coalesce(count(COD), 0)", "GRUPO = 1").AsInteger(), 2);
  // The table argument may be a whole join and the field an aggregate with an alias; the highest
  // code in the group is 4.
  EXPECT_EQ(PegarValorCampo("CODS C JOIN CODS D ON D.GRUPO = C.GRUPO AND D.COD = C.COD", "MAX(C.COD) SEQ", "").AsInteger(), 4);
  VariantArray arr = PegarValorCampo("CODS", "COD,NOME", "COD = 2");
  EXPECT_EQ(arr[0].AsInteger(), 2);
  EXPECT_EQ(arr[1].AsString(), "dois");
  EXPECT_TRUE(PegarTemRegistro("CODS", "COD", "COD = 4"));
  EXPECT_EQ(PegarQtdRegistro("CODS", "COD", "GRUPO = 1"), 2);
  EXPECT_EQ(PegarPrimeiroCodigo("CODS", "COD", "GRUPO = 1").AsInteger(), 2);
  // The result is the number of rows changed, here both codes of group 1.
  EXPECT_EQ(UpDateValorCampo("CODS", "NOME", Variant("D'Ávila"), "GRUPO = 1"), 2);
  EXPECT_EQ(PegarValorCampo("CODS", "NOME", "COD = 4").AsString(), "D'Ávila");
}

TEST_P(ServicesTest, InsertRegistroAndLimpaRegistro) {
  // The values are passed as ready SQL text, so the caller has to quote them, as ValorParaSQL does
  // for the apostrophe.
  EXPECT_EQ(InsertRegistro("CODS", "GRUPO, COD, NOME", "1, 1, " + ValorParaSQL("a'b")), 1);
  EXPECT_EQ(InsertRegistro("CODS", "GRUPO,COD", "1, 2"), 1);
  EXPECT_EQ(PegarValorCampo("CODS", "NOME", "COD = 1").AsString(), "a'b");
  // The field list accepts names only; anything that would close the list and go on with SQL of
  // its own is refused before it reaches the engine.
  EXPECT_THROW(InsertRegistro("CODS", "GRUPO) VALUES (1); --", "1"), EUsageError);
  EXPECT_THROW(LimpaRegistro("CODS", ""), EUsageError);
  EXPECT_EQ(LimpaRegistro("CODS", "COD = 2"), 1);
  EXPECT_EQ(PegarQtdRegistro("CODS", "COD", ""), 1);
}

TEST_P(ServicesTest, NextAndVacantCodesWithinBounds) {
  EXPECT_EQ(PegarProximoCodigo("CODS", "COD", "GRUPO = 1", 0, 1), 1);
  EXPECT_EQ(PegarProximoCodigoSomente("CODS", "COD", ""), 1);
  Codes(1, {1, 2, 3, 5, 6, 9});
  Codes(2, {4});
  // Group 1 holds 1, 2, 3, 5, 6 and 9. An upper bound of 0 means none, so the answer is 9 + 1 =
  // 10. With 6 only codes up to 6 count and the next is 7, which may pass the bound. Between 20
  // and 100 there is no code, so the lower bound itself is returned.
  struct Case {
    int64_t Upper, Lower, Expected;
  } next[] = {{0, 1, 10}, {6, 1, 7}, {9, 1, 10}, {100, 20, 20}};
  for (const auto& c : next)
    EXPECT_EQ(PegarProximoCodigo("CODS", "COD", "GRUPO = 1", c.Upper, c.Lower), c.Expected) << c.Upper << " " << c.Lower;
  EXPECT_EQ(PegarProximoCodigoInt("CODS", "COD", "GRUPO = 2", 9999, 1), 5);
  EXPECT_EQ(PegarProximoCodigoSomente("CODS", "COD", "GRUPO = 1"), 10);
  // The first free code after After, starting from 1: after 0 it is 4, after 4 it is 7 because 5
  // and 6 are taken. Where no gap is left within the bound, the answer is the code just past it:
  // bound 3 gives 4.
  struct Vago {
    int64_t Upper, After, Expected;
  } vagos[] = {{0, 0, 4}, {0, 4, 7}, {0, 6, 7}, {0, 9, 10}, {6, 4, 7}, {8, 6, 7}, {3, 0, 4}};
  for (const auto& v : vagos)
    EXPECT_EQ(PegarCodigoVago("CODS", "COD", "GRUPO = 1", v.Upper, 1, v.After), v.Expected)
        << "upper " << v.Upper << " after " << v.After;
}

TEST_P(ServicesTest, TriggerSwitchComesBackOnEvenOnException) {
  // Firebird keeps the body in the trigger itself, PostgreSQL needs a function for it. Either way
  // the trigger overwrites NOME, so the column shows whether it ran.
  if (EhFirebird()) {
    ExecutarSQLDireto("CREATE TRIGGER TR_CODS_BI FOR CODS BEFORE INSERT AS BEGIN NEW.NOME = 'trigger'; END");
  } else {
    ExecutarSQLDireto("CREATE FUNCTION FN_CODS_BI() RETURNS trigger AS $$ BEGIN NEW.NOME := 'trigger'; RETURN NEW; "
                      "END $$ LANGUAGE plpgsql");
    ExecutarSQLDireto("CREATE TRIGGER TR_CODS_BI BEFORE INSERT ON CODS FOR EACH ROW EXECUTE FUNCTION FN_CODS_BI()");
  }
  auto& c = Conexao();
  EXPECT_TRUE(TriggerAtivo(c, "TR_CODS_BI"));
  try {
    // The guard's destructor runs while the exception unwinds, so the trigger is already on again
    // when the handler is entered.
    TTriggerDesligado off("CODS", "TR_CODS_BI");
    EXPECT_FALSE(TriggerAtivo(c, "TR_CODS_BI"));
    Codes(1, {1});
    throw Exception("falha durante a reescrita");
  } catch (const Exception&) {
  }
  EXPECT_TRUE(TriggerAtivo(c, "TR_CODS_BI"));
  EXPECT_TRUE(PegarValorCampo("CODS", "NOME", "COD = 1").IsNull());  // it was really off
  Codes(1, {2});
  EXPECT_EQ(PegarValorCampo("CODS", "NOME", "COD = 2").AsString(), "trigger");
  // Inside a transaction, as the bulk rewrites run: off for the rows written there.
  {
    TTransacao t;
    // Declared after the transaction, so the guard is destroyed first, once Commit has run; the
    // checks after the block see the trigger on.
    TTriggerDesligado off("CODS", "TR_CODS_BI");
    Codes(1, {3});
    t.Commit();
  }
  EXPECT_TRUE(TriggerAtivo(c, "TR_CODS_BI"));
  EXPECT_TRUE(PegarValorCampo("CODS", "NOME", "COD = 3").IsNull());
  Codes(1, {4});
  EXPECT_EQ(PegarValorCampo("CODS", "NOME", "COD = 4").AsString(), "trigger");
  // A name the table does not have is left alone.
  EXPECT_FALSE(ControlaEstadoTrigger("CODS", "TR_NAO_EXISTE", false));
  // An unknown but well-formed name just answers false; text that is not a name at all throws.
  EXPECT_THROW(ControlaEstadoTrigger("CODS", "X; DROP TABLE CODS", false), EUsageError);
}

TEST_P(ServicesTest, GeneratorsAndServerDate) {
  ExecutarSQLDireto(Conexao().Dialeto().CreateSequenceSql("GEN_TESTE"));
  EXPECT_EQ(PegarValorGenerator("GEN_TESTE"), 1);
  EXPECT_EQ(PegarValorGenerator("GEN_TESTE"), 2);
  TDateTime server = PegarDataServidor();
  EXPECT_GE(server.Year(), 2024);
  // Two days of tolerance leave room for a midnight or a time zone between the two clocks.
  EXPECT_LT(std::abs(server.Days() - Now().Days()), 2);
}

TEST_P(ServicesTest, OutsideNamesAreCheckedAgainstTheCatalogue) {
  EXPECT_TRUE(TabelaCampoExiste("CODS"));
  EXPECT_TRUE(TabelaCampoExiste("cods", "nome"));
  EXPECT_FALSE(TabelaCampoExiste("CODS", "NAOEXISTE"));
  EXPECT_FALSE(TabelaCampoExiste("NAOEXISTE"));
  // Text that is not a plain name is answered with false, like a name that does not exist, and
  // does not raise an error.
  EXPECT_FALSE(TabelaCampoExiste("CODS; DROP TABLE CODS"));
  EXPECT_FALSE(TabelaCampoExiste("CODS", "NOME FROM CODS --"));
  try {
    ChecarTabelaCampo("CODS", "SENHA");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Campo \"SENHA\" não existe na tabela \"CODS\"");
  }
  EXPECT_NO_THROW(ChecarTabelaCampo("CODS", "COD"));
}

TEST_P(ServicesTest, BlockCommandRunsInOneTransaction) {
  TBlockCommand block(PegarTipoCon(), 0);
  block.Add("INSERT INTO CODS (GRUPO, COD) VALUES (1, 1);");
  block.AdicionarCommandoSql("INSERT INTO CODS (GRUPO, COD) VALUES (1, 2)");
  // Repeats the key of the first command, so the third one fails after two have succeeded. The
  // count of 0 below shows that those two were undone with it.
  block.Add("INSERT INTO CODS (GRUPO, COD) VALUES (1, 1)");
  EXPECT_EQ(block.Count(), 3u);
  EXPECT_THROW(block.Executar(Conexao()), EUniqueViolation);
  EXPECT_EQ(PegarQtdRegistro("CODS", "COD", ""), 0);
  // Without this the block would still hold the failing duplicate and run it again.
  block.LimparCommands();
  block.Add("INSERT INTO CODS (GRUPO, COD) VALUES (1, 1)");
  block.Add("UPDATE CODS SET NOME = {UCASE('x')}");
  block.Executar(Conexao());
  EXPECT_EQ(PegarValorCampo("CODS", "NOME", "COD = 1").AsString(), "X");
  EXPECT_EQ(TBlockCommand(tcFirebird).ToCommandList().size(), 0u);
}

TEST_P(ServicesTest, FilterIntervalRunsOnTheEngine) {
  Codes(1, {1, 2, 3, 4, 5, 6, 7, 8});
  // The list and the range select 1, 3, 5, 6 and 7, five of the eight codes.
  EXPECT_EQ(PegarQtdRegistro("CODS", "COD", FilterInterval("COD", "1,3,5-7")), 5);
  // A semicolon separates items just as a comma does. FilterIntervalAnd brings its own AND, so it
  // is appended to a condition that is already there.
  EXPECT_EQ(PegarQtdRegistro("CODS", "COD", "0 = 0 " + FilterIntervalAnd("COD", "2;8")), 2);
}

SUITE_DB_ENGINES(ServicesTest);

}  // namespace
}  // namespace fw
