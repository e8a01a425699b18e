// The steps after open and run, end to end through suite-host on each engine: typed entry through the
// editors' handlers, record changes in order, buttons, save and cancel, grids and check boxes,
// questions, recorded calls and datasets in JSON, and refusals that write nothing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/db/SqlServices.h"
#include "common/db/tests/DbTestFixture.h"
#include "host/tests/HostDbTest.h"

namespace fw {
namespace {

using json = nlohmann::json;
using Saida = host::test::TSaidaHost;

class SuiteHostPassosTest : public host::test::THostDbTest {
 protected:
  void SetUp() override {
    TDbTest::SetUp();
    if (IsSkipped()) return;
    ExecutarSQLDireto("CREATE TABLE TESTECAD (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40) NOT NULL, "
                      "VALOR NUMERIC(15,2))");
    ExecutarSQLDireto("INSERT INTO TESTECAD VALUES (1, 'Primeiro', 1234.5)");
  }
  // suite-host with the test modules; ACommand: open or run, then its class and arguments.
  Saida Passos(std::vector<std::string> AArgs, const std::string& AEntrada = "") {
    AArgs.insert(AArgs.begin(), {"--plugin", std::string(SUITE_BIN_DIR) + "/libHostTestModules.so"});
    return Host(AArgs, AEntrada);
  }
  // The table as "CODIGO:NOME:VALOR " in key order.
  std::string Tabela() {
    std::string r;
    auto ds = ExecutarSQL("SELECT CODIGO, NOME, VALOR FROM TESTECAD ORDER BY CODIGO");
    for (; !ds->Eof(); ds->Next())
      r += ds->Fields(0).AsString() + ":" + ds->Fields(1).AsString() + ":" + ds->Fields(2).AsString() + " ";
    return r;
  }
  static const json* Conjunto(const json& AOut, const std::string& AModulo) {
    for (const auto& d : AOut["datasets"])
      if (d["module"] == AModulo) return &d;
    return nullptr;
  }
};

TEST_P(SuiteHostPassosTest, StepsRunInOrderAndTypeThroughTheEditorsHandlers) {
  // The third record exists only because the inserts ran first; the names come out in capitals
  // because the name editor's enter handler runs before the text is set.
  Saida s = Passos({"--json", "open", "TnTesteDMPassos", "--insert", "NOME=segundo", "VALOR=5", "--insert",
                    "NOME=terceiro", "--edit", "1", "NOME=alterado", "VALOR=", "--delete", "3"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_EQ(Tabela(), "1:ALTERADO: 2:SEGUNDO:5.00 ");
  json j = json::parse(s.Out);
  ASSERT_EQ(j["fields"].size(), 3u);
  EXPECT_EQ(j["fields"][0]["editMask"], "99999;0;_");
  EXPECT_EQ(j["fields"][0]["enabled"], true);
  EXPECT_EQ(j["fields"][2]["values"], json::parse(R"([{"caption":"Nenhum","value":"0"},{"caption":"Cem","value":"100"}])"));
  const json* d = Conjunto(j, "TnTesteDMPassos");
  ASSERT_NE(d, nullptr) << s.Out;
  EXPECT_EQ((*d)["name"], "nClientDataSet");
  EXPECT_EQ((*d)["state"], "dsBrowse");
  ASSERT_EQ((*d)["rows"].size(), 2u);
  EXPECT_EQ((*d)["rows"][1]["NOME"], "SEGUNDO");

  // The same steps through the shell, a line each; the failing line does not stop the next ones.
  s = Passos({"shell"},
             "open TnTesteDMPassos --insert NOME=pelo_shell\n"
             "open TnTesteDMPassos --action Bloqueada\n"
             "open TnTesteDMPassos --edit 2 \"NOME=com espaço\"\n"
             "sair\n");
  EXPECT_EQ(s.Rc, 1);
  EXPECT_NE(s.Err.find("A ação \"Bloqueada\" está desabilitada."), std::string::npos) << s.Err;
  EXPECT_EQ(Tabela(), "1:ALTERADO: 2:COM ESPAÇO:5.00 3:PELO_SHELL: ");
}

TEST_P(SuiteHostPassosTest, RefusedStepsWriteNothing) {
  struct Caso {
    std::vector<std::string> Args;
    std::string Erro;  // stderr, whole; empty: a silent refusal
    std::string Campo;  // the JSON error's field, when a record was refused
  } casos[] = {
      {{"--insert", "NOME=ok", "--insert", "NOME=x"}, "NOME: Nome reservado.\n", "NOME"},
      {{"--insert", "NOME=ok", "VALOR=abc"}, "", "VALOR"},
      {{"--insert", "NOME=abortar"}, "", ""},
      {{"--answer", "Não", "--insert", "NOME=caro", "VALOR=2000"}, "", ""},
      {{"--edit", "1", "NOME=ok", "--action", "Bloqueada"}, "A ação \"Bloqueada\" está desabilitada.\n", ""},
      {{"--action", "Nada"},
       "Ação \"Nada\" não encontrada no formulário de TnTesteDMPassos (ações: \"Incluir\", \"Excluir\", \"Alterar\", "
       "\"Gravar\", \"Cancelar\", \"Dobrar Valor\", \"Bloqueada\", \"Imprimir\").\n",
       ""},
      {{"--edit", "1"}, "--edit pede a chave e ao menos um CAMPO=VALOR.\n", ""},
      {{"--row", "nClientDataSet:CODIGO=9"}, "Nenhuma linha de nClientDataSet com CODIGO=9.\n", ""},
      {{"--locate", "TnVevDMEstab", "1;1"}, "O módulo TnVevDMEstab não é um detalhe do formulário de TnTesteDMPassos.\n", ""},
  };
  for (const Caso& c : casos) {
    std::vector<std::string> args = {"--json", "open", "TnTesteDMPassos"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    SCOPED_TRACE(args.back());
    Saida s = Passos(args);
    EXPECT_EQ(s.Rc, 1);
    if (c.Campo == "VALOR") {
      EXPECT_EQ(s.Err.rfind("VALOR: ", 0), 0u) << s.Err;  // the text that does not convert, at its field
    } else {
      EXPECT_EQ(s.Err, c.Erro);
    }
    if (!c.Campo.empty()) {
      EXPECT_EQ(json::parse(s.Out)["error"]["field"], c.Campo);
    } else if (!c.Erro.empty()) {
      // Every failure with --json is a JSON error too; a silent refusal prints nothing.
      EXPECT_EQ(json::parse(s.Out)["error"]["field"], "");
      EXPECT_EQ(json::parse(s.Out)["error"]["message"].get<std::string>() + "\n", c.Erro);
    } else {
      EXPECT_EQ(s.Out, "");
    }
    EXPECT_EQ(Tabela(), "1:Primeiro:1234.50 ");
  }
}

TEST_P(SuiteHostPassosTest, SaveWritesAtOnceAndCancelDrops) {
  Saida s = Passos({"open", "TnTesteDMPassos", "--insert", "NOME=largado", "--cancel", "--insert", "NOME=mantido"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_EQ(Tabela(), "1:Primeiro:1234.50 2:MANTIDO: ");
  // What the save wrote stays when a later step is refused.
  s = Passos({"open", "TnTesteDMPassos", "--insert", "NOME=gravado", "--save", "--insert", "NOME=x"});
  EXPECT_EQ(s.Rc, 1);
  EXPECT_EQ(s.Err, "NOME: Nome reservado.\n");
  EXPECT_EQ(Tabela(), "1:Primeiro:1234.50 2:MANTIDO: 3:GRAVADO: ");
}

TEST_P(SuiteHostPassosTest, ButtonsQuestionsAndCallsInJson) {
  // The message boxes of the actions take no --answer: "Sim" is left for the question that follows.
  Saida s = Passos({"--json", "--answer", "Sim", "open", "TnTesteDMPassos", "--row", "nClientDataSet:NOME=Primeiro",
                    "--action", "dobrar valor", "--step", "actDobrarValorExecute", "--action", "Imprimir",
                    "--insert", "NOME=caro", "VALOR=2000"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_EQ(Tabela(), "1:Primeiro:4938.00 2:CARO:2000.00 ");
  json j = json::parse(s.Out);
  json caixa =
      json::parse(R"({"text":"Valor dobrado.","kind":"ntdInformacao","buttons":["OK"],"answer":"OK","box":"mensagem"})");
  EXPECT_EQ(j["questions"], json::array({caixa, caixa, json::parse(R"({"text":"Valor acima de 1.000,00. Confirma?",
                                         "kind":"ntdConfirmacao","buttons":["Sim","Não"],"answer":"Sim",
                                         "box":"mensagem"})")}));
  ASSERT_EQ(j["calls"].size(), 4u) << j["calls"].dump();
  EXPECT_EQ(j["calls"][0], json::parse(R"({"module":"TnVevDMProduto","call":"AtualizarDM",
                                           "data":{"Instancia":"","Opcao":0,"Atualizados":0}})"));
  EXPECT_EQ(j["calls"][2]["module"], "TnVevRREmpresa");
  EXPECT_EQ(j["calls"][2]["call"], "Abrir");
  EXPECT_EQ(j["calls"][3]["call"], "Imprimir");
  EXPECT_EQ(j["calls"][3]["data"]["CODIGO"], 1);
  // The form's standard dataset actions come first.
  ASSERT_EQ(j["form"]["actions"].size(), 7u);
  EXPECT_EQ(j["form"]["actions"][0]["name"], "actDataSetInsert");
  EXPECT_EQ(j["form"]["actions"][5]["name"], "actDobrarValor");
  EXPECT_EQ(j["form"]["actions"][5]["caption"], "&Dobrar Valor");
  EXPECT_EQ(j["form"]["actions"][5]["enabled"], true);
  EXPECT_EQ(j["form"]["actions"][6]["enabled"], false);
  EXPECT_EQ(j["form"]["actions"][6]["visible"], true);
  EXPECT_EQ(j["form"]["toolButtons"][0]["caption"], "Imprimir");
  EXPECT_EQ(j["record"]["CODIGO"], 2);
}

TEST_P(SuiteHostPassosTest, ProcessGridRowsMarksSaveAndCancel) {
  Saida s = Passos({"--json", "run", "TnTesteDPGrade", "-p", "pQuantidade=3", "--mark", "nClientDataSet:CODIGO=2",
                    "--step", "3.NOME=Terceiro", "--mark", "TnTesteDPGrade:CODIGO=3", "--save"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_EQ(Tabela(), "1:Primeiro:1234.50 2:Item 2:20.00 3:Terceiro:30.00 ");
  json j = json::parse(s.Out);
  EXPECT_EQ(j["status"], "concluído");
  EXPECT_EQ(j["kind"], "processo");
  EXPECT_EQ(j["params"][0]["value"], "3");
  ASSERT_EQ(j["grid"]["rows"].size(), 3u);
  EXPECT_EQ(j["grid"]["rows"][0]["MARCADO"], 0);
  EXPECT_EQ(j["grid"]["rows"][1]["MARCADO"], 1);
  EXPECT_EQ(j["grid"]["rows"][2]["NOME"], "Terceiro");
  EXPECT_EQ(j["grid"]["fields"][3]["values"][0]["caption"], "Sim");
  EXPECT_EQ(j["datasets"].size(), 1u);
  // Saved: nothing left to save.
  EXPECT_EQ(j["form"]["actions"][0]["name"], "actGravar");
  EXPECT_EQ(j["form"]["actions"][0]["enabled"], false);

  // open shows the form with its parameters, not run; its "Executar" is a button like any other.
  s = Passos({"--json", "open", "TnTesteDPGrade", "-p", "pQuantidade=2"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  j = json::parse(s.Out);
  EXPECT_EQ(j["status"], "aberto");
  EXPECT_EQ(j["params"][0]["value"], "2");
  EXPECT_TRUE(j["grid"]["rows"].empty());
  s = Passos({"--json", "open", "TnTesteDPGrade", "-p", "pQuantidade=2", "--action", "Executar", "--edit", "2",
              "NOME=Dois", "--mark", "nClientDataSet:CODIGO=1", "--cancel"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  j = json::parse(s.Out);
  EXPECT_EQ(j["status"], "concluído");
  EXPECT_EQ(j["grid"]["rows"][1]["NOME"], "Item 2");
  EXPECT_EQ(j["grid"]["rows"][0]["MARCADO"], 0);

  struct Caso {
    std::vector<std::string> Args;
    std::string Erro;
  } casos[] = {
      {{"run", "TnTesteDPGrade", "--step", "1.VALOR=-1"}, "VALOR: O valor não pode ser negativo\n"},
      {{"run", "TnTesteDPGrade", "--insert", "CODIGO=9"}, ""},  // the grid refuses new rows silently
      {{"run", "TnTesteDPGrade", "--save"}, "A ação \"Gravar Alterações\" está desabilitada.\n"},
      {{"run", "TnTesteDPGrade", "--step", "9.NOME=x"}, "Linha 9 não existe na grade (2 linhas).\n"},
      {{"open", "TnTesteDPGrade", "--mark", "nClientDataSet:CODIGO=1", "--save"},
       "Nenhuma linha de nClientDataSet com CODIGO=1.\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Args.back());
    s = Passos(c.Args);
    EXPECT_EQ(s.Rc, 1);
    EXPECT_EQ(s.Err, c.Erro);
    EXPECT_EQ(Tabela(), "1:Primeiro:1234.50 2:Item 2:20.00 3:Terceiro:30.00 ");
  }
}

SUITE_DB_ENGINES(SuiteHostPassosTest);

}  // namespace
}  // namespace fw
