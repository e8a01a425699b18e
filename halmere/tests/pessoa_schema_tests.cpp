// The person side's tables and demo data, on each engine.
#include <gtest/gtest.h>

#include "common/core/Exceptions.h"
#include "common/db/Schema.h"
#include "common/db/SqlServices.h"
#include "common/db/tests/DbTestFixture.h"
#include "common/dmcadastro/Kxsfuncoes.h"
#include "common/text/InscrEstadual.h"
#include "common/text/InscrFederal.h"
#include "common/text/Mascara.h"

namespace fw {
namespace {

// Each test starts from the bare schema and loads the demo data itself, so that the first test can
// check what the load reports.
class PessoaSchemaTest : public test::TDbTest {
 protected:
  bool CarregarSchema() const override { return true; }
};

// Eight persons of every kind, each registration valid for its kind and state and written with its
// masks; the 27 states and the abroad entry.
TEST_P(PessoaSchemaTest, DemoPersonsHaveValidRegistrations) {
  // The first load must report a change and the second, at the end of this test, none: loading the
  // demo again leaves an existing database alone.
  ASSERT_TRUE(CarregarDemo(Conexao()).Alterou());
  // 27 stands for the 26 states and the Federal District.
  EXPECT_EQ(PegarQtdRegistro("ESTADO", "*", "ESTADOBRASIL = 1"), 27);
  EXPECT_EQ(PegarQtdRegistro("ESTADO", "*", "ESTADOBRASIL = 0"), 1);
  // Indexed by TIPOINSCR, which runs from 1 to 4; position 0 stays unused.
  int tipos[5] = {0, 0, 0, 0, 0};
  // The join drops a person whose state is missing. The counts by kind at the end would then fall
  // short, so such a row cannot slip through.
  TnSQLCursor c(Conexao(),
                "select P.CODIGOPESSOA, P.TIPOINSCR, P.INSCRFEDERAL, P.INSCRESTAD, P.INSCRPROD, P.SIGLAESTADO, "
                "E.MASCINSCRESTAD, E.ESTADOBRASIL from PESSOA P join ESTADO E on E.SIGLAESTADO = P.SIGLAESTADO");
  while (c.Next()) {
    SCOPED_TRACE(c.Value(0).AsString());
    int tipo = c.Value(1).AsInteger();
    ++tipos[tipo];
    std::string inscr = c.Value(2).AsString();
    // A foreign person has no registration of its own: the code is written like a CPF, so code 7
    // gives 000.000.000-07. That is no valid CPF, hence the continue before the checks.
    if (tipo == 4) {
      EXPECT_EQ(inscr, FormatarInscrFederal(ntiCPF, c.Value(0).AsString()));
      EXPECT_EQ(c.Value(7).AsInteger(), 0);
      continue;
    }
    EXPECT_EQ(c.Value(7).AsInteger(), 1);
    TnTipoInscrFederal kind = TipoInscrParaTipoInscrFederal(tipo);
    EXPECT_TRUE(ValidarInscrFederal(kind, inscr)) << inscr;
    // Formatting the stored text again must change nothing, which shows that it was stored with
    // its mask.
    EXPECT_EQ(inscr, FormatarInscrFederal(kind, inscr));
    std::string mascara = PrepararMascara(c.Value(6).AsString(), true);
    // Columns 3 and 4 are the state and the producer registration. Both follow the mask and rules
    // of the person's state, and a null means that the person has none.
    for (int col : {3, 4}) {
      if (c.Value(col).IsNull()) continue;
      std::string ie = c.Value(col).AsString();
      // A result of 1 means valid. The last argument is false for "ISENTO", which is a word and
      // has no digits to check.
      EXPECT_EQ(ValidarInscrEstSINTEGRA(ie, mascara, c.Value(5).AsString(), ie != "ISENTO"), 1) << ie;
    }
  }
  // Two CPF, four CNPJ, one CNO and one foreign person make up the eight.
  EXPECT_EQ(tipos[1], 2);
  EXPECT_EQ(tipos[2], 4);
  EXPECT_EQ(tipos[3], 1);
  EXPECT_EQ(tipos[4], 1);
  EXPECT_FALSE(CarregarDemo(Conexao()).Alterou());
}

// Rows that point at no person, state or group are refused by the database.
TEST_P(PessoaSchemaTest, PersonTablesRefuseOrphans) {
  CarregarDemo(Conexao());
  // Each row has one key without a parent: person 99, state ZZ, municipality 99 of SP or group 9.
  // The other keys exist, so the violation can be put down to that one.
  const char* casos[] = {
      "INSERT INTO PESSOAATIVIDADESECUNDARIA (CODIGOPESSOA, CODIGOATIVFEDERAL) VALUES (99, '4721-1/02')",
      "INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, TIPOINSCR, INSCRFEDERAL, SIGLAESTADO) VALUES (99, 'X', 1, '1', 'ZZ')",
      "INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, TIPOINSCR, INSCRFEDERAL, SIGLAESTADO, CODIGOMUNIC) VALUES (99, 'X', 1, '1', 'SP', 99)",
      "INSERT INTO CONTATO (CODIGOCONTATO, CODIGOPESSOA) VALUES (99, 99)",
      "INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR) VALUES (1, 99, 1, 1)",
      "INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR) VALUES (9, 1, 1, 1)",
      "INSERT INTO PESSOAINSCRESTAD (CODIGOPESSOA, SIGLAESTADO, INSCRESTAD) VALUES (1, 'ZZ', '1')",
      "INSERT INTO MUNICIPIO (SIGLAESTADO, CODIGOMUNIC, NOMEMUNIC) VALUES ('ZZ', 1, 'Lugar')",
  };
  for (const char* sql : casos) EXPECT_THROW(ExecutarSQLDireto(sql), EForeignKeyViolation) << sql;
  // The opposite direction: person 1 has dependent rows, so it cannot be deleted from under them.
  EXPECT_THROW(ExecutarSQLDireto("DELETE FROM PESSOA WHERE CODIGOPESSOA = 1"), EForeignKeyViolation);
  // The state exists here, so no foreign key is broken. The row is refused for kind 5, outside 1
  // to 4, and therefore with the general database error.
  EXPECT_THROW(ExecutarSQLDireto("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, TIPOINSCR, INSCRFEDERAL, SIGLAESTADO) "
                                 "VALUES (99, 'X', 5, '1', 'SP')"),
               EDatabaseError);
}

// A person typed into a person-code field by its code or by its registration, with or without punctuation.
TEST_P(PessoaSchemaTest, APersonCodeFieldTakesACodeOrARegistration) {
  CarregarDemo(Conexao());
  // An in-memory dataset with this one field is enough, because the handler looks the person up in
  // the database and writes the code to the field it is given.
  TnClientDataSet ds;
  ds.AddField<TnIntegerField>("CODIGOPESSOA");
  ds.CreateDataSet();
  ds.Append();
  TnField& f = ds.FieldByName("CODIGOPESSOA");
  struct Caso {
    const char* Texto;
    int Codigo;
  };
  // "7" is taken as a code, while the longer texts are matched as registrations. "51203456789 1"
  // loses its space and is found as the CNO 512034567891 of person 6.
  for (const Caso& c : {Caso{"7", 7}, Caso{"45.387.126/0001-07", 3}, Caso{"52998224725", 4}, Caso{"51203456789 1", 6}}) {
    CODIGOPESSOASetText(f, c.Texto);
    EXPECT_EQ(f.AsInteger(), c.Codigo) << c.Texto;
  }
  // Text that is neither a code nor a registration must raise an error and not reach a query as
  // SQL.
  EXPECT_THROW(CODIGOPESSOASetText(f, "111.111.111-11' or 1=1"), Exception);
  // Blank text clears the field to null, not to code 0.
  CODIGOPESSOASetText(f, " ");
  EXPECT_TRUE(f.IsNull());
}

// Runs the tests above once for each engine.
SUITE_DB_ENGINES(PessoaSchemaTest);

}  // namespace
}  // namespace fw
