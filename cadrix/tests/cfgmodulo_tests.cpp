// The per-company module settings frame and the module-situation lookup, on each engine.
#include <string>
#include <vector>

#include "cadrix/tests/EmpresaFixture.h"
#include "common/data/DMClientDataSet.h"
#include "common/dmcadastro/Cadastro.h"
#include "common/kernel/Forms.h"

namespace fw {
namespace {

// Opens the module settings frame and the module-situation lookup on forms chosen by each test,
// and checks what the module does to the form. Abrir creates the module by class name and
// configures it against the given form; that step adds the pages, switches actions off and loads
// the rows. The same settings module is tried on a page form, on a grid form and without a form,
// since pages depend on the form while the ban on inserting and deleting does not.
class CfgModuloTest : public test::TEmpresaTest {
 protected:
  struct TAberto {
    std::unique_ptr<TnForm> Form;
    TnDMPtr<TnDMClientDataSet> Modulo;
  };
  // Takes ownership of the form, which may be null: the module is then configured with a null
  // pointer and must work without a screen.
  TAberto Abrir(const char* AClasse, std::unique_ptr<TnForm> AForm) {
    TAberto a;
    a.Form = std::move(AForm);
    a.Modulo = CriarDMNovo<TnDMClientDataSet>(AClasse);
    a.Modulo->Configurar(a.Form.get());
    return a;
  }
};

TEST_P(CfgModuloTest, MenuActions) {
  // Both classes add to one list, so the entries stand in the order of the calls: settings first,
  // lookup second.
  TnActionList lista;
  GetClass("TnVevDMCfgEmpresaModulo").GerarPrincAction(lista, nullptr, {0});
  GetClass("TnVevDCSituacaoModulo").GerarPrincAction(lista, nullptr, {0});
  ASSERT_EQ(lista.Count(), 2u);
  const TnAction& m = *lista.Actions(0);
  EXPECT_EQ(m.Category, "10 Configurações");
  EXPECT_EQ(m.Caption, "Módulos");
  EXPECT_EQ(m.MenuIndex, 20);
  EXPECT_EQ(m.ImageIndex, 101);
  EXPECT_TRUE(m.CriarMenu);
  EXPECT_TRUE(m.ControlaDireito);
  EXPECT_TRUE(m.DireitoProprio);
  EXPECT_EQ(m.VerificaSelecao, "CODIGOEMPRESA");
  const TnAction& s = *lista.Actions(1);
  EXPECT_EQ(s.Name, "actTnVevDCSituacaoModulo");
  EXPECT_EQ(s.Category, "01 Cadastros\\000 Consulta");
  EXPECT_EQ(s.Caption, "Controle de Módulos do Sistema");
  EXPECT_FALSE(s.CriarMenu);
  EXPECT_FALSE(s.ControlaDireito);
  EXPECT_EQ(s.VerificaSelecao, "");
  TnActionList nenhuma;
  for (const char* c : {"TnVevDMCfgEmpresaModulo", "TnVevDCSituacaoModulo"})
    GetClass(c).GerarPrincAction(nenhuma, nullptr, {1, 3, 12});
  // None of the modules 1, 3 and 12 brings these actions; module 0 is needed, as in the calls at
  // the top.
  EXPECT_EQ(nenhuma.Count(), 0u);
}

// On a page form, the eight settings modules each on a page of its own, linked on the company and
// available; the page form shows no navigator; companies are neither inserted nor deleted there.
TEST_P(CfgModuloTest, ThePageFormShowsTheEightSettingsPages) {
  // Each text joins a tab's caption and its detail class, so a single comparison covers captions,
  // classes and page order.
  const std::vector<std::string> esperado = {
      "Contabilidade TnCtbDMCfgEmpresaCtb", "Patrimônio TnPatDMCfgEmpresaPat",
      "Protocolo TnProDMCfgEstabPro",        "Inventário TnInvDMCfgEmpresaInv",
      "Organizacional TnOrgDMCfgEmpresaOrg", "Fiscal TnFisDMCfgEmpresaFis",
      "Controle Tributos TnCtrDMCfgEmpresaCtr", "Folha de Pagamento TnFpaDMCfgEmpresaFpaOpcaoVev"};
  // The desktop and the web must build the same pages, so the whole check runs once for each.
  for (TnModoHost host : {TnModoHost::Desktop, TnModoHost::Web}) {
    SetModoHost(host);
    TAberto a = Abrir("TnVevDMCfgEmpresaModulo", std::make_unique<TnFrmCadPage>());
    std::vector<std::string> paginas;
    for (const auto& d : a.Form->Detalhes()) {
      paginas.push_back(d->Tab->Caption + " " + d->Classe);
      // The link field ties each page to the company selected in the frame; without it a page
      // would not follow the selection.
      EXPECT_EQ(d->CampoChave, "CODIGOEMPRESA");
      EXPECT_TRUE(d->Disponivel) << d->Classe;
      EXPECT_EQ(d->Caption, d->Tab->Caption);
    }
    EXPECT_EQ(paginas, esperado);
    EXPECT_EQ(a.Form->PageControl()->Pages().size(), 8u);
    EXPECT_TRUE(a.Form->RotasDetalhe().empty());
    EXPECT_EQ(a.Form->Propriedades["Navegador"], "False");
    for (const char* n : {"actDataSetInsert", "actDataSetDelete"}) EXPECT_FALSE(a.Form->Actions().FindAction(n)->Enabled);
    EXPECT_TRUE(a.Form->Actions().FindAction("actDataSetEdit")->Enabled);
    // Rows can be edited, but not their key: changing the company code would amount to moving the
    // settings to another company.
    EXPECT_FALSE(a.Modulo->nClientDataSet().FieldByName("CODIGOEMPRESA").Definicao().Enabled());
    EXPECT_EQ(a.Modulo->nClientDataSet().RecordCount(), 3);
  }
}

TEST_P(CfgModuloTest, OutsideAPageFormNoPagesAndStillNoInsertOrDelete) {
  TAberto a = Abrir("TnVevDMCfgEmpresaModulo", std::make_unique<TnFrmCadGrid>());
  EXPECT_TRUE(a.Form->Detalhes().empty());
  EXPECT_EQ(a.Form->PageControl(), nullptr);
  // The property is absent here, not merely set to another value: hiding the navigator belongs to
  // the page form.
  EXPECT_EQ(a.Form->Propriedades.count("Navegador"), 0u);
  for (const char* n : {"actDataSetInsert", "actDataSetDelete"}) EXPECT_FALSE(a.Form->Actions().FindAction(n)->Enabled);
  // With no form there are no actions to look at, so the module itself is asked, and it must
  // refuse both.
  TAberto semForm = Abrir("TnVevDMCfgEmpresaModulo", nullptr);
  EXPECT_FALSE(semForm.Modulo->DataSetActionHabilitada(actDataSetInsert));
  EXPECT_FALSE(semForm.Modulo->DataSetActionHabilitada(actDataSetDelete));
}

// The module list shows Controle Patrimonial (13) before Arquivos Magnéticos (10) and Financeiro (8);
// the situation list "Com Restrições (Consultar)" (3) before "Bloqueada" (2).
TEST_P(CfgModuloTest, TheSituationLookupListsInItsOwnOrder) {
  TAberto a = Abrir("nVevDCSituacaoModulo", std::make_unique<TnFrmConGrid>());
  TnClientDataSet& d = a.Modulo->nClientDataSet();
  EXPECT_FALSE(d.nLogChanges());
  EXPECT_EQ(d.RecordCount(), 3);
  EXPECT_EQ(a.Modulo->Recurso().CadCons, "nVevDMSituacaoModulo");
  EXPECT_EQ(a.Form->Caption, "Controle de Módulos do Sistema");
  // Walks the field's value list by index, so the result keeps the order in which the user sees
  // the choices.
  auto valores = [&](const char* ACampo) {
    std::vector<std::string> r;
    const TnNomesValores& nv = d.FieldByName(ACampo).Definicao().NomesValores;
    for (int i = 0; i < nv.Count(); ++i) r.push_back(nv.Valor(i));
    return r;
  };
  EXPECT_EQ(valores("CODIGOMODULO"), (std::vector<std::string>{"1", "2", "3", "4", "5", "7", "13", "10", "8"}));
  EXPECT_EQ(valores("SITUACAOMODULO"), (std::vector<std::string>{"1", "3", "2"}));
  // The blank at the end belongs to the label and is compared too.
  EXPECT_EQ(d.FieldByName("SITUACAOMODULO").DisplayLabel(), "Situação ");
  EXPECT_EQ(d.FieldByName("DATAHORALCTO").ProviderFlags, pfInUpdate);
  EXPECT_FALSE(d.FieldByName("DATAHORALCTO").Visible());
  EXPECT_FALSE(d.FieldByName("CODIGOUSUARIO").Definicao().Enabled());
  // The key has three parts and all are needed. Fatal when not found, since the reason is then
  // read from the current row.
  ASSERT_TRUE(d.FindKey({Variant(2), Variant(1), Variant(3)}));
  EXPECT_EQ(d.FieldByName("MOTIVO").AsString(), "Honorários em atraso");
}

SUITE_DB_ENGINES(CfgModuloTest);

}  // namespace
}  // namespace fw
