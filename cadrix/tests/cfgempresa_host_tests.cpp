// suite-host over the company configuration, module settings, situation history and the closing
// tools, on each engine: the pages and menu, the record checks typed through open, the web entry
// point, the eSocial closings and the tools' load, save and cancel.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/db/Schema.h"
#include "common/db/SqlServices.h"
#include "host/tests/HostDbTest.h"

namespace fw {
namespace {

using json = nlohmann::json;
using host::test::TSaidaHost;

class CfgEmpresaHostTest : public host::test::THostDbTest {
 protected:
  bool CarregarSchema() const override { return true; }
  // A skip in the base SetUp only leaves that function, so it has to be checked here before the
  // demo data is loaded into a database that may not be there.
  void SetUp() override {
    TDbTest::SetUp();
    if (IsSkipped()) return;
    CarregarDemo(Conexao());
  }
  // Runs the host with --json and returns its parsed output. It is meant for runs that succeed:
  // another exit code is reported with the error text, and output that is not JSON makes the
  // parser throw.
  json HostJson(std::vector<std::string> AArgs) {
    AArgs.push_back("--json");
    TSaidaHost s = Host(AArgs);
    EXPECT_EQ(s.Rc, 0) << s.Err;
    return json::parse(s.Out);
  }
  // Returns a reference into the given document, so it is valid only while that document is
  // neither changed nor destroyed. An unknown name is reported as a failure, and the static null
  // value gives the reference something to refer to.
  static const json& Campo(const json& AJ, const std::string& ANome) {
    for (const auto& f : AJ["fields"])
      if (f["name"] == ANome) return f;
    static const json vazio;
    ADD_FAILURE() << ANome;
    return vazio;
  }
  // Counts the rows that meet the condition; without one it counts the whole table.
  static int64_t Qtd(const char* ATabela, const std::string& ACondicao = "1 = 1") {
    return PegarQtdRegistro(ATabela, "CODIGOEMPRESA", ACondicao);
  }
};

TEST_P(CfgEmpresaHostTest, TheCompanyFormHasItsFourPagesAvailableAndTheMenuItsSevenActions) {
  json j = HostJson({"--var", "gCodigoEmpresa=1", "open", "TnVevDMEmpresa"});
  // Only available pages are collected, as class and caption joined by a blank, so a page that is
  // present but unavailable fails the same way as a missing one.
  std::set<std::string> disponiveis;
  for (const auto& d : j["form"]["details"])
    if (d["available"]) disponiveis.insert(d["class"].get<std::string>() + " " + d["caption"].get<std::string>());
  for (const char* p : {"TnVevDMCfgEmpresaVev Configurações Gerais (&3)", "TnVevDMHistoricoEmpresa Situação Empresa Matriz/Filiais",
                        "TnVevDPBaixarEstab Baixar Matriz/Filiais", "TnVevDPBaixarSocio Baixar Sócios"})
    EXPECT_TRUE(disponiveis.count(p)) << p;

  json menu = HostJson({"menu"});
  struct Esperada {
    const char* Nome;
    const char* Categoria;
    const char* Caption;
    int Indice;
    bool CriarMenu;
    bool ControlaDireito;
  };
  // Only the module settings have CriarMenu true, and only the two lookups, in the query
  // categories, control no right.
  const Esperada esperadas[] = {
      {"actTnVevDMCfgEmpresaVev", "10 Configurações", "Gerais da Empresa", 10, false, true},
      {"actTnVevDCcfgempresagem", "10 Configurações\\00 Consultas", "Gerais da Empresa", 10, false, false},
      {"actTnVevDMCfgEmpresaModulo", "10 Configurações", "Módulos", 20, true, true},
      {"actTnVevDCSituacaoModulo", "01 Cadastros\\000 Consulta", "Controle de Módulos do Sistema", 0, false, false},
      {"actTnVevDMHistoricoEmpresa", "01 Cadastros\\10 Empresas e Filiais", "Situação Empresa Matriz/Filiais", 10, false, true},
      {"actTnVevDPBaixarEstab", "01 Cadastros\\10 Empresas e Filiais", "Baixar Matriz / Filiais", 40, false, true},
      {"actTnVevDPBaixarSocio", "01 Cadastros\\10 Empresas e Filiais", "Baixar Sócios", 20, false, true},
  };
  for (const Esperada& e : esperadas) {
    SCOPED_TRACE(e.Nome);
    // Stays null when the menu lacks the action; the assertion then ends the test before the
    // pointer is used.
    const json* a = nullptr;
    for (const auto& x : menu)
      if (x["Name"] == e.Nome) a = &x;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ((*a)["Category"], e.Categoria);
    EXPECT_EQ((*a)["Caption"], e.Caption);
    EXPECT_EQ((*a)["MenuIndex"], e.Indice);
    EXPECT_EQ((*a)["CriarMenu"], e.CriarMenu);
    EXPECT_EQ((*a)["ControlaDireito"], e.ControlaDireito);
  }
  // The seven actions belong to neither of these modules, so a menu limited to them must not offer
  // any of them.
  json outros = HostJson({"--modules", "1,3", "menu"});
  for (const auto& x : outros)
    for (const Esperada& e : esperadas) EXPECT_NE(x["Name"], e.Nome);
}

// Typed through open: the accountant rule refuses, the micro-entrepreneur notice is shown and the
// save goes on, the mask follows the product groups, "Não" enables the automatic-accounts choice.
TEST_P(CfgEmpresaHostTest, TheConfigurationsChecksThroughOpen) {
  // The refusal comes while the field is being typed, without --save, and names the field before
  // the message. The stored accountant must still be 2.
  TSaidaHost s = Host({"--var", "gCodigoEmpresa=1", "open", "TnVevDMCfgEmpresaVev", "--edit", "1",
                       "CONTADORRESPPREENCHFEDERAL=4"});
  EXPECT_EQ(s.Rc, 1);
  EXPECT_NE(s.Err.find("CONTADORRESPPREENCHFEDERAL: Informe um contador pessoa física"), std::string::npos) << s.Err;
  EXPECT_EQ(PegarValorCampo("CFGEMPRESAGEM", "CONTADORRESPPREENCHFEDERAL", "CODIGOEMPRESA = 1").AsInteger(), 2);

  json j = HostJson({"--var", "gCodigoEmpresa=2", "open", "TnVevDMCfgEmpresaVev", "--edit", "2", "DESCRLIVRO=conjunto",
                     "--save"});
  // The notice is answered with "ok" although no --answer was given, and it appears among the
  // questions so that a script can see it.
  ASSERT_EQ(j["questions"].size(), 1u);
  EXPECT_EQ(j["questions"][0]["kind"], "ntdInformacao");
  EXPECT_EQ(j["questions"][0]["answer"], "ok");
  EXPECT_EQ(PegarValorCampo("CFGEMPRESAGEM", "DESCRLIVRO", "CODIGOEMPRESA = 2").AsString(), "conjunto");

  for (auto [empresa, habilitada] : {std::pair{"1", false}, std::pair{"2", true}}) {
    j = HostJson({"--var", std::string("gCodigoEmpresa=") + empresa, "open", "TnVevDMCfgEmpresaVev"});
    EXPECT_EQ(j["record"]["CODIGOEMPRESA"], std::stoi(empresa));
    EXPECT_EQ(Campo(j, "MASCGRUPOPRODUTO")["enabled"], habilitada) << empresa;
    // Company 1 starts with this field disabled because of its value in USAGRUPESSOAPADRAO; the
    // edits further down enable it.
    EXPECT_EQ(Campo(j, "USAPESSOACONTACTBAUTO")["enabled"], std::string(empresa) == "2");
  }
  // The web client decides by the external function: the same answer.
  j = HostJson({"--host", "web", "--var", "gCodigoEmpresa=1", "open", "TnVevDMCfgEmpresaVev"});
  EXPECT_EQ(Campo(j, "MASCGRUPOPRODUTO")["enabled"], false);
  // A failed evaluation could also leave the field disabled, so the absence of an error is checked
  // as well.
  EXPECT_FALSE(Campo(j, "MASCGRUPOPRODUTO").contains("expressionError"));

  // A disabled field takes nothing typed; "Não" enables it at once.
  s = Host({"--var", "gCodigoEmpresa=1", "open", "TnVevDMCfgEmpresaVev", "--edit", "1", "USAPESSOACONTACTBAUTO=0"});
  EXPECT_EQ(s.Rc, 1);
  EXPECT_NE(s.Err.find("USAPESSOACONTACTBAUTO"), std::string::npos) << s.Err;
  // The edits are applied in the order given. USAGRUPESSOAPADRAO=0 has to come first, since the
  // other field is still disabled until then and would be refused as above.
  j = HostJson({"--var", "gCodigoEmpresa=1", "open", "TnVevDMCfgEmpresaVev", "--edit", "1", "USAGRUPESSOAPADRAO=0",
                "USAPESSOACONTACTBAUTO=0", "--save"});
  EXPECT_EQ(Campo(j, "USAPESSOACONTACTBAUTO")["enabled"], true);
  EXPECT_EQ(PegarValorCampo("CFGEMPRESAGEM", "USAPESSOACONTACTBAUTO", "CODIGOEMPRESA = 1").AsString(), "0");
}

TEST_P(CfgEmpresaHostTest, TheResponsiblePartnersHistoryAndItsGiveUpThroughOpen) {
  // The answers are used in the order of the questions: the notice, the date in the text box, then
  // the confirmation. "Não" at the last one must give up the whole change.
  TSaidaHost s = Host({"--var", "gCodigoEmpresa=2", "open", "TnVevDMCfgEmpresaVev", "--edit", "2", "SOCIORESPCNPJ=3",
                       "--answer", "ok", "--answer", "15/03/2025", "--answer", "Não", "--save"});
  EXPECT_EQ(s.Rc, 1);
  EXPECT_NE(s.Err.find("SOCIORESPCNPJ: Operação cancelada pelo Usuário."), std::string::npos) << s.Err;
  // Giving up leaves both sides as they were: partner 1 is still responsible and no history row
  // exists for partner 3.
  EXPECT_EQ(PegarValorCampo("CFGEMPRESAGEM", "SOCIORESPCNPJ", "CODIGOEMPRESA = 2").AsInteger(), 1);
  EXPECT_EQ(Qtd("EMPRESAHISTORICOSOC", "CODIGOEMPRESA = 2 AND CODIGOSOCIO = 3 AND DATAHISTORICO = DATE '2025-03-15'"), 0);

  // The same run with "Sim" as its last answer, so the confirmation alone makes the difference.
  json j = HostJson({"--var", "gCodigoEmpresa=2", "open", "TnVevDMCfgEmpresaVev", "--edit", "2", "SOCIORESPCNPJ=3",
                     "--answer", "ok", "--answer", "15/03/2025", "--answer", "Sim", "--save"});
  ASSERT_EQ(j["questions"].size(), 3u);
  EXPECT_EQ(j["questions"][1]["box"], "texto");
  EXPECT_EQ(j["questions"][1]["value"], "15/03/2025");
  // The question repeats the typed date, day first, while the row below is looked up by the same
  // day as an SQL date.
  EXPECT_EQ(j["questions"][2]["text"], "Confirma a alteração do sócio responsável pela empresa a partir de 15/03/2025?");
  EXPECT_EQ(PegarValorCampo("CFGEMPRESAGEM", "SOCIORESPCNPJ", "CODIGOEMPRESA = 2").AsInteger(), 3);
  // The partner and the history row are written together; one without the other would leave the
  // history out of step with the configuration.
  EXPECT_EQ(Qtd("EMPRESAHISTORICOSOC", "CODIGOEMPRESA = 2 AND CODIGOSOCIO = 3 AND DATAHISTORICO = DATE '2025-03-15'"), 1);
}

TEST_P(CfgEmpresaHostTest, TheWebEntryPointThroughCall) {
  // Calls the method by name with its arguments in one JSON object, where the date is in ISO form;
  // the host prints the result and a line break.
  TSaidaHost s = Host({"call", "TnVevDMCfgEmpresaVev", "InserirDataHistoricoSocio",
                       R"({"pCodigoEmpresa": 1, "pCodigoSocio": 2, "pDataHistorico": "2025-03-01"})"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_EQ(s.Out, "1\n");
  EXPECT_EQ(Qtd("EMPRESAHISTORICOSOC", "CODIGOEMPRESA = 1 AND CODIGOSOCIO = 2 AND DATAHISTORICO = DATE '2025-03-01'"), 1);
  // Counts the whole table, so that a row written for any company or partner by a refused request
  // would show.
  int64_t antes = Qtd("EMPRESAHISTORICOSOC");
  // The requests are a JSON text cut short, one without the date, and one with partner 8 and a
  // date written day first.
  for (const char* pedido : {R"({"pCodigoEmpresa": 1, "pCodigoSocio": 2, )", R"({"pCodigoEmpresa": 1, "pCodigoSocio": 2})",
                             R"({"pCodigoEmpresa": 1, "pCodigoSocio": 8, "pDataHistorico": "01/04/2025"})"}) {
    s = Host({"call", "TnVevDMCfgEmpresaVev", "InserirDataHistoricoSocio", pedido, "--json"});
    EXPECT_EQ(s.Rc, 1) << pedido;
    // With --json the error too is written to the standard output, as an object, and the exit code
    // still tells of the failure.
    EXPECT_TRUE(json::parse(s.Out)["error"]["message"].is_string()) << s.Out;
  }
  EXPECT_EQ(Qtd("EMPRESAHISTORICOSOC"), antes);
  // No argument object is needed here: the company comes from the variable. The answer true fits
  // the disabled product group mask of company 1 seen through open.
  s = Host({"--var", "gCodigoEmpresa=1", "call", "TnVevDMCfgEmpresaVev", "ExisteGrupoProduto"});
  EXPECT_EQ(s.Out, "true\n");
}

TEST_P(CfgEmpresaHostTest, TheModuleSettingsFrameNeedsASelectedCompany) {
  // Without --var no company is selected, and the frame must refuse to open rather than show empty
  // settings.
  TSaidaHost s = Host({"open", "TnVevDMCfgEmpresaModulo"});
  EXPECT_EQ(s.Rc, 1);
  EXPECT_NE(s.Err.find("Nenhuma empresa selecionada!"), std::string::npos) << s.Err;
  json j = HostJson({"--var", "gCodigoEmpresa=1", "open", "TnVevDMCfgEmpresaModulo"});
  EXPECT_EQ(j["form"]["pages"].size(), 8u);
  // The form's properties are reported as text, so this is the word "False" and not a JSON
  // boolean.
  EXPECT_EQ(j["form"]["properties"]["Navegador"], "False");
  for (const auto& d : j["form"]["details"]) EXPECT_TRUE(d["available"]) << d["class"];
  // The company 1 that is selected does not help: the frame refuses inserts as such.
  s = Host({"--var", "gCodigoEmpresa=1", "open", "TnVevDMCfgEmpresaModulo", "--insert", "CODIGOEMPRESA=9"});
  EXPECT_EQ(s.Rc, 1);
  EXPECT_NE(s.Err.find("Inclusão não permitida"), std::string::npos) << s.Err;
}

// The history through open: typed closings and early events are refused; a head office's transfer
// queues its members in order, a branch's its two; other types queue nothing.
TEST_P(CfgEmpresaHostTest, TheHistoryAndItsClosingsThroughOpen) {
  struct Recusa {
    std::vector<std::string> Campos;
    const char* Mensagem;
  };
  // Each case gets past the check before it. 01/01/2015 lies before the registration on
  // 20/01/2015; 31/01/2015 lies after it, but before the last event on 01/02/2015.
  const Recusa recusas[] = {
      {{"TIPOEVENTO=4", "DATAEVENTO=01/05/2025"}, "TIPOEVENTO: O Histórico de \"Encerramento de Atividades - Baixa\""},
      {{"TIPOEVENTO=2", "DATAEVENTO=01/01/2015"}, "DATAEVENTO: A Data do Evento deve ser igual ou posterior à Data do "
                                                  "Registro do Estabelecimento (20/01/2015)"},
      {{"TIPOEVENTO=2", "DATAEVENTO=31/01/2015"}, "DATAEVENTO: A Data do Evento não pode ser anterior à um evento já "
                                                  "existente. A data do último evento é 01/02/2015"},
  };
  for (const Recusa& r : recusas) {
    // The fields common to all cases are typed first and those of the case after them.
    std::vector<std::string> args = {"--user", "1", "open", "TnVevDMHistoricoEmpresa", "--insert", "CODIGOEMPRESA=1",
                                     "CODIGOESTAB=1", "MOTIVO=4"};
    args.insert(args.end(), r.Campos.begin(), r.Campos.end());
    TSaidaHost s = Host(args);
    EXPECT_EQ(s.Rc, 1);
    EXPECT_NE(s.Err.find(r.Mensagem), std::string::npos) << s.Err;
  }
  // The two events of the demo data are still the only ones, so no refusal left a row behind.
  EXPECT_EQ(Qtd("HISTORICOEMPRESA", "CODIGOEMPRESA = 1"), 2);

  // The four events share one date and are all accepted: an event may fall on the day of the last
  // one, only not before it.
  for (int tipo : {1, 2, 5, 0}) {
    TSaidaHost s = Host({"--user", "1", "open", "TnVevDMHistoricoEmpresa", "--insert", "CODIGOEMPRESA=1", "CODIGOESTAB=1",
                         "MOTIVO=4", "DATAEVENTO=01/05/2025", "TIPOEVENTO=" + std::to_string(tipo)});
    ASSERT_EQ(s.Rc, 0) << s.Err;
  }
  const std::string fechamentos = "OPERACAO = 'FINALIZACAO_EMPRESA'";
  EXPECT_EQ(Qtd("ESOCIALTRANSACAO", fechamentos), 0);
  // One run inserts the transfer of the head office and then that of branch 2. The date is a day
  // after the events above, so the order of events is kept.
  TSaidaHost s = Host({"--user", "1", "open", "TnVevDMHistoricoEmpresa", "--insert", "CODIGOEMPRESA=1", "CODIGOESTAB=1",
                       "MOTIVO=1", "DATAEVENTO=02/05/2025", "TIPOEVENTO=3", "--insert", "CODIGOEMPRESA=1",
                       "CODIGOESTAB=2", "MOTIVO=1", "DATAEVENTO=02/05/2025", "TIPOEVENTO=3"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  std::vector<std::string> fila;
  // Ordering by the transaction code gives the order in which the entries were queued. The join
  // adds the source table, and an entry without its data row would be missing from the list.
  TnSQLCursor c(Conexao(),
                "SELECT T.EVENTO, D.TABELA, T.DATA FROM ESOCIALTRANSACAO T JOIN ESOCIALDADOS D ON D.CODIGOEMPRESA = "
                "T.CODIGOEMPRESA AND D.CODIGOESOCIALTRANSACAO = T.CODIGOESOCIALTRANSACAO WHERE T.OPERACAO = "
                "'FINALIZACAO_EMPRESA' ORDER BY T.CODIGOESOCIALTRANSACAO");
  while (c.Next()) fila.push_back(c.Value(0).AsString() + " " + c.Value(1).AsString() + " " + c.Value(2).AsDateTime().IsoDate());
  const std::string d = " 2025-05-02";
  // The first 14 entries, up to S-1070, come from the head office. The last three come from the
  // branch: its own S-1005 and one S-1020 for each of its two LOTACAO rows. Repeated lines stand
  // for several records of one table.
  EXPECT_EQ(fila, (std::vector<std::string>{
                      "S-1000 ESTAB" + d, "S-1005 ESTAB" + d, "S-1005 OUTRAEMPEMP" + d, "S-1010 EVENTOEMP" + d,
                      "S-1010 EVENTOEMP" + d, "S-1010 SERVICOTERCEMPRESA" + d, "S-1020 LOTACAO" + d,
                      "S-1020 LOTACAO" + d, "S-1030 CARGOEMPRESA" + d, "S-1030 CARGOEMPRESA" + d,
                      "S-1040 FUNCAOEMPRESA" + d, "S-1050 HORARIOEMPRESA" + d, "S-1060 AMBIENTETRAB" + d,
                      "S-1070 PROCESSOJUDADM" + d, "S-1005 ESTAB" + d, "S-1020 LOTACAO" + d, "S-1020 LOTACAO" + d}));
  // A company without an eSocial configuration queues nothing.
  s = Host({"--user", "1", "open", "TnVevDMHistoricoEmpresa", "--insert", "CODIGOEMPRESA=3", "CODIGOESTAB=1", "MOTIVO=1",
            "DATAEVENTO=02/05/2025", "TIPOEVENTO=3"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  // Still the 14 + 3 entries from before: the event of company 3 was saved but added none.
  EXPECT_EQ(Qtd("ESOCIALTRANSACAO", fechamentos), 17);
}

// The branch tool through run: load, a closing typed into a row and saved, a reopening; the partner
// tool's save and cancel; a failing apply rolls all back with the system's message.
TEST_P(CfgEmpresaHostTest, TheClosingToolsThroughRun) {
  // A step names the grid row, counted from 1, then the column and the value. Row 2 is therefore
  // rows[1] in the JSON output.
  json j = HostJson({"--user", "1", "run", "TnVevDPBaixarEstab", "-p", "pCodigoEmpresa=2", "--step",
                     "2.DataEncerAtiv=31/05/2025", "--save"});
  EXPECT_EQ(j["grid"]["rows"][1]["DataEncerAtiv"], "2025-05-31");
  EXPECT_EQ(PegarValorCampo("ESTAB", "DATAENCERATIV", "CODIGOEMPRESA = 2 AND CODIGOESTAB = 2").AsDateTime().IsoDate(),
            "2025-05-31");
  // Closing through the tool writes the event of type 4 itself, the same type that the history
  // form refuses when it is typed.
  EXPECT_EQ(Qtd("HISTORICOEMPRESA", "CODIGOEMPRESA = 2 AND CODIGOESTAB = 2 AND TIPOEVENTO = 4"), 1);
  // The company and the branch cannot be typed.
  TSaidaHost s = Host({"run", "TnVevDPBaixarEstab", "-p", "pCodigoEmpresa=2", "--step", "2.CodigoEstab=5"});
  EXPECT_EQ(s.Rc, 1);
  // An empty date reopens the branch. The table gets 2100-12-31 back, its value for "not closed",
  // and the closing event is removed from the history.
  j = HostJson({"--user", "1", "run", "TnVevDPBaixarEstab", "-p", "pCodigoEmpresa=2", "--step", "2.DataEncerAtiv=",
                "--save"});
  EXPECT_EQ(PegarValorCampo("ESTAB", "DATAENCERATIV", "CODIGOEMPRESA = 2 AND CODIGOESTAB = 2").AsDateTime().IsoDate(),
            "2100-12-31");
  EXPECT_EQ(Qtd("HISTORICOEMPRESA", "CODIGOEMPRESA = 2 AND CODIGOESTAB = 2 AND TIPOEVENTO = 4"), 0);

  j = HostJson({"run", "TnVevDPBaixarSocio", "-p", "pCodigoEmpresa=1", "--step", "1.DataFimSocio=30/04/2025", "--cancel"});
  // After the cancel the grid shows null where the table holds 2100-12-31, so an open end appears
  // as an empty cell.
  EXPECT_TRUE(j["grid"]["rows"][0]["DataFimSocio"].is_null());
  EXPECT_EQ(PegarValorCampo("SOCIO", "DATAFIMSOCIO", "CODIGOEMPRESA = 1 AND CODIGOSOCIO = 1").AsDateTime().IsoDate(),
            "2100-12-31");
  // The same step as before, now with --save. The date it stores is also the starting point of the
  // failing save below.
  j = HostJson({"run", "TnVevDPBaixarSocio", "-p", "pCodigoEmpresa=1", "--step", "1.DataFimSocio=30/04/2025", "--save"});
  EXPECT_EQ(PegarValorCampo("SOCIO", "DATAFIMSOCIO", "CODIGOEMPRESA = 1 AND CODIGOSOCIO = 1").AsDateTime().IsoDate(),
            "2025-04-30");

  // Makes the database itself refuse one date, so that the save fails while it is being applied
  // and not in a check of the tool.
  ExecutarSQLDireto("ALTER TABLE SOCIO ADD CONSTRAINT CK_TESTE_HOST CHECK (DATAFIMSOCIO <> DATE '2025-06-30')");
  // Row 1 gets a date the constraint accepts and row 2 the one it refuses, so the failure comes
  // with a good change in the same save.
  s = Host({"run", "TnVevDPBaixarSocio", "-p", "pCodigoEmpresa=1", "--step", "1.DataFimSocio=31/05/2025", "--step",
            "2.DataFimSocio=30/06/2025", "--save"});
  EXPECT_EQ(s.Rc, 1);
  EXPECT_NE(s.Err.find("Erro ao gravar baixas de sócios no banco de dados!"), std::string::npos) << s.Err;
  // Partner 1 still has the date of the earlier save, not 2025-05-31: the good row was rolled back
  // with the bad one.
  EXPECT_EQ(PegarValorCampo("SOCIO", "DATAFIMSOCIO", "CODIGOEMPRESA = 1 AND CODIGOSOCIO = 1").AsDateTime().IsoDate(),
            "2025-04-30");
}

// Runs each test above once for each engine; without this line the TEST_P bodies would not run.
SUITE_DB_ENGINES(CfgEmpresaHostTest);

}  // namespace
}  // namespace fw
