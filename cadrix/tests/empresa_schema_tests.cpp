// The company side's tables and the demo data set, on each engine.
#include <string>

#include "common/core/Exceptions.h"
#include "common/db/Schema.h"
#include "common/db/SqlServices.h"
#include "common/db/tests/DbTestFixture.h"
#include "common/text/InscrFederal.h"

namespace fw {
namespace {

class EmpresaSchemaTest : public test::TDbTest {
 protected:
  bool CarregarSchema() const override { return true; }
};

// Every registration of the demo data is valid for its kind: branches are CNPJ, partners and
// attorneys CPF (1) or CNPJ (2).
TEST_P(EmpresaSchemaTest, DemoDataHoldsThreeCompaniesWithValidRegistrations) {
  ASSERT_TRUE(CarregarDemo(Conexao()).Alterou());
  EXPECT_EQ(PegarQtdRegistro("EMPRESA", "CODIGOEMPRESA", "1 = 1"), 3);
  // Each company has an open head office and at least one partner.
  EXPECT_EQ(PegarQtdRegistro("EMPRESA", "CODIGOEMPRESA",
                             "CODIGOEMPRESA IN (SELECT CODIGOEMPRESA FROM ESTAB WHERE CODIGOESTAB = 1 AND "
                             "DATAENCERATIV = DATE '2100-12-31') AND CODIGOEMPRESA IN (SELECT CODIGOEMPRESA FROM SOCIO)"),
            3);
  int vistos = 0;
  for (const char* sql : {"SELECT 2, INSCRFEDERAL FROM ESTAB", "SELECT TIPOINSCR, INSCRFEDERAL FROM SOCIO",
                          "SELECT TIPOINSCR, INSCRFEDERAL FROM PROCURADOR",
                          "SELECT 2, INSCRFEDERAL FROM CERTIFICADOEMPRESA"}) {
    TnSQLCursor c(Conexao(), sql);
    while (c.Next()) {
      std::string inscr = c.Value(1).AsString();
      auto tipo = c.Value(0).AsInteger() == 2 ? ntiCNPJ : ntiCPF;
      EXPECT_TRUE(ValidarInscrFederal(tipo, inscr)) << sql << ": " << inscr;
      ++vistos;
    }
  }
  EXPECT_GE(vistos, 17);
  // A branch's CNPJ shares the company's root.
  EXPECT_EQ(PegarQtdRegistro("ESTAB", "CODIGOEMPRESA",
                             "SUBSTRING(INSCRFEDERAL FROM 1 FOR 10) <> (SELECT SUBSTRING(M.INSCRFEDERAL FROM 1 FOR 10) "
                             "FROM ESTAB M WHERE M.CODIGOEMPRESA = ESTAB.CODIGOEMPRESA AND M.CODIGOESTAB = 1)"),
            0);
  EXPECT_FALSE(CarregarDemo(Conexao()).Alterou());
}

// Rows that point at nothing, or break the tables' rules, are refused by the database.
TEST_P(EmpresaSchemaTest, PageTablesRefuseOrphansAndBadValues) {
  CarregarDemo(Conexao());
  struct Caso {
    const char* Sql;
    bool ChaveEstrangeira;
  };
  const Caso casos[] = {
      {"INSERT INTO CNAEESTAB (CODIGOEMPRESA, CODIGOESTAB, CODIGOATIVFEDERAL, DATAINICIAL) VALUES (1, 9, '1091-1/02', DATE '2020-01-01')", true},
      {"INSERT INTO PROCURADOR (CODIGOEMPRESA, CODIGOPROCURADOR, NOMEPROCURADOR) VALUES (9, 1, 'Ninguém')", true},
      // The indicated branch must belong to the same company: company 1 has no branch 3.
      {"INSERT INTO VELUESTABEXCECAO (CODIGOEMPRESA, CODIGOESTAB, CODIGOPESQUISA, CODIGOESTABINDICADO) VALUES (1, 1, 5, 3)", true},
      {"INSERT INTO SITUACAOMODULO (CODIGOEMPRESA, CODIGOESTAB, CODIGOMODULO, SITUACAOMODULO, DATAHORALCTO, CODIGOUSUARIO) "
       "VALUES (1, 2, 1, 4, TIMESTAMP '2025-01-01 00:00:00', 1)", false},
      {"INSERT INTO SITUACAOMODULO (CODIGOEMPRESA, CODIGOESTAB, CODIGOMODULO, SITUACAOMODULO, CODIGOUSUARIO) VALUES (1, 2, 1, 1, 1)", false},
      {"INSERT INTO CERTIFICADOEMPRESA (CODIGOEMPRESA, CODIGOCERTIFICADO, DESCRCERTIFICADO) VALUES (7, 1, 'x')", true},
      {"INSERT INTO CFGINTELIGENTEEMPRESA (CODIGOEMPRESA, CODIGOEMPRESAMODELO) VALUES (2, 2)", false},
      {"INSERT INTO CFGINTELIGENTEEMPRESA (CODIGOEMPRESA, CODIGOEMPRESAMODELO) VALUES (2, 8)", true},
      {"INSERT INTO PESSOAATIVIDADESECUNDARIA (CODIGOPESSOA, CODIGOATIVFEDERAL) VALUES (1, NULL)", false},
  };
  for (const auto& c : casos) {
    if (c.ChaveEstrangeira) EXPECT_THROW(ExecutarSQLDireto(c.Sql), EForeignKeyViolation) << c.Sql;
    else EXPECT_THROW(ExecutarSQLDireto(c.Sql), EDatabaseError) << c.Sql;
  }
  EXPECT_EQ(PegarQtdRegistro("CFGINTELIGENTEEMPRESA", "CODIGOEMPRESA", "1 = 1"), 1);
  ExecutarSQLDireto("INSERT INTO PESSOAATIVIDADESECUNDARIA (CODIGOPESSOA, CODIGOATIVFEDERAL) VALUES (1, '4721-1/02')");
  EXPECT_THROW(ExecutarSQLDireto("INSERT INTO PESSOAATIVIDADESECUNDARIA (CODIGOPESSOA, CODIGOATIVFEDERAL) VALUES (1, '4721-1/02')"),
               EUniqueViolation);
}

SUITE_DB_ENGINES(EmpresaSchemaTest);

}  // namespace
}  // namespace fw
