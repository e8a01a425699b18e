// suite-host open: a registry module opened by name, its records changed through its checks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "host/tests/RodarHost.h"

using json = nlohmann::json;

namespace {

using Saida = host::test::TSaidaHost;

class HostOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    FBase = ::testing::TempDir() + "host_open_" + std::to_string(::getpid());
    // Embedded Firebird: the module base and the provider run on both engines in their own tests.
    FBanco = "--db " + FBase + ".fdb";
    Saida s = Host("init");
    ASSERT_EQ(s.Rc, 0) << s.Err;
    s = Host("sql \"CREATE TABLE TESTECAD (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40) NOT NULL, "
                   "VALOR NUMERIC(15,2))\"");
    ASSERT_EQ(s.Rc, 0) << s.Err;
    s = Host("sql \"INSERT INTO TESTECAD VALUES (1, 'Primeiro', 1234.5)\"");
    ASSERT_EQ(s.Rc, 0) << s.Err;
  }
  void TearDown() override { std::filesystem::remove(FBase + ".fdb"); }

  Saida Host(const std::string& AArgs) {
    std::string dir = SUITE_BIN_DIR;
    return host::test::RodarLinha(host::test::SuiteHost() + " " + FBanco + " --plugin " + dir +
                                  "/libHostTestModules.so " + AArgs);
  }
  std::string Nomes() {
    Saida s = Host("--json sql \"SELECT CODIGO, NOME FROM TESTECAD ORDER BY CODIGO\"");
    std::string r;
    for (const auto& row : json::parse(s.Out)) r += std::to_string(row["CODIGO"].get<int>()) + ":" + row["NOME"].get<std::string>() + " ";
    return r;
  }
  std::string FBase, FBanco;
};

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
  Saida s = Host("open TnTesteDMCadastro --insert NOME=Segundo VALOR=-1");
  EXPECT_NE(s.Rc, 0);
  EXPECT_NE(s.Err.find("O valor não pode ser negativo"), std::string::npos) << s.Err;
  EXPECT_EQ(Nomes(), "1:Primeiro ");

  s = Host("open TnTesteDMCadastro --insert NOME=Segundo VALOR=10,5");
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_EQ(Nomes(), "1:Primeiro 2:Segundo ") << "the code came from AutoIncrementar";
  s = Host("open TnTesteDMCadastro --edit 2 NOME=Segundo_alterado");
  ASSERT_EQ(s.Rc, 0) << s.Err;
  s = Host("open TnTesteDMCadastro --delete 1");
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_EQ(Nomes(), "2:Segundo_alterado ");
  s = Host("open TnTesteDMCadastro --delete 7");
  EXPECT_NE(s.Rc, 0);
  EXPECT_NE(s.Err.find("Registro não encontrado"), std::string::npos) << s.Err;
}

TEST_F(HostOpen, WhereTakesFieldsAndValuesOnly) {
  Saida s = Host("--json open TnTesteDMCadastro --where \"NOME=x' OR '1'='1\"");
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_TRUE(json::parse(s.Out)["rows"].empty()) << "the quote is part of the value";
  s = Host("--json open TnTesteDMCadastro --where CODIGO=1");
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_EQ(json::parse(s.Out)["rows"].size(), 1u);
  s = Host("open TnTesteDMCadastro --where \"1=1\"");
  EXPECT_NE(s.Rc, 0);
  s = Host("open TnTesteDMCadastro --where CODIGO=abc");
  EXPECT_NE(s.Rc, 0);
}

}  // namespace
