// The registry module base over a real table: protocol order, record checks in post, codes,
// the after-update handler inside the apply, reconcile errors.
#include "common/core/Exceptions.h"
#include "common/data/DMClientDataSet.h"
#include "common/db/SqlServices.h"
#include "common/db/tests/DbTestFixture.h"
#include "common/kernel/ModuleManager.h"

namespace fw {
namespace {

// Call log shared by the module hooks and the tests. Hooks append in call order and two tests
// compare the whole vector, so a new entry in any hook changes their expected lists.
std::vector<std::string> gCalls;

class TnTstDMHistorico : public TnDMClientDataSet {
 public:
  struct TClass : TnDMClientDataSet::TClass {
    // Same column pair and order as the table's PRIMARY KEY; FindKey below passes its values in
    // this order too.
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;SEQ"; }
    const TnRecursoForm* RecursoForm() const override {
      // Built on the first call and kept in a function static, so the returned pointer stays valid
      // after the call.
      static const TnRecursoForm r = [] {
        TnRecursoForm f;
        f.CommandText = "Select t_t.CODIGOEMPRESA,t_t.SEQ,t_t.TIPOEVENTO,t_t.DATAHORALCTO from HISTTST t_t "
                        "ORDER BY t_t.CodigoEmpresa,t_t.Seq";
        f.TipoForm = ntfCadCxGrid;
        f.Caption = "Situação";
        f.Ordem = "CodigoEmpresa;Seq";
        // SEQ is required yet hidden from the user, so AutoIncrementar has to supply it by the
        // time of the post. DATAHORALCTO is disabled for input and gets its value in
        // nClientDataSetBeforePost.
        f.Campos = {
            {"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault, {.Required = true}},
            {"TnIntegerField", "SEQ", 0, 0, pfDefault, {.Required = true, .Visible = false, .AutoIncrementar = true}},
            {"TnSmallIntField", "TIPOEVENTO", 0, 0, pfDefault,
             {.DisplayLabel = "Tipo Evento", .Required = true,
              .NomesValores = TnNomesValores{{"Constituição", "1"}, {"Baixa", "4"}}}},
            {"TnSQLTimeStampField", "DATAHORALCTO", 0, 0, pfInUpdate, {.Enabled = false}},
        };
        return f;
      }();
      return &r;
    }
  };
  FW_CLASS(TnTstDMHistorico, TnDMClientDataSet)

