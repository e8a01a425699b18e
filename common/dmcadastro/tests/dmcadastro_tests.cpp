// The registry module base over real tables on each engine: listing and changing rows through the
// module, refusals, the apply transaction, the protocol's order, auto-increment, form resources and
// detail pages of classes the host does not know.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/core/DateTime.h"
#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/db/tests/DbTestFixture.h"
#include "common/data/DMClientDataSet.h"
#include "common/dmcadastro/Cadastro.h"
#include "common/kernel/Environment.h"
#include "common/kernel/ModuleManager.h"

using namespace fw;

namespace {

// Call log shared by the hooks of TnTstDMCadastro. Tests compare it whole and in order, so a new
// push in a hook changes the expected lists. Because it is global, two live modules would write
// into the same log; SetUp empties it, and the protocol test clears it between phases.
std::vector<std::string> gChamadas;

// A registry over TSTCAD that records every protocol call.
class TnTstDMCadastro : public TnDMClientDataSet {
 public:
  // Class-level data, readable without creating a module: DeclaredFormsAreSound reaches the
  // resource through the registered class alone.
  struct TClass : TnDMClientDataSet::TClass {
    std::string ChavePrimaria() const override { return "CODIGO"; }
    const TnRecursoForm* RecursoForm() const override {
      // Static, so the returned pointer stays valid and each call gives the same object. Two of
      // the five fields are invisible, which is why the grid test expects three columns. The alias
      // t_t and the selection of each declared field are rules that ValidarRecursoForm checks.
      static const TnRecursoForm r{
          .CommandText = "Select t_t.CODIGO,t_t.NOME,t_t.VALOR,t_t.CODIGOUSUARIO,t_t.DATAHORALCTO from TSTCAD t_t "
                         "ORDER BY T_T.CODIGO",
          .Campos = {{"TnIntegerField", "CODIGO", 0, 0, pfDefault,
                      {.DisplayWidth = 60, .Required = true, .MinValue = 1, .AutoIncrementar = true}},
                     {"TnStringField", "NOME", 60, 0, pfDefault,
                      {.DisplayLabel = "Nome", .DisplayWidth = 200, .Required = true}},
                     {"TnFMTBCDField", "VALOR", 2, 15, pfDefault, {.DisplayLabel = "Valor"}},
                     {"TnIntegerField", "CODIGOUSUARIO", 0, 0, pfDefault, {.Visible = false}},
                     {"TnSQLTimeStampField", "DATAHORALCTO", 0, 0, pfDefault, {.Visible = false}}},
          .TipoForm = ntfCadGrid,
          .Caption = "Cadastro de Teste",
          .CadCons = "TnTstDCMemoria",
          .PodeAlterarChave = false,
          .Ordem = "CODIGO"};
      return &r;
    }
  };
  FW_CLASS(TnTstDMCadastro, TnDMClientDataSet)
  bool Auditoria = false;

