// The headless form model's grids, column layouts, parents and owners, shared actions, menu entries
// and the process grid's options.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/core/Exceptions.h"
#include "common/data/ClientDataSet.h"
#include "common/kernel/Action.h"
#include "common/kernel/Forms.h"
#include "common/kernel/KernelText.h"
#include "common/kernel/Hash.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/PowerParam.h"

using namespace fw;

namespace {

std::vector<std::string> Campos(const TnDBGrid& AGrid) {
  std::vector<std::string> r;
  for (const TnColumn& c : AGrid.Columns()) r.push_back(c.FieldName + ":" + std::to_string(c.Width) + (c.Visible ? "" : "-"));
  return r;
}

TEST(Grid, ColumnsKeepTheirOrderAndTheSelectionFollowsAMove) {
  TnDBGrid g;
  g.AddColumn("CODIGO", "Código", 60);
  g.AddColumn("NOME", "", 200);
  g.AddColumn("VALOR", "Valor", 80).DisplayFormat = "#,##0";
  EXPECT_EQ(g.Columns()[1].Title, "NOME");  // no title: the field's name
  EXPECT_EQ(g.IndexOfColumn("valor"), 2);
  EXPECT_EQ(g.FindColumn("Nada"), nullptr);
  EXPECT_EQ(g.SelectedIndex(), -1);
  int entradas = 0;
  g.OnColEnter = [&](TnDBGrid&) { ++entradas; };
  g.SelecionarColuna(1);
  g.SelecionarColuna(1);
  EXPECT_EQ(entradas, 1);
  g.MoveColumn(2, 0);
  EXPECT_EQ(Campos(g), (std::vector<std::string>{"VALOR:80", "CODIGO:60", "NOME:200"}));
  EXPECT_EQ(g.SelectedColumn()->FieldName, "NOME");
  g.MoveColumn(0, 2);
  EXPECT_EQ(Campos(g), (std::vector<std::string>{"CODIGO:60", "NOME:200", "VALOR:80"}));
  EXPECT_EQ(g.SelectedIndex(), 1);
  for (auto [de, para] : {std::pair{-1, 0}, {0, 3}, {3, 0}}) EXPECT_THROW(g.MoveColumn(de, para), EUsageError);
  EXPECT_THROW(g.SelecionarColuna(3), EUsageError);
  EXPECT_THROW(g.TitleClick(5), EUsageError);
}

// A module's key handler keeps the one before it; the title click runs only on a grid that sorts.
TEST(Grid, HandlersChainAndTheTitleClickFollowsTheSortOption) {
  TnDBGrid g;
  g.AddColumn("A");
  g.AddColumn("B");
  std::vector<std::string> chamadas;
  g.OnKeyPress = [&](TnDBGrid&, char& AKey) {
    chamadas.push_back(std::string("framework:") + AKey);
    if (AKey == 'x') AKey = 'X';
  };
  auto anterior = g.OnKeyPress;
  g.OnKeyPress = [&, anterior](TnDBGrid& AGrid, char& AKey) {
    if (anterior) anterior(AGrid, AKey);
    if (AGrid.SelectedIndex() == 1) AKey = 0;  // that column takes no typing
  };
  EXPECT_EQ(g.KeyPress('x'), 'X');
  g.SelecionarColuna(1);
  EXPECT_EQ(g.KeyPress('y'), 0);
  EXPECT_EQ(chamadas, (std::vector<std::string>{"framework:x", "framework:y"}));

  std::string ordenado;
  g.OnTitleClick = [&](TnDBGrid&, const TnColumn& AColumn) { ordenado = AColumn.FieldName; };
  g.Ordenar = false;
  EXPECT_FALSE(g.TitleClick(1));
  EXPECT_EQ(ordenado, "");
  g.Ordenar = true;
  EXPECT_TRUE(g.TitleClick(1));
  EXPECT_EQ(ordenado, "B");

  EXPECT_FALSE(g.DblClick());
  int duplos = 0;
  g.OnDblClick = [&](TnDBGrid&) { ++duplos; };
  EXPECT_TRUE(g.DblClick());
  g.Enabled = false;  // controls disabled while a tool works
  EXPECT_FALSE(g.DblClick());
  EXPECT_EQ(duplos, 1);

  EXPECT_EQ(g.EstiloCelula(0).CorFonte, "clWindowText");
  g.OnDrawColumnCell = [](TnDBGrid&, const TnColumn& AColumn, TnEstiloCelula& AEstilo) {
    if (AColumn.FieldName == "B") {
      AEstilo.CorFonte = "clRed";
      AEstilo.Negrito = true;
    }
  };
  EXPECT_EQ(g.EstiloCelula(0).CorFonte, "clWindowText");
  EXPECT_TRUE(g.EstiloCelula(1).Negrito);
}

class GerenteGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FPasta = std::filesystem::temp_directory_path() /
             ("gerente_grid_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(FPasta);
    TnGerenteDBGrid::SetArquivoIni((FPasta / "sub" / "grades.ini").string());
  }
  void TearDown() override {
    TnGerenteDBGrid::SetArquivoIni("");
    std::filesystem::remove_all(FPasta);
  }
  static void Colunas(TnDBGrid& AGrid) {
    AGrid.AddColumn("CODIGO", "Código", 50);
    AGrid.AddColumn("NOME", "Nome", 150);
    AGrid.AddColumn("VALOR", "Valor", 100);
  }
  std::filesystem::path FPasta;
};

