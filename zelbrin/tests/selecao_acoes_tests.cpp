// The payroll action enabler as a table of cases on each engine: the published configuration, the
// company's eSocial and pension rows, the host kind, the settings and the user, against the states
// of the actions and the menu window's entries.
#include <gtest/gtest.h>

#include "zelbrin/tests/SelecaoFixture.h"

namespace fw {
namespace {

// The expected state of one action. Both flags are given because the rules move them separately:
// an action may be disabled yet still shown.
struct Estado {
  std::string Acao;  // without "act"
  bool Enabled;
  bool Visible;
};
// A menu entry is looked up by its own caption together with its parent's, and its state is read
// from the item behind it.
struct EstadoMenu {
  std::string Caption;
  std::string Pai;
  bool Enabled;
  bool Visible;
};
// Preparar sets only what differs from the cleared state, and Menus may be left out when a case
// checks actions alone.
struct CasoAcoesFpa {
  const char* Nome;
  std::function<void()> Preparar;
  std::vector<Estado> Acoes;
  std::vector<EstadoMenu> Menus = {};
};

class FpaAcoesTest : public test::TSelecaoTest {
 protected:
  // Runs one case from a clean start, so the order of the cases in a table does not matter. The
  // settings are prepared before the selection module is created and asked to switch the menus.
  void Rodar(const CasoAcoesFpa& ACaso) {
    SCOPED_TRACE(ACaso.Nome);
    Limpar();
    FJanela->MontarMenu();
    // Every action starts enabled and visible. A false expected below therefore means the code
    // turned it off, and a true means it was left on or set on.
    for (const auto& a : FMenu->Items()) a->Enabled = a->Visible = true;
    ACaso.Preparar();
    auto s = Selecao("TnFpaDMSelecaoFiltro");
    s->HabilitarDesabilitarMenus(FMenu.get());
    for (const Estado& e : ACaso.Acoes) {
      EXPECT_EQ(Acao("act" + e.Acao).Enabled, e.Enabled) << e.Acao << " enabled";
      EXPECT_EQ(Acao("act" + e.Acao).Visible, e.Visible) << e.Acao << " visible";
    }
    for (const EstadoMenu& m : ACaso.Menus) {
      const TnEntradaMenu* e = Entrada(m.Caption, m.Pai);
      // A missing entry ends this run of Rodar, since the lines below would read through a null
      // pointer. The caller's loop still goes on to the next case.
      ASSERT_NE(e, nullptr) << m.Caption;
      EXPECT_EQ(e->Item().Enabled, m.Enabled) << m.Caption << " enabled";
      EXPECT_EQ(e->Item().Visible, m.Visible) << m.Caption << " visible";
    }
    // Whatever the case: payroll has no branch, this report action is off, CPF change is on.
    EXPECT_FALSE(ExisteExternalVar("gCodigoEstab"));
    EXPECT_FALSE(Acao("actnfpaRREnvelPgtoGraficoRat").Enabled);
    EXPECT_TRUE(Acao("actTnfpaDPMudancaCPF").Enabled);
  }
  static void Var(const char* ANome, const char* AValor) { SetExternalVar(ANome, AValor); }
};

TEST_P(FpaAcoesTest, AnnuitiesTransportAndTeachersBySwitch) {
  // The annuity setting picks one of three schemes: "1" the employee history, "3" the union,
  // another value such as "2" the employee and the company. The transport setting works the other
  // way round from the teachers' one: "1" switches transport off, while "0" or nothing leaves it
  // on.
  std::vector<CasoAcoesFpa> casos = {
      {"anuidade 1", [] { Var("gSistemaAnuidade", "1"); },
       {{"TnFpaDMFuncHistAnuidade", true, true},
        {"TnFpaDMFuncAnuidade", false, false},
        {"TnFpaDMEmpresaAnuidade", false, true},
        {"TnFpaDMSindicatoAnuidade", false, true}}},
      {"anuidade 3", [] { Var("gSistemaAnuidade", "3"); },
       {{"TnFpaDMFuncHistAnuidade", false, false},
        {"TnFpaDMFuncAnuidade", false, false},
        {"TnFpaDMEmpresaAnuidade", false, true},
        {"TnFpaDMSindicatoAnuidade", true, true}}},
      {"anuidade outra", [] { Var("gSistemaAnuidade", "2"); },
       {{"TnFpaDMFuncHistAnuidade", false, false},
        {"TnFpaDMFuncAnuidade", true, true},
        {"TnFpaDMEmpresaAnuidade", true, true}}},
      {"vale transporte 1", [] { Var("gUtilValeTransp", "1"); },
       {{"TnFpaDMMeioTransp", false, true}, {"TnfpaDPCalculoVtNP", false, true}},
       {{"Vale Transporte", "Funcionários", false, true}}},
      {"vale transporte 0", [] { Var("gUtilValeTransp", "0"); }, {{"TnFpaDMMeioTransp", true, true}},
       {{"Vale Transporte", "Funcionários", true, true}}},
      {"vale transporte vazio", [] {}, {{"TnFpaDMMeioTransp", true, true}, {"TnFpaDMRefeicaoTipo", true, true}}},
      {"professores", [] { Var("gUtilCalcProf", "1"); }, {{"TnFpaDMFuncAula", true, true}, {"TnFpaDMFuncHorProf", true, true}},
       {{"Professores", "Funcionários", true, true}}},
      {"sem professores", [] { Var("gUtilCalcProf", "0"); }, {{"TnFpaDMFuncAula", false, false}},
       {{"Professores", "Funcionários", false, false}}},
      {"estrutura salarial", [] { Var("gUtilEstrutSal", "1"); }, {{"TnfpaDPTabelaSalManut", true, true}},
       {{"Estrutura", "Funcionários", true, true}}},
  };
  for (const auto& c : casos) Rodar(c);
}

TEST_P(FpaAcoesTest, AccountingLinkAsStoredAndTrimmed) {
  // In the case with a blank, " 1" is not equal to "1" as stored, so the accounting table and the
  // cost centre go off. Trimmed it does equal "1", so the provision in days and the accounting
  // location stay on. One setting thus gives mixed results within a single case.
  std::vector<CasoAcoesFpa> casos = {
      {"contabiliza 2", [] { Var("gContabiliza", "2"); },
       {{"TnFpaDMTabelaContabil", true, true}, {"TnFpaDMProvisao13", true, true}, {"TnFpaDMTabCtbOutraEmp", true, true}},
       {{"Contábeis", "Cadastros", true, true}, {"Contas Contábeis", "Configurações", true, true}}},
      {"contabiliza com branco", [] { Var("gContabiliza", " 1"); },
       {{"TnFpaDMTabelaContabil", false, true},
        {"TnCtbDMCentroCusto", false, true},
        {"TnFpaDMProvisaoFeriasEmDias", true, true},
        {"TnFpaDMLocalContabil", true, true}},
       {{"Contábeis", "Cadastros", false, true}, {"Provisões", "Funcionários", true, true}}},
      {"sem contabilização", [] { Var("gContabiliza", "0"); },
       {{"TnFpaDMLocalContabil", false, true}, {"TnfpaDPCalculoProvFerias", true, true}},
       {{"Local Contábil", "Configurações", false, true}}},
      {"provisão antiga", [] {
         // With "0" alone the holiday provision calculation stays enabled, as the case before
         // shows, so it is the second setting that switches it off here.
         Var("gContabiliza", "0");
         nConfig().Set("UsarProvisaoFeriasAntiga", "1");
       },
       {{"TnfpaDPCalculoProvFerias", false, true}, {"TnFpaDMProvisaoFerias", false, true}}},
      {"rateios", [] {
         // The two apportionment settings lead to opposite results. This one enables the
         // employee's apportionment and disables the other companies, while gUtilRateio in the
         // next case does the reverse.
         Var("gRateioGerencial", "1");
         Var("gUtilObraTomadorTabFeriado", "0");
       },
       {{"TnFpaDPFuncRateio", true, true}, {"TnFpaDMFuncRateio", true, true}, {"TnFpaDMFuncOutraEmp", false, true}},
       {{"Rateios", "Cálculo", true, true}}},
      {"rateio e outras empresas", [] { Var("gUtilRateio", "1"); },
       {{"TnFpaDMFuncOutraEmp", true, true}, {"TnFpaDMFuncRateio", false, true}}},
      {"diversas atividades", [] { Var("gDIVERSASATIVCNAE", "1"); }, {{"TnFpaDPFuncCNAE", true, true}}},
      {"débito no controle fiscal", [] { Var("gGerarDebitoFolhaCtr", "1"); }, {{"TnCtrDMCreditoFolha", true, true}}},
      {"faixas", [] { Var("gUTILFAIXAREMUN", "1"); }, {{"TnFpaDMFaixaRemun", true, true}},
       {{"Faixa de Remuneração", "Históricos", true, true}}},
  };
  for (const auto& c : casos) Rodar(c);
}

TEST_P(FpaAcoesTest, InTheHttpFrontEndsEnablingShowsOrHidesToo) {
  // The same transport setting is run under both hosts. On the desktop the action is disabled but
  // still shown; in the HTTP host it is hidden as well. The union annuity action stays on there,
  // although annuity "1" turns it off on the desktop.
  std::vector<CasoAcoesFpa> casos = {
      {"desktop", [] { Var("gUtilValeTransp", "1"); }, {{"TnFpaDMMeioTransp", false, true}}},
      {"servidor HTTP", [] {
         SetModoHost(TnModoHost::Http);
         Var("gUtilValeTransp", "1");
         Var("gSistemaAnuidade", "1");
       },
       // The union annuities are not switched in the HTTP host.
       {{"TnFpaDMMeioTransp", false, false}, {"TnFpaDMRefeicaoTipo", true, true}, {"TnFpaDMSindicatoAnuidade", true, true},
        {"TnFpaDMCargoReqOrgan", true, true}}},
  };
  for (const auto& c : casos) Rodar(c);
}

TEST_P(FpaAcoesTest, TheCompanysESocialPensionAndCrossCompensationRows) {
  // Company 1: production, occupational health, simple with concurrent activities, eSocial employer
  // contributions. Company 2: test environment, tax relief, a pension plan, cross compensation since
  // January 2024.
  std::vector<CasoAcoesFpa> casos = {
      {"sem empresa", [this] {
         // Rodar has just made every action visible, so these two are hidden here. Finding them
         // still enabled and hidden afterwards shows that without an active company their state is
         // left alone.
         for (const auto& n : {"INSSReceita", "GPSRECEITASIMPLES"}) Acao("actTnFpaDM" + std::string(n)).Visible = false;
       },
       {{"TnFpaDMFuncPrevPrivada", false, false}, {"TnFpaDMLaudoMedico", false, true},
        {"TnFpaDMINSSReceita", true, false}, {"TnFpaDMGPSRECEITASIMPLES", true, false}},
       {{"PPP", "Configurações", false, true}}},
      {"empresa 1", [] {
         // The company and the calculation month are separate variables, and the month is given as
         // text in day/month/year order. Company 1 has no cross compensation, so that action stays
         // off even in March 2024.
         Var("gCodigoEmpresaAtiva", "1");
         Var("gCompetCalculo", "01/03/2024");
       },
       {{"TnFpaDMGPSRECEITASIMPLES", true, true},
        {"TnFpaDMINSSReceita", false, false},
        {"TnFpaDMLaudoMedico", true, true},
        {"TnFpaDMeSocialIsentas", false, true},
        {"TnFpaDMLotacaoTributaria", true, true},
        {"TnFpaDMLotacao", false, false},
        {"TnFpaDMFuncPrevPrivada", false, false},
        {"TnFpaDPReiniciarAmbienteESocial", false, true},
        {"TnFpaDMINSSCompCruz", false, true}},
       {{"PPP", "Configurações", true, true},
        {"Receitas Atividade Simples Concomitante", "Configurações", true, true},
        {"Receitas Desoneração Folha Pagamento", "Configurações", false, true},
        {"Limpar Transações Ambiente de Testes - Brevant", "Correção", true, false}}},
      {"empresa 2", [] {
         Var("gCodigoEmpresaAtiva", "2");
         Var("gCompetCalculo", "01/03/2024");
       },
       {{"TnFpaDMINSSReceita", true, true},
        {"TnFpaDMGPSRECEITASIMPLES", false, false},
        {"TnFpaDMLotacao", true, true},
        {"TnFpaDMFuncPrevPrivada", true, true},
        {"TnFpaDMFuncPrevPrivadaVar", true, true},
        {"TnFpaDPReiniciarAmbienteESocial", true, true},
        {"TnFpaDMINSSCompCruz", true, true}},
       {{"Limpar Transações Ambiente de Testes - Brevant", "Correção", true, true}}},
      {"compensação antes da data", [] {
         // The same company as the case before, but December 2023 comes before the compensation's
         // start in January 2024, so the action goes off.
         Var("gCodigoEmpresaAtiva", "2");
         Var("gCompetCalculo", "01/12/2023");
       },
       {{"TnFpaDMINSSCompCruz", false, true}}},
      {"entidade isenta", [] {
         // Adds a third company in production with tax classification 80, which turns the exempt
         // entities action on. Being in production keeps the restart of the test environment
         // disabled.
         ExecutarSQLDireto("INSERT INTO ESOCIALCFG (CODIGOEMPRESA, DATAINICIAL, EMPRODUCAO, CLASSIFTRIB) VALUES (3, DATE '2022-01-01', '1', 80)");
         Var("gCodigoEmpresaAtiva", "3");
       },
       {{"TnFpaDMeSocialIsentas", true, true}, {"TnFpaDPReiniciarAmbienteESocial", false, true}}},
      {"usuário interno em produção", [] {
         // Company 1 is in production, where the restart is disabled for an ordinary user, as the
         // second case shows. Internal mode together with this user enables it.
         Var("gCodigoEmpresaAtiva", "1");
         SetUsoInterno(true);
         SetUsuarioLogado({9, "SUPORTE#w"});
       },
       {{"TnFpaDPReiniciarAmbienteESocial", true, true}, {"TnFpaDMPensaoJudKaova", true, true}},
       {{"Apuração Ponto", "Cálculo", true, true}}},
      {"uso interno sem usuário interno", [] {
         // Internal mode is on as before, but the user is an ordinary one, and the restart stays
         // disabled: the mode alone is not enough.
         Var("gCodigoEmpresaAtiva", "1");
         SetUsoInterno(true);
         SetUsuarioLogado({1, "SUPERVISOR"});
       },
       {{"TnFpaDPReiniciarAmbienteESocial", false, true}}},
  };
  for (const auto& c : casos) {
    Rodar(c);
    // Clears the row of company 3 after each case. It matters after the exempt entity one and
    // finds nothing to delete after the others, so no later case or test meets that company.
    ExecutarSQLDireto("DELETE FROM ESOCIALCFG WHERE CODIGOEMPRESA = 3");
  }
}

TEST_P(FpaAcoesTest, ManagementStatementsAndTheUtilitiesMenusPlace) {
  std::vector<CasoAcoesFpa> casos = {
      {"demonstrativos ligados", [] { nConfig().Set("HABILITARCUSTOINDICADORESFOLHA", "1"); },
       {{"TnFpaDMLayoutCustoIndFolha", true, true}, {"TnfpaDPConsultaCustoIndFolha", true, true}},
       {{"Demonstrativos Gerenciais", "Consultas", true, true},
        {"Configuração Demonstrativos Gerenciais", "Cadastros", true, true}}},
      {"demonstrativos desligados", [] {}, {{"TnFpaDMCFGLayoutCustoInd", true, false}},
       {{"Demonstrativos Gerenciais", "Consultas", true, false}}},
  };
  for (const auto& c : casos) Rodar(c);
  std::vector<std::string> principais;
  for (const auto& e : FJanela->MainMenu()) principais.push_back(e->Caption);
  // Stops here if the menu is too short for the position check to mean anything. It also makes a
  // failed search visible: find would then give the end, a distance above 7 and so never 6.
  ASSERT_GT(principais.size(), 7u);
  // Positions count from 0, so 6 is the seventh main entry. The search returns the first entry
  // with this caption.
  auto util = std::find(principais.begin(), principais.end(), "Utilitários");
  EXPECT_EQ(util - principais.begin(), 6) << "the first \"Utilitários\" moves to position 6";
}

TEST_P(FpaAcoesTest, WithoutAListNothingChanges) {
  Var("gSistemaAnuidade", "1");
  // With a list the call removes this variable, as Rodar checks after each case. Here it must
  // survive, which shows that a null list stops the work before that step as well as before the
  // actions.
  Var("gCodigoEstab", "1");
  auto s = Selecao("TnFpaDMSelecaoFiltro");
  s->HabilitarDesabilitarMenus(nullptr);
  for (const auto& a : FMenu->Items()) EXPECT_TRUE(a->Enabled && a->Visible) << a->Name;
  EXPECT_EQ(ExternalVar("gCodigoEstab"), "1");
}

TEST_P(FpaAcoesTest, WithAnotherMainWindowTheActionsSwitchButNoMenuEntry) {
  Var("gUtilValeTransp", "1");
  TnFrmPrincipal outra;
  // The menu entries belong to the fixture's window, which is no longer the main one during the
  // call. The actions come from the list passed in, so they are still switched.
  SetMainForm(&outra);
  auto s = Selecao("TnFpaDMSelecaoFiltro");
  s->HabilitarDesabilitarMenus(FMenu.get());
  // The fixture's window is put back before the local one is destroyed, so the main form does not
  // point to a window that is gone.
  SetMainForm(FJanela.get());
  EXPECT_FALSE(Acao("actTnFpaDMMeioTransp").Enabled);
  // Entries tied to an action are left out, since the action's own state may have changed, as it
  // did for transport. Those without one can be changed only through the menu, so they must still
  // be on.
  for (const TnEntradaMenu* e : FJanela->Entradas())
    if (!e->Action) EXPECT_TRUE(e->Item().Enabled && e->Item().Visible) << e->Caption;
  EXPECT_NE(FJanela->MainMenu()[6]->Caption, "Utilitários") << "the menu window's entries stay where they were";
}

// Parameterised tests run only once they are instantiated; this line does so for the database
// engines.
SUITE_DB_ENGINES(FpaAcoesTest);

}  // namespace
}  // namespace fw
