// The company-management and payroll selections on each engine: what they publish and clear, their
// texts, the requests they refuse, the dialog's roads (confirm, cancel, the default period, the
// competence range) and the payroll's offer to configure a company.
#include <gtest/gtest.h>

#include "common/core/Exceptions.h"
#include "common/data/DMClientDataSet.h"
#include "common/kernel/Forms.h"
#include "common/kernel/Kxconsts.h"
#include "common/kernel/PowerParam.h"
#include "common/text/Formatacao.h"
#include "zelbrin/tests/SelecaoFixture.h"

namespace fw {
namespace {

// Exercises the company-management selection by three roads: the scripted dialog, a JSON request,
// and parameters set by hand. The dialog's confirmation publishes external variables and refreshes
// the main window, while a request validates, switches the menu actions and publishes nothing.
class VevSelecaoTest : public test::TSelecaoTest {};

// Name models in which % stands for the parameter: CodigoEmpresa becomes gCodigoEmpresa,
// pCodigoEmpresa, pCodigoEmpresa_Pad and gCodigoEmpresaAtiva.
const std::vector<std::string> kQuatro = {"g%", "p%", "p%_Pad", "g%Ativa"};

// Works on its own copy of the model and replaces the first % only. A model without one makes find
// return npos, and replace then throws std::out_of_range.
std::string Nome(std::string AModelo, const std::string& AParametro) {
  AModelo.replace(AModelo.find('%'), 1, AParametro);
  return AModelo;
}

TEST_P(VevSelecaoTest, ConfirmationPublishesFourNamesPerParameterAndRefreshes) {
  Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (12, 'Doze Comércio Ltda')");
  Sql("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (12, 1, 'Matriz')");
  auto s = Selecao("TnVevDMSelecao");
  // The person's typing is scripted before the dialog opens, since ShowSelecionar returns only
  // once the dialog has been answered.
  Usuario({{"CodigoEmpresa", "12"}, {"CodigoEstab", "1"}});
  // The cast picks the overload that takes a component; a bare nullptr could also match the one
  // that takes the list of field names.
  ASSERT_TRUE(s->ShowSelecionar(static_cast<TnComponent*>(nullptr)));
  for (const auto& m : kQuatro) {
    EXPECT_EQ(ExternalVar(Nome(m, "CodigoEmpresa")), "12") << m;
    EXPECT_EQ(ExternalVar(Nome(m, "CodigoEstab")), "1") << m;
  }
  EXPECT_EQ(s->SelecaoTextoExibir(), "0012 - Doze Comércio Ltda");
  EXPECT_EQ(FJanela->ContagemAtualizacoes(), 1);
  EXPECT_FALSE(Acao("actTnOrgDMControleModulo").Enabled) << "the menu actions were switched";
}

// Null, zero and negative codes all count as no company, while a positive code without a row still
// shows its number, padded to four digits: 99 gives "0099".
TEST_P(VevSelecaoTest, TextByCompanyCode) {
  Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (7, 'Sete Serviços')");
  auto s = Selecao("TnVevDMSelecao");
  struct Caso {
    Variant Codigo;
    std::string Texto;
  } casos[] = {
      {Variant(), "Nenhuma empresa selecionada!"},
      {Variant(0), "Nenhuma empresa selecionada!"},
      {Variant(-3), "Nenhuma empresa selecionada!"},
      {Variant(7), "0007 - Sete Serviços"},
      {Variant(99), "0099 - Empresa não encontrada!"},
  };
  // One selection serves all the cases, so the text must follow the parameter's present value and
  // not a result kept from an earlier call.
  for (const auto& c : casos) {
    s->Params().ParamByName("CodigoEmpresa").Valor = c.Codigo;
    EXPECT_EQ(s->SelecaoTextoExibir(), c.Texto) << c.Codigo.DebugString();
  }
}

// A missing field and a zero company are refused with different messages, the branch is required
// on the desktop but not on the web, and a number sent as text is accepted when it converts: "1"
// passes and "um" does not.
TEST_P(VevSelecaoTest, RequestsRefusedInTheSystemsWordsPublishNothing) {
  struct Caso {
    TnModoHost Modo;
    const char* Pedido;
    std::string Recusa;  // "" accepted
  } casos[] = {
      {TnModoHost::Desktop, R"({"CODIGOESTAB": 1})", "O campo Empresa é obrigatório"},
      {TnModoHost::Desktop, R"({"CODIGOEMPRESA": 1})", "O campo Filial é obrigatório"},
      {TnModoHost::Web, R"({"CODIGOEMPRESA": 1})", ""},
      {TnModoHost::Desktop, R"({"CODIGOEMPRESA": 0, "CODIGOESTAB": 1})",
       "Nenhuma empresa selecionada!|nVevSEmpresaNaoSelecionada"},
      {TnModoHost::Desktop, R"({"CODIGOEMPRESA": 50, "CODIGOESTAB": 1})", "Empresa 50 não cadastrada."},
      {TnModoHost::Desktop, R"({"CODIGOEMPRESA": 1, "CODIGOESTAB": 9})", "Filial 9 não cadastrada na empresa 1."},
      {TnModoHost::Desktop, R"({"CODIGOEMPRESA": "1", "CODIGOESTAB": "2"})", ""},
      {TnModoHost::Desktop, R"({"CODIGOEMPRESA": "um", "CODIGOESTAB": 1})", "\"um\" não é um número inteiro válido."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Pedido);
    SetModoHost(c.Modo);
    // The variables are wiped for each case, so the check that gCodigoEmpresa does not exist
    // speaks for this request alone.
    LimparExternalVars();
    auto s = Selecao("TnVevDMSelecao");
    EXPECT_EQ(Recusa(*s, c.Pedido), c.Recusa);
    EXPECT_FALSE(ExisteExternalVar("gCodigoEmpresa")) << "a request publishes nothing";
    // An accepted request is sent a second time, now for its text, and must give the same company
    // when repeated on the same object.
    if (c.Recusa.empty()) {
      EXPECT_EQ(Pedir(*s, c.Pedido), "0001 - Padaria e Confeitaria Pão Dourado Ltda");
      continue;
    }
    // Clearing covers the valid values too: company 1 sent with the unknown branch 9 is Null
    // afterwards.
    for (std::size_t i = 0; i < s->Params().Count(); ++i) EXPECT_TRUE(s->Params()[i].IsNull()) << "cleared";
  }
}

// One installation setup and its expected menu. Preparar runs after the common reset and before
// the selection is created, and Esperado names only the actions that the case is about.
struct CasoAcoesVev {
  const char* Nome;
  std::function<void()> Preparar;
  std::vector<std::tuple<std::string, bool, bool>> Esperado;  // action, enabled, visible
};

TEST_P(VevSelecaoTest, ActionStepsByTheInstallationsSettings) {
  std::vector<CasoAcoesVev> casos = {
      {"padrão",
       [] {},
       {{"actTnOrgDPGerarApontamentosModulos", false, true},
        {"actTnOrgDPCalculoApontamentoModulo", false, true},
        {"actTnOrgDMControleModulo", false, true},
        {"actTnVevDPConfigPublicacaoDoc", false, true},
        {"actTnVevDMNovoLumbraCategoria", false, true},
        {"actTnVevDMGrupoUsuario", false, true},
        {"actConsultaEmpresa", true, true},
        {"actTnVevDPIntegrarUsuariosIdentity", false, true},
        {"actTnVevDPWizardIntegraLedgra", true, true},
        {"actTnVevDMCfgIntegracaoLedgra", false, false},
        {"actTnVevDPIntegracaoLedgraVisual", false, false},
        {"actTnVevDPCustoProdutividade", false, false}}},
      {"opções ligadas e termo aceito",
       [] {
         for (const char* o : {"MENUORGNOVEV", "PORTALDOCUMENTOS", "HABILITADIREITOSUSUARIOANTIGO",
                               "HABILITARPOLITICASSENHAS"})
           nConfig().Set(o, "1");
         // An UPDATE is enough because the loop inserts the row before calling Preparar. With the
         // term accepted the integration actions swap: the wizard disappears, and the
         // configuration, visual integration and productivity cost actions appear.
         ExecutarSQLDireto("UPDATE CFGINTEGRACAOLEDGRA SET ACEITETERMO = 1, URLENVIODADOS = 'https://ledgra.exemplo'");
       },
       {{"actTnOrgDPGerarApontamentosModulos", true, true},
        {"actTnOrgDMControleModulo", true, true},
        {"actTnVevDPConfigPublicacaoDoc", true, true},
        {"actTnVevDMNovoLumbraCategoria", true, true},
        {"actTnVevDMGrupoUsuario", true, true},
        {"actTnVevDPIntegrarUsuariosIdentity", true, true},
        {"actTnVevDPWizardIntegraLedgra", false, false},
        {"actTnVevDMCfgIntegracaoLedgra", true, true},
        {"actTnVevDPIntegracaoLedgraVisual", true, true},
        {"actTnVevDPCustoProdutividade", true, true}}},
      {"edição web", [] { SetModoHost(TnModoHost::Web); },
       {{"actTnVevDPConfigPublicacaoDoc", true, true}, {"actConsultaEmpresa", true, true}}},
      {"servidor HTTP", [] { SetModoHost(TnModoHost::Http); }, {{"actConsultaEmpresa", false, false}}},
      {"sem configuração do hub", [] { ExecutarSQLDireto("DELETE FROM CFGINTEGRACAOLEDGRA"); },
       {{"actTnVevDPWizardIntegraLedgra", true, true}, {"actTnVevDPCustoProdutividade", false, false}}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    Limpar();
    // Everything starts switched on, so a false found later was set by this case's request and is
    // not left over from the case before. The menu item has its own flag and is reset with the
    // others.
    for (const auto& a : FMenu->Items()) a->Enabled = a->Visible = a->MenuItem.Visible = true;
    // The delete and insert leave one row with the term not accepted, whatever the previous case
    // did to the table.
    ExecutarSQLDireto("DELETE FROM CFGINTEGRACAOLEDGRA");
    ExecutarSQLDireto("INSERT INTO CFGINTEGRACAOLEDGRA (CHAVE, ACEITETERMO) VALUES ('1', 0)");
    c.Preparar();
    auto s = Selecao("TnVevDMSelecao");
    // No dialog is needed here: a validated request runs the enabler on the menu as well.
    Pedir(*s, R"({"CODIGOEMPRESA": 1, "CODIGOESTAB": 1})");
    for (const auto& [nome, habilitada, visivel] : c.Esperado) {
      EXPECT_EQ(Acao(nome).Enabled, habilitada) << nome;
      EXPECT_EQ(Acao(nome).Visible, visivel) << nome;
    }
    // Hidden with the organisation menu's control, only while that menu is not here.
    EXPECT_EQ(Acao("actTnOrgDMControleModulo").MenuItem.Visible, nConfig().GetMenuOrgNoVev());
  }
}

// Runs once with no main window and once with a main window of another class. Publishing works in
// both, the menu actions stay as they were, and the other window is still refreshed once.
TEST_P(VevSelecaoTest, WithoutTheMenuWindowTheEnablerChangesNothing) {
  for (bool outra : {false, true}) {
    SCOPED_TRACE(outra ? "outra janela" : "sem janela");
    TnFrmPrincipal janela;
    SetMainForm(outra ? &janela : nullptr);
    auto s = Selecao("TnVevDMSelecao");
    Usuario({{"CodigoEmpresa", "1"}, {"CodigoEstab", "1"}});
    ASSERT_TRUE(s->ShowSelecionar("CodigoEmpresa;CodigoEstab"));
    for (const auto& a : FMenu->Items()) EXPECT_TRUE(a->Enabled && a->Visible) << a->Name;
    EXPECT_EQ(ExternalVar("gCodigoEmpresa"), "1");
    EXPECT_EQ(janela.ContagemAtualizacoes(), outra ? 1 : 0);
  }
  // The last main window was local to the loop body and is gone by now, so the fixture's own
  // window is put back before anything else uses the pointer.
  SetMainForm(FJanela.get());
}

SUITE_DB_ENGINES(VevSelecaoTest);

// Exercises the payroll selection through the dialog, requests and the period interface. A
// confirmation derives the other date ranges from the competence range, publishes them with the
// company and the period, and clears itself when the company is refused. Here a request confirms
// the selection too, so it publishes, unlike one to the company-management selection.
class FpaSelecaoTest : public test::TSelecaoTest {
 protected:
  // Names the competence range directly and has no branch, which this selection does not ask for.
  static constexpr const char* kPedido =
      R"({"CODIGOEMPRESA": 1, "CODIGOPERCALCULO": 5, "COMPET_MAIORIGUAL": "2024-03-01", "COMPET_MENORIGUAL": "2024-03-31"})";
  // Every parameter but the two extra ones, which only the dialog and the web edition bring.
  static std::vector<std::string> Valores(TnDMSelecao& ASelecao) {
    std::vector<std::string> r;
    for (std::size_t i = 0; i < ASelecao.Params().Count(); ++i) {
      const TnParamSelecao& p = ASelecao.Params()[i];
      // Without this filter a list taken after a request and one taken after a dialog would differ
      // by two entries even when no value had changed. What is left is 36 - 2 = 34 strings of the
      // form name=value.
      if (p.Nome != "CODIGOFUNCCONTR" && p.Nome != "COMPLEMENTAR") r.push_back(p.Nome + "=" + p.AsString());
    }
    return r;
  }
  // Company 3 configured in company management, without payroll configuration.
  static void Empresa3NoGerenciador() {
    // Without this row the confirmation refuses company 3 for lacking the general configuration
    // and never gets as far as the payroll question.
    Sql("INSERT INTO CFGEMPRESAGEM (CODIGOEMPRESA, CONTADORRESPCNPJ, CONTADORRESPPREENCHFEDERAL, SOCIORESPCNPJ) "
        "VALUES (3, 1, 1, 1)");
  }
};

TEST_P(FpaSelecaoTest, ConfirmedDialogDerivesPublishesSelectsThePeriodAndShowsTheNotifications) {
  auto s = Selecao("TnFpaDMSelecaoFiltro");
  Usuario({{"CodigoEmpresa", "1"}, {"Compet_MAIORIGUAL", "01/03/2024"}, {"Compet_MENORIGUAL", "31/03/2024"}});
  std::string periodoMostrado;
  // Runs while the dialog is open, the only time its controls can be read. The script types no
  // period, so the "5" seen there was filled in from the company.
  FAntesDeConfirmar = [&](TnFrmDlgScrollBox& D) {
    periodoMostrado = D.Controle("CodigoPerCalculo")->Text();
    EXPECT_EQ(D.Controles().size(), 4u) << "company, period and the competence range only";
  };
  // Five names are asked for but only four controls appear: DataPgto_MAIORIGUAL gets none, and its
  // value is derived on confirmation.
  ASSERT_TRUE(s->ShowSelecionar("CodigoEmpresa;CodigoPerCalculo;Compet_MAIORIGUAL;Compet_MENORIGUAL;DataPgto_MAIORIGUAL"));
  EXPECT_EQ(periodoMostrado, "5") << "the company's default period";
  auto& p = s->Params();
  // An ASSERT, because the checks below read the list by index up to 35.
  ASSERT_EQ(p.Count(), 36u) << "34 parameters and the two extra ones";
  // Indexes 4 to 9 are three ranges, starts at the even places and ends at the odd ones, and all
  // three hold the competence range.
  for (int i : {4, 6, 8}) EXPECT_EQ(p[i].AsString(), "01/03/2024") << p[i].Nome;
  for (int i : {5, 7, 9}) EXPECT_EQ(p[i].AsString(), "31/03/2024") << p[i].Nome;
  // The other 24 parameters, 10 to 33, do not copy the range: starts and ends alike hold 1 January
  // of the competence's year.
  for (std::size_t i = 10; i < 34; ++i) EXPECT_EQ(p[i].AsString(), "01/01/2024") << p[i].Nome;
  EXPECT_EQ(p.ParamByName("DataPgto_MAIORIGUAL").AsString(), "01/03/2024");
  EXPECT_EQ(p[34].Nome, "CODIGOFUNCCONTR");
  EXPECT_EQ(p[35].Nome, "COMPLEMENTAR");
  // This selection publishes more names than the four of company management: the bare parameter
  // name, alone and with each suffix, is written as well.
  for (const char* n : {"gCompet_MAIORIGUAL", "pCompet_MAIORIGUAL", "pCompet_MAIORIGUAL_Pad", "gCompet_MAIORIGUALAtiva",
                        "Compet_MAIORIGUAL_Pad", "Compet_MAIORIGUALAtiva", "Compet_MAIORIGUAL"})
    EXPECT_EQ(ExternalVar(n), "01/03/2024") << n;
  for (const char* n : {"Empresas_Pad", "Empresas", "pEmpresaAtiva", "pEmpresaAtiva_Pad", "gCodigoEmpresaAtiva"})
    EXPECT_EQ(ExternalVar(n), "1") << n;
  EXPECT_EQ(ExternalVar("gCodigoPerCalculo"), "5");
  EXPECT_EQ(ExternalVar("gDataIniCalc"), "01/03/2024");
  EXPECT_EQ(ExternalVar("gDataFinCalc"), "31/03/2024");
  EXPECT_EQ(ExternalVar("gCompetCalculo"), "01/03/2024");
  EXPECT_EQ(DataPeriodoAtivo(), "01/03/2024");
  EXPECT_EQ(ExternalVar("gContabiliza"), "1") << "the payroll configuration was published";
  EXPECT_EQ(s->SelecaoTextoExibir(), "0001 - Padaria e Confeitaria Pão Dourado Ltda<br>005 - 01 - 01/03/2024 - 31/03/2024");
  Variant inicio;
  ASSERT_TRUE(s->PegarValor("DataInicial", inicio)) << "the period row answers name + \"Folha\"";
  EXPECT_EQ(inicio.AsDateTime(), EncodeDate(2024, 3, 1));
  std::vector<std::string> chamadas;
  // Each recorded call becomes one string of module, call and data, so a single find checks all
  // three together.
  for (const auto& c : ChamadasRegistradas()) chamadas.push_back(c.Modulo + "." + c.Chamada + " " + c.Dados);
  EXPECT_NE(std::find(chamadas.begin(), chamadas.end(),
                      R"(ServicosFpa.SelecionarPerCalculo {"CodigoEmpresa":1,"CodigoPerCalculo":5})"),
            chamadas.end());
  // The notification query covers today only, so its dates have to be built when the test runs.
  const std::string hoje = DateToStr(Date());
  EXPECT_NE(std::find(chamadas.begin(), chamadas.end(),
                      R"(TnfpaDPConsultaNotificacao.Executar {"pCodigoEmpresa":"1","pDataInicial":")" + hoje +
                          R"(","pDataFinal":")" + hoje + R"(","pEmpresas":"1","Instancia":"SelecaoFiltro"})"),
            chamadas.end())
      << "company 1 has notifications";
  for (TnDataModule* m : ModulosMantidos()) EXPECT_NE(m->ClassName(), "TnfpaDPConsultaNotificacao") << "released";
}

TEST_P(FpaSelecaoTest, CancellingRestoresEveryParameterAndAConfirmationWithoutTypingKeepsThemAll) {
  auto s = Selecao("TnFpaDMSelecaoFiltro");
  Pedir(*s, kPedido);
  const std::vector<std::string> antes = Valores(*s);
  ASSERT_EQ(antes.size(), 34u);
  // The false makes the person cancel after typing. Company 2 and the April date are therefore
  // entered in the dialog but must not reach the parameters.
  Usuario({{"CodigoEmpresa", "2"}, {"Compet_MENORIGUAL", "30/04/2024"}}, false);
  EXPECT_FALSE(s->ShowSelecionar("CodigoEmpresa;Compet_MAIORIGUAL;Compet_MENORIGUAL"));
  EXPECT_EQ(Valores(*s), antes);
  // An empty script confirms without typing. Only three fields are shown, so the other values,
  // such as period 5, have to survive a confirmation that never displayed them.
  Usuario({});
  ASSERT_TRUE(s->ShowSelecionar("CodigoEmpresa;Compet_MAIORIGUAL;Compet_MENORIGUAL"));
  EXPECT_EQ(Valores(*s), antes) << "the fields the dialog did not show come back with their values";
}

TEST_P(FpaSelecaoTest, ClearingWritesABlankUnderEveryPublishedName) {
  auto s = Selecao("TnFpaDMSelecaoFiltro");
  Pedir(*s, kPedido);
  // Clearing overwrites and does not remove: each name goes on existing with a single blank as its
  // value. Code that tests only for existence would still find a selection, whereas an invalid
  // period, in the next test, removes its names.
  s->LimparSelecao();
  for (const char* n : {"gCodigoEmpresa", "pCodigoEmpresa", "pCodigoEmpresa_Pad", "gCodigoEmpresaAtiva",
                        "CodigoEmpresa_Pad", "CodigoEmpresaAtiva", "CodigoEmpresa", "Empresas", "Empresas_Pad",
                        "pEmpresaAtiva", "pEmpresaAtiva_Pad", "gDataInicial_MAIORIGUAL", "DataPgto_MENORIGUALAtiva"}) {
    EXPECT_TRUE(ExisteExternalVar(n)) << n;
    EXPECT_EQ(ExternalVar(n), " ") << n;
  }
  for (std::size_t i = 0; i < s->Params().Count(); ++i) EXPECT_TRUE(s->Params()[i].IsNull());
}

TEST_P(FpaSelecaoTest, PeriodSelectionPublishesOrRemovesThePeriodNames) {
  auto s = Selecao("TnFpaDMSelecaoFiltro");
  // The interface is reached both by a C++ cast and by its name through Supports, and the two
  // answers must agree.
  auto* periodo = dynamic_cast<IPeriodoSelecaoFiltro*>(s.get());
  ASSERT_NE(periodo, nullptr);
  EXPECT_TRUE(s->Supports("IPeriodoSelecaoFiltro"));
  // No request or dialog runs in this test, so the active company that the period belongs to is
  // set by hand.
  SetExternalVar("gCodigoEmpresaAtiva", "1");
  const char* nomes[] = {"gCodigoPerCalculo", "pCodigoPerCalculo", "CodigoPerCalculo",
                         "gDataIniCalc", "gDataFinCalc", "gCompetCalculo"};
  // The order of the cases matters: 0 follows the valid 6, and 99 follows the valid 4, so each
  // invalid period has published names to remove. Zero and an unknown number end alike, with no
  // text, no names and no period row.
  struct Caso {
    int Periodo;
    std::string Texto;  // the period text; "" none
    std::string Codigo;
  } casos[] = {{6, "006 - 02 - 01/03/2024 - 31/03/2024", "6"}, {0, "", ""}, {4, "004 - 01 - 01/02/2024 - 29/02/2024", "4"},
               {99, "", ""}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Periodo);
    periodo->SetCodigoPerCalculo(c.Periodo);
    EXPECT_EQ(s->TextoPeriodo(), c.Texto);
    EXPECT_EQ(ExternalVar("gCodigoPerCalculo"), c.Codigo);
    if (c.Codigo.empty())
      for (const char* n : nomes) EXPECT_FALSE(ExisteExternalVar(n)) << n << ": nothing of an earlier period stays";
    Variant v;
    // With no period row PegarValor answers false; with one it finds DataFinal.
    EXPECT_EQ(s->PegarValor("DataFinal", v), !c.Codigo.empty());
  }
  EXPECT_EQ(ExternalVar("gCompetCalculo"), "");
}

