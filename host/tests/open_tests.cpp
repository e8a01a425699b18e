// suite-host open over a real database on each engine: the ESTAB registry stand-in in text and
// JSON, and a refused insert that writes nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "common/db/Schema.h"
#include "common/db/SqlServices.h"
#include "common/db/tests/DbTestFixture.h"
#include "host/tests/HostDbTest.h"

namespace fw {
namespace {

using json = nlohmann::json;

using Saida = host::test::TSaidaHost;

class SuiteHostOpenTest : public host::test::THostDbTest {
 protected:
  bool CarregarSchema() const override { return true; }
  void SetUp() override {
    TDbTest::SetUp();
    if (IsSkipped()) return;
    ExecutarSQLDireto("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa Um')");
    ExecutarSQLDireto("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (1, 1, 'Matriz')");
  }
};

TEST_P(SuiteHostOpenTest, ListsAndChangesBranchesThroughTheModule) {
  Saida s = Host({"open", "TnVevDMEstab", "--insert", "CODIGOEMPRESA=1", "NOMEESTAB=Filial Norte",
                  "INSCRFEDERAL=11.222.333/0001-81"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_NE(s.Out.find("Módulo TnVevDMEstab (cadastro)"), std::string::npos) << s.Out;
  EXPECT_NE(s.Out.find("TnFrmCadGrid \"Estabelecimentos\" (ntfCadGrid)"), std::string::npos) << s.Out;
  EXPECT_NE(s.Out.find("NOMEESTAB TnStringField \"Nome\" tamanho 100 [obrigatório]"), std::string::npos) << s.Out;
  EXPECT_NE(s.Out.find("  1 | 2 | Filial Norte | 11.222.333/0001-81 | 31/12/2100"), std::string::npos) << s.Out;
  // The code came from the module (MAX + 1 within the company), the closing date from its auto value.
  EXPECT_EQ(PegarValorCampo("ESTAB", "NOMEESTAB", "CODIGOEMPRESA = 1 AND CODIGOESTAB = 2").AsString(), "Filial Norte");

  s = Host({"--json", "open", "TnVevDMEstab", "--where", "CODIGOESTAB >= 2 and NOMEESTAB <> 'x'", "--edit", "1;2",
            "NOMEESTAB=Filial Sul"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  json j = json::parse(s.Out);
  EXPECT_EQ(j["class"], "TnVevDMEstab");
  EXPECT_EQ(j["form"]["kind"], "ntfCadGrid");
  EXPECT_EQ(j["form"]["caption"], "Estabelecimentos");
  EXPECT_EQ(j["form"]["properties"]["CadCons"], "nVevDCEstab");
  EXPECT_TRUE(j["form"]["pages"].is_array());
  EXPECT_TRUE(j["form"]["details"].is_array());
  EXPECT_TRUE(j["form"]["routes"].is_array());
  EXPECT_TRUE(j["form"]["actions"].is_array());
  ASSERT_EQ(j["fields"].size(), 5u);
  EXPECT_EQ(j["fields"][1], json({{"name", "CODIGOESTAB"}, {"class", "TnSmallIntField"}, {"label", "Estabelecimento"},
                                  {"size", 0}, {"required", true}, {"visible", true}, {"readOnly", false},
                                  {"enabled", true}, {"editMask", ""}, {"values", json::array()}}));
  ASSERT_EQ(j["rows"].size(), 1u);  // only the rows of the condition
  EXPECT_EQ(j["rows"][0]["NOMEESTAB"], "Filial Sul");
  EXPECT_EQ(j["record"]["CODIGOESTAB"], 2);
  EXPECT_EQ(PegarValorCampo("ESTAB", "NOMEESTAB", "CODIGOESTAB = 2").AsString(), "Filial Sul");

  s = Host({"open", "TnVevDCEstab", "--json"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  j = json::parse(s.Out);
  EXPECT_EQ(j["kind"], "consulta");
  EXPECT_EQ(j["form"]["kind"], "ntfConGrid");
  EXPECT_EQ(j["rows"].size(), 2u);

  s = Host({"open", "TnVevDMEstab", "--delete", "1;2"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_FALSE(PegarTemRegistro("ESTAB", "CODIGOESTAB", "CODIGOESTAB = 2"));
}

TEST_P(SuiteHostOpenTest, RefusedRecordsPrintTheFieldAndWriteNothing) {
  struct Caso {
    std::vector<std::string> Args;
    std::string Campo;
    std::string Mensagem;
  } casos[] = {
      {{"--insert", "CODIGOEMPRESA=7", "NOMEESTAB=Sem empresa"}, "CODIGOEMPRESA", "Empresa 7 não cadastrada."},
      {{"--insert", "CODIGOEMPRESA=1"}, "NOMEESTAB", "O campo \"Nome\" deve ser informado"},
      {{"--insert", "CODIGOEMPRESA=1", "NOMEESTAB=X", "INSCRFEDERAL=11.222.333/0001-82"}, "INSCRFEDERAL", "CNPJ/CPF inválido!"},
      {{"--edit", "1;1", "CODIGOESTAB=9"}, "CODIGOESTAB",
       "O campo \"Estabelecimento\" não pode ser alterado depois de gravado."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Mensagem);
    std::vector<std::string> args = {"--json", "open", "TnVevDMEstab"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    Saida s = Host(args);
    EXPECT_EQ(s.Rc, 1);
    EXPECT_EQ(s.Err, c.Campo + ": " + c.Mensagem + "\n");
    json j = json::parse(s.Out);
    EXPECT_EQ(j["error"]["field"], c.Campo);
    EXPECT_EQ(j["error"]["message"], c.Mensagem);
    EXPECT_EQ(PegarQtdRegistro("ESTAB", "*", ""), 1);
    EXPECT_EQ(PegarValorCampo("ESTAB", "NOMEESTAB", "CODIGOESTAB = 1").AsString(), "Matriz");
  }
  // A condition on a field the module does not have never reaches the SQL.
  Saida s = Host({"open", "TnVevDMEstab", "--where", "SENHA = 1"});
  EXPECT_EQ(s.Rc, 1);
  EXPECT_NE(s.Err.find("Condição inválida em --where"), std::string::npos) << s.Err;
}

// sql runs a stored query by name, and any statement, with -p values typed as a user types them.
TEST_P(SuiteHostOpenTest, SqlRunsStoredQueriesWithTypedValues) {
  Saida s = Host({"sql", "INSERT INTO PERIODOCALCULO (CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOTIPOCALC, COMPET, "
                  "DATAINICIALFOLHA, DATAFINALFOLHA) VALUES (:E, :P, 1, :C, :C, :F)", "-p", "1", "-p", "5", "-p", "01/03/2024",
                  "-p", "2024-03-31"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  s = Host({"--json", "sql", "PeriodoCalculo03", "-p", "1", "-p", "5"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  json r = json::parse(s.Out);
  ASSERT_EQ(r.size(), 1u) << s.Out;
  EXPECT_EQ(r[0]["DATAINICIALFOLHA"], "2024-03-01");
  EXPECT_EQ(r[0]["DATAFINALFOLHA"], "2024-03-31");
  s = Host({"sql", "periodocalculo03", "-p", "1", "-p", "6"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_NE(s.Out.find("(0 registros)"), std::string::npos) << s.Out;
  s = Host({"sql", "PeriodoCalculo03", "-p", "1"});
  EXPECT_NE(s.Rc, 0);
}

SUITE_DB_ENGINES(SuiteHostOpenTest);

}  // namespace
}  // namespace fw
