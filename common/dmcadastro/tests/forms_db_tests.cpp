// A registry module's form over real tables on each engine: the standard dataset actions and their
// switches, the grid built from the fields (sorting by title, the rows the web front-end sends),
// details in panels, the unit's table of details and the lookup-value query.
#include <gtest/gtest.h>

#include "common/core/Exceptions.h"
#include "common/data/DMClientDataSet.h"
#include "common/db/SqlServices.h"
#include "common/db/tests/DbTestFixture.h"
#include "common/dmcadastro/Cadastro.h"
#include "common/kernel/Environment.h"
#include "common/kernel/ModuleManager.h"

using namespace fw;

namespace {

bool gComExtra = true;

// States: the lookup of the master's SIGLA.
class TnTstDCUf : public TnDMClientDataSet {
 public:
  struct TClass : TnDMClientDataSet::TClass {
    int PegarTipoObjeto() const override { return ntoConsulta; }
    std::string ChavePrimaria() const override { return "SIGLA"; }
    const TnRecursoForm* RecursoForm() const override {
      static const TnRecursoForm r{
          .CommandText = "Select t_t.SIGLA,t_t.NOMEUF,t_t.MASCARA,t_t.BRASIL from TSTUF t_t ORDER BY T_T.SIGLA",
          .Campos = {{"TnStringField", "SIGLA", 2, 0, pfDefault, {}},
                     {"TnStringField", "NOMEUF", 30, 0, pfDefault, {}},
                     {"TnStringField", "MASCARA", 20, 0, pfDefault, {}},
                     {"TnIntegerField", "BRASIL", 0, 0, pfDefault, {}}},
          .TipoForm = ntfConGrid,
          .Ordem = "SIGLA"};
      return &r;
    }
  };
  FW_CLASS(TnTstDCUf, TnDMClientDataSet)
};
FW_IMPLEMENT_CLASS(TnTstDCUf)

// The master: a page form whose details come from one table.
class TnTstDMMestre : public TnDMClientDataSet {
 public:
  struct TClass : TnDMClientDataSet::TClass {
    std::string ChavePrimaria() const override { return "CODIGO"; }
    const TnRecursoForm* RecursoForm() const override {
      static const TnRecursoForm r{
          .CommandText = "Select t_t.CODIGO,t_t.NOME,t_t.SIGLA,t_t.SIGLA2 from TSTMESTRE t_t ORDER BY T_T.CODIGO",
          .Campos = {{"TnIntegerField", "CODIGO", 0, 0, pfDefault, {.Required = true}},
                     {"TnStringField", "NOME", 60, 0, pfDefault, {.DisplayLabel = "Nome", .DisplayWidth = 200}},
                     {"TnStringField", "SIGLA", 2, 0, pfDefault,
                      {.DisplayLabel = "UF", .LinkLookupDataSetNome = "TnTstDCUf", .LinkLookupResultField = "NOMEUF"}},
                     // A lookup declared by its definition only (no result field: no lookup field is made).
                     {"TnStringField", "SIGLA2", 2, 0, pfDefault,
                      {.LinkLookupDataSetNome = "TnTstDCUf", .LinkLookupKeyFields = "SIGLA"}}},
          .TipoForm = ntfCadPage,
          .Caption = "Mestres",
          .Ordem = "CODIGO"};
      return &r;
    }
    const TnTabelaDetalhes* TabelaDetalhes() const override {
      static const TnTabelaDetalhes t{
          .CampoMestre = "CODIGO",
          .Flag3 = true,
          .TextoVazio = "Nenhum registro",
          .Itens = {{.Classe = "TnTstDMDetalhe", .Rota = "det", .CaptionWeb = "Detalhes", .Aba = "Geral (&1)",
                     .CaptionDesktop = "Detalhes"},
                    {.Classe = "TnTstDPFechar", .Aba = "Geral (&1)", .CaptionDesktop = "Fechar", .Processo = true},
                    {.Classe = "TnTstDMExtra", .Rota = "extra", .CaptionWeb = "Extra", .Aba = "Extra (&2)",
                     .CaptionDesktop = "Extra", .Condicao = [] { return gComExtra; }},
                    {.Classe = "TnTstDMSoWeb", .Rota = "soweb", .CaptionWeb = "Só na web"},
                    {.Classe = "TnTstDMProprio", .Rota = "proprio", .CaptionWeb = "Próprio",
                     .CaptionDesktop = "Próprio (&3)", .CampoDesktop = "codigo"}}};
      return &t;
    }
  };
  FW_CLASS(TnTstDMMestre, TnDMClientDataSet)
};
FW_IMPLEMENT_CLASS(TnTstDMMestre)

// A detail of the master; entries are not inserted from its form.
class TnTstDMDetalhe : public TnDMClientDataSet {
 public:
  struct TClass : TnDMClientDataSet::TClass {
    std::string ChavePrimaria() const override { return "CODIGO;SEQ"; }
    const TnRecursoForm* RecursoForm() const override {
      static const TnRecursoForm r{
          .CommandText = "Select t_t.CODIGO,t_t.SEQ,t_t.TEXTO,t_t.VALOR from TSTDET t_t ORDER BY T_T.CODIGO,T_T.SEQ",
          .Campos = {{"TnIntegerField", "CODIGO", 0, 0, pfDefault, {.Required = true, .Enabled = false}},
                     {"TnIntegerField", "SEQ", 0, 0, pfDefault, {.Required = true, .AutoIncrementar = true}},
                     {"TnStringField", "TEXTO", 30, 0, pfDefault,
                      {.DisplayLabel = "Texto", .DisplayWidth = 150, .TipoControle = TnTipoControle::ntcMemo}},
                     {"TnFMTBCDField", "VALOR", 2, 15, pfDefault,
                      {.DisplayLabel = "Valor", .DisplayFormat = "#,##0.00", .Alignment = TnAlignment::taRightJustify,
                       .ReadOnly = true}}},
          .TipoForm = ntfCadGrid,
          .Caption = "Detalhes do Mestre",
          .Ordem = "CODIGO;SEQ"};
      return &r;
    }
  };
  FW_CLASS(TnTstDMDetalhe, TnDMClientDataSet)
  void DataModuleCreate() override {
    TnDMClientDataSet::DataModuleCreate();
    HabilitaDesabilitaActions({actDataSetInsert}, false);  // before the form exists
  }
  void DepoisConfigurar(TnForm* AForm) override {
    TnDMClientDataSet::DepoisConfigurar(AForm);
    HabilitaDesabilitaActions({actDataSetDelete}, false);
  }
};
FW_IMPLEMENT_CLASS(TnTstDMDetalhe)

TnUnitRegistrar gRegistro{&TnTstDCUf::ClassType(), &TnTstDMMestre::ClassType(), &TnTstDMDetalhe::ClassType()};

class FormsDbTest : public test::TDbTest {
 protected:
  bool CarregarSchema() const override { return false; }
  void SetUp() override {
    TDbTest::SetUp();
    if (IsSkipped()) return;
    ExecutarSQLDireto("CREATE TABLE TSTUF (SIGLA VARCHAR(2) NOT NULL, NOMEUF VARCHAR(30), MASCARA VARCHAR(20), "
                      "BRASIL INTEGER, CONSTRAINT PK_TSTUF PRIMARY KEY (SIGLA))");
    ExecutarSQLDireto("CREATE TABLE TSTMESTRE (CODIGO INTEGER NOT NULL, NOME VARCHAR(60), SIGLA VARCHAR(2), "
                      "SIGLA2 VARCHAR(2), CONSTRAINT PK_TSTMESTRE PRIMARY KEY (CODIGO))");
    ExecutarSQLDireto("CREATE TABLE TSTDET (CODIGO INTEGER NOT NULL, SEQ INTEGER NOT NULL, TEXTO VARCHAR(30), "
                      "VALOR NUMERIC(15,2), CONSTRAINT PK_TSTDET PRIMARY KEY (CODIGO, SEQ))");
    ExecutarSQLDireto("INSERT INTO TSTUF (SIGLA, NOMEUF, MASCARA, BRASIL) VALUES ('RS', 'Rio Grande do Sul', '999/9999999', 1)");
    ExecutarSQLDireto("INSERT INTO TSTUF (SIGLA, NOMEUF, MASCARA, BRASIL) VALUES ('EX', 'Exterior', NULL, 0)");
    for (auto [c, n, uf] : {std::tuple{1, "Zeta", "RS"}, {2, "Alfa", "EX"}, {3, "Meio", "SP"}})
      ExecutarSQLDireto("INSERT INTO TSTMESTRE (CODIGO, NOME, SIGLA, SIGLA2) VALUES (:C, :N, :U, :U)", {c, n, uf});
    for (auto [c, q, t] : {std::tuple{1, 1, "um.um"}, {1, 2, "um.dois"}, {2, 1, "dois.um"}})
      ExecutarSQLDireto("INSERT INTO TSTDET (CODIGO, SEQ, TEXTO, VALOR) VALUES (:C, :S, :T, 1.5)", {c, q, t});
    gComExtra = true;
    SetModoHost(TnModoHost::Desktop);
  }
  void TearDown() override {
    for (auto& [m, f] : FAbertos) {
      m->SetForm(nullptr);
      f.reset();
      LiberarDM(m);
    }
    FAbertos.clear();
    DestruirTodosDM();
    SetModoHost(TnModoHost::Desktop);
    TDbTest::TearDown();
  }
  // The host's open: a new module and its form, freed at the end of the test.
  std::pair<TnDMClientDataSet*, TnForm*> Abrir(std::string_view AClasse) {
    TnDMPtr<TnDMClientDataSet> m = CriarDMNovo<TnDMClientDataSet>(AClasse);
    std::unique_ptr<TnForm> f = ConfigurarCadastro(*m);
    auto r = std::pair{m.get(), f.get()};
    FAbertos.emplace_back(std::move(m), std::move(f));
    return r;
  }
  static std::vector<std::string> Valores(TnClientDataSet& ADataSet, std::string_view ACampo) {
    std::vector<std::string> r;
    auto c = ADataSet.CloneCursor();
    ADataSet.ForEach([&](TnClientDataSet& D) { r.push_back(D.FieldByName(ACampo).AsString()); });
    return r;
  }
  std::vector<std::pair<TnDMPtr<TnDMClientDataSet>, std::unique_ptr<TnForm>>> FAbertos;
};

// Switched before the form exists or after, a standard action is off on the form and does nothing.
TEST_P(FormsDbTest, StandardDataSetActionsFollowTheModuleSwitches) {
  auto [m, form] = Abrir("TnTstDMDetalhe");
  auto& ds = m->nClientDataSet();
  auto acao = [&](const char* ANome) {
    TnAction* a = form->Actions().FindAction(ANome);
    EXPECT_NE(a, nullptr) << ANome;
    return a;
  };
  EXPECT_FALSE(acao("actDataSetInsert")->Enabled);
  EXPECT_FALSE(acao("actDataSetDelete")->Enabled);
  EXPECT_TRUE(acao("actDataSetEdit")->Enabled);
  EXPECT_TRUE(acao("actDataSetPost")->Enabled);
  EXPECT_EQ(acao("actDataSetInsert")->Caption, "Incluir");
  EXPECT_FALSE(m->DataSetActionHabilitada(actDataSetInsert));
  int linhas = ds.RecordCount();
  EXPECT_FALSE(acao("actDataSetInsert")->Execute());
  EXPECT_FALSE(acao("actDataSetDelete")->Execute());
  EXPECT_EQ(ds.RecordCount(), linhas);
  EXPECT_EQ(ds.State(), TnDataSetState::dsBrowse);
  // Edit and save through the actions: the module's checks run as on any post.
  ASSERT_TRUE(acao("actDataSetEdit")->Execute());
  ds.FieldByName("TEXTO").SetAsString("alterado");
  ASSERT_TRUE(acao("actDataSetPost")->Execute());
  EXPECT_EQ(ds.ChangeCount(), 1);
  ASSERT_TRUE(acao("actDataSetEdit")->Execute());
  ASSERT_TRUE(acao("actDataSetCancel")->Execute());
  EXPECT_EQ(ds.State(), TnDataSetState::dsBrowse);
  // Switched on again, the form's action runs.
  m->HabilitaDesabilitaActions({actDataSetInsert, actDataSetDelete}, true);
  EXPECT_TRUE(acao("actDataSetInsert")->Enabled);
  ASSERT_TRUE(acao("actDataSetInsert")->Execute());
  EXPECT_EQ(ds.State(), TnDataSetState::dsInsert);
  ds.Cancel();
  m->HabilitaDesabilitaActions({actDataSetEdit, actDataSetPost}, false);
  EXPECT_FALSE(acao("actDataSetEdit")->Enabled);
  EXPECT_FALSE(acao("actDataSetPost")->Enabled);
  EXPECT_THROW(m->HabilitaDesabilitaActions({static_cast<TDataSetAction>(7)}, false), EUsageError);
  // By name, as the units write them.
  m->HabilitaDesabilitaActions({"actDataSetDelete", "ACTDATASETINSERT"}, false);
  EXPECT_FALSE(acao("actDataSetDelete")->Enabled);
  EXPECT_FALSE(m->DataSetActionHabilitada(actDataSetInsert));
  EXPECT_THROW(m->HabilitaDesabilitaActions({"actDataSetCancel"}, false), EUsageError);
}

// The grid shows the visible fields with their definitions; a title click sorts only when the
// grid sorts by title; lookup columns never do.
TEST_P(FormsDbTest, GridColumnsFromTheFieldsAndSortingByTitle) {
  auto [m, form] = Abrir("TnTstDMDetalhe");
  TnDBGrid* g = form->DBGrid();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->DataSet, &m->nClientDataSet());
  auto cols = ColunasGrid(*form);
  ASSERT_EQ(cols.size(), 4u);
  EXPECT_EQ(cols[0].Campo, "CODIGO");
  EXPECT_FALSE(cols[0].Habilitada);
  EXPECT_EQ(cols[2].Titulo, "Texto");
  EXPECT_EQ(cols[2].Largura, 150);
  EXPECT_EQ(cols[2].TipoControle, "ntcMemo");
  EXPECT_EQ(cols[3].Alinhamento, "taRightJustify");
  EXPECT_EQ(cols[3].Formato, "#,##0.00");
  EXPECT_TRUE(cols[3].SomenteLeitura);
  EXPECT_FALSE(cols[2].SomenteLeitura);
  g->ReadOnly = true;
  EXPECT_TRUE(ColunasGrid(*form)[2].SomenteLeitura);