  void DataModuleCreate() override {
    TnDMClientDataSet::DataModuleCreate();
    gChamadas.push_back("DataModuleCreate");
  }
  // Logs two facts about the moment of the call: whether the form already has its nScrollBox and
  // whether the dataset is open. The protocol test expects "vazio:fechado", so a module can still
  // change its query here, before rows are read.
  void AntesConfigurar(TnForm* AForm) override {
    gChamadas.push_back(std::string("AntesConfigurar:") + (AForm->FindControl("nScrollBox") ? "form" : "vazio") +
                        (nClientDataSet().Active() ? ":aberto" : ":fechado"));
  }
  void ConfigurarTabela() override {
    gChamadas.push_back(std::string("ConfigurarTabela:") + (nClientDataSet().Active() ? "aberto" : "fechado"));
  }
  void ConfigurarCampo(TnField& AField) override { gChamadas.push_back("ConfigurarCampo:" + AField.FieldName()); }
  void DepoisConfigurar(TnForm* AForm) override {
    gChamadas.push_back(std::string("DepoisConfigurar:") + (AForm->FindControl("nScrollBox") ? "form" : "vazio"));
  }
  // The base runs first, so what it fills is in place when CODIGO is logged. The guard leaves
  // edits and a typed VALOR alone, and since VALOR is filled here, a second call on the same
  // insert returns before logging again. The text uses a decimal comma; the first test reads it
  // back from the table as 1.50.
  void ConfigurarAutoValor(TnClientDataSet& ASender) override {
    TnDMClientDataSet::ConfigurarAutoValor(ASender);
    if (ASender.State() != TnDataSetState::dsInsert || !ASender.FieldByName("VALOR").IsNull()) return;
    gChamadas.push_back("ConfigurarAutoValor:" + ASender.FieldByName("CODIGO").AsString());
    ASender.FieldByName("VALOR").SetAsString("1,50");
  }
  // Logged before the check, so a refused record leaves its entry too. The exception carries the
  // field name, which the refusal test compares along with the message.
  void ValidarDado() override {
    gChamadas.push_back("ValidarDado");
    if (nClientDataSet().FieldByName("NOME").AsString() == "RECUSAR") throw EnField("NOME", "Nome recusado.");
  }
  // Stamping comes after the base handler: if that throws, the record is not stamped. It is off by
  // default, so CODIGOUSUARIO and DATAHORALCTO are stamped just in the test that turns it on.
  void nClientDataSetBeforePost(TnClientDataSet& ADataSet) override {
    TnDMClientDataSet::nClientDataSetBeforePost(ADataSet);
    if (Auditoria) CarimbarAuditoria(ADataSet);
  }
  // Runs once for each record applied. The number logged is the update kind: the protocol test
  // expects 1 for its insert and 0 for its edit. The suffix shows whether the connection was in a
  // transaction at that moment.
  void nDataSetProviderAfterUpdateRecord(TnChangeRecord& ARecord, TnUpdateKind AKind) override {
    gChamadas.push_back("AfterUpdateRecord:" + std::to_string(static_cast<int>(AKind)) +
                        (nDMConexao().InTransaction() ? ":transacao" : ":fora"));
    // Work of the handler itself, undone with the apply when it fails.
    ExecutarSQLDireto("INSERT INTO TSTLOG (CODIGO, TEXTO) VALUES (:C, :T)",
                      {ARecord.FieldByName("CODIGO").Value(), ARecord.FieldByName("NOME").Value()});
    // Thrown after the INSERT into TSTLOG on purpose: the failing record has then written a log
    // row, and the rollback test can see it disappear.
    if (ARecord.FieldByName("NOME").AsString() == "FALHAR") throw Exception("Falha no registro.");
  }
};
FW_IMPLEMENT_CLASS(TnTstDMCadastro)

// An in-memory lookup: no provider, rows made when it opens.
class TnTstDCMemoria : public TnDMClientDataSet {
 public:
  struct TClass : TnDMClientDataSet::TClass {
    int PegarTipoObjeto() const override { return ntoConsulta; }
  };
  FW_CLASS(TnTstDCMemoria, TnDMClientDataSet)
  int Preenchimentos = 0;
  // The fields and the fill handler are set up before TornarEmMemoria, so they are ready whenever
  // the dataset opens; a handler attached after the open would miss it and leave the lookup empty.
  void DataModuleCreate() override {
    TnDMClientDataSet::DataModuleCreate();
    auto& ds = nClientDataSet();
    ds.AddField<TnIntegerField>("CODIGO").Definicao().AutoIncrementar = true;
    ds.AddField<TnStringField>("NOME", 30);
    // Counting the fills lets the refresh test tell "not refilled" from "refilled with the same
    // rows". Codes 1 and 3 leave a gap, so the next proposed code, 4, shows that the largest code
    // plus one is taken and not the vacant 2.
    ds.AfterOpen = [this](TnClientDataSet& ADataSet) {
      ++Preenchimentos;
      for (auto [c, n] : {std::pair{1, "Um"}, {3, "Três"}}) {
        ADataSet.Append();
        ADataSet.FieldByName("CODIGO").SetAsInteger(c);
        ADataSet.FieldByName("NOME").SetAsString(n);
        ADataSet.Post();
      }
    };
    TornarEmMemoria(*this);
  }
};
FW_IMPLEMENT_CLASS(TnTstDCMemoria)

// A page-form registry with a document blob fetched on demand and detail pages of classes the host
// does not know.
class TnTstDMDocumento : public TnDMClientDataSet {
 public:
  struct TClass : TnDMClientDataSet::TClass {
    std::string ChavePrimaria() const override { return "CODIGO"; }
    const TnRecursoForm* RecursoForm() const override {
      static const TnRecursoForm r{
          .CommandText = "Select t_t.CODIGO,t_t.NOME,t_t.ARQUIVO from TSTDOC t_t ORDER BY T_T.CODIGO",
          .Campos = {{"TnIntegerField", "CODIGO", 0, 0, pfDefault, {.Required = true}},
                     {"TnStringField", "NOME", 60, 0, pfDefault, {.DisplayLabel = "Nome", .Required = true}},
                     {"TnBlobField", "ARQUIVO", 0, 0, pfDefault, {.DisplayLabel = "Arquivo"}}},
          .TipoForm = ntfCadPage,
          .Caption = "Documentos",
          .Ordem = "CODIGO"};
      return &r;
    }
  };
  FW_CLASS(TnTstDMDocumento, TnDMClientDataSet)
  void DataModuleCreate() override {
    TnDMClientDataSet::DataModuleCreate();
    // Must be set before the dataset opens, which happens later in ConfigurarCadastro; otherwise
    // the first read would already bring ARQUIVO with the rows.
    nDataSetProvider().BlobsSobDemanda = true;
  }
  void DepoisConfigurar(TnForm* AForm) override {
    TnDMClientDataSet::DepoisConfigurar(AForm);
    // The hook may get no form or one of another kind; details are created just for a page form.
    if (!AForm || AForm->TipoForm != ntfCadPage) return;
    AForm->CheckPageControl();
    // With a null tab the detail gets a page of its own, captioned "Anexos (&1)". The next detail
    // and the process share the tab created below, so three details end up on two pages, the
    // process last at index 2.
    AForm->CriarDetalheEmPage(nullptr, "TnTstDMNaoInstalado", "CODIGO", "Anexos (&1)");
    TnTabSheet* aba = AForm->CriarTabSheet("Histórico (&2)");
    AForm->CriarDetalheEmPage(aba, "TnTstDMOutroNaoInstalado", "CODIGO", "Versões");
    AForm->CriarProcessoEmPage(aba, "TnTstDPNaoInstalado", "Arquivar");
  }
};
FW_IMPLEMENT_CLASS(TnTstDMDocumento)

TnUnitRegistrar gRegistro{&TnTstDMCadastro::ClassType(), &TnTstDCMemoria::ClassType(), &TnTstDMDocumento::ClassType()};

// Owns one module and its form per test. Tables are created for each test, and rows are normally
// inserted before Abrir, because the dataset reads them when it is opened there.
class DMCadastroTest : public test::TDbTest {
 protected:
  bool CarregarSchema() const override { return true; }
  void SetUp() override {
    TDbTest::SetUp();
    // A skip in the base SetUp returns just from that function, so it has to be checked here
    // before any SQL runs without a usable connection.
    if (IsSkipped()) return;
    // The primary key is what makes a repeated code fail in the database, which the tests about
    // codes taken by others depend on. TSTLOG has no key, so its inserts cannot collide.
    ExecutarSQLDireto("CREATE TABLE TSTCAD (CODIGO INTEGER NOT NULL, NOME VARCHAR(60) NOT NULL, VALOR NUMERIC(15,2), "
                      "CODIGOUSUARIO INTEGER, DATAHORALCTO TIMESTAMP, CONSTRAINT PK_TSTCAD PRIMARY KEY (CODIGO))");
    ExecutarSQLDireto("CREATE TABLE TSTLOG (CODIGO INTEGER, TEXTO VARCHAR(60))");
    gChamadas.clear();
  }
  // The module lets go of the form before the form is destroyed, so it never holds a dangling
  // pointer, and it is freed before the base tears down the database. FModulo is null when the
  // test was skipped or did not call Abrir.
  void TearDown() override {
    if (FModulo) {
      FModulo->SetForm(nullptr);
      FForm.reset();
      LiberarDM(FModulo);
    }
    TDbTest::TearDown();
  }
  // Writes straight to the table, past the module: no hook runs, VALOR stays null and an open
  // dataset does not see the rows until it reads again.
  void Linhas(std::initializer_list<std::pair<int, const char*>> ALinhas) {
    for (auto [c, n] : ALinhas) ExecutarSQLDireto("INSERT INTO TSTCAD (CODIGO, NOME) VALUES (:C, :N)", {c, n});
  }
  // Creating and configuring are separate steps: the first runs DataModuleCreate, the second opens
  // the dataset and builds the form. The fixture keeps both, so the returned reference is good
  // until TearDown.
  TnDMClientDataSet& Abrir(std::string_view AClasse = "TnTstDMCadastro") {
    FModulo = CriarDMNovo<TnDMClientDataSet>(AClasse);
    FForm = ConfigurarCadastro(*FModulo);
    return *FModulo;
  }
  int64_t Contar(const char* ATabela) { return PegarQtdRegistro(ATabela, "*", ""); }
  // Reads the table and not the dataset, so a check made with it proves that the value was
  // written.
  std::string Nome(int ACodigo) {
    return PegarValorCampo("TSTCAD", "NOME", "CODIGO = " + std::to_string(ACodigo)).AsString();
  }
  TnDMPtr<TnDMClientDataSet> FModulo;
  std::unique_ptr<TnForm> FForm;
};

TEST_P(DMCadastroTest, ListsInsertsEditsAndDeletesThroughTheModule) {
  // Inserted in reverse order, so finding code 1 first proves the ORDER BY of the resource.
  Linhas({{2, "Dois"}, {1, "Um"}});
  auto& m = Abrir();
  auto& ds = m.nClientDataSet();
  ASSERT_EQ(ds.RecordCount(), 2);
  EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 1);
  EXPECT_EQ(ds.FieldByName("NOME").AsString(), "Um");