TEST_P(FpaSelecaoTest, RequestTakesTheFiscalDatesAsCompetenceAndRefusesWhatItCannotUse) {
  auto s = Selecao("TnFpaDMSelecaoFiltro");
  // Mixes the case of the names and the date formats on purpose: ISO for the start, day first for
  // the end. Both must be understood.
  std::string texto = Pedir(*s, R"({"CODIGOEMPRESA": 1, "DataLctoFis_MAIORIGUAL": "2024-03-01", "DATALCTOFIS_MENORIGUAL": "31/03/2024"})");
  // The document receives the text exactly as it was sent, and only the parameter shows it
  // converted, as 31/03/2024.
  EXPECT_EQ(FUltimoDocumento["COMPET_MAIORIGUAL"].AsString(), "2024-03-01") << "the caller's document gains them";
  EXPECT_EQ(FUltimoDocumento["COMPET_MENORIGUAL"].AsString(), "31/03/2024");
  EXPECT_EQ(s->Params().ParamByName("Compet_MENORIGUAL").AsString(), "31/03/2024");
  EXPECT_EQ(s->Params().ParamByName("DataInicial_MAIORIGUAL").AsString(), "01/01/2024");
  // No period was sent, so the text ends right after the separator, which is written all the same.
  EXPECT_EQ(texto, "0001 - Padaria e Confeitaria Pão Dourado Ltda<br>");

  // The validation itself (a request sets the selection first, and that confirms it).
  struct Caso {
    // The host mode decides whether the competence range is required: the desktop refuses a
    // request lacking either end and names that end, while the web accepts a company alone.
    TnModoHost Modo;
    const char* Pedido;
    std::string Recusa;
  } casos[] = {
      {TnModoHost::Web, R"({"CODIGOPERCALCULO": 5})", "O campo Empresa é obrigatório"},
      {TnModoHost::Web, R"({"CODIGOEMPRESA": 1, "CODIGOPERCALCULO": 99})", "O Período de cálculo selecionado é inválido"},
      {TnModoHost::Desktop, R"({"CODIGOEMPRESA": 1, "COMPET_MENORIGUAL": "2024-03-31"})",
       "O campo Competência Inicial é obrigatório"},
      {TnModoHost::Desktop, R"({"CODIGOEMPRESA": 1, "COMPET_MAIORIGUAL": "2024-03-01"})",
       "O campo Competência Final é obrigatório"},
      {TnModoHost::Web, R"({"CODIGOEMPRESA": 50})", "Empresa 50 não cadastrada."},
      {TnModoHost::Web, R"({"CODIGOEMPRESA": "x"})", "\"x\" não é um número inteiro válido."},
      {TnModoHost::Web, R"({"CODIGOEMPRESA": 1})", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Pedido);
    SetModoHost(c.Modo);
    auto t = Selecao("TnFpaDMSelecaoFiltro");
    JsonValue doc = JsonValue::Parse(c.Pedido);
    std::string recusa, mostrado;
    try {
      // Called directly, so the messages compared are those of the validation. If nothing is
      // thrown recusa stays empty, which stands for accepted in the table.
      t->ValidarParametros(doc, mostrado, FMenu.get());
    } catch (const std::exception& e) {
      recusa = e.what();
    }
    EXPECT_EQ(recusa, c.Recusa);
  }
  // A request whose confirmation refuses the company is cleared: nothing of it stays published.
  SetModoHost(TnModoHost::Web);
  LimparExternalVars();
  auto u = Selecao("TnFpaDMSelecaoFiltro");
  // Company 3 passes the validation, since in web mode no range is needed, and is refused only by
  // the confirmation, because its general configuration is missing.
  EXPECT_EQ(Recusa(*u, R"({"CODIGOEMPRESA": 3})"),
            "Empresa não configurada no módulo Gerenciador de Empresas. É necessário fazer a Configuração Geral da "
            "Empresa, antes de prosseguir.");
  EXPECT_EQ(ExternalVar("gCodigoEmpresa"), " ");
  EXPECT_TRUE(u->Params().ParamByName("CodigoEmpresa").IsNull());
}