  auto& ds = m->nClientDataSet();
  EXPECT_FALSE(g->TitleClick(2));
  EXPECT_EQ(Valores(ds, "TEXTO"), (std::vector<std::string>{"um.um", "um.dois", "dois.um"}));
  g->Ordenar = true;
  EXPECT_TRUE(g->TitleClick(2));
  EXPECT_EQ(ds.IndexFieldNames(), "TEXTO");
  EXPECT_EQ(Valores(ds, "TEXTO"), (std::vector<std::string>{"dois.um", "um.dois", "um.um"}));

  // The master's grid has the lookup column after its source; it does not sort.
  auto [mestre, fm] = Abrir("TnTstDMMestre");
  mestre->AddFieldLookup();
  TnDBGrid gm;
  LigarDBGrid(gm, &mestre->nClientDataSet());
  ASSERT_NE(gm.FindColumn("SIGLA_LOOKUP"), nullptr);
  EXPECT_TRUE(gm.FindColumn("SIGLA_LOOKUP")->Lookup);
  EXPECT_TRUE(gm.FindColumn("SIGLA_LOOKUP")->ReadOnly);
  gm.Ordenar = true;
  std::string antes = mestre->nClientDataSet().IndexFieldNames();
  gm.TitleClick(gm.IndexOfColumn("SIGLA_LOOKUP"));
  EXPECT_EQ(mestre->nClientDataSet().IndexFieldNames(), antes);
  // Detached, the grid keeps its columns and sorts nothing.
  LigarDBGrid(gm, nullptr);
  EXPECT_EQ(gm.DataSet, nullptr);
  EXPECT_FALSE(gm.Columns().empty());
  gm.TitleClick(1);
}