  // No code is typed: with 1 and 2 in the table the new record gets 3. After the later delete of
  // 2, the table holds 1 and 3, hence the count of 2.
  ds.Append();
  ds.FieldByName("NOME").SetAsString("Três");
  ds.Post();
  ds.FindKey({1});
  ds.Edit();
  ds.FieldByName("NOME").SetAsString("Um alterado");
  ds.Post();
  ds.FindKey({2});
  ds.Delete();
  // The argument is the number of failures tolerated and the result is the number that happened.
  // After a clean apply the change log is empty.
  ASSERT_EQ(m.ApplyUpdates(0), 0);
  EXPECT_EQ(ds.ChangeCount(), 0);
  EXPECT_EQ(Contar("TSTCAD"), 2);
  EXPECT_EQ(Nome(1), "Um alterado");
  EXPECT_EQ(Nome(3), "Três");
  EXPECT_EQ(PegarValorCampo("TSTCAD", "VALOR", "CODIGO = 3").AsDecimal().ToString(), "1.50");
  EXPECT_FALSE(PegarTemRegistro("TSTCAD", "CODIGO", "CODIGO = 2"));

  // The form: kind and caption from the resource, the grid's declared columns.
  EXPECT_EQ(FForm->TipoForm, ntfCadGrid);
  EXPECT_EQ(FForm->Caption, "Cadastro de Teste");
  EXPECT_EQ(FForm->Propriedades.at("PodeAlterarChave"), "False");
  auto cols = ColunasGrid(*FForm);
  ASSERT_EQ(cols.size(), 3u);  // the visible fields
  EXPECT_EQ(cols[1].Titulo, "Nome");
  EXPECT_EQ(cols[1].Largura, 200);
}

