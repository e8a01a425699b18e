// What follows a saved person, on each engine: the ledger-account reservation per person group, the
// tax-book follow-up, the payroll copy of a rural producer and the reservation after an import.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/kernel/Chamadas.h"
#include "halmere/tests/PessoaFixture.h"

namespace halmere::test {
namespace {

using namespace fw;
using json = nlohmann::json;
using TValores = std::vector<std::pair<std::string, std::string>>;

const TValores kCnpj = {{"NOMEPESSOA", "Comércio Teste Ltda"}, {"TIPOINSCR", "2"}, {"INSCRFEDERAL", "21938475000101"},
                        {"SIGLAESTADO", "SP"}, {"INSCRESTAD", "110042490114"}};
const TValores kProdutor = {{"NOMEPESSOA", "Pedro Campos"}, {"TIPOINSCR", "1"}, {"INSCRFEDERAL", "28471936500"},
                            {"SIGLAESTADO", "PR"}, {"CODIGOMUNIC", "2"}, {"PRODUTRURAL", "1"}, {"INSCRPROD", "1234567850"},
                            {"LOGRADPESSOA", "Estr"}, {"ENDERECOPESSOA", "da Serra"}, {"NUMENDERPESSOA", "45"},
                            {"EMAIL", "pedro@campos.com.br"}, {"DATANASC", "02/03/1960"}};
const char* kPerguntaFolha = "Deseja cadastrar este produtor rural automaticamente no módulo da folha de pagamento?";

class PessoaContasTest : public TPessoaTest {
 protected:
  // Inserts and saves one person; answers its code.
  int64_t Salvar(const TValores& AValores) {
    auto p = Abrir();
    Incluir(p, AValores);
    EXPECT_EQ(Gravar(p), 0) << p.Modulo->ReconcileErros();
    return Valor("PESSOA", "MAX(CODIGOPESSOA)", "").AsInt64();
  }
  // "grupo:cliente/fornecedor" of the person's reservations, by group.
  std::vector<std::string> Contas(int64_t APessoa) {
    std::vector<std::string> r;
    TnSQLCursor c(Conexao(), "select CODIGOGRUPESSOA, CONTACTBCLI, CONTACTBFOR from GRUPESSOACONTACTB where CODIGOPESSOA = :P "
                  "order by CODIGOGRUPESSOA", {Variant(static_cast<long long>(APessoa))});
    while (c.Next())
      r.push_back(c.Value(0).AsString() + ":" + c.Value(1).AsString() + "/" + c.Value(2).AsString());
    return r;
  }
  static std::vector<std::string> ChamadasDe(std::string_view AModulo) {
    std::vector<std::string> r;
    for (const auto& c : ChamadasRegistradas())
      if (c.Modulo == AModulo) r.push_back(c.Chamada + " " + c.Dados);
    return r;
  }
  void GruposNovos(const std::vector<std::string>& AGrupos) {
    ExecutarSQLDireto("DELETE FROM GRUPESSOACONTACTB");
    ExecutarSQLDireto("DELETE FROM GRUPESSOA");
    for (const auto& g : AGrupos)
      ExecutarSQLDireto("INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA, INTCONTACLIINI, INTCONTACLIFIM, INTCONTAFORINI, "
                        "INTCONTAFORFIM) VALUES (" + g + ")");
  }
  // No reservation, no notice to the person controls and no payroll question for a new producer.
  void ChecarNadaDepoisDaInclusao() {
    SetModuloAtual(npmnFis);
    int64_t reservas = Contar("GRUPESSOACONTACTB");
    int64_t codigo = Salvar(kProdutor);
    EXPECT_EQ(Contar("GRUPESSOACONTACTB"), reservas);
    EXPECT_TRUE(Contas(codigo).empty());
    EXPECT_TRUE(ChamadasDe("ControlePessoa").empty());
    EXPECT_TRUE(Perguntas().empty());
  }
};

TEST_P(PessoaContasTest, NoOptionsRowNoReservation) {
  ExecutarSQLDireto("DELETE FROM OPCAOSISTEMA");
  ChecarNadaDepoisDaInclusao();
}

TEST_P(PessoaContasTest, TheIntegrationOptionSwitchesTheReservationOff) {
  ExecutarSQLDireto("UPDATE OPCAOSISTEMA SET USAINTEGRACAODOSWIN = '1'");
  ChecarNadaDepoisDaInclusao();
}

TEST_P(PessoaContasTest, NoPersonGroupNoReservation) {
  GruposNovos({});
  ChecarNadaDepoisDaInclusao();
}

// Maximum + 1 in each group; a group with no accounts starts at its intervals' starts.
TEST_P(PessoaContasTest, EachGroupGivesTheNextAccountsInsideItsIntervals) {
  ExecutarSQLDireto("INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA, INTCONTACLIINI, INTCONTACLIFIM, INTCONTAFORINI, "
                    "INTCONTAFORFIM) VALUES (3, 'Novo', 7000, 7999, 8000, 8999)");
  int64_t a = Salvar(kCnpj);
  EXPECT_EQ(Contas(a), (std::vector<std::string>{"1:1002/2002", "2:5001/6001", "3:7000/8000"}));
  TValores outro = kCnpj;
  outro[2].second = "77410358000117";
  int64_t b = Salvar(outro);
  EXPECT_EQ(Contas(b), (std::vector<std::string>{"1:1003/2003", "2:5002/6002", "3:7001/8001"}));
}

// With the same-accounts option a branch takes the accounts of the first branch of its root, in
// every group that has one; a CPF those of the same CPF; a CNO always the next ones.
TEST_P(PessoaContasTest, SameRootOrSameCpfReusesTheAccounts) {
  ExecutarSQLDireto("UPDATE OPCAOSISTEMA SET USAMESMACONTACTBMATFIL = '1'");
  TValores filial = kCnpj;
  filial[2].second = "11222333000343";
  int64_t f = Salvar(filial);
  EXPECT_EQ(Contas(f), (std::vector<std::string>{"1:1000/2000", "2:5001/6001"}));
  TValores cpf = {{"NOMEPESSOA", "João da Silva Souza - Sítio 2"}, {"TIPOINSCR", "1"}, {"INSCRFEDERAL", "52998224725"},
                  {"SEQUENCIA", "1"}, {"SIGLAESTADO", "PR"}};
  int64_t c = Salvar(cpf);
  EXPECT_EQ(Contas(c), (std::vector<std::string>{"1:1002/2002", "2:5000/6000"}));
  TValores cno = {{"NOMEPESSOA", "Obra 2"}, {"TIPOINSCR", "3"}, {"INSCRFEDERAL", "732059814323"}, {"SIGLAESTADO", "GO"}};
  int64_t o = Salvar(cno);
  EXPECT_EQ(Contas(o), (std::vector<std::string>{"1:1003/2003", "2:5002/6002"}));
  // Without the option the branch gets the next accounts.
  ExecutarSQLDireto("UPDATE OPCAOSISTEMA SET USAMESMACONTACTBMATFIL = NULL");
  filial[2].second = "11222333000262";
  filial[0].second = "Outra filial";
  int64_t g = Salvar(filial);
  EXPECT_EQ(Contas(g), (std::vector<std::string>{"1:1004/2004", "2:5003/6003"}));
}

// The third group of five overflows: the first two keep their rows, the rest get none, the person
// is saved and the box says why.
TEST_P(PessoaContasTest, AnOverflowingGroupStopsTheWalk) {
  GruposNovos({"1, 'G1', 100, 199, 200, 299", "2, 'G2', 100, 199, 200, 299", "3, 'G3', 300, 300, 400, 499",
               "4, 'G4', 100, 199, 200, 299", "5, 'G5', 100, 199, 200, 299"});
  ExecutarSQLDireto("INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR) VALUES (3, 1, 300, 400)");
  Respostas().Responda("OK");
  int64_t p = Salvar(kCnpj);
  EXPECT_EQ(Contas(p), (std::vector<std::string>{"1:100/200", "2:100/200"}));
  ASSERT_EQ(Perguntas().size(), 1u);
  EXPECT_EQ(Perguntas()[0].Texto,
            "Os intervalos de numeração de Contas Contábeis para Cliente do Grupo Pessoa: 3 estourou, e o cadastro na "
            "tabela GRUPESSOACONTACTB será Cancelado !\nAtenção: Verificar o Cadastro GRUPESSOA !\nPróximo Valor: \"301\" "
            "Intervalo: \"300 - 300\"");
  EXPECT_EQ(Perguntas()[0].Tipo, ntdErro);
  EXPECT_EQ(Perguntas()[0].Botoes, (std::vector<std::string>{"OK"}));
  // The supplier interval has a box of its own.
  GruposNovos({"1, 'G1', 100, 199, 200, 200"});
  ExecutarSQLDireto("INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR) VALUES (1, 1, 100, 200)");
  Respostas().Responda("OK");
  TValores outro = kCnpj;
  outro[2].second = "77410358000117";
  int64_t q = Salvar(outro);
  EXPECT_TRUE(Contas(q).empty());
  EXPECT_EQ(Perguntas().back().Texto,
            "Os intervalos de numeração de contas Contábeis para Fornecedores do Grupo Pessoa:1 estourou, e o cadastro "
            "na tabela GRUPESSOACONTACTB será Cancelado !\nAtenção: Verificar o Cadastro GRUPESSOA !\nPróximo Valor: \"201\" "
            "Intervalo: \"200 - 200\"");
}

// A reservation that fails fails the person's apply, with the framework's message first.
TEST_P(PessoaContasTest, AFailedReservationFailsThePerson) {
  ExecutarSQLDireto("ALTER TABLE GRUPESSOACONTACTB ADD CONSTRAINT CK_GRUPESSOACONTACTB_TESTE CHECK (CONTACTBCLI <> 1002)");
  int64_t pessoas = Contar("PESSOA"), reservas = Contar("GRUPESSOACONTACTB");
  auto p = Abrir();
  Incluir(p, kCnpj);
  EXPECT_EQ(Gravar(p), 1);
  EXPECT_NE(p.Modulo->ReconcileErros().find("Não foi possível reservar as contas contábeis do fornecedor/cliente.\n"),
            std::string::npos)
      << p.Modulo->ReconcileErros();
  EXPECT_EQ(Contar("PESSOA"), pessoas);
  EXPECT_EQ(Contar("GRUPESSOACONTACTB"), reservas);
}

// Running as tax books, both person controls hear of every insert, change and deletion; the
// SPED-0175 history gets the changed fields of each change, whatever the module.
TEST_P(PessoaContasTest, ThePersonControlsAndTheTaxBookHistoryAreTold) {
  SetModuloAtual(npmnFis);
  int64_t novo = Salvar(kCnpj);
  auto p = Abrir();
  ASSERT_TRUE(p.Dados().Locate("CODIGOPESSOA", Variant(5)));
  p.Dados().Edit();
  Digitar(p.Campo("NOMEPESSOA"), "Maria O. Santos");
  p.Dados().Post();
  ASSERT_TRUE(p.Dados().Locate("CODIGOPESSOA", Variant(6)));
  p.Dados().Delete();
  ASSERT_EQ(Gravar(p), 0);
  for (const char* controle : {"ControlePessoa", "ControlePessoaSPED"}) {
    auto c = ChamadasDe(controle);
    ASSERT_EQ(c.size(), 3u) << controle;
    EXPECT_EQ(c[0], "InserirRegisro {\"INSCRFEDERAL\":\"21.938.475/0001-01\"}");
    EXPECT_EQ(c[1], "AtualizarRegistro {\"CODIGOPESSOA\":5}");
    EXPECT_EQ(c[2], "ExcluirRegistro {\"CODIGOPESSOA\":6}");
  }
  auto h = ChamadasDe("TnUtilSPEDFIS0175");
  ASSERT_EQ(h.size(), 1u);
  json d = json::parse(h[0].substr(h[0].find('{')));
  EXPECT_EQ(d["CODIGOPESSOA"], 5);
  EXPECT_EQ(d["campos"]["NOMEPESSOA"]["de"], "Maria Oliveira Santos");
  EXPECT_EQ(d["campos"]["NOMEPESSOA"]["para"], "Maria O. Santos");
  EXPECT_FALSE(d["campos"].contains("INSCRFEDERAL"));
  EXPECT_GT(novo, 8);
  // Other modules tell the controls nothing.
  LimparChamadasRegistradas();
  SetModuloAtual(npmnVev);
  Salvar({{"NOMEPESSOA", "Outra"}, {"TIPOINSCR", "1"}, {"INSCRFEDERAL", "86037419213"}, {"SIGLAESTADO", "RS"}});
  EXPECT_TRUE(ChamadasDe("ControlePessoa").empty());
}

// A new producer answered "Sim" is copied into the payroll third parties once the person is
// committed; "Não" copies nothing; a changed producer registration asks again, a changed name does not.
TEST_P(PessoaContasTest, AProducerIsCopiedToThePayrollWhenTheUserSaysSo) {
  Respostas().Responda("Sim");
  int64_t antes = Contar("TERCEIRO");
  Salvar(kProdutor);
  EXPECT_EQ(TextosPerguntas(), (std::vector<std::string>{kPerguntaFolha}));
  ASSERT_EQ(Contar("TERCEIRO"), antes + 1);
  TValorCampo t = PegarValorCampo("TERCEIRO", "NOMETERC,CPFTERC,INSCRPROD,PRODUTRURAL,SIGLAESTADO,CODIGOMUNIC,NUMEROENDER,"
                                              "ENDERELETR,DDDFONE,FORMACALCULOIRRF,EMITIRCARNE,DATANASC",
                                  "CPFTERC = '284.719.365-00'");
  EXPECT_EQ(t[0].AsString(), "Pedro Campos");
  EXPECT_EQ(t[1].AsString(), "284.719.365-00");
  EXPECT_EQ(t[2].AsString(), "12345678-50");
  EXPECT_EQ(t[3].AsString(), "1");
  EXPECT_EQ(t[4].AsString(), "PR");
  EXPECT_EQ(t[5].AsInteger(), 2);
  EXPECT_EQ(t[6].AsString(), "45");
  EXPECT_EQ(t[7].AsString(), "pedro@campos.com.br");
  EXPECT_EQ(t[8].AsInteger(), 0);
  EXPECT_EQ(t[9].AsInteger(), 1);
  EXPECT_EQ(t[10].AsString(), "0");
  EXPECT_EQ(t[11].AsDateTime(), EncodeDate(1960, 3, 2));
  bool refrescou = false;
  for (const auto& c : ChamadasAtualizarDM()) refrescou = refrescou || c.Classe == "TnFpaDMTerceiro";
  EXPECT_TRUE(refrescou);

  auto p = Abrir();
  ASSERT_TRUE(p.Dados().Locate("CODIGOPESSOA", Variant(4)));
  p.Dados().Edit();
  Digitar(p.Campo("NOMEPESSOA"), "João S. Souza");
  p.Dados().Post();
  ASSERT_EQ(Gravar(p), 0);
  EXPECT_EQ(Perguntas().size(), 1u);
  Respostas().Responda("Não");
  p.Dados().Edit();
  Digitar(p.Campo("INSCRPROD"), "2000000135");
  p.Dados().Post();
  ASSERT_EQ(Gravar(p), 0);
  EXPECT_EQ(TextosPerguntas(), (std::vector<std::string>{kPerguntaFolha, kPerguntaFolha}));
  EXPECT_EQ(Contar("TERCEIRO"), antes + 1);
}

// The copy waits for the person's commit: a person rolled back leaves no third party.
TEST_P(PessoaContasTest, TheCopyFollowsOnlyACommittedPerson) {
  Respostas().Responda("Sim");
  int64_t antes = Contar("TERCEIRO"), pessoas = Contar("PESSOA");
  auto p = Abrir();
  Incluir(p, kProdutor);
  {
    TTransacao t;
    ASSERT_EQ(p.Modulo->ApplyUpdates(0), 0);
  }
  EXPECT_EQ(TextosPerguntas(), (std::vector<std::string>{kPerguntaFolha}));
  EXPECT_EQ(Contar("PESSOA"), pessoas);
  EXPECT_EQ(Contar("TERCEIRO"), antes);
}

// A copy that fails is told to the user and leaves the person saved.
TEST_P(PessoaContasTest, AFailingPayrollCopyKeepsThePerson) {
  ExecutarSQLDireto("ALTER TABLE TERCEIRO ADD CONSTRAINT CK_TERCEIRO_TESTE CHECK (NOMETERC <> 'Falha Folha')");
  Respostas().Responda("Sim").Responda("OK");
  int64_t antes = Contar("TERCEIRO");
  TValores v = kProdutor;
  v[0].second = "Falha Folha";
  int64_t codigo = Salvar(v);
  EXPECT_EQ(Valor("PESSOA", "NOMEPESSOA", "CODIGOPESSOA = " + std::to_string(codigo)).AsString(), "Falha Folha");
  EXPECT_EQ(Contar("TERCEIRO"), antes);
  ASSERT_EQ(Perguntas().size(), 2u);
  EXPECT_EQ(Perguntas()[1].Texto.rfind("O produtor rural não foi cadastrado no módulo da folha de pagamento: ", 0), 0u)
      << Perguntas()[1].Texto;
  EXPECT_EQ(Perguntas()[1].Tipo, ntdErro);
  EXPECT_FALSE(Contas(codigo).empty());
}

// After an import of the data-exchange kind in accounting, the accounting process reserves the
// item's accounts, asking nothing; any other import, or an item without a key, runs nothing.
TEST_P(PessoaContasTest, AnImportedItemGetsItsReservationFromTheAccountingProcess) {
  auto p = Abrir();
  TnItemImportacao item("42");
  struct Caso {
    const char* Nome;
    bool Mirtal;
    int Modulo;
    TnComponent* Remetente;
    bool Roda;
  };
  TnItemImportacao vazio("  ");
  TnComponent outro;
  const Caso casos[] = {{"another import", false, npmnCtb, &item, false}, {"tax books", true, npmnFis, &item, false},
                        {"no item", true, npmnCtb, &outro, false},       {"no key", true, npmnCtb, &vazio, false},
                        {"accounting", true, npmnCtb, &item, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    LimparChamadasRegistradas();
    TnImportacaoMirtalEscopo mirtal(c.Mirtal);
    SetModuloAtual(c.Modulo);
    p.Modulo->DepoisImportar(c.Remetente);
    auto chamadas = ChamadasDe("TnCtbDPGerarGruPessoaContaCtb");
    ASSERT_EQ(chamadas.size(), c.Roda ? 1u : 0u);
    if (!c.Roda) continue;
    EXPECT_EQ(json::parse(chamadas[0].substr(chamadas[0].find('{'))),
              json::parse(R"({"pTipoProcesso":"1","pValidarDecricao":"0","pCodigoGruPessoa":"0","pCodigoPessoa":"42",
                              "IgnoraPerguntas":true})"));
  }
  // The process is released each time.
  for (TnDataModule* m : ModulosMantidos()) EXPECT_NE(m->ClassName(), "TnCtbDPGerarGruPessoaContaCtb");
  // A key that is no person code is told, and nothing runs.
  TnImportacaoMirtalEscopo mirtal(true);
  SetModuloAtual(npmnCtb);
  LimparChamadasRegistradas();
  TnItemImportacao errado("12;DROP");
  try {
    p.Modulo->DepoisImportar(&errado);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Erro ao gerar as reservas de contas: ", 0), 0u) << e.what();
  }
  EXPECT_TRUE(ChamadasDe("TnCtbDPGerarGruPessoaContaCtb").empty());
}

SUITE_DB_ENGINES(PessoaContasTest);

}  // namespace
}  // namespace halmere::test