TEST_P(FpaSelecaoTest, WithoutTheGeneralConfigurationTheSelectionClearsItself) {
  auto s = Selecao("TnFpaDMSelecaoFiltro");
  Usuario({{"CodigoEmpresa", "3"}, {"Compet_MAIORIGUAL", "01/03/2024"}, {"Compet_MENORIGUAL", "31/03/2024"}});
  EXPECT_THROW(
      {
        try {
          s->ShowSelecionar("CodigoEmpresa;Compet_MAIORIGUAL;Compet_MENORIGUAL");
        } catch (const Exception& e) {
          EXPECT_NE(std::string(e.what()).find("Gerenciador de Empresas"), std::string::npos) << e.what();
          // The inner catch checks the message and has to throw again, or EXPECT_THROW would see
          // no exception and fail.
          throw;
        }
      },
      Exception);
  // A refused confirmation leaves a blank and not company 3, and the main window is refreshed once
  // so that it does not go on showing the old selection.
  EXPECT_EQ(ExternalVar("gCodigoEmpresa"), " ");
  EXPECT_EQ(FJanela->ContagemAtualizacoes(), 1);
  // Clearing keeps the list itself, the 34 parameters and the two that the dialog added.
  EXPECT_EQ(s->Params().Count(), 36u);
}

