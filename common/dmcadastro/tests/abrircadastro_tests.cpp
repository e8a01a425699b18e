// Registry forms opened by class name and private instances that follow a selection value, on each engine.
#include <gtest/gtest.h>

#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/db/tests/DbTestFixture.h"
#include "common/dmcadastro/AbrirCadastro.h"
#include "common/dmcadastro/Cadastro.h"
#include "common/kernel/Dialogs.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/SelecaoConexao.h"

using namespace fw;

namespace {

// The registrations of a person in other states: one row per state, shown for one person at a time.
class TnTstDMInscrEstadSel : public TnDMClientDataSet {
 public:
  struct TClass : TnDMClientDataSet::TClass {
    std::string ChavePrimaria() const override { return "CODIGOPESSOA;SIGLAESTADO"; }
    const TnRecursoForm* RecursoForm() const override {
      static const TnRecursoForm r{
          .CommandText = "Select t_t.CODIGOPESSOA,t_t.SIGLAESTADO,t_t.INSCRESTAD from TSTINSCR t_t",
          .Campos = {{"TnIntegerField", "CODIGOPESSOA", 0, 0, pfDefault, {.Required = true}},
                     {"TnStringField", "SIGLAESTADO", 2, 0, pfDefault, {.Required = true}},
                     {"TnStringField", "INSCRESTAD", 20, 0, pfDefault, {}}},
          .TipoForm = ntfCadGrid,
          .Caption = "Inscrições Estaduais",
          .Ordem = "CODIGOPESSOA;SIGLAESTADO"};
      return &r;
    }
  };
  FW_CLASS(TnTstDMInscrEstadSel, TnDMClientDataSet)
  int Configuracoes = 0;
  void DepoisConfigurar(TnForm* AForm) override {
    TnDMClientDataSet::DepoisConfigurar(AForm);
    ++Configuracoes;
  }
};
FW_IMPLEMENT_CLASS(TnTstDMInscrEstadSel)

// A company configuration whose command text takes the company as a parameter.
class TnTstDMCfgEmpresaSel : public TnDMClientDataSet {
 public:
  struct TClass : TnDMClientDataSet::TClass {
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA"; }
    const TnRecursoForm* RecursoForm() const override {
      static const TnRecursoForm r{
          .CommandText = "Select t_t.CODIGOEMPRESA,t_t.OPCAO from TSTCFG t_t where t_t.CODIGOEMPRESA = :CodigoEmpresa",
          .Campos = {{"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault, {.Required = true}},
                     {"TnStringField", "OPCAO", 1, 0, pfDefault, {}}},
          .TipoForm = ntfCadScrollBox,
          .Caption = "Configuração da Empresa"};
      return &r;
    }
  };
  FW_CLASS(TnTstDMCfgEmpresaSel, TnDMClientDataSet)
};
FW_IMPLEMENT_CLASS(TnTstDMCfgEmpresaSel)

TnUnitRegistrar gRegistro{&TnTstDMInscrEstadSel::ClassType(), &TnTstDMCfgEmpresaSel::ClassType()};

class AbrirCadastroTest : public test::TDbTest {
 protected:
  void SetUp() override {
    TDbTest::SetUp();
    if (IsSkipped()) return;
    ExecutarSQLDireto("CREATE TABLE TSTINSCR (CODIGOPESSOA INTEGER NOT NULL, SIGLAESTADO VARCHAR(2) NOT NULL, "
                      "INSCRESTAD VARCHAR(20), PRIMARY KEY (CODIGOPESSOA, SIGLAESTADO))");
    ExecutarSQLDireto("CREATE TABLE TSTCFG (CODIGOEMPRESA SMALLINT NOT NULL PRIMARY KEY, OPCAO VARCHAR(1))");
    for (auto [p, uf] : {std::pair{1, "SP"}, {2, "PR"}, {2, "SC"}, {3, "RS"}})
      ExecutarSQLDireto("INSERT INTO TSTINSCR (CODIGOPESSOA, SIGLAESTADO) VALUES (:P, :U)", {p, uf});
    ExecutarSQLDireto("INSERT INTO TSTCFG (CODIGOEMPRESA, OPCAO) VALUES (1, 'A')");
    SelecaoAtual().GetParams().Clear();
  }
  void TearDown() override {
    DestruirTodosDM();
    SelecaoAtual().GetParams().Clear();
    TDbTest::TearDown();
  }
  static std::string Linhas(TnClientDataSet& ADataSet) {
    std::string r;
    for (ADataSet.First(); !ADataSet.Eof(); ADataSet.Next())
      r += ADataSet.FieldByName("CODIGOPESSOA").AsString() + ADataSet.FieldByName("SIGLAESTADO").AsString() + " ";
    return r;
  }
};

TEST_P(AbrirCadastroTest, PreparedInstanceShowsOnlyTheSelectedRecordAndFollowsTheSelection) {
  TnDMClientDataSet* m = nullptr;
  {
    TnParamSelecaoEscopo pessoa("CODIGOPESSOA", Variant(2));
    m = PrepararDM("TnTstDMInscrEstadSel", "Individual", "CODIGOPESSOA");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->InstanceName(), "Individual");
    m->nClientDataSetOpen();
    EXPECT_EQ(Linhas(m->nClientDataSet()), "2PR 2SC ");
    // Every refresh reads the selection again.
    SelecaoAtual().GetParams().ParamByName("CODIGOPESSOA").Valor = Variant(3);
    m->nClientDataSet().Refresh();
    EXPECT_EQ(Linhas(m->nClientDataSet()), "3RS ");
    // A new row of the person is written through the module.
    auto& ds = m->nClientDataSet();
    ds.Append();
    ds.FieldByName("CODIGOPESSOA").SetAsInteger(3);
    ds.FieldByName("SIGLAESTADO").SetAsString("MG");
    ds.Post();
    EXPECT_EQ(m->ApplyUpdates(0), 0);
    EXPECT_EQ(PegarQtdRegistro("TSTINSCR", "CODIGOPESSOA", "CODIGOPESSOA = 3"), 2);
    // The same instance comes back, already open: it is read again for the new value.
    SelecaoAtual().GetParams().ParamByName("CODIGOPESSOA").Valor = Variant(1);
    EXPECT_EQ(PrepararDM("tnTstDMInscrEstadSel", "Individual", "CODIGOPESSOA"), m);
    EXPECT_EQ(Linhas(m->nClientDataSet()), "1SP ");
  }
  // Without the selection value the private instance shows nothing, never everybody's rows.
  EXPECT_EQ(SelecaoAtual().GetParams().FindParam("CODIGOPESSOA"), nullptr);
  m->nClientDataSet().Refresh();
  EXPECT_EQ(Linhas(m->nClientDataSet()), "");
  m->SetVerificaSelecaoManual("");
  m->nClientDataSet().Refresh();
  EXPECT_EQ(Linhas(m->nClientDataSet()), "1SP 2PR 2SC 3MG 3RS ");
  // A text value that does not convert to the field's type is refused, not spliced.
  TnParamSelecaoEscopo texto("CODIGOPESSOA", Variant("1 or 1=1"));
  m->SetVerificaSelecaoManual("CODIGOPESSOA");
  EXPECT_THROW(m->nClientDataSet().Refresh(), EConvertError);
}

TEST_P(AbrirCadastroTest, PrepararDMRefusesWhatItCannotPrepare) {
  EXPECT_EQ(PrepararDM("TnVevDMPessoaInscrEstadInexistente", "Individual", "CODIGOPESSOA"), nullptr);
  EXPECT_THROW(PrepararDM("TnTstDMInscrEstadSel", "Individual", "NAOEXISTE"), Exception);
  // The instance that failed to be prepared is not kept.
  EXPECT_TRUE(ModulosMantidos().empty());
}

// The configuration flow of the selections: the form comes back hidden, its main dataset takes the
// company parameter and is read again, a record is appended, the form is shown modally (the user's
// work scripted) and closed; the kept module forgets the freed form.
TEST_P(AbrirCadastroTest, ShowFormOpensTheKeptInstanceAndClosingLetsItGo) {
  TnRespondedorRoteirizado usuario;
  usuario.AoMostrarFormulario([](TnForm& AForm) {
    TnClientDataSet& ds = *DataSetPrincipal(AForm);
    ds.FieldByName("OPCAO").SetAsString("B");
    ds.Post();
    return static_cast<int>(dynamic_cast<TnDMClientDataSet&>(*AForm.Modulo).ApplyUpdates(0) == 0 ? mrOk : mrCancel);
  });
  TnRespondedorEscopo escopo(usuario);
  TnDMClientDataSet* modulo = nullptr;
  {
    TnFormAberto form = ShowForm("TnTstDMCfgEmpresaSel");
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->Visible);
    EXPECT_EQ(FormStyle(*form), fsNormal);
    EXPECT_EQ(form->Caption, "Configuração da Empresa");
    modulo = dynamic_cast<TnDMClientDataSet*>(form->Modulo);
    ASSERT_NE(modulo, nullptr);
    EXPECT_EQ(modulo->Form(), form.get());
    TnClientDataSet& ds = *DataSetPrincipal(*form);
    EXPECT_EQ(ds.RecordCount(), 0);  // no company given yet
    modulo->nDataSetProvider().ParamByName("CodigoEmpresa") = Variant(1);
    ds.Refresh();
    EXPECT_EQ(ds.RecordCount(), 1);
    modulo->nDataSetProvider().ParamByName("CODIGOEMPRESA") = Variant(2);
    ds.Refresh();
    EXPECT_EQ(ds.RecordCount(), 0);
    ds.Append();
    ds.FieldByName("CODIGOEMPRESA").SetAsInteger(2);
    EXPECT_THROW(ShowForm("TnTstDMCfgEmpresaSel"), Exception);  // its form is open
    EXPECT_EQ(ShowModal(*form), mrOk);
    EXPECT_FALSE(form->Visible);
  }
  EXPECT_EQ(modulo->Form(), nullptr);
  EXPECT_EQ(PegarValorCampo("TSTCFG", "OPCAO", "CODIGOEMPRESA = 2").AsString(), "B");
  // The kept instance opens again in a new form; an MDI child is shown at once.
  TnFormAberto outra = ShowForm("nTstDMCfgEmpresaSel", nullptr, fsMDIChild);
  EXPECT_EQ(outra->Modulo, modulo);
  EXPECT_TRUE(outra->Visible);
  EXPECT_EQ(outra->Propriedades.at("FormStyle"), "fsMDIChild");
  outra.reset();
  EXPECT_THROW(ShowForm("TnNaoExisteDMCfg"), Exception);
  auto feitas = usuario.Perguntas();
  ASSERT_EQ(feitas.size(), 1u);
  EXPECT_EQ(feitas[0].Caixa, ncxFormulario);
}

SUITE_DB_ENGINES(AbrirCadastroTest);

}  // namespace
