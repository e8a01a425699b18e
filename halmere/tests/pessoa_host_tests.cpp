// suite-host over the person registry, on each engine: the menu for module sets, typed inserts and
// their refusals, questions answered by --answer, what the stand-ins were told, form actions on a
// record and the company-data page, against a loopback fake of the company-data service.
#include <gtest/gtest.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "common/db/Schema.h"
#include "common/db/SqlServices.h"
#include "halmere/tests/ServicoDadosFalso.h"
#include "host/tests/HostDbTest.h"

namespace halmere::test {
namespace {

using json = nlohmann::json;
using host::test::TSaidaHost;

// The fake service's record for one CNPJ. The tests find it again as stored values: razaoSocial
// becomes the name of person 1 and numero 1578 its address number, so a change here must be
// repeated in those expectations.
const char* kAlfa =
    R"({"cnpj":"11222333000181","razaoSocial":"ALFA DISTRIBUIDORA LTDA","cep":"01310-200","tipoLogradouro":"Av",)"
    R"("logradouro":"Paulista","numero":1578,"bairro":"Bela Vista","uf":"SP","codigoMunicipio":1})";

// Runs the host command line against a database with schema and demo data, with a new fake
// company-data service for each test. The host learns of the fake through two environment
// variables, so these are set before a command runs and removed afterwards.
class PessoaHostTest : public host::test::THostDbTest {
 protected:
  bool CarregarSchema() const override { return true; }
  void SetUp() override {
    TDbTest::SetUp();
    // A skip raised inside the base SetUp returns from that function alone, so it has to be tested
    // here. Without this line the demo load would go on although the base had given the test up.
    if (IsSkipped()) return;
    fw::CarregarDemo(Conexao());
    FServico = std::make_unique<TServicoDadosFalso>();
    FServico->Responder("11222333000181", 200, kAlfa);
    // The fake must already exist, since its address goes into the variable. The last argument 1
    // replaces a value inherited from the shell, so the tests don't reach a real service by a
    // developer's own settings.
    setenv("SUITE_NORVALT_URL", FServico->Url().c_str(), 1);
    setenv("SUITE_NORVALT_TOKEN", "token-secreto-123", 1);
  }
  // Google Test calls this after a skipped SetUp too. Removing an unset variable and resetting an
  // empty pointer do nothing, so no check is needed here.
  void TearDown() override {
    unsetenv("SUITE_NORVALT_URL");
    unsetenv("SUITE_NORVALT_TOKEN");
    FServico.reset();
    TDbTest::TearDown();
  }
  // Builds the command that opens the registry and types one record. Each value is a FIELD=VALUE
  // argument after --insert, kept in the order given: {"NOMEPESSOA=Ana"} yields open TnVevDMPessoa
  // --json --insert NOMEPESSOA=Ana.
  static std::vector<std::string> Inserir(std::vector<std::string> AValores) {
    std::vector<std::string> a = {"open", "TnVevDMPessoa", "--json", "--insert"};
    a.insert(a.end(), AValores.begin(), AValores.end());
    return a;
  }
  // Puts host options such as --user, --modulo and --answer in front of a finished command,
  // because they come before the word open. The first list is taken by value and extended, so the
  // caller's lists stay as they were.
  static std::vector<std::string> Com(std::vector<std::string> AAntes, const std::vector<std::string>& ADepois) {
    AAntes.insert(AAntes.end(), ADepois.begin(), ADepois.end());
    return AAntes;
  }
  // Counts the whole table. The tests compare it before and after a run to prove that a refused
  // insert left no row.
  int64_t Pessoas() { return fw::PegarQtdRegistro("PESSOA", "*", "1 = 1"); }
  std::unique_ptr<TServicoDadosFalso> FServico;
};

TEST_P(PessoaHostTest, TheMenuOffersThePersonsToTheirModules) {
  TSaidaHost s = Host({"--modules", "0,1,3,4,5,7,12", "--json", "menu"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  std::vector<std::string> acoes;
  // Each matching action is flattened to category|index|shortcut|http|menu, with an empty part for
  // a false flag. "00 Cadastros|21|||" is thus an action without shortcut, HTTP or menu entry.
  for (const auto& a : json::parse(s.Out))
    if (a["Name"] == "actTnVevDMPessoa")
      acoes.push_back(a["Category"].get<std::string>() + "|" + std::to_string(a["MenuIndex"].get<int>()) + "|" +
                      a["ShortCut"].get<std::string>() + "|" + (a["CriarHTTP"].get<bool>() ? "http" : "") + "|" +
                      (a["CriarMenu"].get<bool>() ? "menu" : ""));
  // The order is that of the registry's own table, not of --modules: the modules asked for as
  // 0,1,3,4,5,7,12 come out as 0,1,5,7,4,12,3.
  EXPECT_EQ(acoes, (std::vector<std::string>{"01 Cadastros\\60 -Fornecedores e Clientes|10|Ctrl+Shift+C|http|menu",
                                             "01 Cadastros|39||http|menu",
                                             "01 Cadastros\\20 Almoxarifado|30|Ctrl+Shift+C||menu",
                                             "01 Cadastros\\20 Clientes|40|Ctrl+Shift+C||menu",
                                             "01 Cadastros\\21 -Fornecedores e Clientes|21||http|menu",
                                             "00 Cadastros|3||http|menu", "00 Cadastros|21|||"}));
  // Module 9 has no entry for this registry, so the menu must still succeed, but without the
  // action.
  s = Host({"--modules", "9", "--json", "menu"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  for (const auto& a : json::parse(s.Out)) EXPECT_NE(a["Name"], "actTnVevDMPessoa");
}

// Each mismatch and bad registration is refused on its field with the system's message, and nothing
// is written.
TEST_P(PessoaHostTest, TypedInsertsAreRefusedOnTheFieldWithNothingWritten) {
  // One refused insert: the values typed, the field that must be named and the exact message.
  struct Caso {
    std::vector<std::string> Valores;
    const char* Campo;
    const char* Mensagem;
  };
  // Each case breaks one rule. The CPF ending in 24 has a wrong last digit, 25 being right, and
  // the state registration 110042491114 differs from the valid 110042490114 in its ninth digit. In
  // the last case the refusal comes from the disabled field, before a check of the number matters.
  const Caso casos[] = {
      {{"NOMEPESSOA=Ana", "TIPOINSCR=1", "INSCRFEDERAL=52998224725", "SIGLAESTADO=EX"}, "SIGLAESTADO",
       "Estado inválido: informe um estado brasileiro!"},
      {{"NOMEPESSOA=Foreign", "TIPOINSCR=4", "SIGLAESTADO=SP"}, "SIGLAESTADO", "Estado inválido: informe um estado do exterior!"},
      {{"NOMEPESSOA=Ana", "TIPOINSCR=1", "INSCRFEDERAL=52998224724"}, "INSCRFEDERAL", "CPF inválido!"},
      {{"NOMEPESSOA=X", "TIPOINSCR=2", "INSCRFEDERAL=21938475000101", "SIGLAESTADO=SP", "INSCRESTAD=110042491114"},
       "INSCRESTAD", "Inscrição Estadual inválida de acordo com o Sintegra!"},
      // A CPF's state registration cannot be typed at all.
      {{"NOMEPESSOA=Ana", "TIPOINSCR=1", "INSCRFEDERAL=52998224725", "SIGLAESTADO=RS", "INSCRESTAD=2243658792"},
       "INSCRESTAD", "O campo \"Inscrição Estadual\" não está habilitado para edição."},
  };
  // Taken after the demo load, so the demo persons are part of the base count and the comparison
  // after the loop covers all the cases together.
  int64_t antes = Pessoas();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Valores[0] + " " + c.Campo);
    TSaidaHost s = Host(Inserir(c.Valores));
    EXPECT_EQ(s.Rc, 1) << s.Out;
    // Parsing starts at the first brace, so text printed ahead of the error object does not
    // disturb it.
    json j = json::parse(s.Out.substr(s.Out.find('{')));
    EXPECT_EQ(j["error"]["field"], c.Campo);
    EXPECT_EQ(j["error"]["message"], c.Mensagem);
    // The same refusal must also reach a person reading stderr, in the form FIELD: message.
    EXPECT_NE(s.Err.find(std::string(c.Campo) + ": " + c.Mensagem), std::string::npos) << s.Err;
  }
  EXPECT_EQ(Pessoas(), antes);
}

// The question about a missing state registration follows --answer; without one the host fails and
// writes nothing. "ISENTO", the audit columns and a foreign person's registration are stored.
TEST_P(PessoaHostTest, QuestionsFollowTheAnswersAndTheAutomaticValuesAreStored) {
  // INSCRESTAD= types an empty value on purpose: the missing state registration is what raises the
  // question.
  std::vector<std::string> cnpj = {"NOMEPESSOA=Comércio Teste Ltda", "TIPOINSCR=2", "INSCRFEDERAL=21938475000101",
                                   "SIGLAESTADO=SP", "INSCRESTAD="};
  int64_t antes = Pessoas();
  // The run has no --answer, so the question text goes to stderr and the command fails instead of
  // choosing a default.
  TSaidaHost s = Host(Inserir(cnpj));
  EXPECT_EQ(s.Rc, 1);
  EXPECT_NE(s.Err.find("Fornecedor/Cliente sem Inscrição Estadual. Continuar?"), std::string::npos) << s.Err;
  EXPECT_EQ(Pessoas(), antes);

  // The same values now succeed. --user 1 is the value expected in CODIGOUSUARIO below, and "Sim"
  // answers the one question.
  s = Host(Com({"--user", "1", "--answer", "Sim"}, Inserir(cnpj)));
  ASSERT_EQ(s.Rc, 0) << s.Err;
  json j = json::parse(s.Out);
  // The size is asserted first because the next lines index the first question.
  ASSERT_EQ(j["questions"].size(), 1u);
  EXPECT_EQ(j["questions"][0]["text"], "Fornecedor/Cliente sem Inscrição Estadual. Continuar?");
  EXPECT_EQ(j["questions"][0]["answer"], "Sim");
  // The values come back in the order of the column list, so v[0] is INSCRESTAD and v[3] is
  // INSCRFEDERAL. None of the four is stored as it was typed: two were not typed at all, one was
  // empty and one had no punctuation.
  fw::TValorCampo v = fw::PegarValorCampo("PESSOA", "INSCRESTAD,CODIGOUSUARIO,ORIGEMDADO,INSCRFEDERAL",
                                          "NOMEPESSOA = 'Comércio Teste Ltda'");
  EXPECT_EQ(v[0].AsString(), "ISENTO");
  EXPECT_EQ(v[1].AsInteger(), 1);
  EXPECT_EQ(v[2].AsInteger(), 2);
  EXPECT_EQ(v[3].AsString(), "21.938.475/0001-01");
  // Its accounts in every group.
  int64_t codigo = fw::PegarValorCampo("PESSOA", "CODIGOPESSOA", "NOMEPESSOA = 'Comércio Teste Ltda'").AsInt64();
  // Two rows are expected, one for each group of persons, created by the insert without being
  // asked for.
  EXPECT_EQ(fw::PegarQtdRegistro("GRUPESSOACONTACTB", "*", "CODIGOPESSOA = " + std::to_string(codigo)), 2);

  s = Host(Inserir({"NOMEPESSOA=Global Parts Inc", "TIPOINSCR=4", "SIGLAESTADO=EX"}));
  ASSERT_EQ(s.Rc, 0) << s.Err;
  fw::TValorCampo e = fw::PegarValorCampo("PESSOA", "CODIGOPESSOA,INSCRFEDERAL,PRODUTRURAL,SEQUENCIA",
                                          "NOMEPESSOA = 'Global Parts Inc'");
  // A foreign person's registration is its own code, padded to eleven digits and written like a
  // CPF. Code 10 becomes 00000000010 and then 000.000.000-10. The padding relies on a code of at
  // most eleven digits.
  std::string d = std::string(11 - e[0].AsString().size(), '0') + e[0].AsString();
  EXPECT_EQ(e[1].AsString(), d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9));
  // Neither the producer flag nor the sequence was typed, so both zeros come from the automatic
  // values.
  EXPECT_EQ(e[2].AsString(), "0");
  EXPECT_EQ(e[3].AsInteger(), 0);
}

// A producer answered "Sim" reaches the payroll third parties; running as tax books the person
// controls are told; JSON shows what the stand-ins were told.
TEST_P(PessoaHostTest, AProducerAnsweredSimAppearsInTheThirdParties) {
  // --modules gives the set in use and --modulo the module the host runs as. Both are 4 here,
  // which is what makes the person controls part of the calls checked below.
  TSaidaHost s = Host(Com({"--modules", "4", "--modulo", "4", "--answer", "Sim"},
                          Inserir({"NOMEPESSOA=Pedro Campos", "TIPOINSCR=1", "INSCRFEDERAL=28471936500", "SIGLAESTADO=PR",
                                   "PRODUTRURAL=1", "INSCRPROD=1234567850"})));
  ASSERT_EQ(s.Rc, 0) << s.Err;
  json j = json::parse(s.Out);
  ASSERT_EQ(j["questions"].size(), 1u);
  EXPECT_EQ(j["questions"][0]["text"], "Deseja cadastrar este produtor rural automaticamente no módulo da folha de pagamento?");
  // The third party is found by the masked forms: 28471936500 is stored as 284.719.365-00 and
  // 1234567850 as 12345678-50. Searching by the typed digits would find nothing.
  EXPECT_EQ(fw::PegarQtdRegistro("TERCEIRO", "*", "CPFTERC = '284.719.365-00' AND INSCRPROD = '12345678-50'"), 1);
  std::vector<std::string> chamadas;
  for (const auto& c : j["calls"]) chamadas.push_back(c["module"].get<std::string>() + " " + c["call"].get<std::string>());
  // Only presence is tested. The order of the calls and further calls beside these four are left
  // free.
  for (const char* esperada : {"ControlePessoa InserirRegisro", "ControlePessoaSPED InserirRegisro",
                               "TnFpaDMTerceiro AtualizarDM", "TnFisDPTransfFilial AtualizarDM"})
    EXPECT_NE(std::find(chamadas.begin(), chamadas.end(), esperada), chamadas.end()) << esperada;
}

// Form actions run on the record of --where: the federal-revenue lookup fills it and the steps write
// it; the company-data lookup of a saved person shows its form.
TEST_P(PessoaHostTest, FormActionsRunOnTheRecordOfWhere) {
  // The edit of a person whose contact has another e-mail asks about it.
  TSaidaHost s = Host({"open", "TnVevDMPessoa", "--where", "CODIGOPESSOA=1", "--action", "Busca Dados Cadastrais site RFB",
                       "--answer", "Não", "--json"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_EQ(json::parse(s.Out)["questions"][0]["text"], "Deseja atualizar o e-mail no cadastro de Contatos?");
  // Read from the database after the host has ended, which proves that the action saved the record
  // and did not just fill the form.
  EXPECT_EQ(fw::PegarValorCampo("PESSOA", "NOMEPESSOA", "CODIGOPESSOA = 1").AsString(), "ALFA DISTRIBUIDORA LTDA");
  EXPECT_EQ(fw::PegarValorCampo("PESSOA", "NUMENDERPESSOA", "CODIGOPESSOA = 1").AsInteger(), 1578);

  s = Host({"open", "TnVevDMPessoa", "--where", "CODIGOPESSOA=1", "--action", "Buscar Dados Cadastrais do Norvalt Brevant",
            "--json"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  json j = json::parse(s.Out);
  ASSERT_EQ(j["questions"].size(), 1u);
  // A form shown to the user is reported among the questions with the box "formulario". It needs
  // no --answer, so the command succeeds without one.
  EXPECT_EQ(j["questions"][0]["box"], "formulario");
  // The token went to the service, and nowhere else.
  ASSERT_FALSE(FServico->Pedidos().empty());
  // The last request is the one made by the action just run, and it must carry the token as a
  // bearer header.
  EXPECT_EQ(FServico->Pedidos().back().Autorizacao, "Bearer token-secreto-123");
  EXPECT_EQ(s.Out.find("token-secreto-123"), std::string::npos);
  EXPECT_EQ(s.Err.find("token-secreto-123"), std::string::npos);

  // A CPF without a birth date is refused before any lookup.
  size_t pedidos = FServico->Pedidos().size();
  // Person 5 is a CPF person. Clearing the date here sets up the case whatever the demo data
  // holds.
  fw::ExecutarSQLDireto("UPDATE PESSOA SET DATANASC = NULL WHERE CODIGOPESSOA = 5");
  s = Host({"open", "TnVevDMPessoa", "--where", "CODIGOPESSOA=5", "--action", "nActBuscaDadosRFB", "--json"});
  EXPECT_EQ(s.Rc, 1);
  EXPECT_NE(s.Err.find("Necessário o preenchimento da informação da Data de Nascimento!"), std::string::npos) << s.Err;
  // An unchanged request count shows that the refusal came before the service was contacted.
  EXPECT_EQ(FServico->Pedidos().size(), pedidos);
}

TEST_P(PessoaHostTest, CallAnswersTheCompanyDataPage) {
  // The argument is JSON. This call passes an object with a punctuated CNPJ, though the fake knows
  // the number by its digits alone, so the punctuation has to be dropped on the way.
  TSaidaHost s = Host({"call", "TnVevDMPessoa", "GetHTMLCloud", R"({"INSCRFEDERAL":"11.222.333/0001-81"})", "--json"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  json j = json::parse(s.Out);
  EXPECT_NE(j["answer"].get<std::string>().find("ALFA DISTRIBUIDORA LTDA"), std::string::npos);
  EXPECT_TRUE(j["questions"].empty());
  // The list of calls is present even if nothing was called, so a reader of the JSON need not test
  // for it.
  EXPECT_TRUE(j["calls"].is_array());
  // A bare JSON string works as the argument too. Without --json the answer is printed as it is,
  // so the output must begin with the page itself.
  s = Host({"call", "TnVevDMPessoa", "GetHTMLCloud", R"("11222333000181")"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_EQ(s.Out.rfind("<html>", 0), 0u) << s.Out;
  // The fake has no answer for this CNPJ. The command must fail with a readable message, and the
  // token must stay out of the error text too.
  s = Host({"call", "TnVevDMPessoa", "GetHTMLCloud", R"("60821493000152")"});
  EXPECT_NE(s.Rc, 0);
  EXPECT_NE(s.Err.find("não encontrado no serviço de dados cadastrais"), std::string::npos) << s.Err;
  EXPECT_EQ(s.Err.find("token-secreto-123"), std::string::npos);
}

// TEST_P only defines the tests; this gives them the engines to run on. It has to name the fixture
// class exactly.
SUITE_DB_ENGINES(PessoaHostTest);

}  // namespace
}  // namespace halmere::test