// Covers each answer to the question: duplicating or filling in the configuration lets the
// selection finish, while cancelling the form or the question ends it with the same cancellation
// message.
TEST_P(FpaSelecaoTest, AnUnconfiguredCompanyIsOfferedTheConfigurationOnTheDesktop) {
  Empresa3NoGerenciador();
  struct Caso {
    const char* Botao;
    // Left null when the button opens no form, which also lowers the number of prompts expected
    // below.
    std::function<int(TnForm&)> Formulario;  // the person's work on the form shown
    bool Configurada;
  } casos[] = {
      {"Sim, Duplicar de Outra Empresa.",
       [](TnForm& AForm) {
         auto& p = dynamic_cast<TnDMPowerParam&>(*AForm.Modulo);
         EXPECT_EQ(p.Param("pCodigoEmpresaDestino"), "3");
         EXPECT_EQ(p.Param("pCodigoEstabDestino"), "1");
         // The destination comes filled with company 3 and branch 1 and is locked, so the person
         // can choose only where to copy from.
         EXPECT_FALSE(p.ParamItem("pCodigoEmpresaDestino").Habilitado);
         EXPECT_FALSE(p.ParamItem("pCodigoEstabDestino").Habilitado);
         p.npqPowerParam().SetValor("pCodigoEmpresaOrigem", "2");
         p.ExecutarProcesso();
         return static_cast<int>(mrOk);
       },
       true},
      {"Sim, Configurar Manual.",
       [](TnForm& AForm) {
         auto& m = dynamic_cast<TnDMClientDataSet&>(*AForm.Modulo);
         EXPECT_EQ(AForm.Propriedades["WindowState"], "wsNormal");
         // The manual form opens on a new record with the company already filled in. It has to be
         // posted and applied before mrOk, because the selection goes on only when the company is
         // configured.
         auto& ds = m.nClientDataSet();
         EXPECT_EQ(ds.State(), TnDataSetState::dsInsert);
         EXPECT_EQ(ds.FieldByName("CODIGOEMPRESA").AsInteger(), 3);
         ds.FieldByName("CONTABILIZA").SetAsString("2");
         ds.Post();
         EXPECT_EQ(m.ApplyUpdates(0), 0);
         return static_cast<int>(mrOk);
       },
       true},
      {"Sim, Configurar Manual.", [](TnForm&) { return static_cast<int>(mrCancel); }, false},
      {"Não, Cancelar.", nullptr, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Botao);
    LimparExternalVars();
    // The successful cases before this one configure company 3, and the question would not come up
    // again without this delete.
    Sql("DELETE FROM CFGEMPRESAFPA WHERE CODIGOEMPRESA = 3");
    TnRespondedorRoteirizado r;
    // The script follows the order of the prompts: the selection dialog first, then the button for
    // the question, then the configuration form if there is one.
    r.AoMostrarFormulario([](TnForm& AForm) {
      auto& d = dynamic_cast<TnFrmDlgScrollBox&>(AForm);
      d.Digitar("CodigoEmpresa", "3");
      d.Digitar("Compet_MAIORIGUAL", "01/03/2024");
      d.Digitar("Compet_MENORIGUAL", "31/03/2024");
      return d.Confirmar() ? static_cast<int>(mrOk) : static_cast<int>(mrCancel);
    });
    r.Responda(c.Botao);
    if (c.Formulario) r.AoMostrarFormulario(c.Formulario);
    // Declared after the responder, so it is destroyed first and the scope never outlives the
    // object it refers to.
    TnRespondedorEscopo escopo(r);
    auto s = Selecao("TnFpaDMSelecaoFiltro");
    std::string recusa;
    try {
      s->ShowSelecionar("CodigoEmpresa;CodigoPerCalculo;Compet_MAIORIGUAL;Compet_MENORIGUAL");
    } catch (const EnKxMensagem& e) {
      recusa = e.Id();
    }
    // An ASSERT, because the question is read at index 1 just below. The counts are dialog and
    // question, or those two plus the form.
    ASSERT_EQ(r.Perguntas().size(), c.Formulario ? 3u : 2u) << "the dialog, the question and the form shown";
    EXPECT_EQ(r.Perguntas()[1].Texto,
              "A empresa selecionada não está configurada no Módulo Folha de Pagamento.\r\nDeseja fazer a configuração agora?");
    EXPECT_EQ(r.Perguntas()[1].Botoes.size(), 3u);
    if (c.Configurada) {
      EXPECT_EQ(recusa, "");
      EXPECT_EQ(ExternalVar("gCodigoEmpresaAtiva"), "3");
      EXPECT_EQ(ExternalVar("gCompet_MAIORIGUAL"), "01/03/2024");
      continue;
    }
    // Both ways of cancelling end here: the active company was never published, and the ordinary
    // company name holds the blank written by the clearing.
    EXPECT_EQ(recusa, "nInvSCancelamentoSelecaoEmpresa");
    EXPECT_FALSE(ExisteExternalVar("gCodigoEmpresaAtiva"));
    EXPECT_EQ(ExternalVar("gCodigoEmpresa"), " ");
  }
}

