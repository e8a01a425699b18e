// suite-host over the company registry, on each engine: the menu for module sets, the form opened on
// the working company by host and rights, and inserts through the module.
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

using host::test::TSaidaHost;

// Fixture of the host tests: a test passes command-line arguments to Host and checks the result's
// exit code (Rc), standard output (Out) and error text (Err), often parsing Out as JSON. What a
// command wrote is then checked by querying the database directly, so a wrong report from the host
// cannot hide a wrong write. The expected counts and names below rest on the demo data loaded in
// SetUp.
class EmpresaHostTest : public host::test::THostDbTest {
 protected:
  bool CarregarSchema() const override { return true; }
  void SetUp() override {
    // A skip raised inside the base SetUp returns only from that function, so it has to be asked
    // for here; otherwise the demo data would be loaded on an engine the test is not going to use.
    TDbTest::SetUp();
    if (IsSkipped()) return;
    CarregarDemo(Conexao());
  }
  // Returns a pointer into AMenu, or null when no entry has that name. The pointer lasts only as
  // long as the array it came from: assigning a new value to the json variable invalidates it.
  static const json* AcaoDoMenu(const json& AMenu, std::string_view ANome) {
    for (const auto& a : AMenu)
      if (a["Name"] == ANome) return &a;
    return nullptr;
  }
  // Gives one entry for each line that contains AInicio, cut to start at its first occurrence.
  // Indentation or other text in front is dropped, so callers can compare whole entries: "  Rota
  // x" searched for "Rota " gives "Rota x".
  static std::vector<std::string> LinhasCom(const std::string& ATexto, std::string_view AInicio) {
    std::vector<std::string> r;
    std::istringstream in(ATexto);
    for (std::string l; std::getline(in, l);)
      if (l.find(AInicio) != std::string::npos) r.push_back(l.substr(l.find(AInicio)));
    return r;
  }
};