// The web front-end gets the changed rows in the order they changed (a deleted one with its old
// values), or every row with its situation.
TEST_P(FormsDbTest, RowsTheWebGridSends) {
  auto [m, form] = Abrir("TnTstDMDetalhe");
  m->HabilitaDesabilitaActions({actDataSetInsert, actDataSetDelete}, true);
  TnDBGrid& g = *form->DBGrid();
  g.AcaoSalvarWeb = "ActSalvarProcesso";
  auto& ds = m->nClientDataSet();
  EXPECT_TRUE(LinhasGridWeb(g).empty());
  ds.Locate("CODIGO;SEQ", VariantArray{2, 1});
  ds.Edit();
  ds.FieldByName("TEXTO").SetAsString("dois.um!");
  ds.Post();
  ds.Append();
  ds.FieldByName("CODIGO").SetAsInteger(2);
  ds.FieldByName("TEXTO").SetAsString("novo");
  ds.Post();
  ds.Locate("CODIGO;SEQ", VariantArray{1, 1});
  ds.Delete();
  auto texto = [](const TnLinhaGridWeb& L) {
    std::string r = L.Situacao + ":";
    for (const auto& [c, v] : L.Valores)
      if (c == "TEXTO" || c == "SEQ") r += (c == "SEQ" ? "" : "/") + v.AsString();
    return r;
  };
  std::vector<std::string> r;
  for (const auto& l : LinhasGridWeb(g)) r.push_back(texto(l));
  EXPECT_EQ(r, (std::vector<std::string>{"alterado:1/dois.um!", "inserido:2/novo", "excluido:1/um.um"}));
  g.EnvioWeb = negTodasLinhas;
  r.clear();
  for (const auto& l : LinhasGridWeb(g)) r.push_back(texto(l));
  EXPECT_EQ(r, (std::vector<std::string>{":2/um.dois", "alterado:1/dois.um!", "inserido:2/novo"}));
  // In the grid's order and as filtered.
  ds.SetIndexFieldNames("TEXTO");
  ds.SetFilter("CODIGO = 2");
  ds.SetFiltered(true);
  r.clear();
  for (const auto& l : LinhasGridWeb(g)) r.push_back(texto(l));
  EXPECT_EQ(r, (std::vector<std::string>{"alterado:1/dois.um!", "inserido:2/novo"}));
  ds.SetFiltered(false);
  ASSERT_EQ(m->ApplyUpdates(0), 0);
  g.EnvioWeb = negLinhasAlteradas;
  EXPECT_TRUE(LinhasGridWeb(g).empty());
}