TEST_P(FpaSelecaoTest, AnUnconfiguredCompanyIsAcceptedInTheWebFrontEndsWithoutAQuestion) {
  Empresa3NoGerenciador();
  for (TnModoHost modo : {TnModoHost::Web, TnModoHost::Http}) {
    SetModoHost(modo);
    // Wiped for each mode, so that the second one cannot pass on what the first one published.
    LimparExternalVars();
    auto s = Selecao("TnFpaDMSelecaoFiltro");
    Pedir(*s, R"({"CODIGOEMPRESA": 3, "COMPET_MAIORIGUAL": "2024-03-01", "COMPET_MENORIGUAL": "2024-03-31"})");
    EXPECT_EQ(ExternalVar("gCodigoEmpresaAtiva"), "3");
    EXPECT_EQ(ExternalVar("gCodigoEmpresa"), "3");
    // The lack of a payroll configuration is accepted silently here, as there is nobody at the
    // host to answer a question.
    EXPECT_TRUE(FRespondedor.Perguntas().empty());
    // The web edition derives before it publishes.
    if (modo == TnModoHost::Web) EXPECT_EQ(ExternalVar("gDataPgto_MENORIGUAL"), "31/03/2024");
  }
}

TEST_P(FpaSelecaoTest, TheDefaultPeriodIsLookedUpOnlyWhenTheCompanyChanges) {
  auto s = Selecao("TnFpaDMSelecaoFiltro");
  std::vector<std::string> vistos;
  // Scripted by hand because the period has to be read and changed between one entry of the
  // company and the next.
  FRespondedor.AoMostrarFormulario([&](TnForm& AForm) {
    auto& d = dynamic_cast<TnFrmDlgScrollBox&>(AForm);
    auto periodo = [&] { return d.Controle("CodigoPerCalculo")->Text(); };
    d.Digitar("CodigoEmpresa", "1");
    vistos.push_back(periodo());
    d.Controle("CodigoPerCalculo")->SetText("4");  // the person changes the period
    // Entering the same company again must keep the 4 that the person chose; a new lookup would
    // put the 5 back.
    d.Digitar("CodigoEmpresa", "1");
    vistos.push_back(periodo());
    d.Digitar("CodigoEmpresa", "2");
    vistos.push_back(periodo());
    // The range is filled in so that the dialog can be confirmed; the test is about the period
    // alone.
    d.Digitar("Compet_MAIORIGUAL", "01/03/2024");
    d.Digitar("Compet_MENORIGUAL", "31/03/2024");
    return d.Confirmar() ? static_cast<int>(mrOk) : static_cast<int>(mrCancel);
  });
  ASSERT_TRUE(s->ShowSelecionar("CodigoEmpresa;CodigoPerCalculo;Compet_MAIORIGUAL;Compet_MENORIGUAL"));
  // 5 is the default of company 1, 4 is the person's choice kept on re-entry, and 1 is the default
  // of company 2, which replaces that choice.
  EXPECT_EQ(vistos, (std::vector<std::string>{"5", "4", "1"}));
  EXPECT_EQ(s->Params().ParamByName("CodigoPerCalculo").AsInteger(), 1);
}