TEST_P(DMCadastroTest, RefusedRecordsStayInEditAndWriteNothing) {
  Linhas({{1, "Um"}});
  auto& m = Abrir();
  auto& ds = m.nClientDataSet();
  // Each case tries one bad NOME on an insert or an edit. "RECUSAR" is refused by ValidarDado,
  // while the empty name is refused by the required-field rule, whose message uses the label
  // "Nome" and not the field name.
  struct Caso {
    bool Inserir;
    const char* Nome;  // nullptr: left empty
    const char* Campo;
    const char* Mensagem;
  } casos[] = {
      {true, "RECUSAR", "NOME", "Nome recusado."},
      {true, nullptr, "NOME", "O campo \"Nome\" deve ser informado"},
      {false, "RECUSAR", "NOME", "Nome recusado."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.Inserir ? "inserção " : "edição ") + (c.Nome ? c.Nome : "vazio"));
    if (c.Inserir) {
      ds.Append();
    } else {
      ds.FindKey({1});
      ds.Edit();
    }
    if (c.Nome)
      ds.FieldByName("NOME").SetAsString(c.Nome);
    else
      ds.FieldByName("NOME").Clear();
    try {
      ds.Post();
      ADD_FAILURE() << "post aceito";
    } catch (const EnField& e) {
      EXPECT_EQ(e.FieldName(), c.Campo);
      EXPECT_EQ(std::string(e.what()), c.Mensagem);
    }
    // A refused post must leave the record open, so the user can correct it. The Cancel that
    // follows drops it, and the apply then has nothing to write, which keeps the cases
    // independent.
    EXPECT_EQ(ds.State(), c.Inserir ? TnDataSetState::dsInsert : TnDataSetState::dsEdit);
    ds.Cancel();
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(m.ApplyUpdates(0), 0);
    EXPECT_EQ(Contar("TSTCAD"), 1);
    EXPECT_EQ(Nome(1), "Um");
  }
  // A saved key cannot change.
  ds.FindKey({1});
  // The resource declares PodeAlterarChave as false, so posting 9 over the stored key 1 is refused
  // although 9 is free.
  ds.Edit();
  ds.FieldByName("CODIGO").SetAsInteger(9);
  EXPECT_THROW(ds.Post(), EnField);
  EXPECT_EQ(ds.State(), TnDataSetState::dsEdit);
}

TEST_P(DMCadastroTest, AFailingAfterUpdateHandlerUndoesTheWholeApply) {
  auto& m = Abrir();
  auto& ds = m.nClientDataSet();
  // The bad record sits in the middle: one before it has already been written when it fails, so a
  // zero count proves a rollback and not merely an early stop.
  for (const char* n : {"Um", "FALHAR", "Três"}) {
    ds.Append();
    ds.FieldByName("NOME").SetAsString(n);
    ds.Post();
  }
  // Counts the record that failed, not those undone with it: the result is 1, yet all three stay
  // in the change log, ready for another apply.
  EXPECT_EQ(m.ApplyUpdates(0), 1);
  EXPECT_EQ(Contar("TSTCAD"), 0);
  EXPECT_EQ(Contar("TSTLOG"), 0);  // the handlers' own writes too
  EXPECT_EQ(ds.ChangeCount(), 3);
  EXPECT_NE(m.ReconcileErros().find("Falha no registro."), std::string::npos);
  EXPECT_FALSE(nDMConexao().InTransaction());

  // Inside the caller's transaction the failure dooms it as well.
  {
    // The row 'antes' belongs to the caller's transaction, not to the apply. The zero count read
    // after the block shows that it is gone as well.
    TTransacao t;
    ExecutarSQLDireto("INSERT INTO TSTLOG (CODIGO, TEXTO) VALUES (0, 'antes')");
    EXPECT_EQ(m.ApplyUpdates(0), 1);
  }
  EXPECT_EQ(Contar("TSTLOG"), 0);

  // With failures allowed, the others are written and the failed one stays in the log.
  EXPECT_EQ(m.ApplyUpdates(-1), 1);
  EXPECT_EQ(Contar("TSTCAD"), 2);
  EXPECT_EQ(Contar("TSTLOG"), 2);
  EXPECT_EQ(ds.ChangeCount(), 1);
}