// A detail in a panel: it follows the master, lives and dies with the form that holds the panel,
// and the framework's CriarDM finds it.
TEST_P(FormsDbTest, DetailInAPanelFollowsItsMaster) {
  auto [mestre, form] = Abrir("TnTstDMMestre");
  const size_t paginasDaTabela = form->Detalhes().size();
  auto* painel = form->CriarControle<TnPanel>("nPanelDetalhe");
  TnForm* det = CriarDetalhe("TnTstDMDetalhe", "CODIGO", *form, "", painel);
  ASSERT_NE(det, nullptr);
  EXPECT_EQ(det->Parent(), painel);
  EXPECT_EQ(det->Align, "alClient");
  auto* modulo = dynamic_cast<TnDMClientDataSet*>(det->Modulo);
  ASSERT_NE(modulo, nullptr);
  EXPECT_EQ(CriarDM("TnTstDMDetalhe"), modulo);
  auto& dm = mestre->nClientDataSet();
  auto& dd = modulo->nClientDataSet();
  dm.FindKey({1});
  EXPECT_EQ(Valores(dd, "TEXTO"), (std::vector<std::string>{"um.um", "um.dois"}));
  dm.FindKey({2});
  EXPECT_EQ(Valores(dd, "TEXTO"), (std::vector<std::string>{"dois.um"}));
  dm.FindKey({3});
  EXPECT_TRUE(dd.IsEmpty());
  // A new entry takes the master's code; the detail's own switches hold on its own form.
  modulo->HabilitaDesabilitaActions({actDataSetInsert}, true);
  ASSERT_TRUE(det->Actions().FindAction("actDataSetInsert")->Execute());
  EXPECT_EQ(dd.FieldByName("CODIGO").AsInteger(), 3);
  dd.Cancel();
  ASSERT_EQ(form->Detalhes().size(), paginasDaTabela + 1);
  const TnDetalhePage& d = *form->Detalhes().back();
  EXPECT_EQ(d.Classe, "TnTstDMDetalhe");
  EXPECT_EQ(d.NomePainel, "nPanelDetalhe");
  EXPECT_EQ(d.Caption, "Detalhes do Mestre");
  EXPECT_EQ(d.Tab, nullptr);
  EXPECT_NE(form->ComoTexto().find("Detalhe TnTstDMDetalhe por CODIGO em nPanelDetalhe: Detalhes do Mestre"),
            std::string::npos);

  // Into a page control: a new tab with the caption. Without a parent: the caller places it.
  auto* paginas = form->CriarControle<TnPageControl>("nPageControlDetalhes");
  TnForm* emPagina = CriarDetalhe("TnTstDMDetalhe", "CODIGO", *form, "Pagina", paginas, false, "Itens (&1)");
  ASSERT_NE(emPagina, nullptr);
  ASSERT_EQ(paginas->Pages().size(), 1u);
  EXPECT_EQ(paginas->Pages()[0]->Caption, "Itens (&1)");
  EXPECT_EQ(emPagina->Parent(), paginas->Pages()[0]);
  EXPECT_EQ(CriarDM("TnTstDMDetalhe", nullptr, "Pagina"), emPagina->Modulo);
  TnForm* solto = CriarDetalhe("TnTstDMDetalhe", "CODIGO", *form);
  ASSERT_NE(solto, nullptr);
  EXPECT_EQ(solto->Parent(), nullptr);
  solto->SetParent(painel);

  // A class the host does not know: the page says so and the form goes on.
  EXPECT_EQ(CriarDetalhe("TnTstDMNaoExiste", "CODIGO", *form, "", paginas, false, "Falta"), nullptr);
  ASSERT_EQ(paginas->Pages().size(), 2u);
  ASSERT_EQ(paginas->Pages()[1]->Controls().size(), 1u);
  EXPECT_EQ(paginas->Pages()[1]->Controls()[0]->Caption, "Módulo TnTstDMNaoExiste não disponível.");
  EXPECT_FALSE(form->Detalhes().back()->Disponivel);
  // A master form without a registry module is a usage error.
  TnFrmVisual semModulo;
  EXPECT_THROW(CriarDetalhe("TnTstDMDetalhe", "CODIGO", semModulo), EUsageError);
  // Bad link fields fail before anything is kept.
  size_t vivos = ModulosVivos().size();
  EXPECT_THROW(CriarDetalhe("TnTstDMDetalhe", "NAOHA", *form, "", painel), Exception);
  EXPECT_EQ(ModulosVivos().size(), vivos);
  EXPECT_EQ(form->Detalhes().size(), paginasDaTabela + 4);

  // The details go with the form, the modules before their forms; the master stays.
  mestre->SetForm(nullptr);
  FAbertos.back().second.reset();
  for (TnDataModule* v : ModulosVivos()) EXPECT_NE(v->ClassName(), "TnTstDMDetalhe");
  EXPECT_TRUE(ModulosMantidos().empty() || ModulosMantidos().back()->ClassName() != "TnTstDMDetalhe");
  EXPECT_EQ(dm.RecordCount(), 3);
}

