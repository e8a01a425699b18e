// The dictionary as the host shows it (suite-host dic and campos), the context it reads at load
// (--modulo, the options row) on each engine, and loading the library twice in one process.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/data/Dicionario.h"
#include "common/db/SqlServices.h"
#include "common/kernel/Chamadas.h"
#include "common/kernel/ClassRegistry.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/Packages.h"
#include "common/kernel/ServicosFolha.h"
#include "host/PacotesSuite.h"
#include "host/tests/HostDbTest.h"

using json = nlohmann::json;
using Saida = host::test::TSaidaHost;

namespace {

// The host with no database (a file that is not there).
Saida Host(std::vector<std::string> AArgs) {
  // The program and its database option come first, and the caller's arguments follow unchanged,
  // so a test can put an option such as --json before the command.
  std::vector<std::string> args = {host::test::SuiteHost(), "--db", ::testing::TempDir() + "nao_existe.fdb"};
  args.insert(args.end(), AArgs.begin(), AArgs.end());
  return host::test::RodarPrograma(args);
}

// A final newline does not produce an empty last element: "a\nb\n" gives two lines, and so does
// "a\nb". An empty text gives none, while blank lines in the middle are kept.
std::vector<std::string> LinhasDe(const std::string& ATexto) {
  std::vector<std::string> r;
  size_t ini = 0;
  while (ini < ATexto.size()) {
    size_t nl = ATexto.find('\n', ini);
    // Without a newline, nl is npos and the count becomes huge; substr then stops at the end of
    // the text, so the last line is taken whole before the loop breaks.
    r.push_back(ATexto.substr(ini, nl - ini));
    if (nl == std::string::npos) break;
    ini = nl + 1;
  }
  return r;
}

}  // namespace