TEST_P(FpaSelecaoTest, TheCompetenceRangeIsCheckedWhenTheDialogCloses) {
  auto s = Selecao("TnFpaDMSelecaoFiltro");
  Pedir(*s, kPedido);
  const std::vector<std::string> antes = Valores(*s);
  // The start, 1 April, falls after the end, 31 March. The dialog refuses to close, so
  // ShowSelecionar returns false and throws nothing, and the earlier values come back.
  Usuario({{"Compet_MAIORIGUAL", "01/04/2024"}, {"Compet_MENORIGUAL", "31/03/2024"}});
  EXPECT_FALSE(s->ShowSelecionar("CodigoEmpresa;CodigoPerCalculo;Compet_MAIORIGUAL;Compet_MENORIGUAL"));
  EXPECT_EQ(FRecusaDialogo, "nCtbSPeriodoSelecaoInvalido");
  EXPECT_EQ(FFocadoNaRecusa, "Compet_MAIORIGUAL") << "the focus goes to the start";
  EXPECT_EQ(Valores(*s), antes);
  // One end left empty empties both.
  Usuario({{"Compet_MENORIGUAL", ""}});
  ASSERT_TRUE(s->ShowSelecionar("CodigoEmpresa;CodigoPerCalculo;Compet_MAIORIGUAL;Compet_MENORIGUAL"));
  EXPECT_TRUE(s->Params().ParamByName("Compet_MAIORIGUAL").IsNull());
  EXPECT_TRUE(s->Params().ParamByName("DataPgto_MAIORIGUAL").IsNull()) << "a Null competence derives Null";
}