// The user's layout survives the form: order, widths and hidden columns come back under the key;
// other keys in the file stay as they were.
TEST_F(GerenteGridTest, LayoutIsSavedAndRestoredByKey) {
  {
    TnDBGrid g;
    Colunas(g);
    TnGerenteDBGrid outro(g, "OutroModulo.nDBGrid");
    outro.GravarIni();
  }
  {
    TnDBGrid g;
    Colunas(g);
    TnGerenteDBGrid gerente(g, "TnVevDPTrocarChavePrimariaTabela.FDBGrid2");
    g.MoveColumn(2, 0);
    g.Columns()[1].Width = 77;
    g.Columns()[2].Visible = false;
    gerente.GravarIni();
  }
  TnDBGrid g;
  Colunas(g);
  g.AddColumn("NOVA", "Nova", 30);  // a column the saved layout does not know goes last
  TnGerenteDBGrid gerente(g, "tnvevdptrocarchaveprimariatabela.fdbgrid2");
  EXPECT_EQ(Campos(g), (std::vector<std::string>{"VALOR:100", "CODIGO:77", "NOME:150-", "NOVA:30"}));
  TnDBGrid h;
  Colunas(h);
  TnGerenteDBGrid outro(h, "OutroModulo.nDBGrid");
  EXPECT_EQ(Campos(h), (std::vector<std::string>{"CODIGO:50", "NOME:150", "VALOR:100"}));
  EXPECT_FALSE(std::filesystem::exists(TnGerenteDBGrid::ArquivoIni() + ".tmp"));
  // A key that would break the file is refused.
  EXPECT_THROW(TnGerenteDBGrid(h, "a]b"), EUsageError);
  EXPECT_THROW(TnGerenteDBGrid(h, ""), EUsageError);
}

TEST_F(GerenteGridTest, AFileThatCannotBeWrittenIsReportedAndLeftAlone) {
  TnDBGrid g;
  Colunas(g);
  std::filesystem::create_directories(FPasta);
  TnGerenteDBGrid::SetArquivoIni(FPasta.string());  // a folder, not a file
  TnGerenteDBGrid gerente(g, "Chave");
  EXPECT_THROW(gerente.GravarIni(), Exception);
  EXPECT_TRUE(std::filesystem::is_directory(FPasta));
}

