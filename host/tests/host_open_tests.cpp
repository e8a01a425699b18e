// suite-host open: a registry module opened by name, its records changed through its checks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "host/tests/RodarHost.h"

using json = nlohmann::json;

namespace {

using Saida = host::test::TSaidaHost;

// Each test starts from a new database holding the single record 1, "Primeiro", with the value
// 1234.5, so tests may change rows freely.
class HostOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    FBase = ::testing::TempDir() + "host_open_" + std::to_string(::getpid());
    // Embedded Firebird: the module base and the provider run on both engines in their own tests.
    FBanco = "--db " + FBase + ".fdb";
    Saida s = Host("init");
    ASSERT_EQ(s.Rc, 0) << s.Err;
    // Both CODIGO and NOME are NOT NULL, while VALOR may stay empty and keeps two decimals, which
    // is why 1234.5 later reads back as 1234.50.
    s = Host("sql \"CREATE TABLE TESTECAD (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40) NOT NULL, "
                   "VALOR NUMERIC(15,2))\"");
    ASSERT_EQ(s.Rc, 0) << s.Err;
    s = Host("sql \"INSERT INTO TESTECAD VALUES (1, 'Primeiro', 1234.5)\"");
    ASSERT_EQ(s.Rc, 0) << s.Err;
  }
  void TearDown() override { std::filesystem::remove(FBase + ".fdb"); }

  // Every call starts a new process, so only what was written to the database file carries over
  // from one call to the next. The shell splits AArgs, so values with spaces need quotes.
  Saida Host(const std::string& AArgs) {
    std::string dir = SUITE_BIN_DIR;
    return host::test::RodarLinha(host::test::SuiteHost() + " " + FBanco + " --plugin " + dir +
                                  "/libHostTestModules.so " + AArgs);
  }
  // Reads the table through the sql command rather than the module, so it shows what was really
  // stored. Two rows give "1:Primeiro 2:Segundo ", with a space after each one.
  std::string Nomes() {
    Saida s = Host("--json sql \"SELECT CODIGO, NOME FROM TESTECAD ORDER BY CODIGO\"");
    std::string r;
    for (const auto& row : json::parse(s.Out)) r += std::to_string(row["CODIGO"].get<int>()) + ":" + row["NOME"].get<std::string>() + " ";
    return r;
  }
  std::string FBase, FBanco;
};

// The same value is checked in both output forms: "1234.50" in JSON and "1.234,50" in the text
// listing. The module is also found under its name with the leading n in place of Tn.
TEST_F(HostOpen, PrintsTheFormFieldsAndRows) {
  Saida s = Host("--json open TnTesteDMCadastro");
  ASSERT_EQ(s.Rc, 0) << s.Err;
  json r = json::parse(s.Out);
  EXPECT_EQ(r["class"], "TnTesteDMCadastro");
  EXPECT_EQ(r["fields"].size(), 3u);
  EXPECT_EQ(r["fields"][1]["label"], "Nome");
  EXPECT_EQ(r["rows"][0]["VALOR"], "1234.50");
  s = Host("open nTesteDMCadastro");
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_NE(s.Out.find("Cadastro de Teste"), std::string::npos) << s.Out;
  EXPECT_NE(s.Out.find("1 | Primeiro | 1.234,50"), std::string::npos) << s.Out;
}

TEST_F(HostOpen, ChangesGoThroughTheModulesChecks) {
  // The module's own check refuses the value, and the table must still hold only the first record.
  Saida s = Host("open TnTesteDMCadastro --insert NOME=Segundo VALOR=-1");
  EXPECT_NE(s.Rc, 0);
  EXPECT_NE(s.Err.find("O valor não pode ser negativo"), std::string::npos) << s.Err;
  EXPECT_EQ(Nomes(), "1:Primeiro ");

  // The decimal comma is accepted as input. No CODIGO is given, so the new record gets 2, the next
  // after the existing 1.
  s = Host("open TnTesteDMCadastro --insert NOME=Segundo VALOR=10,5");
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_EQ(Nomes(), "1:Primeiro 2:Segundo ") << "the code came from AutoIncrementar";
  s = Host("open TnTesteDMCadastro --edit 2 NOME=Segundo_alterado");
  ASSERT_EQ(s.Rc, 0) << s.Err;
  s = Host("open TnTesteDMCadastro --delete 1");
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_EQ(Nomes(), "2:Segundo_alterado ");
  // Deleting a code that does not exist is an error, not a silent success.
  s = Host("open TnTesteDMCadastro --delete 7");
  EXPECT_NE(s.Rc, 0);
  EXPECT_NE(s.Err.find("Registro não encontrado"), std::string::npos) << s.Err;
}