// One table gives the desktop pages (tabs shared, processes, own pages, the page's own key field) and
// the web routes (flags, empty text); a row's condition governs both.
TEST_P(FormsDbTest, TheTableOfDetailsMakesPagesAndRoutes) {
  auto paginas = [](const TnForm& AForm) {
    std::vector<std::string> r;
    for (const auto& d : AForm.Detalhes())
      r.push_back(d->Tab->Caption + "|" + (d->Processo ? "P " : "") + d->Classe + "|" + d->Caption + "|" + d->CampoChave);
    return r;
  };
  auto rotas = [](const std::vector<TnRotaDetalhe>& ARotas) {
    std::vector<std::string> r;
    for (const auto& x : ARotas)
      r.push_back(x.Classe + "|" + x.Rota + "|" + x.Caption + "|" + x.CampoMestre + ">" + x.CampoDetalhe + "|" +
                  x.TextoVazio + "|" + (x.Flag1 ? "T" : "F") + (x.Flag2 ? "T" : "F") + (x.Flag3 ? "T" : "F"));
    return r;
  };
  const std::vector<std::string> kPaginas = {"Geral (&1)|TnTstDMDetalhe|Detalhes|CODIGO",
                                             "Geral (&1)|P TnTstDPFechar|Fechar|", "Extra (&2)|TnTstDMExtra|Extra|CODIGO",
                                             "Próprio (&3)|TnTstDMProprio|Próprio (&3)|codigo"};
  const std::vector<std::string> kRotas = {
      "TnTstDMDetalhe|det|Detalhes|CODIGO>CODIGO|Nenhum registro|FFT", "TnTstDMExtra|extra|Extra|CODIGO>CODIGO|Nenhum registro|FFT",
      "TnTstDMSoWeb|soweb|Só na web|CODIGO>CODIGO|Nenhum registro|FFT",
      "TnTstDMProprio|proprio|Próprio|CODIGO>CODIGO|Nenhum registro|FFT"};
  {
    auto [m, form] = Abrir("TnTstDMMestre");
    EXPECT_EQ(paginas(*form), kPaginas);
    EXPECT_EQ(form->PageControl()->Pages().size(), 3u);
    EXPECT_TRUE(m->RotasDetalhe().empty());
    EXPECT_TRUE(form->RotasDetalhe().empty());
  }
  gComExtra = false;
  {
    auto [m, form] = Abrir("TnTstDMMestre");
    std::vector<std::string> sem = kPaginas;
    sem.erase(sem.begin() + 2);
    EXPECT_EQ(paginas(*form), sem);
    EXPECT_EQ(form->PageControl()->Pages().size(), 2u);
  }
  SetModoHost(TnModoHost::Web);
  {
    auto [m, form] = Abrir("TnTstDMMestre");
    std::vector<std::string> sem = kRotas;
    sem.erase(sem.begin() + 1);
    EXPECT_EQ(rotas(m->RotasDetalhe()), sem);
    EXPECT_EQ(rotas(form->RotasDetalhe()), sem);
    EXPECT_TRUE(form->Detalhes().empty());
    EXPECT_EQ(form->PageControl(), nullptr);
  }
  gComExtra = true;
  {
    auto [m, form] = Abrir("TnTstDMMestre");
    EXPECT_EQ(rotas(form->RotasDetalhe()), kRotas);
  }
  // Not a page form: no pages, even on the desktop.
  SetModoHost(TnModoHost::Desktop);
  TnDMPtr<TnDMClientDataSet> m = CriarDMNovo<TnDMClientDataSet>("TnTstDMMestre");
  TnFrmCadGrid grade;
  m->Configurar(&grade);
  EXPECT_TRUE(grade.Detalhes().empty());
  m->SetForm(nullptr);
  LiberarDM(m);
}