TEST_P(FpaSelecaoTest, AConfirmationCancelsThePendingEmployeeInsertionAndClosesItsForm) {
  // The instance name matters: the insertion module is found by it, as the check with
  // FindGlobalDataModule below confirms before the selection runs.
  TnDataModule* ins = CriarDM("TnFpaDMFuncionarioINS", nullptr, "nFpaDMFuncionarioINS");
  auto& cad = dynamic_cast<TnDMClientDataSet&>(*ins);
  auto form = CriarFormPorTipo(ntfCadScrollBox);
  cad.Configurar(form.get());
  form->Visible = true;
  // Append leaves a record being inserted, the pending state that the confirmation has to cancel.
  cad.nClientDataSet().Append();
  ASSERT_EQ(FindGlobalDataModule("nFpaDMFuncionarioINS"), ins);
  auto s = Selecao("TnFpaDMSelecaoFiltro");
  Pedir(*s, kPedido);
  // Back in browse state, the unfinished record is gone and was not saved by the confirmation.
  EXPECT_EQ(cad.nClientDataSet().State(), TnDataSetState::dsBrowse);
  EXPECT_FALSE(form->Visible);
  // The form is a local and is destroyed when the test ends, while the module is only held by
  // pointer here, so the link between them is cut first.
  cad.SetForm(nullptr);
}

SUITE_DB_ENGINES(FpaSelecaoTest);

}  // namespace
}  // namespace fw
