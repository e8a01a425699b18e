// The per-module rights tree of an access profile: first open writes, search both ways, layout,
// module switch reusing the panels, saving through the record, and a rights module per owner.
#include "cadrix/registry/nVevDMGrupoUsuarioDireitosnBase_U.h"
#include "cadrix/tests/DireitosFixture.h"
#include "common/core/Exceptions.h"
#include "common/kernel/ModuleManager.h"

namespace fw {
namespace {

using TnBase = TnVevDMGrupoUsuarioDireitosnBase;

class DireitosnBaseTest : public test::TDireitosTest {
 protected:
  // The detail as the profile form opens it: its profile set, its rows those of the profile.
  test::TAberto AbrirBase(int AGrupo) {
    test::TAberto a;
    a.Modulo = CriarDMNovo<TnDMClientDataSet>("TnVevDMGrupoUsuarioDireitosnBase");
    Base(a).FCodigoGrupoUsuario = AGrupo;
    a.Modulo->FetchRegistros("CODIGOGRUPOUSUARIO = " + std::to_string(AGrupo));
    a.Form = ConfigurarCadastro(*a.Modulo);
    return a;
  }
  static TnBase& Base(test::TAberto& A) {
    EXPECT_EQ(A.Modulo->ClassName(), "TnVevDMGrupoUsuarioDireitosnBase");
    return static_cast<TnBase&>(*A.Modulo);
  }
  using test::TDireitosTest::Contar;
  static int Contar(const TnControl& AControl, const char* AClasse) {
    int n = 0;
    for (const TnControl* c : AControl.Controls()) n += (std::string(c->ControlClass()) == AClasse) + Contar(*c, AClasse);
    return n;
  }
};

TEST_P(DireitosnBaseTest, FirstOpenOfAModuleWritesItsRightsAndALaterOneLoadsThem) {
  ExecutarSQLDireto("DELETE FROM GRUPOUSUARIODIREITO WHERE CODIGOGRUPOUSUARIO = 2");
  test::TAberto a = AbrirBase(2);
  TnBase& b = Base(a);
  EXPECT_EQ(b.Modulo(), 0);
  ASSERT_NE(b.TreeView(), nullptr);
  EXPECT_EQ(b.TreeView()->Items(0).Caption, "Gerenciamento de Empresas");
  // Written at once, as the tree starts, and read back into the dataset.
  TnMapaDireitos gravado = LerDireitos(Direito(2, 0));
  EXPECT_EQ(gravado[GetHashComp("actTnVevDMEmpresa")], ndNaoInformado);
  EXPECT_EQ(a.Dados().RecordCount(), 1);
  EXPECT_EQ(a.Dados().ChangeCount(), 0);
  // Group 1 has its row: it is loaded, nothing is written.
  const std::string antes = Direito(1, 0);
  test::TAberto g1 = AbrirBase(1);
  EXPECT_EQ(Base(g1).TreeView()->Items(Base(g1).TreeView()->IndexOf("npmnVev_actTnVevDMEmpresa")).Direito, 56);
  EXPECT_EQ(Direito(1, 0), antes);
  // Nothing is written without a profile.
  ExecutarSQLDireto("DELETE FROM GRUPOUSUARIODIREITO WHERE CODIGOGRUPOUSUARIO = 3");
  test::TAberto sem = AbrirBase(0);
  EXPECT_EQ(Contar("GRUPOUSUARIODIREITO", "CODIGOGRUPOUSUARIO = 3"), 0);
  EXPECT_EQ(Contar("GRUPOUSUARIODIREITO", "CODIGOGRUPOUSUARIO = 0"), 0);
}

TEST_P(DireitosnBaseTest, SearchForwardAndBackwardWithoutWrapping) {
  test::TAberto a = AbrirBase(1);
  TnBase& b = Base(a);
  auto* edit = dynamic_cast<TnEdit*>(a.Form->FindControl("EdtPesquisar"));
  ASSERT_NE(edit, nullptr);
  TnTreeViewDireitos& t = *b.TreeView();
  std::vector<int> comImport;
  for (int i = 0; i < t.Count(); ++i)
    if (AnsiUpperCase(t.Items(i).Caption).find("PORTA") != std::string::npos) comImport.push_back(i);
  ASSERT_GE(comImport.size(), 2u);  // "Importador e Exportador Padrão", "Importar", "Exportar"
  b.Pesquisar(true);  // empty text: nothing
  EXPECT_EQ(t.Selected(), -1);
  edit->SetText("porta");
  EXPECT_EQ(b.IndexItemFiltro(), -1);
  b.Pesquisar(true);
  EXPECT_EQ(t.Selected(), comImport[0]);
  EXPECT_TRUE(t.Focado());
  edit->KeyDown(13);  // Enter searches forward
  EXPECT_EQ(t.Selected(), comImport[1]);
  for (std::size_t i = 2; i < comImport.size(); ++i) b.Pesquisar(true);
  // At the last match: no wrap, the match stays.
  b.Pesquisar(true);
  EXPECT_EQ(t.Selected(), comImport.back());
  b.Pesquisar(false);
  EXPECT_EQ(t.Selected(), comImport[comImport.size() - 2]);
  // Typing resets: backward starts at the last node, forward at the first.
  edit->SetText("PORT");
  EXPECT_EQ(b.IndexItemFiltro(), -1);
  b.Pesquisar(false);
  EXPECT_EQ(t.Selected(), comImport.back());
  edit->SetText("Port");
  b.Pesquisar(true);
  EXPECT_EQ(t.Selected(), comImport.front());
  // Nothing found: the previous match stays selected.
  edit->SetText("nada disso");
  b.Pesquisar(true);
  EXPECT_EQ(t.Selected(), comImport.front());
  EXPECT_EQ(b.IndexItemFiltro(), -1);
  // The buttons, by their names without accents.
  auto* proximo = dynamic_cast<TnButton*>(a.Form->FindControl("BtnProximo"));
  auto* anterior = dynamic_cast<TnButton*>(a.Form->FindControl("BtnAnterior"));
  ASSERT_NE(proximo, nullptr);
  ASSERT_NE(anterior, nullptr);
  EXPECT_EQ(proximo->Caption, "Próximo");
  EXPECT_EQ(proximo->Propriedades["ImageIndex"], "387");
  EXPECT_EQ(anterior->Propriedades["ImageIndex"], "416");
  int ultimaEmpresas = -1;
  for (int i = 0; i < t.Count(); ++i)
    if (AnsiUpperCase(t.Items(i).Caption).find("EMPRESAS") != std::string::npos) ultimaEmpresas = i;
  ASSERT_GE(ultimaEmpresas, 0);
  edit->SetText("empresas");
  anterior->OnClick();  // from the last node back: the first match is the last one
  EXPECT_EQ(t.Selected(), ultimaEmpresas);
  proximo->OnClick();  // forward from there: nothing further, the match stays
  EXPECT_EQ(t.Selected(), ultimaEmpresas);
}

TEST_P(DireitosnBaseTest, LayoutOfTheSearchPanel) {
  test::TAberto a = AbrirBase(1);
  TnBase& b = Base(a);
  TnControl* painel = a.Form->FindControl("nPnlFiltro");
  ASSERT_NE(painel, nullptr);
  EXPECT_EQ(painel->Align, "alTop");
  EXPECT_EQ(painel->Propriedades["Height"], "40");
  auto* edit = a.Form->FindControl("EdtPesquisar");
  auto* proximo = a.Form->FindControl("BtnProximo");
  auto* anterior = a.Form->FindControl("BtnAnterior");
  painel->Propriedades["Width"] = "500";
  proximo->Propriedades["Width"] = "80";
  anterior->Propriedades["Width"] = "120";
  b.RedimensionarFiltro();
  EXPECT_EQ(edit->Propriedades["Width"], "280");  // 500 - 80 - 120 - 20
  EXPECT_EQ(edit->Propriedades["Top"], "10");
  EXPECT_EQ(proximo->Propriedades["Left"], "290");
  EXPECT_EQ(anterior->Propriedades["Left"], "370");  // right of "Próximo"
  EXPECT_EQ(proximo->Propriedades["Top"], edit->Propriedades["Top"]);
  TnControl* arvore = a.Form->FindControl("nPanelArvore");
  ASSERT_NE(arvore, nullptr);
  EXPECT_EQ(arvore->Propriedades["Top"], "40");
  EXPECT_EQ(arvore->Parent(), a.Form->FindControl("nScrollBox"));
  EXPECT_NE(a.Form->FindControl("nFraLegenda"), nullptr);
}

TEST_P(DireitosnBaseTest, AnotherModuleReplacesTheTreeAndReusesThePanels) {
  test::TAberto a = AbrirBase(1);
  TnBase& b = Base(a);
  TnControl* filtro = a.Form->FindControl("nPnlFiltro");
  TnControl* painel = a.Form->FindControl("nPanelArvore");
  TnDMDireitoUsuario* direitos = b.DireitosModulo();
  b.CriarArvore(2);
  EXPECT_EQ(b.Modulo(), 2);
  EXPECT_EQ(a.Form->FindControl("nPnlFiltro"), filtro);
  EXPECT_EQ(a.Form->FindControl("nPanelArvore"), painel);
  EXPECT_EQ(b.DireitosModulo(), direitos);
  EXPECT_EQ(Contar(*a.Form, "TnTreeViewDireitos"), 1);
  EXPECT_EQ(Contar(*a.Form, "TnFraDirUsuLegenda"), 1);
  int paineis = 0;
  for (TnControl* c : painel->Controls()) paineis += c->Name() == "nPanel" || c->Name() == "nListView";
  EXPECT_EQ(paineis, 2);
  EXPECT_EQ(b.TreeView()->Items(0).Caption, "Folha de Pagamento");
  EXPECT_EQ(b.TreeView()->IndexOf("npmnVev_actTnVevDMEmpresa"), -1);
  // The dataset shows only the module of the tree.
  EXPECT_NE(Direito(1, 2), "");
  EXPECT_EQ(a.Dados().RecordCount(), 1);
  EXPECT_EQ(a.Dados().FieldByName("CODIGOMODULO").AsInteger(), 2);
  b.CriarArvore(0);
  EXPECT_EQ(b.TreeView()->Items(b.TreeView()->IndexOf("npmnVev_actTnVevDMGrupoUsuario")).Direito, 56);
}

TEST_P(DireitosnBaseTest, ARightChangedIsWrittenWithTheRecordAndCancelDropsIt) {
  ExecutarSQLDireto("UPDATE GRUPOUSUARIODIREITO SET DIREITO = '{\"777\":24,\"166497841\":56}' "
                    "WHERE CODIGOGRUPOUSUARIO = 3 AND CODIGOMODULO = 0");
  test::TAberto a = AbrirBase(3);
  TnBase& b = Base(a);
  TnTreeViewDireitos& t = *b.TreeView();
  int empresa = t.IndexOf("npmnVev_actTnVevDMEmpresa");
  t.AlterarDireito(empresa, 2);
  EXPECT_EQ(a.Dados().State(), TnDataSetState::dsEdit);
  a.Dados().Cancel();
  EXPECT_EQ(t.Items(empresa).Direito, 56);
  t.AlterarDireito(empresa, 2);
  a.Dados().Post();
  ASSERT_EQ(a.Modulo->ApplyUpdates(0), 0) << a.Modulo->ReconcileErros();
  TnMapaDireitos m = LerDireitos(Direito(3, 0));
  EXPECT_EQ(m[GetHashComp("actTnVevDMEmpresa")], 2);
  EXPECT_EQ(m[777], 24);  // a right the tree does not show stays
  EXPECT_FALSE(a.Dados().FieldByName("DATAALTERACAO").IsNull());
  // Written by the host's save: the record and its rights in the apply's transaction.
  auto& conn = Conexao().Connection();
  t.AlterarDireito(empresa, 56);
  a.Dados().Post();
  conn.FailAtStatement(1);
  int erros = 0;
  try {
    erros = a.Modulo->ApplyUpdates(0);
  } catch (const EDatabaseError&) {
    erros = 1;
  }
  conn.FailAtStatement(0);
  EXPECT_NE(erros, 0);
  EXPECT_EQ(LerDireitos(Direito(3, 0))[GetHashComp("actTnVevDMEmpresa")], 2);
}

TEST_P(DireitosnBaseTest, EachOwnerKeepsARightsModuleOfItsOwn) {
  test::TAberto a = AbrirBase(1);
  test::TAberto b = AbrirBase(2);
  ASSERT_NE(Base(a).DireitosModulo(), Base(b).DireitosModulo());
  EXPECT_NE(Base(a).DireitosModulo()->Name(), Base(b).DireitosModulo()->Name());
  EXPECT_EQ(Base(a).DireitosModulo()->GetCodigoGrupoUsuario(), 1);
  EXPECT_EQ(Base(b).DireitosModulo()->GetCodigoGrupoUsuario(), 2);
  std::string nomeB = Base(b).DireitosModulo()->Name();
  TnDataModule* direitosA = Base(a).DireitosModulo();
  b.Modulo.reset();
  b.Form.reset();
  bool vivo = false, outro = false;
  for (TnDataModule* m : ModulosVivos()) {
    vivo = vivo || m == direitosA;
    outro = outro || (m->ClassName() == "TnDMDireitoUsuario" && m->Name() == nomeB);
  }
  EXPECT_TRUE(vivo);
  EXPECT_FALSE(outro);
  // A refresh of a profile without rows writes once and stops.
  ExecutarSQLDireto("DELETE FROM GRUPOUSUARIODIREITO WHERE CODIGOGRUPOUSUARIO = 1");
  a.Dados().Refresh();
  EXPECT_EQ(Contar("GRUPOUSUARIODIREITO", "CODIGOGRUPOUSUARIO = 1"), 1);
  EXPECT_EQ(a.Dados().RecordCount(), 1);
}

SUITE_DB_ENGINES(DireitosnBaseTest);

}  // namespace
}  // namespace fw