TEST_P(DMCadastroTest, TheHostDrivesTheProtocolInItsFixedOrder) {
  Linhas({{1, "Um"}});
  SetUsuarioLogado({7, "7"});
  TDateTime agora = EncodeDateTime(2026, 3, 4, 10, 20, 30);
  // Freezes the clock so the audit stamp can be compared exactly. It is given the address of a
  // local variable, so it has to be reset before the test returns.
  SetClockForTests(&agora);
  auto& m = Abrir();
  // Set after Abrir and before the first post, since the stamp is applied in BeforePost. The cast
  // to a reference throws if the module is of another class.
  dynamic_cast<TnTstDMCadastro&>(m).Auditoria = true;
  std::vector<std::string> esperado = {"DataModuleCreate",          "AntesConfigurar:vazio:fechado",
                                       "ConfigurarTabela:aberto",   "ConfigurarCampo:CODIGO",
                                       "ConfigurarCampo:NOME",      "ConfigurarCampo:VALOR",
                                       "ConfigurarCampo:CODIGOUSUARIO", "ConfigurarCampo:DATAHORALCTO",
                                       "DepoisConfigurar:form"};
  EXPECT_EQ(gChamadas, esperado);
  gChamadas.clear();
  auto& ds = m.nClientDataSet();
  ds.Append();
  ds.FieldByName("NOME").SetAsString("Dois");
  ds.Post();
  ds.FindKey({1});
  ds.Edit();
  ds.FieldByName("NOME").SetAsString("Um!");
  ds.Post();
  ASSERT_EQ(m.ApplyUpdates(0), 0);
  SetClockForTests(nullptr);
  // The insert gives the automatic value and its validation; the edit gives just a validation,
  // because ConfigurarAutoValor logs inserts alone. The apply then follows the order of the
  // changes: kind 1 for the new record 2, kind 0 for the edited record 1.
  esperado = {"ConfigurarAutoValor:2",          "ValidarDado", "ValidarDado", "AfterUpdateRecord:1:transacao",
              "AfterUpdateRecord:0:transacao"};
  EXPECT_EQ(gChamadas, esperado);
  EXPECT_EQ(PegarValorCampo("TSTCAD", "CODIGOUSUARIO", "CODIGO = 2").AsInteger(), 7);
  EXPECT_EQ(PegarValorCampo("TSTCAD", "DATAHORALCTO", "CODIGO = 1").AsDateTime(), agora);

  // A refresh re-reads the table and configures it again, only when the module allows it.
  ExecutarSQLDireto("INSERT INTO TSTCAD (CODIGO, NOME) VALUES (5, 'Cinco')");
  gChamadas.clear();
  // The result is 1 even though the row count stays at 2, so it must not be read as proof that
  // rows were read again. Only after SetPodeRefresh(true) does the row 5 appear.
  EXPECT_EQ(AtualizarDM("TnTstDMCadastro"), 1);
  EXPECT_EQ(ds.RecordCount(), 2);
  m.SetPodeRefresh(true);
  AtualizarDM("TnTstDMCadastro");
  EXPECT_EQ(ds.RecordCount(), 3);
  // A refresh repeats just the table step: the form and field hooks do not run again.
  EXPECT_EQ(gChamadas, std::vector<std::string>{"ConfigurarTabela:aberto"});

  // The condition narrows rows 1, 2 and 5 to 2 and 5, and the cursor stands on the first of them.
  m.FetchRegistros("CODIGO >= 2");
  EXPECT_EQ(ds.RecordCount(), 2);
  EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 2);
}

TEST_P(DMCadastroTest, AutoIncrementProposesTheNextFreeCode) {
  auto& m = Abrir();
  auto& ds = m.nClientDataSet();
  ds.Append();
  EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 1);  // empty table: the lower bound
  ds.Cancel();
  // Added while the dataset is open and still empty, so the 6 proposed next must come from the
  // table. It is the largest code plus one; the vacant 3 and 4 are not used while the range has
  // room.
  Linhas({{1, "Um"}, {2, "Dois"}, {5, "Cinco"}});
  ds.Append();
  EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 6);
  ds.FieldByName("NOME").SetAsString("Seis");
  ds.Post();
  ds.Append();  // the record not yet written counts
  EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 7);
  ds.FieldByName("NOME").SetAsString("Sete");
  ds.Post();
  ASSERT_EQ(m.ApplyUpdates(0), 0);
  EXPECT_EQ(Nome(7), "Sete");
}