// Distribute toggles automatic width (the grid's width shared by the initial widths); restore turns
// it off first, then brings back the initial widths.
TEST_F(GerenteGridTest, AutomaticWidthAndRestore) {
  TnDBGrid g;
  Colunas(g);
  g.Largura = 600;
  TnGerenteDBGrid gerente(g, "Chave");
  gerente.AlternarLarguraAutomatica();
  EXPECT_TRUE(g.LarguraAutomatica);
  EXPECT_EQ(Campos(g), (std::vector<std::string>{"CODIGO:100", "NOME:300", "VALOR:200"}));
  gerente.RestaurarLarguras();
  EXPECT_FALSE(g.LarguraAutomatica);
  EXPECT_EQ(g.Columns()[0].Width, 100);
  gerente.RestaurarLarguras();
  EXPECT_EQ(Campos(g), (std::vector<std::string>{"CODIGO:50", "NOME:150", "VALOR:100"}));
  gerente.AlternarLarguraAutomatica();
  gerente.AlternarLarguraAutomatica();
  EXPECT_FALSE(g.LarguraAutomatica);
}

// A control moved to another parent is still freed by its owner, and neither side is left pointing
// at a freed one, whichever goes first.
TEST(Forms, ControlsMovedBetweenParents) {
  TnFrmVisual form;
  auto* central = form.CriarControle<TnPanel>("nPanelCentral");
  auto* registro = form.CriarControle<TnScrollBox>("nScrollBox");
  registro->SetParent(central);
  EXPECT_EQ(registro->Parent(), central);
  EXPECT_EQ(form.Controls().size(), 1u);
  EXPECT_EQ(form.FindControl("nScrollBox"), registro);
  EXPECT_THROW(central->SetParent(registro), EUsageError);
  {
    TnPanel alheio;
    auto* rotulo = alheio.CriarControle<TnLabel>("lbl");
    rotulo->SetParent(central);
    EXPECT_EQ(central->Controls().size(), 2u);
  }
  EXPECT_EQ(central->Controls().size(), 1u);  // the label went with its owner
  {
    TnPanel painel;
    auto* outro = form.CriarControle<TnEdit>("edt");
    outro->SetParent(&painel);
  }
  auto* edt = dynamic_cast<TnEdit*>(form.FindComponent("edt"));  // its parent went first; its owner keeps it
  ASSERT_NE(edt, nullptr);
  EXPECT_EQ(edt->Parent(), nullptr);
  EXPECT_EQ(form.FindControl("edt"), nullptr);
  EXPECT_TRUE(central->RemoverControle(registro));
  EXPECT_EQ(form.FindControl("nScrollBox"), nullptr);
  EXPECT_EQ(form.FindComponent("nScrollBox"), nullptr);
}

// A module's action shown by a form is one object: a switch is seen on both; it outlives the list it
// was made on while the form still shows it.
TEST(Actions, SharedBetweenTheModuleAndItsForm) {
  auto form = std::make_unique<TnForm>();
  TnAction* a = nullptr;
  {
    TnActionList modulo;
    a = modulo.NovaAction();
    a->Name = "nActAbrir";
    int execucoes = 0;
    a->OnExecute = [&](TnAction&) { ++execucoes; };
    EXPECT_EQ(form->Actions().Compartilhar(modulo.Items()[0]), a);
    EXPECT_EQ(form->Actions().Compartilhar(modulo.Items()[0]), a);
    EXPECT_EQ(form->Actions().Count(), 1u);
    EXPECT_EQ(a->ActionList(), &modulo);
    modulo.FindAction("nActAbrir")->Enabled = false;
    EXPECT_FALSE(form->Actions().FindAction("nActAbrir")->Execute());
    a->Enabled = true;
    EXPECT_TRUE(form->Actions().FindAction("nActAbrir")->Execute());
    EXPECT_EQ(execucoes, 1);
    a->OnExecute = nullptr;
  }
  ASSERT_EQ(form->Actions().FindAction("nActAbrir"), a);
  EXPECT_EQ(a->ActionList(), nullptr);
  EXPECT_EQ(a->Hash(), GetHashComp("nActAbrir"));
}