TEST_F(HostOpen, WhereTakesFieldsAndValuesOnly) {
  // Inside the shell's double quotes the single quotes reach the program unchanged. Pasted into
  // SQL, this text would match every row; compared as a plain value it matches none.
  Saida s = Host("--json open TnTesteDMCadastro --where \"NOME=x' OR '1'='1\"");
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_TRUE(json::parse(s.Out)["rows"].empty()) << "the quote is part of the value";
  s = Host("--json open TnTesteDMCadastro --where CODIGO=1");
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_EQ(json::parse(s.Out)["rows"].size(), 1u);
  // The left side has to name a field, and "1" is none; in the next call the field exists but
  // "abc" does not fit its integer type.
  s = Host("open TnTesteDMCadastro --where \"1=1\"");
  EXPECT_NE(s.Rc, 0);
  s = Host("open TnTesteDMCadastro --where CODIGO=abc");
  EXPECT_NE(s.Rc, 0);
}

// The boxes take the next --answer as their value ("Cancelar" cancels); a private registry
// instance shows only the selected record; a registry form opened by name is shown modally.
TEST_F(HostOpen, RunBoxesTakeTheirAnswers) {
  // The run below selects pCodigo=2, so this second record must exist for "Individual: Segundo" to
  // appear.
  Saida s = Host("sql \"INSERT INTO TESTECAD VALUES (2, 'Segundo', 2)\"");
  ASSERT_EQ(s.Rc, 0) << s.Err;
  std::string pasta = FBase + "_saida";
  // Answers are used up in the order in which the boxes open: folder, file, list, filter. The
  // expected messages show the file name completed with .xml and 'linha b' matched to "Linha B"
  // without regard to case.
  s = Host("--json --answer " + pasta + "/ --answer " + pasta + "/relacao --answer 'linha b' --answer 'CODIGO > 1' "
           "run TnTesteDPCaixas -p pCodigo=2 -p pFormulario=nTesteDMCadastro");
  ASSERT_EQ(s.Rc, 0) << s.Err;
  json r = json::parse(s.Out);
  std::vector<std::string> mensagens;
  for (const auto& m : r["mensagens"]) mensagens.push_back(m["texto"]);
  EXPECT_EQ(mensagens, (std::vector<std::string>{"Pasta: " + pasta, "Arquivo: " + pasta + "/relacao.xml",
                                                 "Linha: Linha B", "Filtro: CODIGO > 1", "Individual: Segundo",
                                                 "Formulário: Cadastro de Teste (oculto)", "Fechado: Cancelar"}));
  // The test never creates this folder, so the run must have done so.
  EXPECT_TRUE(std::filesystem::is_directory(pasta));
  std::filesystem::remove_all(pasta);
  // Six entries come from four answers: the two form displays at the end are logged as boxes too,
  // but use up no --answer.
  ASSERT_EQ(r["perguntas"].size(), 6u);
  std::vector<std::string> caixas;
  for (const auto& q : r["perguntas"]) caixas.push_back(q["caixa"]);
  EXPECT_EQ(caixas, (std::vector<std::string>{"diretorio", "arquivo", "lista", "texto", "formulario", "formulario"}));
  EXPECT_EQ(r["perguntas"][2]["valor"], "Linha B");
  EXPECT_EQ(r["perguntas"][3]["titulo"], "Filtro query");
  EXPECT_EQ(r["perguntas"][3]["resposta"], "OK");

  // Cancelled boxes; then the web front-end, which shows no box at all.
  for (const char* args : {"--answer Cancelar --answer cancelar --answer Cancelar --answer Cancelar run TnTesteDPCaixas",
                           "--host web run TnTesteDPCaixas"}) {
    // Both runs must succeed: a cancelled box is a normal outcome that the process reports with
    // its own message, and "cancelar" in small letters counts as well.
    s = Host(args);
    ASSERT_EQ(s.Rc, 0) << args << s.Err;
    for (const char* m : {"Nenhuma pasta", "Nenhum arquivo", "Nenhuma linha", "Filtro cancelado"})
      EXPECT_NE(s.Out.find(m), std::string::npos) << args << "\n" << s.Out;
  }

  // Without an answer, and with an answer that is not a line of the list.
  s = Host("--answer " + FBase + "_x run TnTesteDPCaixas");
  // The only answer went to the folder box, so the file box that follows finds none and the run
  // stops, naming that box.
  EXPECT_EQ(s.Rc, 1);
  EXPECT_NE(s.Err.find("Caixa sem resposta: \"Gravar Arquivo: Destino\""), std::string::npos) << s.Err;
  // Two cancellations get past the folder and file boxes, so that 'Linha D' reaches the list.
  s = Host("--answer Cancelar --answer Cancelar --answer 'Linha D' run TnTesteDPCaixas");
  EXPECT_EQ(s.Rc, 1);
  EXPECT_NE(s.Err.find("\"Linha D\" não é uma das linhas da lista \"Dicionários\""), std::string::npos) << s.Err;
  std::filesystem::remove_all(FBase + "_x");
}