// Once the largest code of the field's range is used, new records take the first vacant code
// (neither in the table nor among the records not yet written); with none left, a clear refusal.
TEST_P(DMCadastroTest, AutoIncrementTakesAVacantCodeWhenTheRangeIsUsedUp) {
  // 2147483647 is the largest 32-bit signed integer, so adding one is impossible and the search
  // for a vacant code starts. "Três" gets 3; "Quatro" gets 4 because 3, though not yet in the
  // table, is held by a pending record.
  Linhas({{1, "Um"}, {2, "Dois"}, {2147483647, "Último"}});
  auto& m = Abrir();
  auto& ds = m.nClientDataSet();
  for (const char* nome : {"Três", "Quatro"}) {
    ds.Append();
    ds.FieldByName("NOME").SetAsString(nome);
    ds.Post();
  }
  ASSERT_EQ(m.ApplyUpdates(0), 0) << m.ReconcileErros();
  EXPECT_EQ(Nome(3), "Três");
  EXPECT_EQ(Nome(4), "Quatro");

  // The definition's own maximum bounds the range the same way.
  auto& codigo = ds.FieldByName("CODIGO");
  // Changed on the live field, so it counts from the next insert on. With the huge code deleted
  // and 5 added, the table holds exactly 1 to 5.
  codigo.Definicao().MaxValue = Variant(5);
  ExecutarSQLDireto("DELETE FROM TSTCAD WHERE CODIGO = 2147483647");
  Linhas({{5, "Cinco"}});
  ds.Append();
  // Append itself does not fail when no code is left; it leaves the field null and the refusal
  // comes at Post. NOME is filled in first so that the missing code is the sole reason for it.
  EXPECT_TRUE(codigo.IsNull());  // 1 to 5 are all taken
  ds.FieldByName("NOME").SetAsString("Seis");
  try {
    ds.Post();
    ADD_FAILURE() << "post without a free code";
  } catch (const EnField& e) {
    EXPECT_EQ(e.FieldName(), "CODIGO");
    EXPECT_STREQ(e.what(), "Não há código livre para o campo \"CODIGO\".");
  }
  ds.Cancel();
}

// A code chosen automatically that another user took meanwhile is chosen again inside the apply;
// a code the user typed is the user's, and its collision is reported.
TEST_P(DMCadastroTest, ACodeTakenMeanwhileIsChosenAgainInsideTheApply) {
  Linhas({{1, "Um"}, {2, "Dois"}});
  auto& m = Abrir();
  auto& ds = m.nClientDataSet();
  ds.Append();
  ds.FieldByName("NOME").SetAsString("Meu");
  ds.Post();
  EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 3);
  // A second connection plays the other user. It takes 3, already given to "Meu", and also 4, so a
  // single retry with the next number would not be enough: the record ends as 5.
  auto outra = Banco().Conectar();
  ExecutarSQLDireto(*outra, "INSERT INTO TSTCAD (CODIGO, NOME) VALUES (3, 'Do outro')");
  ExecutarSQLDireto(*outra, "INSERT INTO TSTCAD (CODIGO, NOME) VALUES (4, 'Do outro também')");
  ASSERT_EQ(m.ApplyUpdates(0), 0) << m.ReconcileErros();
  EXPECT_EQ(Nome(5), "Meu");
  // The new code also reaches the dataset, so the record on screen matches the table without a
  // refresh.
  EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 5);
  EXPECT_EQ(ds.ChangeCount(), 0);
  EXPECT_EQ(PegarValorCampo("TSTLOG", "TEXTO", "CODIGO = 5").AsString(), "Meu");  // the handler saw the new code

  ds.Append();
  // Typing a code over the proposed one turns off the second choice: the collision with 1 counts
  // as an error and the stored "Um" is untouched.
  ds.FieldByName("CODIGO").SetAsInteger(1);
  ds.FieldByName("NOME").SetAsString("Digitado");
  ds.Post();
  EXPECT_EQ(m.ApplyUpdates(0), 1);
  EXPECT_NE(m.ReconcileErros().find("Registro duplicado em TSTCAD: já existe um registro com CODIGO = 1."),
            std::string::npos)
      << m.ReconcileErros();
  EXPECT_EQ(Nome(1), "Um");
}

// Two users insert at once, both with the next code: the second insert waits for the first
// transaction and, once it commits, takes another code instead of failing as a duplicate.
TEST_P(DMCadastroTest, TwoConcurrentInsertsBothGetACode) {
  Linhas({{1, "Um"}});
  auto outra = Banco().Conectar();
  auto primeiro = CriarDMNovo<TnDMClientDataSet>("TnTstDMCadastro");
  // Set before ConfigurarCadastro opens the dataset, so this module reads and writes through its
  // own connection from the start.
  primeiro->nDataSetProvider().Conexao = outra.get();
  auto formPrimeiro = ConfigurarCadastro(*primeiro);
  auto& m = Abrir();
  // Neither module can see the other's pending record, so both propose 2 from a table that holds
  // just 1.
  for (TnDMClientDataSet* x : {primeiro.get(), &m}) {
    x->nClientDataSet().Append();
    x->nClientDataSet().FieldByName("NOME").SetAsString(x == &m ? "Segundo" : "Primeiro");
    x->nClientDataSet().Post();
    EXPECT_EQ(x->nClientDataSet().FieldByName("CODIGO").AsInteger(), 2);
  }
  // Opened by the test so that the first apply joins it and leaves row 2 inserted but not
  // committed; without it there would be nothing for the second insert to wait on.
  outra->StartTransaction(1);
  ASSERT_EQ(primeiro->ApplyUpdates(0), 0) << primeiro->ReconcileErros();
  // The commit needs its own thread because the main one is blocked inside the second
  // ApplyUpdates. The pause of 300 ms gives that insert time to reach the wait.
  std::thread confirmar([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    outra->Commit(1);
  });
  int erros = m.ApplyUpdates(0);
  // Joined before the checks: a std::thread destroyed while joinable ends the program, and the
  // results are read once the commit is done.
  confirmar.join();
  EXPECT_EQ(erros, 0) << m.ReconcileErros();
  EXPECT_EQ(Nome(2), "Primeiro");
  EXPECT_EQ(Nome(3), "Segundo");
  // The fixture tracks just the module from Abrir, so this one repeats the TearDown order by hand,
  // while its connection is still alive.
  primeiro->SetForm(nullptr);
  formPrimeiro.reset();
  LiberarDM(primeiro);
}

