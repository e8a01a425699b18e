// suite-host open: the fields' states from their expressions, the required expression on insert and
// the value a new record takes from a function the module's library registered.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "host/tests/RodarHost.h"

using json = nlohmann::json;

namespace {

using Saida = host::test::TSaidaHost;

// Each test gets a new database with two records that differ in STATUS, the field on which the
// state of OBS depends.
class HostExpressoes : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time on separate files.
    FBase = ::testing::TempDir() + "host_expr_" + std::to_string(::getpid());
    FBanco = "--db " + FBase + ".fdb";
    Saida s = Host("init");
    ASSERT_EQ(s.Rc, 0) << s.Err;
    s = Host("sql \"CREATE TABLE TESTEEXPR (CODIGO INTEGER NOT NULL PRIMARY KEY, STATUS SMALLINT NOT NULL, "
                   "OBS VARCHAR(40), CONTRIB CHAR(1), NOTA VARCHAR(20))\"");
    ASSERT_EQ(s.Rc, 0) << s.Err;
    // Record 1 has STATUS 0 and leaves OBS, CONTRIB and NOTA null; record 2 below has STATUS 1 and
    // a filled OBS.
    s = Host("sql \"INSERT INTO TESTEEXPR (CODIGO, STATUS) VALUES (1, 0)\"");
    ASSERT_EQ(s.Rc, 0) << s.Err;
    s = Host("sql \"INSERT INTO TESTEEXPR (CODIGO, STATUS, OBS) VALUES (2, 1, 'ativo')\"");
    ASSERT_EQ(s.Rc, 0) << s.Err;
  }
  void TearDown() override { std::filesystem::remove(FBase + ".fdb"); }

  // The line goes through a shell, so AArgs must carry its own quotes around SQL text.
  Saida Host(const std::string& AArgs) {
    std::string dir = SUITE_BIN_DIR;
    return host::test::RodarLinha(host::test::SuiteHost() + " " + FBanco + " --plugin " + dir +
                                  "/libHostTestModules.so " + AArgs);
  }
  // "E" enabled, "V" visible, "R" required, per field of the JSON.
  static std::string Estados(const json& AFields) {
    // A field that is visible but neither enabled nor required reads "OBS:-V- ". Each entry ends
    // with a space, which the expected texts must keep.
    std::string r;
    for (const auto& f : AFields)
      r += f["name"].get<std::string>() + ":" + (f["enabled"].get<bool>() ? "E" : "-") +
           (f["visible"].get<bool>() ? "V" : "-") + (f["required"].get<bool>() ? "R" : "-") + " ";
    return r;
  }
  std::string FBase, FBanco;
};

TEST_F(HostExpressoes, FieldStatesOfTheCurrentRecord) {
  Saida s = Host("--json open TnTesteDMExpressoes");
  ASSERT_EQ(s.Rc, 0) << s.Err;
  json r = json::parse(s.Out);
  // Without --where the states are those of record 1: STATUS 0 leaves OBS disabled and not
  // required.
  EXPECT_EQ(Estados(r["fields"]), "CODIGO:EVR STATUS:EVR OBS:-V- CONTRIB:E-- NOTA:EV- ");
  const json& nota = r["fields"][4];
  ASSERT_TRUE(nota.contains("expressionError")) << nota.dump();
  // The expression has 13 characters, so position 14 is just past its end, where the second
  // argument is lacking. NOTA still stays enabled and visible.
  EXPECT_NE(nota["expressionError"].get<std::string>().find("\"IGUAL(STATUS,\" inválida na posição 14"),
            std::string::npos)
      << nota.dump();
  EXPECT_FALSE(r["fields"][2].contains("expressionError"));
  ASSERT_NE(s.Err.find("IGUAL(STATUS,"), std::string::npos) << s.Err;
  // The first and last occurrence coincide only if the text appears once; the assertion above
  // rules out that both are npos.
  EXPECT_EQ(s.Err.find("IGUAL(STATUS,"), s.Err.rfind("IGUAL(STATUS,")) << "reported once: " << s.Err;

  // Two things change here: the variable makes CONTRIB visible, and STATUS 1 of record 2 makes OBS
  // enabled and required.
  s = Host("--json --var PMOSTRARCONTRIB=S open TnTesteDMExpressoes --where CODIGO=2");
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_EQ(Estados(json::parse(s.Out)["fields"]), "CODIGO:EVR STATUS:EVR OBS:EVR CONTRIB:EV- NOTA:EV- ");

  s = Host("open TnTesteDMExpressoes");
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_NE(s.Out.find("OBS TnStringField \"OBS\" tamanho 40 [desabilitado]"), std::string::npos) << s.Out;
  EXPECT_NE(s.Out.find("CONTRIB TnStringField \"CONTRIB\" tamanho 1 [oculto]"), std::string::npos) << s.Out;
}

TEST_F(HostExpressoes, RequiredAndValueExpressionsOnInsert) {
  // STATUS=1 makes OBS required, and the insert gives it no value, so the count below stays at the
  // two records of SetUp.
  Saida s = Host("--json open TnTesteDMExpressoes --insert STATUS=1");
  EXPECT_EQ(s.Rc, 1);
  EXPECT_NE(s.Err.find("OBS: O campo \"OBS\" deve ser informado"), std::string::npos) << s.Err;
  s = Host("--json sql \"SELECT COUNT(*) AS N FROM TESTEEXPR\"");
  EXPECT_EQ(json::parse(s.Out)[0]["N"], 2) << "nothing written";

  // Values are assigned in the order given: OBS comes before the STATUS that would enable it. The
  // next successful insert has them the other way round.
  s = Host("open TnTesteDMExpressoes --insert OBS=antes STATUS=1");
  EXPECT_EQ(s.Rc, 1);
  EXPECT_NE(s.Err.find("OBS: O campo \"OBS\" não está habilitado para edição."), std::string::npos)
      << "typed while STATUS was still empty: " << s.Err;

  s = Host("open TnTesteDMExpressoes --insert STATUS=0");
  ASSERT_EQ(s.Rc, 0) << s.Err;
  s = Host("--var pContribPadrao=N open TnTesteDMExpressoes --insert STATUS=1 OBS=novo");
  ASSERT_EQ(s.Rc, 0) << s.Err;
  // Codes above 2 leave out SetUp's records. The two refused inserts wrote nothing, so exactly two
  // rows remain: the first took the default "1", the second "0" because pContribPadrao was N.
  s = Host("--json sql \"SELECT CODIGO, CONTRIB FROM TESTEEXPR WHERE CODIGO > 2 ORDER BY CODIGO\"");
  ASSERT_EQ(s.Rc, 0) << s.Err;
  json r = json::parse(s.Out);
  ASSERT_EQ(r.size(), 2u) << s.Out;
  EXPECT_EQ(r[0]["CONTRIB"], "1");
  EXPECT_EQ(r[1]["CONTRIB"], "0") << "the registered function read the variable";
}

}  // namespace