// The lookup-value query reads a column of the record the field's lookup shows, through the lookup
// field or through the definition alone.
TEST_P(FormsDbTest, LookupValueOfTheCurrentRecord) {
  auto [m, form] = Abrir("TnTstDMMestre");
  m->AddFieldLookup();
  auto& ds = m->nClientDataSet();
  struct Caso {
    int Codigo;
    const char* Campo;
    const char* Coluna;
    Variant Esperado;
  };
  const Caso casos[] = {
      {1, "SIGLA", "MASCARA", Variant("999/9999999")}, {1, "SIGLA", "BRASIL", Variant(1)},
      {2, "SIGLA", "MASCARA", Variant()},             {2, "SIGLA", "BRASIL", Variant(0)},
      {3, "SIGLA", "NOMEUF", Variant()},  // a state the lookup does not have
      {1, "SIGLA2", "NOMEUF", Variant("Rio Grande do Sul")}, {2, "SIGLA2", "BRASIL", Variant(0)},
      {1, "NOME", "NOMEUF", Variant()},  // no lookup at all
  };
  for (const Caso& c : casos) {
    ASSERT_TRUE(ds.FindKey({c.Codigo}));
    Variant v = m->EdFindValueDataSetLookup(c.Campo, c.Coluna);
    EXPECT_EQ(v.IsNull(), c.Esperado.IsNull()) << c.Codigo << " " << c.Campo << " " << c.Coluna;
    if (!c.Esperado.IsNull()) EXPECT_EQ(v.AsString(), c.Esperado.AsString()) << c.Codigo << " " << c.Campo;
  }
  // An empty key, while a record is being typed.
  ds.Append();
  EXPECT_TRUE(m->EdFindValueDataSetLookup("SIGLA", "NOMEUF").IsNull());
  ds.FieldByName("SIGLA").SetAsString("EX");
  EXPECT_EQ(m->EdFindValueDataSetLookup("SIGLA", "NOMEUF").AsString(), "Exterior");
  ds.Cancel();
  ds.FindKey({1});
  EXPECT_THROW(m->EdFindValueDataSetLookup("SIGLA", "NAOHA"), EUsageError);
  EXPECT_THROW(m->EdFindValueDataSetLookup("NAOHA", "NOMEUF"), EUsageError);
}

SUITE_DB_ENGINES(FormsDbTest);

}  // namespace