  void AntesConfigurar(TnForm*) override { gCalls.push_back("AntesConfigurar"); }
  void ConfigurarTabela() override {
    // Logging the row count shows that the data is already loaded when this hook runs: three
    // seeded rows give "ConfigurarTabela:3".
    gCalls.push_back("ConfigurarTabela:" + std::to_string(nClientDataSet().RecordCount()));
    nClientDataSet().FindKey({Variant(1), Variant(2)});
  }
  void ConfigurarCampo(TnField& F) override {
    // Limited to one field so that the log doesn't gain an entry for the others.
    if (F.FieldName() == "SEQ") gCalls.push_back("ConfigurarCampo");
  }
  void DepoisConfigurar(TnForm*) override { gCalls.push_back("DepoisConfigurar"); }
  // Rejects a record by throwing; the exception leaves Post and the row stays in insert state,
  // ready to be corrected.
  void ValidarDado() override {
    if (nClientDataSet().FieldByName("TIPOEVENTO").AsInteger() == 9)
      throw EnField("TIPOEVENTO", "Tipo de evento não permitido");
  }
  void nClientDataSetBeforePost(TnClientDataSet& D) override {
    TnDMClientDataSet::nClientDataSetBeforePost(D);
    // Stamped after the inherited step, so a record refused there gets no time. The dsInsert test
    // keeps the original time when an existing row is edited.
    if (D.State() == TnDataSetState::dsInsert) D.FieldByName("DATAHORALCTO").SetAsDateTime(Now());
  }
  // Logs update kind, SEQ and whether a transaction is open: an inserted row with SEQ 3 gives
  // "AfterUpdate:1:3:tx".
  void nDataSetProviderAfterUpdateRecord(TnChangeRecord& C, TnUpdateKind K) override {
    gCalls.push_back("AfterUpdate:" + std::to_string(static_cast<int>(K)) + ":" + C.FieldByName("SEQ").AsString() +
                     (nDMConexao().InTransaction() ? ":tx" : ""));
  }
};
FW_IMPLEMENT_CLASS(TnTstDMHistorico)
TnUnitRegistrar gRegistro{&TnTstDMHistorico::ClassType()};

class DMClientDataSetTest : public test::TDbTest {
 protected:
  void SetUp() override {
    TDbTest::SetUp();
    // A skip in the base SetUp returns only from that function, so without this check the SQL
    // below would still run.
    if (IsSkipped()) return;
    ExecutarSQLDireto("CREATE TABLE HISTTST (CODIGOEMPRESA SMALLINT NOT NULL, SEQ INTEGER NOT NULL, "
                      "TIPOEVENTO SMALLINT NOT NULL, DATAHORALCTO TIMESTAMP, PRIMARY KEY (CODIGOEMPRESA, SEQ))");
    // Company 1 gets SEQ 1 and 2, company 2 gets SEQ 1. Only the first pair names its type,
    // because a bare {1, 1} gives the compiler nothing to deduce from.
    for (auto [e, s] : {std::pair{1, 1}, {1, 2}, {2, 1}})
      ExecutarSQLDireto("INSERT INTO HISTTST (CODIGOEMPRESA, SEQ, TIPOEVENTO) VALUES (:E, :S, 1)", {Variant(e), Variant(s)});
    gCalls.clear();
    TDateTime fixed = EncodeDateTime(2026, 12, 19, 10, 0, 0);
    SetClockForTests(&fixed);
  }
  void TearDown() override {
    SetClockForTests(nullptr);
    TDbTest::TearDown();
  }
};

TEST_P(DMClientDataSetTest, ProtocolOrderAndFormFromTheResource) {
  // The name lacks the leading T that the other tests pass; both spellings must be accepted.
  auto m = CriarDMNovo<TnTstDMHistorico>("nTstDMHistorico");
  EXPECT_EQ(m->GetClass().PegarTipoObjeto(), 1);
  auto form = CriarFormPorTipo(ntfCadCxGrid);
  m->Configurar(form.get());
  EXPECT_EQ(gCalls, (std::vector<std::string>{"AntesConfigurar", "ConfigurarTabela:3", "ConfigurarCampo", "DepoisConfigurar"}));
  EXPECT_EQ(form->Caption, "Situação");
  auto& ds = m->nClientDataSet();
  EXPECT_EQ(ds.FieldByName("SEQ").AsInteger(), 2) << "ConfigurarTabela positioned the list";
  EXPECT_FALSE(ds.FieldByName("SEQ").Visible());
  EXPECT_EQ(ds.FieldByName("TIPOEVENTO").NomeDoValor(Variant(4)), "Baixa");
  EXPECT_EQ(ds.IndexFieldNames(), "CodigoEmpresa;Seq");
}

TEST_P(DMClientDataSetTest, PostChecksCodesAndApplyRunsTheHandler) {
  auto m = CriarDMNovo<TnTstDMHistorico>("TnTstDMHistorico");
  m->Configurar(nullptr);
  auto& ds = m->nClientDataSet();
  ds.Append();
  EXPECT_TRUE(ds.FieldByName("SEQ").IsNull()) << "no company yet: no code";
  // SEQ is numbered per company, so the company must be set before Post: company 1 already holds 1
  // and 2, which makes the next code 3.
  ds.FieldByName("CODIGOEMPRESA").SetAsInteger(1);
  ds.FieldByName("TIPOEVENTO").SetAsInteger(9);
  EXPECT_THROW(ds.Post(), EnField);
  EXPECT_EQ(ds.State(), TnDataSetState::dsInsert);
  ds.FieldByName("TIPOEVENTO").SetAsInteger(4);
  ds.Post();
  EXPECT_EQ(ds.FieldByName("SEQ").AsInteger(), 3) << "next code within the company";
  EXPECT_EQ(ds.FieldByName("DATAHORALCTO").AsDateTime(), EncodeDateTime(2026, 12, 19, 10, 0, 0));
  ds.Append();
  ds.FieldByName("CODIGOEMPRESA").SetAsInteger(1);
  ds.FieldByName("TIPOEVENTO").SetAsInteger(1);
  ds.Post();
  // Row 3 is still only in the dataset. If pending rows were ignored, this one would also get 3
  // and break the primary key on apply.
  EXPECT_EQ(ds.FieldByName("SEQ").AsInteger(), 4) << "the unsaved row counts";

  // Drops the entries left by Configurar, so only those of the apply are compared.
  gCalls.clear();
  EXPECT_EQ(m->ApplyUpdates(0), 0);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"AfterUpdate:1:3:tx", "AfterUpdate:1:4:tx"}));
  EXPECT_EQ(PegarQtdRegistro("HISTTST", "SEQ", "CODIGOEMPRESA = 1"), 4);