// Only an action of the host's menu that has an entry has one; hiding it leaves the action as it is.
TEST(Actions, MenuEntriesOfTheMainWindow) {
  TnActionList menu;
  TnAction* org = menu.NovaAction();
  org->Name = "actTnOrgDMControleModulo";
  TnAction* semMenu = menu.NovaAction();
  semMenu->Name = "actSemMenu";
  semMenu->CriarMenu = false;
  TnActionList outra;
  TnAction* deForm = outra.NovaAction();
  deForm->Name = "actTnOrgDMControleModulo";

  SetActionListPrincipal(nullptr);
  EXPECT_EQ(FindAction("actTnOrgDMControleModulo"), nullptr);
  EXPECT_EQ(GetMenuItemAction(org), nullptr);
  OcultarMenu(GetMenuItemAction(org), false);  // no main window: nothing changes
  EXPECT_TRUE(org->MenuItem.Visible);

  SetActionListPrincipal(&menu);
  EXPECT_EQ(FindAction("acttnorgdmcontrolemodulo"), org);
  EXPECT_EQ(FindAction("actNenhuma"), nullptr);
  EXPECT_EQ(GetMenuItemAction(nullptr), nullptr);
  EXPECT_EQ(GetMenuItemAction(semMenu), nullptr);
  EXPECT_EQ(GetMenuItemAction(deForm), nullptr);
  OcultarMenu(GetMenuItemAction(FindAction("actTnOrgDMControleModulo")), false);
  EXPECT_FALSE(org->MenuItem.Visible);
  EXPECT_TRUE(org->Visible);
  EXPECT_TRUE(org->Enabled);
  EXPECT_TRUE(deForm->MenuItem.Visible);
  OcultarMenu(GetMenuItemAction(org), true);
  EXPECT_TRUE(org->MenuItem.Visible);
  SetActionListPrincipal(nullptr);
}

TEST(Forms, StandardDataSetActionNames) {
  struct Caso {
    TDataSetAction Acao;
    int Valor;
    const char* Nome;
  };
  for (auto [acao, valor, nome] : {Caso{actDataSetInsert, 0, "actDataSetInsert"}, Caso{actDataSetDelete, 1, "actDataSetDelete"},
                                   Caso{actDataSetEdit, 2, "actDataSetEdit"}, Caso{actDataSetPost, 3, "actDataSetPost"}}) {
    EXPECT_EQ(static_cast<int>(acao), valor);
    EXPECT_STREQ(NomeDataSetAction(acao), nome);
    TDataSetAction lida{};
    ASSERT_TRUE(DataSetActionPorNome(ktext::UpperAscii(nome), lida));
    EXPECT_EQ(lida, acao);
  }
  TDataSetAction lida{};
  EXPECT_FALSE(DataSetActionPorNome("actDataSetCancel", lida));
  EXPECT_EQ(MensagemDataSetActionDesabilitada(actDataSetInsert), "Inclusão não permitida neste formulário.");
}

// The grid options a process sets at creation reach the grid of its form; later changes too.
class TnTstDPGrade : public TnDMPowerParamComGrid {
  FW_CLASS(TnTstDPGrade, TnDMPowerParamComGrid)
  void DataModuleCreate() override {
    TnDMPowerParamComGrid::DataModuleCreate();
    SetPesquisa(false);
    SetAutoSizeScrollParam(false);
    SetDBGridOrdenar(true);
    SetDBGridConfirmaExclusao(false);
    nClientDataSet().AddField<TnIntegerField>("CODIGOEMPRESA").SetDisplayLabel("Empresa");
    nClientDataSet().AddField<TnDateField>("DATAENCERATIV").Definicao().DisplayWidth = 90;
    nClientDataSet().AddField<TnStringField>("DADOBANCO", 10).SetVisible(false);
    nClientDataSet().CreateDataSet();
  }
  void DepoisConfigurar(TnForm* AForm) override {
    TnDMPowerParamComGrid::DepoisConfigurar(AForm);
    OpcoesNoDepoisConfigurar = DBGrid() && !DBGrid()->Pesquisa && DBGrid()->Ordenar;
  }
  void ConfigurarDBGrid() override {
    TnDMPowerParamComGrid::ConfigurarDBGrid();
    ++Configuracoes;
  }
  bool OpcoesNoDepoisConfigurar = false;
  int Configuracoes = 0;
};
FW_IMPLEMENT_CLASS(TnTstDPGrade)

