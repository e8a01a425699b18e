// suite-host select over the demo database on each engine: the selections' roads as a user and a
// script see them, with the state printed in --json; refusals exit 1 and print it all the same.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/db/Schema.h"
#include "common/db/SqlServices.h"
#include "host/tests/HostDbTest.h"

namespace fw {
namespace {

using json = nlohmann::json;
using Saida = host::test::TSaidaHost;

// Runs the select command and examines the JSON state it leaves. Estado adds --json and hands the
// exit code back separately, so a refused selection can be inspected like an accepted one, and the
// static lookups pick an action, a menu or a parameter out of that state. The tests look at two
// levels: the entry each step leaves in "steps", and the final variables, parameters, actions and
// window. Every test starts from the demo data, and some change a table first to reach a
// particular situation.
class SuiteHostSelectTest : public host::test::THostDbTest {
 protected:
  bool CarregarSchema() const override { return true; }
  void SetUp() override {
    TDbTest::SetUp();
    if (IsSkipped()) return;
    CarregarDemo(Conexao());
  }
  // The command's --json state; the exit code in ARc.
  json Estado(std::vector<std::string> AArgs, int& ARc, const std::string& AEntrada = "") {
    AArgs.push_back("--json");
    Saida s = Host(AArgs, AEntrada);
    ARc = s.Rc;
    // With exceptions turned off, text that is not JSON comes back as a discarded value, so the
    // check below can fail with both output streams printed instead of a bare parse error.
    json j = json::parse(s.Out, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << s.Out << s.Err;
    return j;
  }
  // Gives null when no action has the name. Reading "enabled" from that null gives null again,
  // which equals neither true nor false, so a missing action cannot pass for a disabled one.
  static json Acao(const json& AEstado, const std::string& ANome) {
    for (const auto& a : AEstado["actions"])
      if (a["name"] == ANome) return a;
    return nullptr;
  }
  // The caption is matched together with its parent, so the same caption under another menu is not
  // taken by mistake.
  static json Menu(const json& AEstado, const std::string& ACaption, const std::string& APai) {
    for (const auto& m : AEstado["menus"])
      if (m["caption"] == ACaption && m["parent"] == APai) return m;
    return nullptr;
  }
  static json Param(const json& AEstado, const std::string& ANome) {
    for (const auto& p : AEstado["params"])
      if (p["name"] == ANome) return p;
    return nullptr;
  }
};

TEST_P(SuiteHostSelectTest, CompanyManagementRequestThenDialogPublishesAndSwitches) {
  int rc = 0;
  // The request selects company 1, then the two --set values form a single dialog step that moves
  // the selection to company 2. The steps keep both results, while the text and the variables show
  // the last one.
  json e = Estado({"select", "0", "--request", R"({"CODIGOEMPRESA": 1, "CODIGOESTAB": 1})", "--set", "CodigoEmpresa=2",
                   "--set", "CodigoEstab=1"},
                  rc);
  ASSERT_EQ(rc, 0) << e.dump(1);
  EXPECT_EQ(e["class"], "TnVevDMSelecao");
  ASSERT_EQ(e["steps"].size(), 2u);
  EXPECT_EQ(e["steps"][0]["step"], "request");
  EXPECT_EQ(e["steps"][0]["text"], "0001 - Padaria e Confeitaria Pão Dourado Ltda");
  EXPECT_EQ(e["steps"][1]["step"], "dialog");
  EXPECT_EQ(e["steps"][1]["confirmed"], true);
  EXPECT_EQ(e["text"], "0002 - Transportes Serra Azul Ltda");
  EXPECT_EQ(e["vars"]["gCodigoEmpresa"], "2");
  EXPECT_EQ(e["vars"]["pCodigoEstab_Pad"], "1");
  EXPECT_EQ(Param(e, "CodigoEmpresa")["value"], 2);
  EXPECT_EQ(Param(e, "CodigoEmpresa")["type"], "integer");
  EXPECT_EQ(Acao(e, "actTnOrgDMControleModulo")["enabled"], false);
  EXPECT_EQ(Acao(e, "actTnOrgDMControleModulo")["menuVisible"], false);
  EXPECT_EQ(Acao(e, "actTnVevDPWizardIntegraLedgra")["enabled"], true) << "the hub's terms are not accepted";
  EXPECT_EQ(Acao(e, "actTnVevDPCustoProdutividade")["visible"], false);
  EXPECT_EQ(e["mainWindow"]["class"], "TnFrmMenuBrevant");
  // Two steps changed the selection, yet the main window counts one refresh.
  EXPECT_EQ(e["mainWindow"]["refreshes"], 1);
}

TEST_P(SuiteHostSelectTest, RefusalsExitOneAndStillPrintTheState) {
  struct Caso {
    std::vector<std::string> Args;
    std::string Mensagem;
    std::string Id;
  } casos[] = {
      {{"select", "0", "--request", R"({"CODIGOEMPRESA": 1})"}, "O campo Filial é obrigatório", ""},
      {{"select", "0", "--request", R"({"CODIGOEMPRESA": 0, "CODIGOESTAB": 1})"}, "Nenhuma empresa selecionada!",
       "nVevSEmpresaNaoSelecionada"},
      {{"select", "0", "--request", "5"}, "O pedido deve ser um objeto JSON: 5", ""},
      {{"select", "0", "--set", "CodigoEmpresa=abc"}, "Valor inválido para CodigoEmpresa: \"abc\".", ""},
      {{"select", "0", "--period", "5"}, "A seleção TnVevDMSelecao não tem período de cálculo.", ""},
      {{"select", "2", "--set", "CodigoEmpresa=1", "--set", "Compet_MAIORIGUAL=01/04/2024", "--set",
        "Compet_MENORIGUAL=31/03/2024"},
       "Período inválido: a data inicial não pode ser posterior à data final!", "nCtbSPeriodoSelecaoInvalido"},
  };
  // The trace takes the third argument, which is the option under test, so each case needs at
  // least three.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Args[2]);
    int rc = 0;
    json e = Estado(c.Args, rc);
    EXPECT_EQ(rc, 1);
    // One step is expected even in the last case, whose three --set options go into the same
    // dialog.
    ASSERT_EQ(e["steps"].size(), 1u) << e.dump(1);
    EXPECT_EQ(e["steps"][0]["ok"], false);
    EXPECT_EQ(e["steps"][0]["message"], c.Mensagem);
    // A refusal without an identifier carries JSON null rather than an empty string, so an empty
    // Id is converted before comparing.
    EXPECT_EQ(e["steps"][0]["id"], c.Id.empty() ? json(nullptr) : json(c.Id));
    EXPECT_FALSE(e["vars"].contains("gCodigoEmpresa")) << "nothing published";
  }
  // The command takes either a module number or a class name, and both kinds are refused here when
  // no selection answers to them. These refusals are read as plain text from stderr.
  Saida s = Host({"select", "5"});
  EXPECT_EQ(s.Rc, 1);
  EXPECT_NE(s.Err.find("Nenhuma seleção registrada para o módulo 5."), std::string::npos) << s.Err;
  s = Host({"select", "TnVevDMEstab"});
  EXPECT_NE(s.Err.find("A classe TnVevDMEstab não é uma seleção."), std::string::npos) << s.Err;
}

TEST_P(SuiteHostSelectTest, PayrollRequestPeriodAndClearing) {
  int rc = 0;
  // The selection is named by its class here and by the module number 2 further down. The period
  // in --period is applied as a second step, after the request.
  json e = Estado({"select", "TnFpaDMSelecaoFiltro", "--request",
                   R"({"CODIGOEMPRESA": 1, "DATALCTOFIS_MAIORIGUAL": "2024-03-01", "DATALCTOFIS_MENORIGUAL": "2024-03-31"})",
                   "--period", "6"},
                  rc);
  ASSERT_EQ(rc, 0) << e.dump(1);
  // The request gave only the DATALCTOFIS dates; the document kept by the step shows
  // COMPET_MAIORIGUAL with the same first day.
  EXPECT_EQ(e["steps"][0]["document"]["COMPET_MAIORIGUAL"], "2024-03-01");
  EXPECT_EQ(e["steps"][1]["text"], "0001 - Padaria e Confeitaria Pão Dourado Ltda<br>006 - 02 - 01/03/2024 - 31/03/2024");
  EXPECT_EQ(e["vars"]["gCodigoPerCalculo"], "6");
  EXPECT_EQ(e["vars"]["gCompetCalculo"], "01/03/2024");
  EXPECT_EQ(Param(e, "DataPgto_MENORIGUAL")["value"], "2024-03-31");
  EXPECT_EQ(Param(e, "DataAnot_MAIORIGUAL")["value"], "2024-01-01");
  EXPECT_EQ(Acao(e, "actTnFpaDMTabelaContabil")["enabled"], true) << "company 1 is linked to accounting";
  EXPECT_EQ(Acao(e, "actnfpaRREnvelPgtoGraficoRat")["enabled"], false);
  EXPECT_EQ(Menu(e, "Contábeis", "Cadastros")["enabled"], true);
  // The call is looked for anywhere in the list, so other recorded calls may come before or after
  // it.
  bool selecionou = false;
  for (const auto& c : e["calls"])
    selecionou = selecionou || (c["call"] == "SelecionarPerCalculo" && c["data"]["CodigoEmpresa"] == 1);
  EXPECT_TRUE(selecionou) << e["calls"].dump();

  const std::string empresa2 =
      R"({"CODIGOEMPRESA": 2, "CODIGOPERCALCULO": 1, "COMPET_MAIORIGUAL": "2024-03-01", "COMPET_MENORIGUAL": "2024-03-31"})";
  // The request already carries calculation period 1, so the first step's text shows 001. The
  // --period 0 after it then takes the period away, which the missing variables show.
  e = Estado({"select", "2", "--request", empresa2, "--period", "0"}, rc);
  ASSERT_EQ(rc, 0) << e.dump(1);
  EXPECT_EQ(e["steps"][0]["text"], "0002 - Transportes Serra Azul Ltda<br>001 - 01 - 01/03/2024 - 31/03/2024");
  EXPECT_FALSE(e["vars"].contains("gCodigoPerCalculo")) << "period 0 removes it";
  EXPECT_FALSE(e["vars"].contains("gDataIniCalc"));

  // Clearing differs from period 0: the variables stay in the state and hold a single space, where
  // period 0 removes them altogether.
  e = Estado({"select", "2", "--request", empresa2, "--clear"}, rc);
  ASSERT_EQ(rc, 0) << e.dump(1);
  EXPECT_EQ(e["vars"]["gCodigoEmpresa"], " ");
  EXPECT_EQ(e["vars"]["gCodigoPerCalculo"], " ");
  EXPECT_EQ(e["vars"]["Empresas"], " ");
  // Searching backwards from position 0 can match only at the very start, so this tests the
  // beginning of the text and leaves what follows the line break open.
  EXPECT_EQ(e["text"].get<std::string>().rfind("Nenhuma empresa selecionada!<br>", 0), 0u) << e["text"];
}

TEST_P(SuiteHostSelectTest, AnUnconfiguredPayrollCompanyIsConfiguredOnTheFormShown) {
  ExecutarSQLDireto("INSERT INTO CFGEMPRESAGEM (CODIGOEMPRESA, CONTADORRESPCNPJ, CONTADORRESPPREENCHFEDERAL, SOCIORESPCNPJ) "
                    "VALUES (3, 1, 1, 1)");
  // These arguments open every attempt below; each one copies them and adds its own answer and
  // form values.
  const std::vector<std::string> dialogo = {"select", "2", "--set", "CodigoEmpresa=3", "--set",
                                            "Compet_MAIORIGUAL=01/03/2024", "--set", "Compet_MENORIGUAL=31/03/2024"};
  int rc = 0;
  std::vector<std::string> args = dialogo;
  args.insert(args.end(), {"--answer", "Sim, Configurar Manual."});
  json e = Estado(args, rc);
  EXPECT_EQ(rc, 1) << "the form closed unsaved";
  EXPECT_EQ(e["steps"][0]["id"], "nInvSCancelamentoSelecaoEmpresa");
  EXPECT_FALSE(e["vars"].contains("gCodigoEmpresaAtiva"));
  // One --answer is given but three questions are recorded, and the answer is found on the second.
  // The count is asserted first because that question is read by index.
  ASSERT_EQ(e["steps"][0]["questions"].size(), 3u) << e["steps"][0]["questions"].dump(1);
  EXPECT_EQ(e["steps"][0]["questions"][1]["answer"], "Sim, Configurar Manual.");

  args = dialogo;
  // A --form value names the form's class, then a colon, then the field or parameter to fill in.
  // Here company 2 is the source of the copied configuration.
  args.insert(args.end(), {"--answer", "Sim, Duplicar de Outra Empresa.", "--form",
                           "TnFpaDPDuplicarConfigConfiguradorInteligente:pCodigoEmpresaOrigem=2"});
  e = Estado(args, rc);
  ASSERT_EQ(rc, 0) << e.dump(1);
  EXPECT_EQ(e["vars"]["gCodigoEmpresaAtiva"], "3");
  EXPECT_EQ(e["vars"]["gSistemaAnuidade"], "1") << "the configuration came from company 2";
  bool duplicou = false;
  for (const auto& c : e["calls"])
    duplicou = duplicou || (c["module"] == "TnFpaDPDuplicarConfigConfiguradorInteligente" &&
                            c["data"]["pCodigoEmpresaDestino"] == 3);
  EXPECT_TRUE(duplicou) << e["calls"].dump();

  // The destination is the company selected: the form does not take another.
  ExecutarSQLDireto("DELETE FROM CFGEMPRESAFPA WHERE CODIGOEMPRESA = 3");
  // With the copied row deleted, company 3 is unconfigured again, so the question comes back and
  // the duplicating form opens once more.
  args = dialogo;
  args.insert(args.end(), {"--answer", "Sim, Duplicar de Outra Empresa.", "--form",
                           "TnFpaDPDuplicarConfigConfiguradorInteligente:pCodigoEmpresaDestino=1"});
  e = Estado(args, rc);
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(e["steps"][0]["message"], "O parâmetro Empresa de Destino está desabilitado.");

  // The refused attempt left no configuration behind, so this one needs no DELETE before it.
  // Filling in CONTABILIZA is what sets it apart from the first manual attempt, which closed
  // unsaved.
  args = dialogo;
  args.insert(args.end(), {"--answer", "Sim, Configurar Manual.", "--form", "TnFpaDMConfiguradorInteligente:CONTABILIZA=2"});
  e = Estado(args, rc);
  ASSERT_EQ(rc, 0) << e.dump(1);
  EXPECT_EQ(e["vars"]["gContabiliza"], "2");
  // The variable shows what was published and this query what was stored; both must hold the 2
  // typed on the form.
  EXPECT_EQ(PegarValorCampo("CFGEMPRESAFPA", "CONTABILIZA", "CODIGOEMPRESA = 3").AsString(), "2");
}

TEST_P(SuiteHostSelectTest, TheMainWindowDecidesWhatTheSelectionSwitches) {
  struct Caso {
    const char* Janela;
    // Kept as JSON rather than a string, so that the case without a window can expect null.
    json Classe;
    bool Desabilitada;
  } casos[] = {{"menu", "TnFrmMenuBrevant", true}, {"other", "TnFrmPrincipal", false}, {"none", nullptr, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Janela);
    int rc = 0;
    json e = Estado({"select", "0", "--main-window", c.Janela, "--set", "CodigoEmpresa=1", "--set", "CodigoEstab=1"}, rc);
    ASSERT_EQ(rc, 0) << e.dump(1);
    // The whole mainWindow entry is null under "none", so that is tested before its class is read.
    EXPECT_EQ(e["mainWindow"].is_null() ? json(nullptr) : e["mainWindow"]["class"], c.Classe);
    // Only the menu window gets the action disabled. Under "other" and "none" it stays enabled,
    // although the company is published in all three cases.
    EXPECT_EQ(Acao(e, "actTnOrgDMControleModulo")["enabled"], !c.Desabilitada);
    EXPECT_EQ(e["menus"].empty(), std::string(c.Janela) != "menu");
    EXPECT_EQ(e["vars"]["gCodigoEmpresa"], "1");
  }
}

TEST_P(SuiteHostSelectTest, TheHttpHostsCombinedSelectionByTheExecutablesName) {
  ExecutarSQLDireto("UPDATE OPCAOSISTEMA SET COMPARTILHARMODULOS = '1'");
  const std::string pedido =
      R"({"CODIGOEMPRESA": 2, "CODIGOESTAB": 1, "CODIGOPERCALCULO": 1, "DATALCTOFIS_MAIORIGUAL": "2024-03-01", "DATALCTOFIS_MENORIGUAL": "2024-03-31"})";
  struct Caso {
    std::vector<std::string> Opcoes;
    // Says whether the combined selection is available. It is with the http host alone or with
    // Morvane.EXE, so letter case in the executable's name does not count; it is not with
    // morvane2.exe, nor without the http host.
    bool Existe;
  } casos[] = {{{"--host", "http"}, true},
               {{"--host", "http", "--exe", "Morvane.EXE"}, true},
               {{"--host", "http", "--exe", "morvane2.exe"}, false},
               {{}, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::PrintToString(c.Opcoes));
    // The host options are copied first and the command added after them, so they come before
    // "select" on the command line.
    std::vector<std::string> args = c.Opcoes;
    args.insert(args.end(), {"select", "14", "--request", pedido});
    int rc = 0;
    // A plain run decides first: where the selection is not available the reason is text on
    // stderr, and the case ends there. The other cases run again for their JSON state.
    Saida s = Host(args);
    if (!c.Existe) {
      EXPECT_EQ(s.Rc, 1);
      EXPECT_NE(s.Err.find("A seleção do servidor HTTP só existe no servidor HTTP"), std::string::npos) << s.Err;
      continue;
    }
    args.push_back("--json");
    json e = Estado(args, rc);
    ASSERT_EQ(rc, 0) << e.dump(1);
    EXPECT_EQ(e["class"], "TnHttpDMSelecao");
    EXPECT_EQ(e["text"], "0002 - Transportes Serra Azul Ltda<br>Período: 01/03/2024 a 31/03/2024");
    EXPECT_EQ(Param(e, "Compet_MAIORIGUAL")["value"], "2024-03-01") << "the module selections' parameters merged";
    // The size is asserted before the fifth and last entry is read at index 4.
    ASSERT_EQ(e["log"].size(), 5u) << e["log"].dump(1);
    EXPECT_NE(e["log"][4]["text"].get<std::string>().find("TnHttpDMSelecao.ValidarParametros.TnVevDMSelecao.HabilitarActionsMenu"),
              std::string::npos);
    EXPECT_EQ(Acao(e, "actConsultaEmpresa")["visible"], false);
  }
  // A module selection's refusal is traced and swallowed; the request is not refused.
  int rc = 0;
  // Unlike pedido, this request has no calculation period and no dates. The exit code is still 0,
  // and the refusal can be seen only in the log.
  json e = Estado({"--host", "http", "select", "14", "--request", R"({"CODIGOEMPRESA": 2, "CODIGOESTAB": 1})"}, rc);
  EXPECT_EQ(rc, 0) << e.dump(1);
  EXPECT_NE(e["log"].dump().find("ValidarParametros.Excessao"), std::string::npos) << e["log"].dump(1);
}

SUITE_DB_ENGINES(SuiteHostSelectTest);

}  // namespace
}  // namespace fw