// Checks the menu twice, as JSON for the properties of each action and as text for its nesting,
// then again with a module set that must offer neither action.
TEST_P(EmpresaHostTest, MenuOffersTheCompanyRegistryOnlyToCompanyManagement) {
  TSaidaHost s = Host({"menu", "--json"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  json menu = json::parse(s.Out);
  const json* a = AcaoDoMenu(menu, "actTnVevDMEmpresa");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ((*a)["Category"], "01 Cadastros");
  EXPECT_EQ((*a)["Caption"], "Empresas");
  EXPECT_EQ((*a)["MenuIndex"], 9);
  EXPECT_EQ((*a)["ShortCut"], "Ctrl+Shift+E");
  EXPECT_EQ((*a)["ImageIndex"], 77);
  EXPECT_EQ((*a)["CriarHTTP"], true);
  EXPECT_EQ((*a)["CriarMenu"], true);
  EXPECT_EQ((*a)["ControlaDireito"], true);
  EXPECT_EQ((*a)["DireitoProprio"], true);
  const json* l = AcaoDoMenu(menu, "actTnVevDCPessoaAtividadeSecundaria");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ((*l)["Category"], "01 Cadastros\\60 -Fornecedores e Clientes");
  EXPECT_EQ((*l)["Caption"], "Manutenção de Atividades Federais Secundárias");
  EXPECT_EQ((*l)["MenuIndex"], 0);
  EXPECT_EQ((*l)["CriarMenu"], false);
  EXPECT_EQ((*l)["CriarHTTP"], false);
  EXPECT_EQ((*l)["ControlaDireito"], false);
  // A line of its own right under the top menu "01 Cadastros".
  std::string arvore = Host({"menu"}).Out;
  size_t topo = arvore.find("01 Cadastros\n");
  // The leading line break and two spaces pin the entry to the first level under a top menu. It
  // also makes the position found that of the break before the entry, which the loop below uses as
  // its end.
  size_t linha = arvore.find("\n  Empresas (actTnVevDMEmpresa, 9, Ctrl+Shift+E)\n");
  ASSERT_NE(topo, std::string::npos);
  ASSERT_NE(linha, std::string::npos);
  EXPECT_LT(topo, linha);
  // Walks from line break to line break, starting at the one that ends the top menu's line. Each
  // line before the company entry must begin with a space; one that does not would be another top
  // menu, and the entry would belong to that one.
  for (size_t i = arvore.find('\n', topo); i < linha; i = arvore.find('\n', i + 1))
    EXPECT_EQ(arvore[i + 1], ' ') << "no other top menu in between: " << arvore.substr(i + 1, 40);

  // From here the menu is parsed again, so the pointers taken above must not be used any more. An
  // absent action shows as null from AcaoDoMenu, while the command itself still succeeds.
  s = Host({"--modules", "1,2,4", "menu", "--json"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  menu = json::parse(s.Out);
  EXPECT_EQ(AcaoDoMenu(menu, "actTnVevDMEmpresa"), nullptr);
  EXPECT_EQ(AcaoDoMenu(menu, "actTnVevDCPessoaAtividadeSecundaria"), nullptr);
}

// Opens the same form three ways: with pages and the module-control flag, with pages and no flag,
// and on the web host, where routes take the place of pages.
TEST_P(EmpresaHostTest, OpensOnTheWorkingCompanyWithThePagesOfHostAndRights) {
  TSaidaHost s = Host({"--var", "gCodigoEmpresa=2", "--controle-modulos", "open", "TnVevDMEmpresa", "--json"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  json j = json::parse(s.Out);
  EXPECT_EQ(j["record"]["CODIGOEMPRESA"], 2);
  EXPECT_EQ(j["record"]["NOMEEMPRESA"], "Transportes Serra Azul Ltda");
  std::vector<std::string> paginas;
  for (const auto& p : j["form"]["pages"]) paginas.push_back(p["caption"]);
  EXPECT_EQ(paginas, (std::vector<std::string>{"Estabelecimentos (&1)", "Sócios (&2)", "Configurações Gerais (&3)",
                                               "Acompanhamento Empresa/Estabelecimento (&4)",
                                               "Controle Módulos do Sistema (&5)", "Certificados (&6)"}));
  // Class and caption are joined so that one comparison covers both, and the order too. There are
  // 15 details for six pages, so several details share a page.
  std::vector<std::string> detalhes;
  for (const auto& d : j["form"]["details"]) detalhes.push_back(d["class"].get<std::string>() + " " + d["caption"].get<std::string>());
  EXPECT_EQ(detalhes, (std::vector<std::string>{
                          "TnVevDMEstab Estabelecimentos (&1)", "TnVevDMSocio Sócios", "TnVevDPBaixarSocio Baixar Sócios",
                          "TnVevDMCfgEmpresaVev Configurações Gerais (&3)", "TnVevDMEmpresaSegmento Segmentação de Clientes",
                          "TnVevDMHistoricoEmpresa Situação Empresa Matriz/Filiais",
                          "TnVevDMEstabHistorico Histórico Empresa Matriz/Filiais",
                          "TnVevDMEMPRESAHISTORICOSOC Histórico Responsabilidade Legal",
                          "TnVevDMCnaeEstab CNAE Matriz/Filiais", "TnVevDPBaixarEstab Baixar Matriz/Filiais",
                          "TnVevDMOutorgado Outorga", "TnVevDMPROCURADOR Procurador",
                          "TnVevDMVELUESTABEXCECAO Velu - Exceção de publicação de obrigação",
                          "TnVevDMSituacaoModulo Controle Módulos do Sistema",
                          "TnFpaDMListaCertificadoEmpresa Certificados (&6)"}));
  EXPECT_TRUE(j["form"]["routes"].empty());

  // Without the rights flag the module-control tab is gone; the certificates follow.
  s = Host({"--var", "gCodigoEmpresa=2", "open", "TnVevDMEmpresa", "--json"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  j = json::parse(s.Out);
  // One detail less than the 15 above, which makes index 13 the last. Its caption keeps the "&6"
  // although only five pages remain: the number belongs to the caption and is not recounted.
  ASSERT_EQ(j["form"]["details"].size(), 14u);
  EXPECT_EQ(j["form"]["details"][13]["page"], "Certificados (&6)");
  EXPECT_EQ(j["form"]["pages"].size(), 5u);

  // The web edition declares the routes instead and builds no page.
  for (bool direito : {true, false}) {
    // No working company is given here; the routes are declared by field names and do not depend
    // on a record.
    std::vector<std::string> args = {"--host", "web", "open", "TnVevDMEmpresa"};
    if (direito) args.push_back("--controle-modulos");
    s = Host(args);
    ASSERT_EQ(s.Rc, 0) << s.Err;
    auto rotas = LinhasCom(s.Out, "Rota ");
    // The flag adds exactly one route, SituacaoModulo. The first and last routes are the same in
    // both rounds, so it must come in between.
    ASSERT_EQ(rotas.size(), direito ? 13u : 12u);
    EXPECT_EQ(rotas.front(), "Rota \"Estab\" TnVevDMEstab (CODIGOEMPRESA -> CODIGOEMPRESA): Estabelecimentos");
    EXPECT_EQ(rotas.back(), "Rota \"CertificadoEmpresa\" TnFpaDMListaCertificadoEmpresa (CODIGOEMPRESA -> CODIGOEMPRESA): Certificados");
    EXPECT_EQ(s.Out.find("SituacaoModulo") != std::string::npos, direito);
    EXPECT_TRUE(LinhasCom(s.Out, "Página ").empty());
  }
}

// The web edition's routes with their names and flags, the grid's columns with their properties and
// the form's actions (the module's own among the standard ones), in JSON.
TEST_P(EmpresaHostTest, JsonShowsRoutesColumnsAndActions) {
  TSaidaHost s = Host({"--host", "web", "--controle-modulos", "open", "TnVevDMEmpresa", "--json"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  json f = json::parse(s.Out)["form"];
  ASSERT_EQ(f["routes"].size(), 13u);
  // Compares the whole object, so a key added to the route's JSON fails here as well as a changed
  // value. The inner braces of pairs build an object, while the three booleans build an array.
  EXPECT_EQ(f["routes"][0], json({{"class", "TnVevDMEstab"},
                                  {"masterField", "CODIGOEMPRESA"},
                                  {"detailField", "CODIGOEMPRESA"},
                                  {"caption", "Estabelecimentos"},
                                  {"route", "Estab"},
                                  {"emptyText", ""},
                                  {"flags", {true, false, true}}}));
  std::vector<std::string> rotas;
  for (const auto& r : f["routes"]) rotas.push_back(r["route"]);
  EXPECT_EQ(rotas, (std::vector<std::string>{"Estab", "socio", "empresagem", "segmento", "situacaoempresa",
                                             "estabhistorico", "estabhistoricosoc", "cnaes", "outorga", "procurador",
                                             "veluestabexcecao", "SituacaoModulo", "CertificadoEmpresa"}));
  EXPECT_TRUE(f["pages"].empty());

  // Without the web host the form has its grid and actions to show, and these are checked from
  // here on.
  s = Host({"open", "TnVevDMEmpresa", "--json"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  f = json::parse(s.Out)["form"];
  std::vector<std::string> colunas;
  // Each column becomes "index|field|control". A column with no control of its own ends in a bare
  // bar, as in "0|CODIGOEMPRESA|".
  for (const auto& c : f["columns"])
    colunas.push_back(std::to_string(c["index"].get<int>()) + "|" + c["field"].get<std::string>() + "|" +
                      c["control"].get<std::string>());
  EXPECT_EQ(colunas, (std::vector<std::string>{"0|CODIGOEMPRESA|", "1|NOMEEMPRESA|", "2|LOGOTIPOEMPRESA|ntcImage",
                                               "3|MARCADAGUAEMPRESA|ntcImage"}));
  EXPECT_EQ(f["columns"][1]["title"], "Razão Social");
  std::vector<std::string> acoes;
  // A disabled action gets a trailing "-". None of the expected names has one, so the list also
  // states that all eight actions are enabled.
  for (const auto& a : f["actions"]) acoes.push_back(a["name"].get<std::string>() + (a["enabled"] ? "" : "-"));
  EXPECT_EQ(acoes, (std::vector<std::string>{"actDataSetInsert", "actDataSetDelete", "actDataSetEdit", "actDataSetPost",
                                             "actDataSetCancel", "nActAbrirCfgInteligente",
                                             "nActCadastrarEstabelecimentosEmLote", "nActEnviaDadosKV"}));
}

TEST_P(EmpresaHostTest, InsertsGoThroughTheModuleChecks) {
  struct Caso {
    std::vector<std::string> Campos;
    const char* Mensagem;
  };
  // Each case must fail with its message in the error text. The one with code 40000 asks only for
  // the field's name, leaving the wording free.
  const Caso casos[] = {
      {{"CODIGOEMPRESA=0", "NOMEEMPRESA=Zero Ltda"}, "CODIGOEMPRESA: Código da empresa inválido!"},
      {{"CODIGOEMPRESA=40000", "NOMEEMPRESA=Grande Ltda"}, "CODIGOEMPRESA"},
      {{"CODIGOEMPRESA=5"}, "NOMEEMPRESA: O campo \"Razão Social\" deve ser informado"},
  };
  for (const auto& c : casos) {
    std::vector<std::string> args = {"open", "TnVevDMEmpresa", "--insert"};
    args.insert(args.end(), c.Campos.begin(), c.Campos.end());
    TSaidaHost s = Host(args);
    EXPECT_NE(s.Rc, 0) << c.Campos[0];
    EXPECT_NE(s.Err.find(c.Mensagem), std::string::npos) << s.Err;
  }
  // The three companies of the demo data are still the only ones, so no refused insert left a row
  // behind. Code 5 is therefore free for the accepted insert that follows, which shows that the
  // same command works once both fields are right.
  EXPECT_EQ(PegarQtdRegistro("EMPRESA", "CODIGOEMPRESA", "1 = 1"), 3);
  TSaidaHost s = Host({"open", "TnVevDMEmpresa", "--insert", "CODIGOEMPRESA=5", "NOMEEMPRESA=Marcenaria Ipê Amarelo Ltda"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_EQ(PegarValorCampo("EMPRESA", "NOMEEMPRESA", "CODIGOEMPRESA = 5").AsString(), "Marcenaria Ipê Amarelo Ltda");
}

// The company form's secondary actions as the form shows them on each host: caption, shortcut, the
// host's image, and the module each one opens.
TEST_P(EmpresaHostTest, SecondaryActionsAsTheFormShowsThem) {
  struct Caso {
    const char* Host;
    int Cfg, Lote, Kv;
  };
  // Only the three image numbers differ between the hosts; captions, shortcuts and targets must be
  // the same on both.
  for (const Caso& c : {Caso{"desktop", 404, 400, 369}, Caso{"http", 424, 422, 423}}) {
    SCOPED_TRACE(c.Host);
    TSaidaHost s = Host({"--host", c.Host, "--json", "open", "TnVevDMEmpresa"});
    ASSERT_EQ(s.Rc, 0) << s.Err;
    json j = json::parse(s.Out);
    // Indexed by name so that the order of the actions does not matter here. Looking up a missing
    // name yields null, which fails the comparison instead of ending the test.
    json acoes = json::object();
    for (const auto& a : j["form"]["actions"]) acoes[a["name"].get<std::string>()] = a;
    auto esperado = [](const char* ANome, const char* ACaption, const char* AAtalho, int AImagem, const char* AClasse,
                       const char* AAlvo) {
      return json{{"name", ANome},     {"caption", ACaption}, {"shortCut", AAtalho}, {"imageIndex", AImagem},
                  {"visible", true},   {"enabled", true},     {"class", AClasse},    {"target", AAlvo}};
    };
    EXPECT_EQ(acoes["nActAbrirCfgInteligente"],
              esperado("nActAbrirCfgInteligente", "Configurador Inteligente", "Ctrl+F9", c.Cfg, "TnActAbrirCadastro",
                       "TnVevDMConfiguradorInteligenteOutrasEmpresas"));
    EXPECT_EQ(acoes["nActCadastrarEstabelecimentosEmLote"],
              esperado("nActCadastrarEstabelecimentosEmLote", "Cadastro de Estab. em Lote", "Ctrl+F8", c.Lote,
                       "TnActAbrirProcesso", "TnVevDPCadastrarEstabEmLoteNorvalt"));
    EXPECT_EQ(acoes["nActEnviaDadosKV"], esperado("nActEnviaDadosKV", "Integrar Brevant Negócio", "", c.Kv,
                                                  "TnActAbrirProcesso", "TnVevDPEnviarPessoaKV"));
  }
}

// Texts are never cut: a name past the field's size is refused at the field and writes nothing, and a
// --where literal is compared whole, so one longer than the field matches nothing. A quoted value
// followed by more text is refused, not taken whole.
TEST_P(EmpresaHostTest, TextsAreNeverCutAndWhereTakesWholeValues) {
  // Each "Açaí😀" is 5 characters but 10 bytes in UTF-8, so 20 of them make 100 characters in 200
  // bytes. The text fits a limit of 100 only if characters are counted, and adding "x" makes the
  // 101 that the message reports.
  std::string cem;
  for (int i = 0; i < 20; ++i) cem += "Açaí😀";
  TSaidaHost s = Host({"--json", "open", "TnVevDMEmpresa", "--insert", "CODIGOEMPRESA=5", "NOMEEMPRESA=" + cem + "x"});
  EXPECT_EQ(s.Rc, 1);
  const std::string msg = "O campo \"Razão Social\" (NOMEEMPRESA) aceita até 100 caracteres; foram informados 101";
  // The error text carries the field's name in front of the message; the JSON error holds the
  // message alone.
  EXPECT_EQ(s.Err, "NOMEEMPRESA: " + msg + "\n");
  EXPECT_EQ(json::parse(s.Out)["error"]["message"], msg);
  EXPECT_FALSE(PegarTemRegistro("EMPRESA", "CODIGOEMPRESA", "CODIGOEMPRESA = 5"));

  // Exactly at the limit the name is accepted, and it must read back identical, with no character
  // lost at the end. The cases below need this row.
  s = Host({"open", "TnVevDMEmpresa", "--insert", "CODIGOEMPRESA=5", "NOMEEMPRESA=" + cem});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_EQ(PegarValorCampo("EMPRESA", "NOMEEMPRESA", "CODIGOEMPRESA = 5").AsString(), cem);

  struct Caso {
    std::string Where;
    int Linhas;  // -1: refused
  };
  // The row counts include company 5 inserted above: the third case matches companies 3 and 5. A
  // doubled quote stands for one quote inside the literal, so 'D''Ávila' is a valid condition
  // without matches, while in 'a'' it leaves the literal unclosed and the condition is refused.
  // Text after a closed literal is refused too, unless it is a further condition joined as in the
  // third case.
  const Caso casos[] = {
      {"NOMEEMPRESA = '" + cem + "'", 1},
      {"NOMEEMPRESA = '" + cem + "x'", 0},
      {"NOMEEMPRESA <> '" + cem + "x' and CODIGOEMPRESA >= 3", 2},
      {"NOMEEMPRESA = 'D''Ávila'", 0},
      {"NOMEEMPRESA = '" + cem + "' x", -1},
      {"NOMEEMPRESA = 'a' or '1'='1'", -1},
      {"NOMEEMPRESA = 'a''", -1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Where.substr(0, 60));
    s = Host({"--json", "open", "TnVevDMEmpresa", "--where", c.Where});
    if (c.Linhas < 0) {
      EXPECT_EQ(s.Rc, 1);
      // Searching backwards from position 0 can only match at the start, so this tests that the
      // error begins with the prefix; the rest of the message is left open.
      EXPECT_EQ(s.Err.rfind("Condição inválida em --where (", 0), 0u) << s.Err;
      continue;
    }
    ASSERT_EQ(s.Rc, 0) << s.Err;
    EXPECT_EQ(json::parse(s.Out)["rows"].size(), static_cast<size_t>(c.Linhas));
  }
}

// The secondary-activity lookup keeps no change log: a change through it would write nothing, so
// it is refused in the system's words and the table stays as it was.
TEST_P(EmpresaHostTest, ALookupWithoutChangeLogRefusesChanges) {
  // The row goes in by plain SQL because the module under test does not write. It is the one that
  // the delete and edit below name by key, with the key's parts separated by a semicolon: person
  // 1, activity 4721-1/02.
  ExecutarSQLDireto("INSERT INTO PESSOAATIVIDADESECUNDARIA (CODIGOPESSOA, CODIGOATIVFEDERAL) VALUES (1, '4721-1/02')");
  const std::string msg =
      "O módulo TnVevDCPessoaAtividadeSecundaria não grava alterações no banco de dados: nada foi gravado.";
  for (const std::vector<std::string>& op : std::vector<std::vector<std::string>>{
           {"--insert", "CODIGOPESSOA=2", "CODIGOATIVFEDERAL=4930-2/02"},
           {"--delete", "1;4721-1/02"},
           {"--edit", "1;4721-1/02", "CODIGOATIVFEDERAL=4930-2/02"}}) {
    SCOPED_TRACE(op[0]);
    std::vector<std::string> args = {"--json", "open", "TnVevDCPessoaAtividadeSecundaria"};
    args.insert(args.end(), op.begin(), op.end());
    TSaidaHost s = Host(args);
    EXPECT_EQ(s.Rc, 1);
    EXPECT_EQ(s.Err, msg + "\n");
    EXPECT_EQ(json::parse(s.Out)["error"]["message"], msg);
    // The count would reveal an insert or a delete, but not an edit, which leaves it at 1. Looking
    // for the original activity code covers that case.
    EXPECT_EQ(PegarQtdRegistro("PESSOAATIVIDADESECUNDARIA", "CODIGOPESSOA", "1 = 1"), 1);
    EXPECT_TRUE(PegarTemRegistro("PESSOAATIVIDADESECUNDARIA", "CODIGOPESSOA", "CODIGOATIVFEDERAL = '4721-1/02'"));
  }
  // Reading it is what it is for.
  TSaidaHost s = Host({"--json", "open", "TnVevDCPessoaAtividadeSecundaria"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_EQ(json::parse(s.Out)["rows"].size(), 1u);
}

// A logo is never shown as Null when one is stored: the record shown has it, and a row whose logo was
// not fetched (Firebird fetches it on demand) says so.
TEST_P(EmpresaHostTest, ALogoNotFetchedIsShownAsNotFetched) {
  // Companies 2 and 3 get a logo of four bytes and company 1 stays without one, so the three rows
  // cover a null logo, the logo of the record shown and a stored logo in another row.
  ExecutarSQLDireto("UPDATE EMPRESA SET LOGOTIPOEMPRESA = :L WHERE CODIGOEMPRESA IN (2, 3)", {Variant(Blob{"logo"})});
  TSaidaHost s = Host({"--var", "gCodigoEmpresa=2", "--json", "open", "TnVevDMEmpresa"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  json j = json::parse(s.Out);
  EXPECT_EQ(j["record"]["LOGOTIPOEMPRESA"], "<blob 4 bytes>");
  ASSERT_EQ(j["rows"].size(), 3u);
  const json naoLido = "<blob não lido>";
  // Company 1 has no logo, but on Firebird its row says "not read" as well: the value was not
  // fetched, so the output does not claim it is null. The other engines have the value at hand and
  // show null.
  EXPECT_EQ(j["rows"][0]["LOGOTIPOEMPRESA"], EhFirebird() ? naoLido : json(nullptr));
  EXPECT_EQ(j["rows"][1]["LOGOTIPOEMPRESA"], "<blob 4 bytes>");
  EXPECT_EQ(j["rows"][2]["LOGOTIPOEMPRESA"], EhFirebird() ? naoLido : json("<blob 4 bytes>"));
  s = Host({"--var", "gCodigoEmpresa=2", "open", "TnVevDMEmpresa"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  // The text output has to use the same markers as the JSON one.
  EXPECT_NE(s.Out.find("  3 | Comercial Agropecuária Vale Verde Eireli | " +
                       std::string(EhFirebird() ? "<blob não lido>" : "<blob 4 bytes>")),
            std::string::npos)
      << s.Out;
}

// Steps given after the module run on the opened form: an action is pressed by its caption, and
// locating in a detail makes that detail the target of the edit that follows.
TEST_P(EmpresaHostTest, StepsPressTheFormActionsAndReachTheDetails) {
  // The business-product integration opens a process that this version does not have yet.
  TSaidaHost s = Host({"--var", "gCodigoEmpresa=2", "open", "TnVevDMEmpresa", "--action", "Integrar Brevant Negócio"});
  EXPECT_EQ(s.Rc, 1);
  EXPECT_EQ(s.Err, "Módulo TnVevDPEnviarPessoaKV não disponível.\n");
  // A failed step leaves the output empty; the form is not printed as if it had opened normally.
  EXPECT_EQ(s.Out, "");

  // The branch page follows the company shown: its rows and its key are the company's.
  s = Host({"--var", "gCodigoEmpresa=2", "--json", "open", "TnVevDMEmpresa", "--locate", "TnVevDMEstab", "2;1",
            "--edit", "2;1", "NOMEESTAB=Matriz Blumenau"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  // The key "2;1" is company and then branch, as this query spells out.
  EXPECT_EQ(PegarValorCampo("ESTAB", "NOMEESTAB", "CODIGOEMPRESA = 2 AND CODIGOESTAB = 1").AsString(), "Matriz Blumenau");
  json j = json::parse(s.Out);
  // Of the form's many details only the one the steps reached is listed, after the company itself.
  ASSERT_EQ(j["datasets"].size(), 2u);
  EXPECT_EQ(j["datasets"][0]["module"], "TnVevDMEmpresa");
  EXPECT_EQ(j["datasets"][1]["module"], "TnVevDMEstab");
  ASSERT_FALSE(j["datasets"][1]["rows"].empty());
  for (const auto& r : j["datasets"][1]["rows"]) EXPECT_EQ(r["CODIGOEMPRESA"], 2);
  EXPECT_EQ(j["record"]["CODIGOEMPRESA"], 2);
  // The detail holds only the rows of company 2, so a key of company 1 is not found in it.
  s = Host({"--var", "gCodigoEmpresa=2", "open", "TnVevDMEmpresa", "--locate", "TnVevDMEstab", "1;1"});
  EXPECT_EQ(s.Rc, 1);
  EXPECT_EQ(s.Err, "Registro não encontrado: 1;1.\n");

  // A detail an action opened is one of the form's datasets.
  s = Host({"--var", "gCodigoEmpresa=2", "--json", "open", "TnVevDMEmpresa", "--action", "Configurador Inteligente"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  j = json::parse(s.Out);
  ASSERT_EQ(j["datasets"].size(), 2u);
  EXPECT_EQ(j["datasets"][1]["module"], "TnVevDMConfiguradorInteligenteOutrasEmpresas");
}

// Parameterized tests run only when their suite is instantiated; a new fixture needs a line like
// this of its own.
SUITE_DB_ENGINES(EmpresaHostTest);

}  // namespace
}  // namespace fw