  // A failing record is recorded with its values and the error.
  ExecutarSQLDireto("INSERT INTO HISTTST (CODIGOEMPRESA, SEQ, TIPOEVENTO) VALUES (2, 2, 1)");
  ds.Append();
  ds.FieldByName("CODIGOEMPRESA").SetAsInteger(2);
  // Key (2, 2) was just inserted directly in the table, unknown to the dataset. Post therefore
  // succeeds and the duplicate only shows up in ApplyUpdates.
  ds.FieldByName("SEQ").SetAsInteger(2);
  ds.FieldByName("TIPOEVENTO").SetAsInteger(1);
  ds.Post();
  EXPECT_EQ(m->ApplyUpdates(0), 1);
  EXPECT_NE(m->ReconcileErros().find("CODIGOEMPRESA=2; SEQ=2; TIPOEVENTO=1"), std::string::npos) << m->ReconcileErros();
  // The failed row stays pending instead of being discarded.
  EXPECT_EQ(ds.ChangeCount(), 1);
}

TEST_P(DMClientDataSetTest, FetchAndRefreshByName) {
  bool criado = false;
  auto* m = dynamic_cast<TnTstDMHistorico*>(CriarDM("TnTstDMHistorico", nullptr, "", &criado));
  ASSERT_NE(m, nullptr);
  m->FetchRegistros("CODIGOEMPRESA = " + ValorParaSQL(Variant(1)), "", "", "", "", "", "", -1, -1);
  EXPECT_EQ(m->nClientDataSet().RecordCount(), 2);
  ExecutarSQLDireto("INSERT INTO HISTTST (CODIGOEMPRESA, SEQ, TIPOEVENTO) VALUES (1, 7, 1)");
  // Returns 1 although the row count stays at 2, so the result alone doesn't prove that data was
  // reloaded.
  EXPECT_EQ(AtualizarDM("TnTstDMHistorico"), 1);
  EXPECT_EQ(m->nClientDataSet().RecordCount(), 2) << "refresh not allowed";
  m->SetPodeRefresh(true);
  AtualizarDM("TnTstDMHistorico");
  // Seeded rows 1 and 2 plus the new 7 make 3; losing the company condition would give 4.
  EXPECT_EQ(m->nClientDataSet().RecordCount(), 3) << "the fetch condition stays";
  // The module was obtained by name as a raw pointer and is released by name; m must not be used
  // afterwards.
  DestruirDM("TnTstDMHistorico");
}

// TEST_P bodies run only once the suite is instantiated with parameters.
SUITE_DB_ENGINES(DMClientDataSetTest);

}  // namespace
}  // namespace fw
