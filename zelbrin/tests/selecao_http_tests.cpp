// The HTTP host's combined selection on each engine: its own five parameters or the merged list of
// the module selections, requests forwarded and traced, refusals swallowed or refused, the text with
// the fiscal period, confirmations, and requests from several threads at once.
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "common/core/Exceptions.h"
#include "zelbrin/tests/SelecaoFixture.h"

namespace fw {
namespace {

// Drives the combined selection as the HTTP host would: a test builds it by class name, sends it
// JSON requests through Pedir or Recusa, or confirms it directly, and then reads the text
// returned, the external variables, the menu actions and the debug trace.
class HttpSelecaoTest : public test::TSelecaoTest {
 protected:
  // The base SetUp can skip the test, but gtest's skip only leaves that function, so the flag has
  // to be read here before any more setup runs.
  void SetUp() override {
    TSelecaoTest::SetUp();
    if (IsSkipped()) return;
    SetModoHost(TnModoHost::Http);
  }
  // The setting is written before the selection is created, because the tests read the parameter
  // list straight after creation and expect it to be five names or the merged list already.
  TnDMPtr<TnDMSelecao> Combinada(bool ACompartilhar) {
    nConfig().Set("COMPARTILHARMODULOS", ACompartilhar ? "1" : "0");
    TnDMPtr<TnDMSelecao> s = CriarDMNovo<TnDMSelecao>("TnHttpDMSelecao");
    return s;
  }
  // Keeps the list's order and any repeated name, so the tests can check positions as well as
  // duplicates.
  static std::vector<std::string> Nomes(TnDMSelecao& ASelecao) {
    std::vector<std::string> r;
    for (std::size_t i = 0; i < ASelecao.Params().Count(); ++i) r.push_back(ASelecao.Params()[i].Nome);
    return r;
  }
  // The trace's steps, each line checked against its form.
  static std::vector<std::string> Trilha() {
    // The whole line must match, and group 1 is what follows "ValidarParametros.". For example
    // "10:20:30.123: PID=42", eight spaces and "TnHttpDMSelecao.ValidarParametros.SetarVariaveis"
    // gives "SetarVariaveis".
    static const std::regex linha(R"(^\d\d:\d\d:\d\d\.\d{3}: PID=\d+ {8}TnHttpDMSelecao\.ValidarParametros\.(.+)$)");
    std::vector<std::string> r;
    for (const std::string& l : MormotLog().Linhas(sllDebug)) {
      std::smatch m;
      if (!std::regex_match(l, m, linha)) {
        // gtest's fatal assertions need a void function, so a malformed line is recorded as a
        // failure and left out while the remaining steps are still collected.
        ADD_FAILURE() << "trace line of another form: " << l;
        continue;
      }
      r.push_back(m[1]);
    }
    return r;
  }
  // Carries the fiscal dates and no competence dates, so any competence value seen after this
  // request must have been taken from the fiscal ones.
  static constexpr const char* kPedido =
      R"({"CODIGOEMPRESA": 1, "CODIGOESTAB": 1, "CODIGOPERCALCULO": 5, "DATALCTOFIS_MAIORIGUAL": "2024-03-01", "DATALCTOFIS_MENORIGUAL": "2024-03-31"})";
};

TEST_P(HttpSelecaoTest, WithoutSharedModulesAPlainSelectionOfFiveParameters) {
  auto s = Combinada(false);
  EXPECT_EQ(Nomes(*s), (std::vector<std::string>{"CodigoEmpresa", "CodigoEstab", "CodigoPerCalculo",
                                                 "DataLctoFis_MAIORIGUAL", "DataLctoFis_MENORIGUAL"}));
  EXPECT_TRUE(s->Checar({"CodigoEmpresa"}, 0)) << "no module selection to ask";
  EXPECT_EQ(s->QuantidadeDeParametrosMostrar(), 5);
  EXPECT_EQ(Recusa(*s, R"({"CODIGOEMPRESA": 50, "CODIGOESTAB": 1})"), "Empresa 50 não cadastrada.")
      << "an unknown company refuses the request";
  // The same object that has just refused company 50 takes this request, so a refusal must leave
  // the selection usable.
  EXPECT_EQ(Pedir(*s, kPedido), "0001 - Padaria e Confeitaria Pão Dourado Ltda");
  EXPECT_EQ(s->SelecaoTextoExibir(), "0001 - Padaria e Confeitaria Pão Dourado Ltda<br>Período: 01/03/2024 a 31/03/2024");
  s->Params().ParamByName("DataLctoFis_MENORIGUAL").Valor = Variant();
  EXPECT_EQ(s->SelecaoTextoExibir(), "0001 - Padaria e Confeitaria Pão Dourado Ltda") << "one date missing: no period";
  EXPECT_FALSE(ExisteExternalVar("gCodigoEmpresa")) << "a validation publishes nothing";
  // A confirmation before any validated request: the enablers have no list and change nothing.
  for (const auto& a : FMenu->Items()) a->Enabled = a->Visible = true;
  // A new object is needed here: s has already validated a request, and the case is about a
  // selection that never did.
  auto outra = Combinada(false);
  outra->Params().ParamByName("CodigoEmpresa").SetValor(Variant(2));
  outra->DepoisConfirmacao(nullptr);
  for (const auto& a : FMenu->Items()) EXPECT_TRUE(a->Enabled && a->Visible) << a->Name;
  EXPECT_EQ(ExternalVar("gCodigoEmpresaAtiva"), "2");
  // The last enabler is still called and traced although it changes no action. Only the last step
  // is compared, because the log also holds the steps of the earlier requests.
  EXPECT_EQ(Trilha().back(), "TnVevDMSelecao.HabilitarActionsMenu");
  // Saving from one object and loading into another shows that company 2 does not come from the
  // loading object's own parameters.
  outra->GravarSelecao();
  auto terceira = Combinada(false);
  terceira->ConfigurarUltSelecao();
  EXPECT_EQ(terceira->Params().ParamByName("CodigoEmpresa").Valor, Variant(2));
}

TEST_P(HttpSelecaoTest, SharedModulesMergeTheModuleSelectionsParametersOnce) {
  auto s = Combinada(true);
  EXPECT_EQ(DMSelecaoAtual(), s.get()) << "it installs itself as the connection's selection";
  std::vector<std::string> n = Nomes(*s);
  // An ASSERT, because the next check takes the first seven names and would run past the end of a
  // shorter list.
  ASSERT_EQ(n.size(), 36u) << "five, then the payroll's 34 less the three already there and the repeated one";
  EXPECT_EQ(std::vector<std::string>(n.begin(), n.begin() + 7),
            (std::vector<std::string>{"CodigoEmpresa", "CodigoEstab", "CodigoPerCalculo", "DataLctoFis_MAIORIGUAL",
                                      "DataLctoFis_MENORIGUAL", "Compet_MAIORIGUAL", "Compet_MENORIGUAL"}));
  EXPECT_EQ(std::count(n.begin(), n.end(), "CompetFinal_MAIORIGUAL"), 1);
  EXPECT_EQ(s->Params().ParamByName("CodigoEmpresa").Tipo, TFieldType::ftInteger) << "its own declaration stays";
  EXPECT_EQ(s->Params().ParamByName("Compet_MAIORIGUAL").Tipo, TFieldType::ftDate);
}

TEST_P(HttpSelecaoTest, ARequestIsForwardedTracedAndSwitchesThreeModulesActions) {
  auto s = Combinada(true);
  std::string texto = Pedir(*s, kPedido);
  EXPECT_EQ(texto, "0001 - Padaria e Confeitaria Pão Dourado Ltda<br>005 - 01 - 01/03/2024 - 31/03/2024")
      << "the last module selection's text";
  // The full list is compared, so the order counts: the text comes first, then the variables, then
  // the fiscal, payroll and company-management enablers.
  EXPECT_EQ(Trilha(), (std::vector<std::string>{"_ASelecaoTextoExibir", "SetarVariaveis",
                                                "TnFisDMSelecao.HabilitarActionsMenu",
                                                "TnFpaDMSelecaoFiltro.HabilitarDesabilitarActions",
                                                "TnVevDMSelecao.HabilitarActionsMenu"}));
  EXPECT_EQ(s->Params().ParamByName("Compet_MAIORIGUAL").AsString(), "01/03/2024") << "copied from the payroll's";
  EXPECT_EQ(s->Params().ParamByName("DataPgto_MENORIGUAL").AsString(), "31/03/2024");
  EXPECT_FALSE(Acao("actConsultaEmpresa").Enabled) << "company management, in the HTTP host";
  EXPECT_FALSE(Acao("actConsultaEmpresa").Visible);
  EXPECT_FALSE(Acao("actnfpaRREnvelPgtoGraficoRat").Enabled) << "payroll";
  // A later confirmation uses the list of the last request and publishes the merged values.
  for (const auto& a : FMenu->Items()) a->Enabled = true;
  // Enabled was just set to true on every action, so the false checked next can only come from
  // this confirmation.
  s->DepoisConfirmacao(nullptr);
  EXPECT_FALSE(Acao("actnfpaRREnvelPgtoGraficoRat").Enabled);
  EXPECT_EQ(ExternalVar("gDataLctoFis_MAIORIGUAL"), "01/03/2024");
  EXPECT_EQ(ExternalVar("pCompet_MENORIGUAL_Pad"), "31/03/2024");
}

TEST_P(HttpSelecaoTest, AModuleSelectionsRefusalIsTracedAndSwallowedAndABadBranchRefused) {
  auto s = Combinada(true);
  // The payroll selection wants the competence range outside the web edition.
  std::string texto = Pedir(*s, R"({"CODIGOEMPRESA": 1, "CODIGOESTAB": 1})");
  EXPECT_EQ(texto, "0001 - Padaria e Confeitaria Pão Dourado Ltda");
  // The trace ends at the exception: neither the variables nor any enabler is reached, yet the
  // caller still gets the company's text.
  EXPECT_EQ(Trilha(), (std::vector<std::string>{"_ASelecaoTextoExibir", "Excessao"}));
  std::vector<std::string> erros = MormotLog().Linhas(sllError);
  ASSERT_EQ(erros.size(), 1u);
  EXPECT_NE(erros[0].find("O campo Competência Inicial é obrigatório"), std::string::npos) << erros[0];
  // Unlike the payroll's refusal above, an unknown branch reaches the caller as an error.
  EXPECT_EQ(Recusa(*s, R"({"CODIGOEMPRESA": 1, "CODIGOESTAB": 9})"), "Filial 9 não cadastrada na empresa 1.");
  EXPECT_TRUE(s->Params().ParamByName("CodigoEmpresa").IsNull()) << "the refused request is cleared";
}

TEST_P(HttpSelecaoTest, AFailedConfirmationIsLoggedWithItsMessageAndPublishesNothing) {
  auto s = Combinada(true);
  s->Params().ParamByName("CodigoEmpresa").SetValor(Variant(1));
  // The module selections hold no company yet: the payroll's confirmation refuses it.
  s->DepoisConfirmacao(nullptr);
  // The step is traced before it runs its work, so the failure shows up after "SetarVariaveis" and
  // no enabler follows.
  EXPECT_EQ(Trilha(), (std::vector<std::string>{"SetarVariaveis", "Excessao"}));
  std::vector<std::string> erros = MormotLog().Linhas(sllError);
  ASSERT_EQ(erros.size(), 1u);
  EXPECT_NE(erros[0].find("Gerenciador de Empresas"), std::string::npos) << erros[0];
  EXPECT_NE(ExternalVar("gCodigoEmpresaAtiva"), "1");
}

TEST_P(HttpSelecaoTest, RequestsFromSeveralThreadsEachSeeTheirOwnContext) {
  auto s = Combinada(true);
  const std::string pedidos[] = {
      kPedido,
      R"({"CODIGOEMPRESA": 2, "CODIGOESTAB": 2, "CODIGOPERCALCULO": 1, "COMPET_MAIORIGUAL": "2024-03-01", "COMPET_MENORIGUAL": "2024-03-31"})"};
  const std::string textos[] = {"0001 - Padaria e Confeitaria Pão Dourado Ltda<br>005 - 01 - 01/03/2024 - 31/03/2024",
                                "0002 - Transportes Serra Azul Ltda<br>001 - 01 - 01/03/2024 - 31/03/2024"};
  // The worker threads only count, and the main thread checks the totals after the joins.
  std::atomic<int> errados{0}, falhas{0};
  std::vector<std::thread> t;
  for (int k = 0; k < 4; ++k)
    t.emplace_back([&, k] {
      for (int i = 0; i < 5; ++i) {
        // An exception that left a thread's function would end the whole process through
        // std::terminate, so it is counted instead.
        try {
          // Neighbouring threads send different requests at the same step: k = 1, i = 2 gives 3 %
          // 2 = 1, company 2, while k = 0 gives company 1. Document and text are local to the
          // iteration, but the selection and the menu are shared, so a mixed context shows up as
          // the other company's text.
          JsonValue doc = JsonValue::Parse(pedidos[(k + i) % 2]);
          std::string texto;
          s->AplicarRequisicao(doc, texto, FMenu.get());
          if (texto != textos[(k + i) % 2]) ++errados;
        } catch (...) {
          ++falhas;
        }
      }
    });
  // The joins must come before the counters are read and before the locals that the threads hold
  // by reference go away.
  for (auto& x : t) x.join();
  EXPECT_EQ(falhas, 0);
  EXPECT_EQ(errados, 0);
}

SUITE_DB_ENGINES(HttpSelecaoTest);

}  // namespace
}  // namespace fw
