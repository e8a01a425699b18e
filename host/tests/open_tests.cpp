// suite-host open over a real database on each engine: the ESTAB registry stand-in in text and
// JSON, and a refused insert that writes nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "common/db/Schema.h"
#include "common/db/SqlServices.h"
#include "common/db/SqlText.h"
#include "common/db/tests/DbTestFixture.h"
#include "host/tests/HostDbTest.h"

namespace fw {
namespace {

using json = nlohmann::json;

using Saida = host::test::TSaidaHost;

// Sends commands through Host, checks the exit code and the printed text or JSON, and then queries
// the tables directly to see what was really written. Each test starts from the one company and
// one branch that SetUp inserts into the loaded schema. Inside a test the commands build on each
// other, so a branch inserted by one command is edited, listed and deleted by the next, and their
// order matters.
class SuiteHostOpenTest : public host::test::THostDbTest {
 protected:
  bool CarregarSchema() const override { return true; }
  void SetUp() override {
    TDbTest::SetUp();
    // A skip in the base SetUp returns only from that function, so this one must test for it
    // before it uses the database.
    if (IsSkipped()) return;
    // The company goes first because ESTAB refers to EMPRESA through a foreign key.
    ExecutarSQLDireto("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa Um')");
    ExecutarSQLDireto("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (1, 1, 'Matriz')");
  }
};

TEST_P(SuiteHostOpenTest, ListsAndChangesBranchesThroughTheModule) {
  // No CODIGOESTAB is passed, so the module has to supply it: the company's largest code is 1, and
  // the new branch gets 2.
  Saida s = Host({"open", "TnVevDMEstab", "--insert", "CODIGOEMPRESA=1", "NOMEESTAB=Filial Norte",
                  "INSCRFEDERAL=11.222.333/0001-81"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_NE(s.Out.find("Módulo TnVevDMEstab (cadastro)"), std::string::npos) << s.Out;
  EXPECT_NE(s.Out.find("TnFrmCadGrid \"Estabelecimentos\" (ntfCadGrid)"), std::string::npos) << s.Out;
  EXPECT_NE(s.Out.find("NOMEESTAB TnStringField \"Nome\" tamanho 100 [obrigatório]"), std::string::npos) << s.Out;
  EXPECT_NE(s.Out.find("  1 | 2 | Filial Norte | 11.222.333/0001-81 | 31/12/2100"), std::string::npos) << s.Out;
  // The code came from the module (MAX + 1 within the company), the closing date from its auto value.
  EXPECT_EQ(PegarValorCampo("ESTAB", "NOMEESTAB", "CODIGOEMPRESA = 1 AND CODIGOESTAB = 2").AsString(), "Filial Norte");

  // The key "1;2" gives the key fields in order, company 1 and branch 2. The condition leaves
  // Matriz, branch 1, out of the rows printed.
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
  // Asserted rather than expected, because the next check reads the field at index 1.
  ASSERT_EQ(j["fields"].size(), 5u);
  // The JSON objects are compared whole: the order of the properties does not matter, but one that
  // is added, missing or different fails the check.
  EXPECT_EQ(j["fields"][1], json({{"name", "CODIGOESTAB"}, {"class", "TnSmallIntField"}, {"label", "Estabelecimento"},
                                  {"size", 0}, {"required", true}, {"visible", true}, {"readOnly", false},
                                  {"enabled", true}, {"editMask", ""}, {"values", json::array()}}));
  ASSERT_EQ(j["rows"].size(), 1u);  // only the rows of the condition
  EXPECT_EQ(j["rows"][0]["NOMEESTAB"], "Filial Sul");
  EXPECT_EQ(j["record"]["CODIGOESTAB"], 2);
  EXPECT_EQ(PegarValorCampo("ESTAB", "NOMEESTAB", "CODIGOESTAB = 2").AsString(), "Filial Sul");

  // Here --json follows the command, while the call above puts it first; both positions are
  // accepted.
  s = Host({"open", "TnVevDCEstab", "--json"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  j = json::parse(s.Out);
  EXPECT_EQ(j["kind"], "consulta");
  EXPECT_EQ(j["form"]["kind"], "ntfConGrid");
  // No condition this time, so Matriz and Filial Sul are both listed.
  EXPECT_EQ(j["rows"].size(), 2u);

  s = Host({"open", "TnVevDMEstab", "--delete", "1;2"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_FALSE(PegarTemRegistro("ESTAB", "CODIGOESTAB", "CODIGOESTAB = 2"));
}

// Each case appends its arguments to the same open command and names the field and message
// expected. Since a refused case leaves ESTAB as SetUp made it, the cases do not depend on their
// order.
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
      // Values that do not fit the field's type or range are refused at the field too.
      {{"--insert", "CODIGOEMPRESA=1", "CODIGOESTAB=abc", "NOMEESTAB=X"}, "CODIGOESTAB",
       "Valor inválido para o campo \"Estabelecimento\": 'abc' não é um número inteiro válido"},
      {{"--insert", "CODIGOEMPRESA=1", "CODIGOESTAB=40000", "NOMEESTAB=X"}, "CODIGOESTAB",
       "Valor inválido para o campo \"Estabelecimento\": valor 40000 fora da faixa do campo (-32768 a 32767)"},
      {{"--edit", "1;1", "CODIGOEMPRESA=1,5"}, "CODIGOEMPRESA",
       "Valor inválido para o campo \"Empresa\": '1,5' não é um número inteiro válido"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Mensagem);
    std::vector<std::string> args = {"--json", "open", "TnVevDMEstab"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    Saida s = Host(args);
    EXPECT_EQ(s.Rc, 1);
    // The plain text still goes to stderr when --json is given, as the field, a colon and the
    // message; the same two parts come separately in the JSON on stdout.
    EXPECT_EQ(s.Err, c.Campo + ": " + c.Mensagem + "\n");
    json j = json::parse(s.Out);
    EXPECT_EQ(j["error"]["field"], c.Campo);
    EXPECT_EQ(j["error"]["message"], c.Mensagem);
    // The count would show an insert that got through, and the name read next would show a change
    // to Matriz, which the --edit cases address.
    EXPECT_EQ(PegarQtdRegistro("ESTAB", "*", ""), 1);
    EXPECT_EQ(PegarValorCampo("ESTAB", "NOMEESTAB", "CODIGOESTAB = 1").AsString(), "Matriz");
  }
  // A condition on a field the module does not have never reaches the SQL.
  Saida s = Host({"open", "TnVevDMEstab", "--where", "SENHA = 1"});
  EXPECT_EQ(s.Rc, 1);
  EXPECT_NE(s.Err.find("Condição inválida em --where"), std::string::npos) << s.Err;
}

// Engine errors reach the user in the system's words, what happened and where, with the engine's
// own text as the detail of the JSON error.
TEST_P(SuiteHostOpenTest, EngineErrorsAreToldInTheSystemsWords) {
  struct Caso {
    std::vector<std::string> Args;
    std::string Mensagem;
    const char* Detalhe;  // a piece of the engine's text
  } casos[] = {
      {{"open", "TnVevDMEstab", "--insert", "CODIGOEMPRESA=1", "CODIGOESTAB=1", "NOMEESTAB=Outra"},
       "Registro duplicado em ESTAB: já existe um registro com CODIGOEMPRESA = 1, CODIGOESTAB = 1.", "PK_ESTAB"},
      {{"open", "TnVevDMEmpresa", "--delete", "1"},
       "O registro de EMPRESA com CODIGOEMPRESA = 1 não pode ser excluído: ainda é referido pela tabela ESTAB.",
       "FK_ESTAB_EMPRESA"},
      {{"sql", "DELETE FROM EMPRESA WHERE CODIGOEMPRESA = 1"},
       "O registro de EMPRESA com CODIGOEMPRESA = 1 não pode ser excluído: ainda é referido pela tabela ESTAB.",
       "FK_ESTAB_EMPRESA"},
      {{"sql", "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (1, 1, 'Outra')"},
       "Registro duplicado em ESTAB: já existe um registro com CODIGOEMPRESA = 1, CODIGOESTAB = 1.", "PK_ESTAB"},
      {{"sql", " "}, "Comando SQL vazio", nullptr},
  };
  for (const Caso& c : casos) {
    // The trace reads the first two arguments, so a case needs at least two; the empty statement
    // is therefore passed as a single space.
    SCOPED_TRACE(c.Args[0] + " " + c.Args[1]);
    Saida s = Host(c.Args);
    EXPECT_EQ(s.Rc, 1);
    EXPECT_EQ(s.Err, c.Mensagem + "\n");
    // This local vector hides the json alias of the namespace, which is why the parse below spells
    // out nlohmann::json.
    std::vector<std::string> json = {"--json"};
    json.insert(json.end(), c.Args.begin(), c.Args.end());
    s = Host(json);
    EXPECT_EQ(s.Rc, 1);
    auto e = nlohmann::json::parse(s.Out)["error"];
    EXPECT_EQ(e["field"], "");
    EXPECT_EQ(e["message"], c.Mensagem);
    // The detail is put in capitals before the search because PostgreSQL folds unquoted names to
    // lower case, giving pk_estab where Firebird gives PK_ESTAB. A null Detalhe expects the detail
    // to be present but empty.
    if (c.Detalhe)
      EXPECT_NE(db::UpperAscii(e["detail"].get<std::string>()).find(c.Detalhe), std::string::npos) << e["detail"];
    else
      EXPECT_EQ(e["detail"], "");
  }
  // Each case has run twice by now, plain and with --json, and there is still one branch and one
  // company.
  EXPECT_EQ(PegarQtdRegistro("ESTAB", "*", ""), 1);
  EXPECT_EQ(PegarQtdRegistro("EMPRESA", "*", ""), 1);
}

// The company code is a small integer: once 32767 is used, a new company takes the first vacant code.
TEST_P(SuiteHostOpenTest, ANewCompanyTakesAVacantCodeOnceTheLargestIsUsed) {
  // With 1 and 32767 both taken, the largest code plus one would be 32768, which does not fit a
  // 16-bit integer; the first free code is 2.
  ExecutarSQLDireto("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (32767, 'Empresa Última')");
  Saida s = Host({"open", "TnVevDMEmpresa", "--insert", "NOMEEMPRESA=Empresa Nova"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_EQ(PegarValorCampo("EMPRESA", "NOMEEMPRESA", "CODIGOEMPRESA = 2").AsString(), "Empresa Nova");
}

// An embedded database is open to one process at a time: the second one is told so.
TEST_P(SuiteHostOpenTest, AnEmbeddedDatabaseOpenElsewhereIsToldAsSuch) {
  // The skip returns from the test, so the rest runs on Firebird only. The program is then started
  // directly with the path of the database this test already holds open.
  if (!EhFirebird()) GTEST_SKIP() << "PostgreSQL serves many processes";
  // The test's own connection stays open meanwhile.
  Saida s = host::test::RodarPrograma(
      {host::test::SuiteHost(), "--db", Banco().Params().Database, "sql", "SELECT COUNT(*) FROM EMPRESA"});
  EXPECT_EQ(s.Rc, 1);
  EXPECT_EQ(s.Err, "O banco de dados " + Banco().Params().Database +
                       " já está aberto por outro processo: o Firebird embarcado abre um arquivo em um processo por "
                       "vez (feche o outro programa, ou use um servidor Firebird ou o PostgreSQL).\n");
}

// sql runs a stored query by name, and any statement, with -p values typed as a user types them.
TEST_P(SuiteHostOpenTest, SqlRunsStoredQueriesWithTypedValues) {
  // The statement uses :C twice but gets four values for its four distinct names, in the order
  // they first appear: E is 1, P is 5, C is 01/03/2024 and F is 2024-03-31. Both ways of writing a
  // date are accepted.
  Saida s = Host({"sql", "INSERT INTO PERIODOCALCULO (CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOTIPOCALC, COMPET, "
                  "DATAINICIALFOLHA, DATAFINALFOLHA) VALUES (:E, :P, 1, :C, :C, :F)", "-p", "1", "-p", "5", "-p", "01/03/2024",
                  "-p", "2024-03-31"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  s = Host({"--json", "sql", "PeriodoCalculo03", "-p", "1", "-p", "5"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  json r = json::parse(s.Out);
  ASSERT_EQ(r.size(), 1u) << s.Out;
  // The value was typed as 01/03/2024, day first, and the JSON gives it back in year-month-day
  // order.
  EXPECT_EQ(r[0]["DATAINICIALFOLHA"], "2024-03-01");
  EXPECT_EQ(r[0]["DATAFINALFOLHA"], "2024-03-31");
  // The stored query is found whatever the case of its name. Period 6 does not exist, and an empty
  // result is still a success with exit code 0.
  s = Host({"sql", "periodocalculo03", "-p", "1", "-p", "6"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_NE(s.Out.find("(0 registros)"), std::string::npos) << s.Out;
  // The query takes two values, so running it with one must fail; only the exit code is checked,
  // not the wording.
  s = Host({"sql", "PeriodoCalculo03", "-p", "1"});
  EXPECT_NE(s.Rc, 0);
}

// TEST_P only defines the test bodies; they need this instantiation to run, once for each engine.
SUITE_DB_ENGINES(SuiteHostOpenTest);

}  // namespace
}  // namespace fw