TEST(SuiteHostDic, TheCatalogueInOrderAndOneEntry) {
  Saida s = Host({"dic"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  auto linhas = LinhasDe(s.Out);
  // The count line precedes the 1231 names, so linhas[i] is the i-th entry, counted from 1, and
  // index 1231 is the last.
  ASSERT_EQ(linhas.size(), 1232u);
  EXPECT_EQ(linhas[0], "1231 entradas");
  EXPECT_EQ(linhas[1], "AGENTENOCIVO");
  // The quotes make the trailing space of the name visible. That space is part of the name:
  // "PROCESSO " is found below, while PROCESSO without it is reported as unknown in the next test.
  EXPECT_EQ(linhas[1228], "\"PROCESSO \"");
  EXPECT_EQ(linhas[1231], "CODIGOCSTIBSCBS");

  // The name is given in lower case and found all the same, and the answer carries it as the
  // catalogue spells it.
  s = Host({"--json", "dic", "codigoempresa"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  json e = json::parse(s.Out);
  EXPECT_EQ(e["nome"], "CODIGOEMPRESA");
  EXPECT_EQ(e["classe"], "TnSmallIntField");
  EXPECT_EQ(e["componente"], "nSQLDataSetCODIGOEMPRESA");
  EXPECT_EQ(e["propriedades"]["DisplayLabel"], "Empresa");
  EXPECT_EQ(e["propriedades"]["MaxValue"], "32767");
  EXPECT_EQ(e["propriedades"]["LinkDirecionaCadastro"], "False");
  EXPECT_FALSE(e["propriedades"].contains("Required"));  // only what the entry sets
  EXPECT_EQ(e["validChars"], "['+','-','0'..'9']");

  s = Host({"--json", "dic", "PROCESSO "});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  e = json::parse(s.Out);
  // The entry declares four values but has no lines for them, so the two are reported separately
  // and one cannot be derived from the other.
  EXPECT_EQ(e["valores"], json({{"declarados", 4}, {"linhas", json::array()}}));

  s = Host({"dic", "DICINDICADORSTATUSKAOVA"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  // The leading spaces and the newline belong to the search, so a longer value after ghaCenter
  // would not match.
  EXPECT_NE(s.Out.find("  GridHeaderAlignment = ghaCenter\n"), std::string::npos) << s.Out;
  EXPECT_NE(s.Out.find("  Estilos: 4\n    Não Sincronizado|||14362664|-11|Tahoma|fsBold\n"), std::string::npos) << s.Out;

  s = Host({"dic", "CEPESTAB"});
  EXPECT_NE(s.Out.find("  OnSetText: nSQLDataSetCEPESTABSetText\n  OnEnter: nSQLDataSetCEPESTABDefIntEnter\n"),
            std::string::npos)
      << s.Out;
}

// A refused character is an ordinary answer, printed on standard output with exit code 0. A value
// outside the list or an unknown entry is an error, with exit code 1, nothing on standard output
// and the message on the error stream.
TEST(SuiteHostDic, CaptionsTypingRulesAndUnknownNames) {
  struct Caso {
    std::vector<std::string> Args;
    int Rc;
    std::string Out;
    std::string Err;
  } casos[] = {
      {{"dic", "DICSIMNAO", "--valor", "0"}, 0, "Não\n", ""},
      {{"dic", "TIPOINSCREXT", "--valor", "1"}, 0, "Pessoa Física\n", ""},
      {{"dic", "CODIGOMODULO", "--valor", "77"}, 0, "Estatísticas de Clientes\n", ""},
      {{"dic", "CODIGOMODULOLIST", "--valor", "77"}, 1, "", "O valor \"77\" não está na lista de valores de CODIGOMODULOLIST.\n"},
      {{"dic", "CODIGOCENTROCUSTO", "--aceita", "-12"}, 0, "Não aceita o caractere \"-\"\n", ""},
      {{"dic", "CODIGOCLIENTE", "--aceita", "12.345.678/0001-90"}, 0, "Aceita\n", ""},
      {{"dic", "PROCESSO"}, 1, "", "Dicionário PROCESSO não encontrado.\n"},
      {{"dic", "NAOEXISTE", "--valor", "1"}, 1, "", "Dicionário NAOEXISTE não encontrado.\n"},
  };
  for (const auto& c : casos) {
    Saida s = Host(c.Args);
    // Args[1] is the entry name, which tells the cases apart when one fails.
    EXPECT_EQ(s.Rc, c.Rc) << c.Args[1];
    EXPECT_EQ(s.Out, c.Out) << c.Args[1];
    EXPECT_EQ(s.Err, c.Err) << c.Args[1];
  }
  // Checking stops at the first character outside the set: in "12a" the digits pass and "a" is
  // reported.
  Saida s = Host({"--json", "dic", "NUMEROCONTAVARCHAR", "--aceita", "12a"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_EQ(json::parse(s.Out),
            json({{"entrada", "NUMEROCONTAVARCHAR"}, {"texto", "12a"}, {"aceita", false}, {"validChars", "['0'..'9']"},
                  {"caractere", "a"}}));
}

TEST(SuiteHostCampos, KeptPropertiesDefaultsAndConstraintMessages) {
  // Each field is written as name, entry, class and value, as in
  // EMPRESA:CODIGOEMPRESA/TnIntegerField; a dash in place of the entry leaves the field undressed.
  // DicListaProperty names the properties the field keeps, whatever their case, surrounding space
  // or line breaks, so "Minha empresa" survives the entry's own label.
  Saida s = Host({"--json", "campos", "EMPRESA:CODIGOEMPRESA/TnIntegerField", "ATIVO:DICSIMNAO", "SEL:DICSELECIONADO",
                  "NOME:-/TnStringField=Ana", "--prop", "EMPRESA.DicListaProperty= displaylabel\nVisible",
                  "--prop", "EMPRESA.DisplayLabel=Minha empresa"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  json j = json::parse(s.Out);
  ASSERT_EQ(j["fields"].size(), 4u);
  json empresa = j["fields"][0];
  EXPECT_EQ(empresa["class"], "TnIntegerField");
  EXPECT_EQ(empresa["dressed"], true);
  EXPECT_EQ(empresa["definicao"]["DisplayLabel"], "Minha empresa");
  EXPECT_EQ(empresa["definicao"]["Visible"], "True");
  EXPECT_EQ(empresa["definicao"]["LinkLookupDataSetNome"], "nVevDCEmpresa");
  // No class was given for ATIVO, so its class and size come from the entry. EMPRESA asked for
  // TnIntegerField and kept it, although the entry itself names TnSmallIntField.
  EXPECT_EQ(j["fields"][1]["class"], "TnStringField");
  EXPECT_EQ(j["fields"][1]["size"], 1);
  EXPECT_EQ(j["fields"][3]["dressed"], false);
  // Without --post the new record is only shown: ATIVO and SEL have the defaults of their entries,
  // NOME has the value given, and EMPRESA stays null because nothing supplies one.
  EXPECT_EQ(j["record"], json({{"EMPRESA", nullptr}, {"ATIVO", "1"}, {"SEL", 0}, {"NOME", "Ana"}}));
  EXPECT_EQ(j["posted"], false);

  // The first three cases fail when the record is posted; 40000, for instance, exceeds the entry's
  // MaxValue of 32767. The last has no --post, because the minus sign is already refused while the
  // value is being typed.
  struct Caso {
    std::vector<std::string> Args;
    std::string Campo;
    std::string Mensagem;
  } casos[] = {
      {{"campos", "E:CODIGOEMPRESA/TnIntegerField=40000", "--post"}, "E", "Código da empresa inválido!"},
      {{"campos", "A:DICSIMNAO=2", "--post"}, "A", "Valor lógico inválido!"},
      {{"campos", "S:STATUS", "--prop", "S.DefaultExpression=", "--prop", "S.DicListaProperty=DefaultExpression", "--post"},
       "S", "O campo \"Ativo/Inativo\" deve ser informado"},
      {{"campos", "C:CODIGOCENTROCUSTO=-5"}, "C", "O caractere \"-\" não é aceito no campo \"C\"."},
  };
  for (const auto& c : casos) {
    std::vector<std::string> args = {"--json"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    s = Host(args);
    EXPECT_EQ(s.Rc, 1) << c.Args[1];
    EXPECT_EQ(s.Err, c.Campo + ": " + c.Mensagem + "\n") << c.Args[1];
    j = json::parse(s.Out);
    // The error may stand at the top of the answer or inside the field it belongs to, so both
    // places are accepted and the content must be the same.
    json erro = j.contains("error") ? j["error"] : j["fields"][0]["error"];
    EXPECT_EQ(erro, json({{"field", c.Campo}, {"message", c.Mensagem}})) << c.Args[1];
    EXPECT_EQ(j["posted"], false);
  }
  s = Host({"campos", "A:DICSIMNAO=0", "--post"});
  EXPECT_EQ(s.Rc, 0) << s.Err;
  EXPECT_NE(s.Out.find("Registro gravado."), std::string::npos) << s.Out;
  // An entry's value expression gives the new record its value.
  s = Host({"--json", "campos", "QTDLIMITEJOBSSIMULTANEO"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  // The argument has no colon, so the field name itself serves as the name of the entry.
  EXPECT_EQ(json::parse(s.Out)["record"]["QTDLIMITEJOBSSIMULTANEO"], 1);
}

TEST(SuiteHostCampos, PasswordsAreNeverPrintedAndBadArgumentsAreRefused) {
  // Text and JSON output are both checked, since hiding the value in one would say nothing about
  // the other.
  for (bool emJson : {false, true}) {
    std::vector<std::string> args;
    if (emJson) args.push_back("--json");
    args.insert(args.end(), {"campos", "SENHA:DICSENHA=segredo123", "--post"});
    Saida s = Host(args);
    ASSERT_EQ(s.Rc, 0) << s.Err;
    EXPECT_EQ(s.Out.find("segredo123"), std::string::npos) << s.Out;
    // The asterisks show that the field was printed with its value masked; the check above alone
    // would also pass if the field were left out.
    EXPECT_NE(s.Out.find("***"), std::string::npos) << s.Out;
  }
  // Each message names the part of the argument that was refused: the entry, the missing class,
  // the field of a --prop, the property or the field class.
  struct Caso {
    std::vector<std::string> Args;
    std::string Err;
  } casos[] = {
      {{"campos", "X:NAOEXISTE"}, "Dicionário NAOEXISTE não encontrado.\n"},
      {{"campos", "QUALQUER=1"}, "O campo QUALQUER não nomeia uma entrada do dicionário: informe a classe (QUALQUER/TnStringField).\n"},
      {{"campos", "A:DICSIMNAO", "--prop", "B.Hint=x"}, "Propriedade de um campo que não foi pedido: \"B.Hint=x\".\n"},
      {{"campos", "A:DICSIMNAO", "--prop", "A.Cor=1"}, "Propriedade de definição desconhecida: Cor\n"},
      {{"campos", "A/TnQualquerField"}, "Classe de campo não registrada: \"TnQualquerField\"\n"},
  };
  for (const auto& c : casos) {
    Saida s = Host(c.Args);
    EXPECT_EQ(s.Rc, 1) << c.Args[1];
    EXPECT_EQ(s.Err, c.Err) << c.Args[1];
  }
}

namespace {

class SuiteHostDicBancoTest : public host::test::THostDbTest {
 protected:
  bool CarregarSchema() const override { return true; }
  // Runs the host anew on each call, so a change made to the options row between two calls is seen
  // by the second. AArgs goes before the command, where --modulo is expected.
  std::string Propriedade(const std::vector<std::string>& AArgs, const std::string& AEntrada, const std::string& AProp) {
    std::vector<std::string> args = AArgs;
    args.insert(args.end(), {"--json", "dic", AEntrada});
    Saida s = Host(args);
    // The failure text is returned as if it were the value, so the comparison in the test shows
    // the host's message instead of stopping on output that is not JSON.
    if (s.Rc != 0) return "falhou: " + s.Err;
    // The property must be present as a string: a missing one reads as null, and converting that
    // to a string throws.
    return json::parse(s.Out)["propriedades"][AProp];
  }
};

}  // namespace

TEST_P(SuiteHostDicBancoTest, TheOptionsRowAndTheHostModuleReachTheCreationHandler) {
  fw::ExecutarSQLDireto("INSERT INTO OPCAOSISTEMA (CODIGOOPCAOSISTEMA) VALUES (1)");
  // The insert gave only the key, so the 0 comes from the column's default. It leads to the plain
  // lookup, and the update to 1 selects the filtered one.
  EXPECT_EQ(fw::PegarValorCampo("OPCAOSISTEMA", "CONTACTBSEMTITULO", "CODIGOOPCAOSISTEMA = 1").AsString(), "0");
  EXPECT_EQ(Propriedade({}, "CONTACTB", "LinkLookupDataSetNome"), "nCtbDCPlanoEspec");
  fw::ExecutarSQLDireto("UPDATE OPCAOSISTEMA SET CONTACTBSEMTITULO = '1'");
  EXPECT_EQ(Propriedade({}, "CONTACTB", "LinkLookupDataSetNome"), "nCtbDCPlanoEspecFiltro");
  EXPECT_EQ(Propriedade({}, "CODIGOCLIENTE", "LinkLookupResultField"), "RAZAOSOCIALCLIENTE");
  // Modules 76 and 77 put NOMEFANTASIACLIENTE before the other name; module 2 and a run without
  // --modulo show RAZAOSOCIALCLIENTE alone.
  EXPECT_EQ(Propriedade({"--modulo", "76"}, "CODIGOCLIENTE", "LinkLookupResultField"), "NOMEFANTASIACLIENTE;RAZAOSOCIALCLIENTE");
  EXPECT_EQ(Propriedade({"--modulo", "77"}, "CODIGOCLIENTE", "LinkLookupResultField"), "NOMEFANTASIACLIENTE;RAZAOSOCIALCLIENTE");
  EXPECT_EQ(Propriedade({"--modulo", "2"}, "CODIGOCLIENTE", "LinkLookupResultField"), "RAZAOSOCIALCLIENTE");
  // The first number past the accepted range of 0 to 191.
  Saida s = Host({"--modulo", "192", "dic"});
  EXPECT_NE(s.Rc, 0);
  EXPECT_NE(s.Err.find("Módulo inválido: \"192\" (use um número de 0 a 191)."), std::string::npos) << s.Err;
}

SUITE_DB_ENGINES(SuiteHostDicBancoTest);

TEST(DicionarioBiblioteca, LoadingAndUnloadingTwiceInstallsAndClearsTheHooks) {
  // The hooks and the catalogue are shared by the whole process, so the test is meaningful only if
  // nothing has loaded the library and left it in place.
  ASSERT_FALSE(fw::DicionarioHookInstalado());
  ASSERT_FALSE(fw::Dicionario().Publicado());
  // Taken as a baseline, because the counter is not expected to return to zero when the library is
  // unloaded.
  int leituras = fw::Dicionario().Leituras();
  for (int vez = 0; vez < 2; ++vez) {
    {
      // Its lifetime is the inner block: the libraries are released when the block ends, and the
      // checks after it look at what remains.
      fw::TnPacotes pacotes;
      fw::AbrirPacotes(pacotes, host::PacotesSuite(), SUITE_BIN_DIR);
      EXPECT_TRUE(fw::DicionarioHookInstalado());
      EXPECT_TRUE(fw::onGetReferEventEx);
      EXPECT_TRUE(fw::onGetBaseEventEx);
      ASSERT_EQ(fw::Dicionario().Count(), 1231);
      EXPECT_TRUE(fw::ClasseRegistrada("dicDDBREVANT"));
      // Another instance reads nothing again and leaves the published catalogue as it is.
      const void* dono = fw::Dicionario().Dono();
      {
        fw::TnDMPtr<> outro = fw::CriarDMNovo("TdicDDBREVANT");
        EXPECT_EQ(fw::Dicionario().Dono(), dono);
      }
      // One reading for each load: the first round gives the baseline plus 1 and the second plus
      // 2. If the extra instance above had read the catalogue again, the count would be higher.
      EXPECT_EQ(fw::Dicionario().Leituras(), leituras + vez + 1);
      // A field that names an entry is dressed while the library is loaded; the event texts come
      // from the stand-in's event mask.
      fw::TnSQLTimeStampField f("QUANDO");
      EXPECT_TRUE(fw::Dicionario().AplicarDefinicao(f, "DICDATAHORA"));
      // Earlier work may have recorded calls, so the list is emptied to make indices 0, 1 and 2
      // match the next three calls.
      fw::LimparChamadasRegistradas();
      EXPECT_EQ(fw::onGetBaseEventEx(1, 2, 1234.5), "1.234,50");
      EXPECT_EQ(fw::PegarSituacaoFuncionario(3, 45).Texto, "Trabalhando");
      EXPECT_EQ(fw::CompetenciaEstaFechamento(3, fw::EncodeDate(2024, 5, 1), "RECIBO"), "");
      auto chamadas = fw::ChamadasRegistradas();
      ASSERT_EQ(chamadas.size(), 3u);
      EXPECT_EQ(chamadas[0].Modulo, "TfpaOMascEvento");
      EXPECT_EQ(chamadas[0].Chamada, "GetBaseEventEx");
      EXPECT_EQ(json::parse(chamadas[0].Dados)["CodigoEvento"], 2);
      EXPECT_EQ(json::parse(chamadas[1].Dados), json({{"CodigoEmpresa", 3}, {"CodigoFuncContr", 45}}));
      EXPECT_EQ(json::parse(chamadas[2].Dados)["Compet"], "2024-05-01");
      // Remaining modules are destroyed before pacotes goes out of scope, while the libraries that
      // hold their classes are still loaded.
      fw::DestruirTodosDM();
    }
    EXPECT_FALSE(fw::DicionarioHookInstalado());
    EXPECT_FALSE(fw::onGetReferEventEx);
    EXPECT_FALSE(fw::onGetBaseEventEx);
    EXPECT_FALSE(fw::Dicionario().Publicado());
    EXPECT_EQ(fw::Dicionario().Count(), 0);
    EXPECT_EQ(fw::Dicionario().QuantidadeHandlers(), 0);
    // The field classes do not belong to the library, so they must stay registered and be usable
    // after it is gone.
    EXPECT_TRUE(fw::FieldClassRegistered("TnSQLTimeStampField"));
    EXPECT_NE(fw::CreateFieldByClassName("TnSQLTimeStampField", "X"), nullptr);
  }
}