TEST(ProcessGrid, OptionsSetAtCreationReachTheFormsGrid) {
  TnUnitRegistrar registro{&TnTstDPGrade::ClassType()};
  auto m = CriarDMNovo<TnTstDPGrade>("TnTstDPGrade");
  EXPECT_EQ(m->DBGrid(), nullptr);
  EXPECT_FALSE(m->GridSomenteLeitura());
  EXPECT_FALSE(m->AutoSizeScrollParam());
  auto form = ConfigurarProcesso(*m);
  TnDBGrid* g = form->DBGrid();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(m->DBGrid(), g);
  EXPECT_EQ(g->Name(), "nDBGrid");
  EXPECT_TRUE(m->OpcoesNoDepoisConfigurar);
  EXPECT_EQ(m->Configuracoes, 1);
  EXPECT_FALSE(g->ReadOnly);
  EXPECT_TRUE(g->Ordenar);
  EXPECT_FALSE(g->ConfirmaExclusao);
  EXPECT_FALSE(g->Pesquisa);
  m->SetDBGridReadOnly(true);
  EXPECT_TRUE(g->ReadOnly);
  // The grid shows the process's dataset: a column per visible field.
  EXPECT_EQ(g->DataSet, &m->nClientDataSet());
  EXPECT_EQ(Campos(*g), (std::vector<std::string>{"CODIGOEMPRESA:0", "DATAENCERATIV:90"}));
  EXPECT_EQ(g->Columns()[0].Title, "Empresa");
  m->ConfigurarDBGrid();  // again after a load: the columns stay as they are
  EXPECT_EQ(g->Columns().size(), 2u);
  // A plain process has no grid.
  TnDMPtr<TnDMPowerParam> simples(new TnDMPowerParam());
  simples->Criar();
  auto f2 = ConfigurarProcesso(*simples);
  EXPECT_EQ(f2->DBGrid(), nullptr);
  m->SetForm(nullptr);
  simples->SetForm(nullptr);
}

}  // namespace

namespace {

// The tool-bar buttons a form switches off are kept by name and printed; a separator names its field.
TEST(Forms, FormButtonsAndGroupSeparators) {
  TnFrmCadGrid f;
  f.Caption = "Versões";
  EXPECT_TRUE(f.ActionsFormDesligadas().empty());
  ConfigurarActionForm(f, {nActFInserir, nActFExcluir, nActFGravar, nActFAtualizar}, false);
  ConfigurarActionForm(f, {nActFExcluir}, true);
  EXPECT_FALSE(f.ActionFormHabilitada(nActFInserir));
  EXPECT_TRUE(f.ActionFormHabilitada(nActFExcluir));
  EXPECT_TRUE(f.ActionFormHabilitada(nActFCancelar));
  EXPECT_EQ(f.ActionsFormDesligadas(), (std::vector<TnActionForm>{nActFInserir, nActFGravar, nActFAtualizar}));
  EXPECT_THROW(f.SetActionFormHabilitada(static_cast<TnActionForm>(12), false), EUsageError);
  auto* faixa = f.CriarControle<TnPanel>("nPanelSeparador");
  TnFraGrupoSeparador* sep = CriarGrupoSeparador(*faixa, "CODIGOVERSAO", "Campos da Versão");
  EXPECT_EQ(sep->Parent(), faixa);
  EXPECT_EQ(f.FindControl("nFraGrupoSeparadorCODIGOVERSAO"), sep);
  std::string texto = f.ComoTexto();
  EXPECT_NE(texto.find("  Botões desligados: nActFInserir, nActFGravar, nActFAtualizar\n"), std::string::npos) << texto;
  EXPECT_NE(texto.find("  Separador CODIGOVERSAO: Campos da Versão\n"), std::string::npos) << texto;
  std::string json = f.ComoJson();
  EXPECT_NE(json.find("\"botoesDesligados\": [\n    \"nActFInserir\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"campo\": \"CODIGOVERSAO\""), std::string::npos) << json;
}

}  // namespace