// The grid's columns with their properties and the grid's options; the form's standard actions, and
// what the module switched off is refused with nothing written.
TEST_F(HostOpen, GridColumnsAndTheFormsStandardActions) {
  Saida s = Host("--json open TnTesteDMSomenteLista");
  ASSERT_EQ(s.Rc, 0) << s.Err;
  json f = json::parse(s.Out)["form"];
  ASSERT_EQ(f["columns"].size(), 3u);
  // The whole object is compared, so a property added to or dropped from the output fails here;
  // the order of the keys does not matter.
  EXPECT_EQ(f["columns"][1], json({{"field", "NOME"}, {"title", "Nome"}, {"width", 240}, {"index", 1}, {"visible", true},
                                   {"readOnly", false}, {"enabled", true}, {"alignment", "taLeftJustify"},
                                   {"displayFormat", ""}, {"control", ""}, {"lookup", false}}));
  EXPECT_EQ(f["columns"][0]["enabled"], false);
  EXPECT_EQ(f["columns"][2]["readOnly"], true);
  EXPECT_EQ(f["columns"][2]["alignment"], "taRightJustify");
  EXPECT_EQ(f["columns"][2]["displayFormat"], "#,##0.00");
  EXPECT_EQ(f["grid"]["sortByTitle"], true);
  EXPECT_EQ(f["grid"]["multiSelect"], true);
  EXPECT_EQ(f["grid"]["confirmDelete"], true);
  EXPECT_EQ(f["grid"]["webRows"], "all");
  EXPECT_EQ(f["grid"]["webSaveAction"], "ActSalvarProcesso");
  // The map makes the comparison independent of the order in which the actions are listed, while a
  // missing or additional action still fails.
  std::map<std::string, bool> acoes;
  for (const auto& a : f["actions"]) acoes[a["name"]] = a["enabled"];
  EXPECT_EQ(acoes, (std::map<std::string, bool>{{"actDataSetInsert", false},
                                                {"actDataSetDelete", false},
                                                {"actDataSetEdit", true},
                                                {"actDataSetPost", true},
                                                {"actDataSetCancel", true}}));
  s = Host("open TnTesteDMSomenteLista");
  EXPECT_NE(s.Out.find("  Grade: CODIGO [desabilitada], NOME (240), VALOR [somente leitura]"), std::string::npos) << s.Out;
  EXPECT_NE(s.Out.find("  Ação actDataSetInsert: Incluir [desabilitada]"), std::string::npos) << s.Out;

  s = Host("open TnTesteDMSomenteLista --insert CODIGO=5 NOME=Novo");
  EXPECT_EQ(s.Rc, 1);
  // The complete error output is compared, so nothing else may be printed with the refusal. With
  // --json, as in the next call, the message is read from standard output instead.
  EXPECT_EQ(s.Err, "Inclusão não permitida neste formulário.\n");
  s = Host("--json open TnTesteDMSomenteLista --delete 1");
  EXPECT_EQ(s.Rc, 1);
  EXPECT_EQ(json::parse(s.Out)["error"]["message"], "Exclusão não permitida neste formulário.");
  // Checked after both refusals: neither the insert nor the delete touched the table.
  EXPECT_EQ(Nomes(), "1:Primeiro ");
  // Editing was left on for this form, so the same module accepts a change to record 1.
  s = Host("open TnTesteDMSomenteLista --edit 1 NOME=Alterado");
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_EQ(Nomes(), "1:Alterado ");
}

}  // namespace
