// Transaction id 1: nesting, read-only loads, guards and savepoints, on each engine.
#include <vector>
#include <functional>

#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/db/tests/DbTestFixture.h"

namespace fw {
namespace {

class TransactionTest : public test::TDbTest {
 protected:
  void SetUp() override {
    TDbTest::SetUp();
    if (IsSkipped()) return;
    ExecutarSQLDireto("CREATE TABLE TX (ID INTEGER NOT NULL PRIMARY KEY)");
    FOutra = Banco().Conectar();
  }
  void TearDown() override {
    FOutra.reset();
    TDbTest::TearDown();
  }
  void Insert(int AId) { ExecutarSQLDireto("INSERT INTO TX (ID) VALUES (:ID)", {AId}); }
  // What another connection sees: only committed rows.
  int64_t Committed() { return PegarQtdRegistro(*FOutra, "TX", "ID", ""); }
  std::unique_ptr<TnDMConexao> FOutra;
};

TEST_P(TransactionTest, OutsideATransactionEachStatementCommits) {
  Insert(1);
  EXPECT_EQ(Committed(), 1);
  EXPECT_FALSE(Conexao().InTransaction());
}

TEST_P(TransactionTest, RolledBackTransactionLeavesNoRow) {
  auto& c = Conexao();
  c.StartTransaction(1, true, false);
  Insert(1);
  EXPECT_EQ(PegarQtdRegistro("TX", "ID", ""), 1);
  EXPECT_EQ(Committed(), 0);
  c.RollBack(1);
  EXPECT_FALSE(c.InTransaction());
  EXPECT_EQ(PegarQtdRegistro("TX", "ID", ""), 0);
  c.RollBack(1);  // nothing open: no-op, as catch blocks expect
}

TEST_P(TransactionTest, OnlyTheOutermostCommitCommits) {
  auto& c = Conexao();
  c.StartTransaction(1, true, false);
  c.StartTransaction(1, true, false);
  Insert(1);
  c.Commit(1);
  EXPECT_TRUE(c.InTransaction());
  EXPECT_EQ(Committed(), 0);
  c.Commit(1);
  EXPECT_FALSE(c.InTransaction());
  EXPECT_EQ(Committed(), 1);
  EXPECT_THROW(c.Commit(1), EUsageError);
  EXPECT_THROW(c.StartTransaction(2), EUsageError);
}

// Work queued for after the commit sees the committed rows, once; a rollback at any depth drops it;
// with no transaction open it runs at once.
TEST_P(TransactionTest, WorkAfterTheCommitFollowsOnlyTheOutermostCommit) {
  auto& c = Conexao();
  std::vector<int64_t> vistos;
  auto anotar = [&] { vistos.push_back(Committed()); };
  c.StartTransaction(1, true, false);
  Insert(1);
  c.StartTransaction(1, true, false);
  c.AoConfirmar(anotar);
  c.Commit(1);
  EXPECT_TRUE(vistos.empty());
  c.Commit(1);
  EXPECT_EQ(vistos, (std::vector<int64_t>{1}));
  c.StartTransaction(1, true, false);
  c.AoConfirmar(anotar);
  c.StartTransaction(1, true, false);
  Insert(2);
  c.RollBack(1);
  EXPECT_THROW(c.Commit(1), EDatabaseError);
  c.StartTransaction(1, true, false);
  c.Commit(1);
  EXPECT_EQ(vistos.size(), 1u);
  c.AoConfirmar(anotar);
  EXPECT_EQ(vistos, (std::vector<int64_t>{1, 1}));
}

TEST_P(TransactionTest, InnerRollBackUndoesEverythingAndTheOuterCommitSaysSo) {
  auto& c = Conexao();
  c.StartTransaction(1, true, false);
  Insert(1);
  c.StartTransaction(1, true, false);
  Insert(2);
  c.RollBack(1);
  EXPECT_TRUE(c.InTransaction());
  EXPECT_THROW(Insert(3), EDatabaseError);  // nothing may run on a transaction already undone
  EXPECT_THROW(c.Commit(1), EDatabaseError);
  EXPECT_FALSE(c.InTransaction());
  EXPECT_EQ(Committed(), 0);
  Insert(4);  // the connection is usable again
  EXPECT_EQ(Committed(), 1);
}

// Statements prepared before the rollback and kept by their callers run no more than fresh ones:
// outside a transaction they would commit on their own.
TEST_P(TransactionTest, KeptStatementsAreRefusedAfterAnInnerRollBack) {
  auto& c = Conexao();
  TnSQLDataSet mantido(c, "INSERT INTO TX (ID) VALUES (:ID)");
  mantido.ParamByName("ID") = Variant(1);
  mantido.ExecSQL();
  auto consulta = ExecutarSQL("SELECT COUNT(*) AS N FROM TX");
  auto preparado = c.Prepare("INSERT INTO TX (ID) VALUES (:ID)");
  c.StartTransaction(1, true, false);
  c.StartTransaction(1, true, false);
  Insert(2);
  c.RollBack(1);
  const std::string desfeita = "A transação foi desfeita por um erro anterior; nada foi gravado";
  auto recusado = [&](const std::function<void()>& AComando, const char* AQual) {
    try {
      AComando();
      ADD_FAILURE() << AQual << " ran after the rollback";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.what(), desfeita) << AQual;
    }
  };
  recusado([&] {
    mantido.ParamByName("ID") = Variant(3);
    mantido.ExecSQL();
  }, "kept dataset");
  recusado([&] { RefreshSQL(*consulta, {}); }, "RefreshSQL");
  recusado([&] {
    preparado->Bind("ID", Variant(4));
    preparado->Execute();
  }, "prepared statement");
  recusado([&] { c.Connection().ExecuteDirect("INSERT INTO TX (ID) VALUES (5)"); }, "driver connection");
  EXPECT_THROW(c.Commit(1), EDatabaseError);
  EXPECT_EQ(Committed(), 1);
  // Once the outer level has ended, the kept statements run again.
  mantido.ParamByName("ID") = Variant(6);
  mantido.ExecSQL();
  RefreshSQL(*consulta, {});
  EXPECT_EQ(consulta->FieldByName("N").AsInteger(), 2);
  EXPECT_EQ(Committed(), 2);
}

TEST_P(TransactionTest, ReadOnlyTransactionsJoinAndEnd) {
  auto& c = Conexao();
  // Standing alone: RollBack(1) ends it as RollBackRO would.
  c.StartTransactionRO(1);
  EXPECT_TRUE(c.TransactionReadOnly());
  c.RollBack(1);
  EXPECT_FALSE(c.InTransaction());
  // Inside a read-write transaction it joins it.
  c.StartTransaction(1, true, false);
  c.StartTransactionRO(1);
  c.CommitRO(1);
  EXPECT_TRUE(c.InTransaction());
  Insert(1);
  c.Commit(1);
  EXPECT_EQ(Committed(), 1);
  // A write inside a read-only load becomes part of one transaction that the outer level ends.
  c.StartTransactionRO(1);
  c.StartTransaction(1, true, false);
  Insert(2);
  c.Commit(1);
  EXPECT_EQ(Committed(), 1);
  c.CommitRO(1);
  EXPECT_EQ(Committed(), 2);
}

TEST_P(TransactionTest, ForceCommitStartTransactionKeepsTheBatchDone) {
  auto& c = Conexao();
  c.StartTransaction(1, true, false);
  Insert(1);
  c.ForceCommitStartTransaction(1);
  EXPECT_EQ(Committed(), 1);
  Insert(2);
  c.RollBack(1);
  EXPECT_EQ(Committed(), 1);
}

TEST_P(TransactionTest, GuardRollsBackUnlessCommitted) {
  try {
    TTransacao t;
    Insert(1);
    throw Exception("falha no meio");
  } catch (const Exception&) {
  }
  EXPECT_FALSE(Conexao().InTransaction());
  EXPECT_EQ(Committed(), 0);
  {
    TTransacao t;
    Insert(2);
    t.Commit();
  }
  EXPECT_EQ(Committed(), 1);
}

TEST_P(TransactionTest, HandledFailureUnderSavepointKeepsTheTransactionUsable) {
  auto& c = Conexao();
  c.StartTransaction(1, true, false);
  Insert(1);
  bool duplicated = false;
  try {
    ExecutarComSavepoint([&] {
      Insert(2);
      Insert(1);
    });
  } catch (const EUniqueViolation&) {
    duplicated = true;
  }
  EXPECT_TRUE(duplicated);
  Insert(3);  // on PostgreSQL this fails without the savepoint
  c.Commit(1);
  auto ds = ExecutarSQL("SELECT ID FROM TX ORDER BY ID");
  std::vector<int> ids;
  for (; !ds->Eof(); ds->Next()) ids.push_back(ds->FieldByName("id").AsInteger());
  EXPECT_EQ(ids, (std::vector<int>{1, 3}));  // the savepoint's work (2) went with it
}

TEST_P(TransactionTest, FailedStatementWithoutSavepointIsReportedAtCommit) {
  if (EhFirebird()) GTEST_SKIP() << "a failed statement leaves a Firebird transaction usable";
  auto& c = Conexao();
  c.StartTransaction(1, true, false);
  Insert(1);
  EXPECT_THROW(Insert(1), EUniqueViolation);
  EXPECT_THROW(c.Commit(1), EDatabaseError);  // never reported as success
  EXPECT_FALSE(c.InTransaction());
  EXPECT_EQ(Committed(), 0);
}

TEST_P(TransactionTest, FailureAtAnyStatementOfABlockLeavesNothingWritten) {
  TBlockCommand block(PegarTipoCon());
  for (int i = 1; i <= 3; ++i) block.Add("INSERT INTO TX (ID) VALUES (" + std::to_string(i) + ")");
  auto& conn = Conexao().Connection();
  for (int k = 1; k <= 3; ++k) {
    conn.FailAtStatement(k);
    EXPECT_THROW(block.Executar(Conexao()), EDatabaseError) << k;
    EXPECT_EQ(Committed(), 0) << k;
    EXPECT_FALSE(Conexao().InTransaction());
  }
  int64_t before = conn.StatementCount();
  block.Executar(Conexao());
  EXPECT_EQ(conn.StatementCount() - before, 3);
  EXPECT_EQ(Committed(), 3);
}

SUITE_DB_ENGINES(TransactionTest);

}  // namespace
}  // namespace fw
