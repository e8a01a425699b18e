// A process run's transaction on the working connection, on each engine.
#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/db/tests/DbTestFixture.h"
#include "common/kernel/Dialogs.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/PowerParam.h"
#include "common/kernel/Transaction.h"

namespace fw {

// Writes two rows; answered "Não" it stops between them, and pFalhar makes it fail after them.
class TnTstDPGravarBanco : public TnDMPowerParam {
  FW_CLASS(TnTstDPGravarBanco, TnDMPowerParam)
  void DataModuleCreate() override {
    TnDMPowerParam::DataModuleCreate();
    npqPowerParam().Add("pFalhar", "Falhar", nppBooleano);
  }
  void Executar() override {
    TnDMPowerParam::Executar();
    ExecutarSQLDireto("INSERT INTO TESTE_PROCESSO (ID, NOME) VALUES (1, 'primeiro')");
    // Index 0 is "Sim". With "Não" the run aborts through EAbort while the first row is inserted
    // but not yet committed, so the rollback has something to remove.
    if (nMessageDlg("Gravar o segundo?", ntdConfirmacao, {"Sim", "Não"}) != 0) Abort();
    ExecutarSQLDireto("INSERT INTO TESTE_PROCESSO (ID, NOME) VALUES (2, 'segundo')");
    // Both rows are in the open transaction by now, so a failure here has to take back two
    // inserts.
    if (ParamItem("pFalhar").AsBoolean()) throw Exception("Falha depois de gravar.");
  }
};
FW_IMPLEMENT_CLASS(TnTstDPGravarBanco)
static TnUnitRegistrar gRegistro{&TnTstDPGravarBanco::ClassType()};

namespace {

class ProcessDbTest : public test::TDbTest {
 protected:
  void SetUp() override {
    TDbTest::SetUp();
    // A skip in the base SetUp does not end this function, so without the return the CREATE TABLE
    // would run for a skipped test.
    if (IsSkipped()) return;
    ExecutarSQLDireto("CREATE TABLE TESTE_PROCESSO (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))");
    FOutra = Banco().Conectar();
  }
  void TearDown() override {
    FOutra.reset();
    TDbTest::TearDown();
  }
  // What another connection sees: committed rows only.
  int64_t Gravados() { return PegarQtdRegistro(*FOutra, "TESTE_PROCESSO", "ID", ""); }
  // Each call uses a fresh module, so no parameter value carries over from an earlier run. The
  // responder r is declared before the scope e and therefore outlives it; an exception from the
  // process passes through to the caller.
  void Rodar(const char* AFalhar, const char* AResposta) {
    auto p = CriarDMNovo<TnTstDPGravarBanco>("TnTstDPGravarBanco");
    p->npqPowerParam().SetValor("pFalhar", AFalhar);
    TnRespondedorRoteirizado r{std::string(AResposta)};
    TnRespondedorEscopo e(r);
    p->ExecutarProcesso();
  }
  std::unique_ptr<TnDMConexao> FOutra;
};

TEST_P(ProcessDbTest, TheRunCommitsOnTheConnection) {
  ASSERT_EQ(GetTransactionProvider() != nullptr, true);
  Rodar("0", "Sim");
  EXPECT_EQ(Gravados(), 2);
  EXPECT_FALSE(Conexao().InTransaction());
}

TEST_P(ProcessDbTest, AFailureOrARefusalLeavesNothingWritten) {
  EXPECT_THROW(Rodar("1", "Sim"), Exception);
  EXPECT_EQ(Gravados(), 0);
  EXPECT_FALSE(Conexao().InTransaction());
  EXPECT_THROW(Rodar("0", "Não"), EAbort);
  EXPECT_EQ(Gravados(), 0);
  EXPECT_FALSE(Conexao().InTransaction());
  // The connection is usable afterwards.
  Rodar("0", "Sim");
  EXPECT_EQ(Gravados(), 2);
}

TEST_P(ProcessDbTest, ARunInsideAnOpenTransactionJoinsIt) {
  // The test opens the outer transaction itself, so the commit at the end of the run is a nested
  // one and must not write anything for good.
  Conexao().StartTransaction(1, true, false);
  Rodar("0", "Sim");
  EXPECT_EQ(Gravados(), 0);  // the outer transaction decides
  EXPECT_TRUE(Conexao().InTransaction());
  Conexao().RollBack(1);
  // Counted on the working connection, because FOutra would read 0 even if the two rows were still
  // pending.
  EXPECT_EQ(PegarQtdRegistro("TESTE_PROCESSO", "ID", ""), 0);
}

SUITE_DB_ENGINES(ProcessDbTest);

}  // namespace
}  // namespace fw