TEST_P(DMCadastroTest, InMemoryLookupsFillOnOpenAndIgnoreRefresh) {
  auto& m = Abrir("TnTstDCMemoria");
  auto* mem = dynamic_cast<TnTstDCMemoria*>(&m);
  ASSERT_NE(mem, nullptr);
  EXPECT_EQ(m.nClientDataSet().Provider(), nullptr);
  EXPECT_EQ(m.nClientDataSet().RecordCount(), 2);
  EXPECT_EQ(m.nClientDataSet().ChangeCount(), 0);
  EXPECT_FALSE(m.nClientDataSet().AutoInsert);
  // Refresh is allowed here, unlike the default in the protocol test, so the single fill counted
  // below is due to the dataset having no provider and not to the switch.
  m.SetPodeRefresh(true);
  AtualizarDM("TnTstDCMemoria");
  EXPECT_EQ(mem->Preenchimentos, 1);
  EXPECT_EQ(m.nClientDataSet().RecordCount(), 2);
  m.nClientDataSet().Append();
  EXPECT_EQ(m.nClientDataSet().FieldByName("CODIGO").AsInteger(), 4);
  m.nClientDataSet().Cancel();
}

// Blobs fetched on demand: the record shown has its blob, the others wait for their turn; an edit of a
// record writes only what changed and leaves its blob alone. Detail pages of classes the host does not
// know exist and say so; the form goes on.
TEST_P(DMCadastroTest, BlobsOnDemandAndDetailPagesOfUnknownClasses) {
  ExecutarSQLDireto("CREATE TABLE TSTDOC (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60) NOT NULL, ARQUIVO " +
                    Conexao().Dialeto().BinaryBlobType() + ")");
  // Sizes of 1001, 1002 and 1003 bytes identify the record, so a blob delivered to the wrong row
  // would show.
  for (int c : {1, 2, 3})
    ExecutarSQLDireto("INSERT INTO TSTDOC (CODIGO, NOME, ARQUIVO) VALUES (:C, :N, :A)",
                      {c, "Documento " + std::to_string(c), Variant(Blob{std::string(1000 + c, 'x')})});
  auto& m = Abrir("TnTstDMDocumento");
  auto& ds = m.nClientDataSet();
  ASSERT_EQ(ds.RecordCount(), 3);
  TnBookmark primeiro = ds.GetBookmark();
  ds.Last();
  TnBookmark ultimo = ds.GetBookmark();
  // Either of the two may already have been fetched for being the current record, so the check
  // asks for at least one still pending.
  EXPECT_TRUE(ds.BlobsPending(primeiro) || ds.BlobsPending(ultimo)) << "not read with the rows";
  EXPECT_EQ(ds.FieldByName("ARQUIVO").AsBytes().size(), 1003u);
  EXPECT_FALSE(ds.BlobsPending(ultimo));
  ds.First();
  EXPECT_EQ(ds.FieldByName("ARQUIVO").AsBytes().size(), 1001u);
  // Passing over record 2 without reading ARQUIVO must not fetch it: it is still pending after the
  // cursor returns to the first record.
  ds.Next();
  TnBookmark segundo = ds.GetBookmark();
  ds.First();
  EXPECT_TRUE(ds.BlobsPending(segundo));
  // Filling in a blob late is not an edit; if it counted as one, the apply would write records
  // that nobody changed.
  EXPECT_EQ(ds.ChangeCount(), 0);
  ds.Edit();
  ds.FieldByName("NOME").SetAsString("Documento Um");
  ds.Post();
  ds.GotoBookmark(segundo);
  ds.Delete();  // its blob was never read
  ASSERT_EQ(m.ApplyUpdates(0), 0) << m.ReconcileErros();
  EXPECT_EQ(PegarValorCampo("TSTDOC", "NOME", "CODIGO = 1").AsString(), "Documento Um");
  // Just NOME was edited, so the stored blob must keep its 1001 bytes.
  EXPECT_EQ(PegarValorCampo("TSTDOC", "ARQUIVO", "CODIGO = 1").BlobBytes().size(), 1001u);
  EXPECT_FALSE(PegarTemRegistro("TSTDOC", "CODIGO", "CODIGO = 2"));

  ASSERT_NE(FForm->PageControl(), nullptr);
  const auto& pages = FForm->PageControl()->Pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0]->Caption, "Anexos (&1)");
  EXPECT_EQ(pages[1]->Caption, "Histórico (&2)");
  ASSERT_EQ(FForm->Detalhes().size(), 3u);
  EXPECT_EQ(FForm->Detalhes()[2]->Tab, pages[1]);
  EXPECT_TRUE(FForm->Detalhes()[2]->Processo);
  for (const auto& d : FForm->Detalhes()) {
    EXPECT_FALSE(d->Disponivel);
    EXPECT_EQ(d->Mensagem, "Módulo " + d->Classe + " não disponível.");
  }
  ASSERT_EQ(pages[0]->Controls().size(), 1u);
  EXPECT_EQ(pages[0]->Controls()[0]->Caption, "Módulo TnTstDMNaoInstalado não disponível.");
  EXPECT_NE(FForm->ComoTexto().find("Detalhe TnTstDMOutroNaoInstalado por CODIGO: Versões (Módulo "
                                    "TnTstDMOutroNaoInstalado não disponível.)"),
            std::string::npos)
      << FForm->ComoTexto();
}

SUITE_DB_ENGINES(DMCadastroTest);

TEST(RecursoForm, DeclaredFormsAreSound) {
  // Every registered registry class with a resource, the tests' own included.
  int vistos = 0;
  // Classes of other kinds and those without a resource are skipped. The minimum of 2 below stands
  // for the two registries with resources declared in this test, and guards against a loop that
  // passes because it found none.
  for (const TnClass* c : ClassesRegistradas()) {
    auto* cls = dynamic_cast<const TnDMClientDataSet::TClass*>(c);
    if (!cls || !cls->RecursoForm()) continue;
    SCOPED_TRACE(c->ClassName());
    ++vistos;
    EXPECT_EQ(ValidarRecursoForm(*cls->RecursoForm()), std::vector<std::string>{});
  }
  EXPECT_GE(vistos, 2);
  // The test registry's twin resolves.
  auto m = CriarDMNovo<TnDMClientDataSet>("TnTstDMCadastro");
  EXPECT_EQ(LookupsNaoResolvidos(m->Recurso()), std::vector<std::string>{});
  auto& f = m->nClientDataSet().FieldByName("CODIGO");
  EXPECT_TRUE(f.Definicao().AutoIncrementar());
  EXPECT_EQ(f.Definicao().MinValue().AsString(), "1");
}

TEST(RecursoForm, FaultsOfADeclarationAreReported) {
  // Each declaration is built around one fault. The second field "a" against "A" shows that names
  // are compared without regard to case.
  struct Caso {
    TnRecursoForm Recurso;
    std::string Erro;
  } casos[] = {
      {{.CommandText = "Select t_t.A from T t_t", .Campos = {{"TnIntegerField", "A"}, {"TnIntegerField", "a"}}},
       "Campo a declarado mais de uma vez."},
      {{.Campos = {{"TnInteiroField", "A"}}}, "Classe de campo \"TnInteiroField\" desconhecida em A."},
      {{.Campos = {{"TnIntegerField", "A", 0, 0, pfDefault, {.DicListaProperty = "Visible; MinValor"}}}},
       "A: DicListaProperty nomeia a propriedade desconhecida MinValor."},
      {{.Campos = {{"TnIntegerField", "A"}}, .Ordem = "A;B"}, "Ordem por B, que não é campo do formulário."},
      {{.CommandText = "Select x.A from T x", .Campos = {{"TnIntegerField", "A"}}},
       "O comando SQL deve usar o apelido t_t para T."},
      {{.CommandText = "Select t_t.A from T t_t", .Campos = {{"TnIntegerField", "A"}, {"TnIntegerField", "B"}}},
       "O comando SQL não seleciona o campo B."},
  };
  for (const Caso& c : casos) {
    auto erros = ValidarRecursoForm(c.Recurso);
    // Looks for the expected message among all those returned, since a minimal declaration may
    // break other rules too.
    EXPECT_NE(std::find(erros.begin(), erros.end(), c.Erro), erros.end()) << c.Erro;
  }
  TnRecursoForm lookup{.Campos = {{"TnIntegerField", "A", 0, 0, pfDefault, {.LinkLookupDataSetNome = "nTstDCMemoria"}},
                                  {"TnIntegerField", "B", 0, 0, pfDefault, {.LinkLookupCadastro = "nTstDMNaoExiste"}}},
                       .CadCons = "TnNaoExisteDC"};
  // "nTstDCMemoria" is missing from the result, so a name with a leading n resolves to the
  // registered class TnTstDCMemoria. The unresolved names come with CadCons first, then those of
  // the fields.
  EXPECT_EQ(LookupsNaoResolvidos(lookup), (std::vector<std::string>{"TnNaoExisteDC", "nTstDMNaoExiste"}));
}

}  // namespace
