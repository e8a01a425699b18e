// The journal of switched-off triggers on both engines: the row written with the switch and held
// while the trigger is off, removed with the switch back, and a row left by a dead run tidied by the
// next connection.
#include "common/core/Exceptions.h"
#include "common/db/DiarioTriggers.h"
#include "common/db/Schema.h"
#include "common/db/SqlServices.h"
#include "common/db/tests/DbTestFixture.h"

namespace fw {
namespace {

class DiarioTriggersTest : public test::TDbTest {
 protected:
  bool CarregarSchema() const override { return true; }
  void SetUp() override {
    TDbTest::SetUp();
    if (IsSkipped()) return;
    ExecutarSQLDireto("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Uma')");
    ExecutarSQLDireto("INSERT INTO ESOCIALTRANSACAO (CODIGOEMPRESA, CODIGOESOCIALTRANSACAO) VALUES (1, 1)");
  }
  int64_t Linhas(TnDMConexao& AConexao) {
    return PegarQtdRegistro(AConexao, "TRIGGERDESLIGADO", "NOMETRIGGER", "NOMETRIGGER = 'ESOCIALTRANSACAOBD'");
  }
  // Whether a delete gets through, seen from a connection opened now.
  bool ApagaDeOutraConexao() {
    auto outra = Banco().Conectar();
    TTransacao t(*outra);
    try {
      ExecutarSQLDireto(*outra, "DELETE FROM ESOCIALTRANSACAO WHERE CODIGOEMPRESA = 1");
      return true;
    } catch (const EDatabaseError&) {
      return false;
    }
  }
};

TEST_P(DiarioTriggersTest, TheRowIsWrittenWithTheSwitchHeldWhileOffAndRemovedWithTheSwitchBack) {
  ASSERT_TRUE(ControlaEstadoTrigger("ESOCIALTRANSACAO", "ESOCIALTRANSACAOBD", false));
  EXPECT_FALSE(TriggerAtivo(Conexao(), "ESOCIALTRANSACAOBD"));
  EXPECT_EQ(Linhas(Conexao()), 1);
  EXPECT_TRUE(ApagaDeOutraConexao());
  {
    // Another connection opening now leaves the trigger of a live run alone, and refuses to switch
    // it off for a run of its own.
    auto outra = Banco().Conectar();
    EXPECT_EQ(ReligarTriggersAbandonados(*outra), 0);
    EXPECT_FALSE(TriggerAtivo(*outra, "ESOCIALTRANSACAOBD"));
  }
  ASSERT_TRUE(ControlaEstadoTrigger("ESOCIALTRANSACAO", "ESOCIALTRANSACAOBD", true));
  EXPECT_TRUE(TriggerAtivo(Conexao(), "ESOCIALTRANSACAOBD"));
  EXPECT_EQ(Linhas(Conexao()), 0);
  EXPECT_FALSE(ApagaDeOutraConexao());
  // The guard does the same and always switches back.
  {
    TTriggerDesligado desligado("ESOCIALTRANSACAO", "ESOCIALTRANSACAOBD");
    EXPECT_EQ(Linhas(Conexao()), 1);
  }
  EXPECT_TRUE(TriggerAtivo(Conexao(), "ESOCIALTRANSACAOBD"));
  EXPECT_EQ(Linhas(Conexao()), 0);
}

TEST_P(DiarioTriggersTest, ARowNobodyHoldsIsSwitchedOnByTheNextConnection) {
  // What a killed run leaves: the trigger off and its row, with nobody holding it.
  {
    TTransacao t;
    ExecutarSQLDireto("INSERT INTO TRIGGERDESLIGADO (NOMETRIGGER, NOMETABELA) VALUES ('ESOCIALTRANSACAOBD', 'ESOCIALTRANSACAO')");
    Conexao().ExecuteDirect(Conexao().Dialeto().TriggerSwitchSql("ESOCIALTRANSACAO", "ESOCIALTRANSACAOBD", false));
    t.Commit();
  }
  ExecutarSQLDireto("INSERT INTO TRIGGERDESLIGADO (NOMETRIGGER, NOMETABELA) VALUES ('TRIGGERSUMIDO', 'TABELASUMIDA')");
  EXPECT_FALSE(TriggerAtivo(Conexao(), "ESOCIALTRANSACAOBD"));
  auto nova = Banco().Conectar();
  EXPECT_EQ(ReligarTriggersAbandonados(*nova), 2);
  EXPECT_TRUE(TriggerAtivo(*nova, "ESOCIALTRANSACAOBD"));
  EXPECT_EQ(PegarQtdRegistro(*nova, "TRIGGERDESLIGADO", "NOMETRIGGER", ""), 0);
  EXPECT_EQ(ReligarTriggersAbandonados(*nova), 0);
  // Reconnecting the working connection tidies the same way.
  ExecutarSQLDireto("INSERT INTO TRIGGERDESLIGADO (NOMETRIGGER, NOMETABELA) VALUES ('ESOCIALTRANSACAOBD', 'ESOCIALTRANSACAO')");
  Conexao().Reconectar(1);
  EXPECT_EQ(Linhas(Conexao()), 0);
}

TEST_P(DiarioTriggersTest, ATriggerAnotherLiveRunKeepsOffIsRefused) {
  ExecutarSQLDireto("INSERT INTO TRIGGERDESLIGADO (NOMETRIGGER, NOMETABELA) VALUES ('ESOCIALTRANSACAOBD', 'ESOCIALTRANSACAO')");
  auto outra = Banco().Conectar();
  outra->Connection().StartTransactionSemEspera();
  auto st = outra->Connection().Prepare(std::string("SELECT NOMETRIGGER FROM TRIGGERDESLIGADO FOR UPDATE") +
                                        (EhFirebird() ? " WITH LOCK" : ""));
  auto c = st->Open();
  ASSERT_TRUE(c->Next());
  try {
    ControlaEstadoTrigger("ESOCIALTRANSACAO", "ESOCIALTRANSACAOBD", false);
    FAIL() << "refused";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(),
                 "O trigger ESOCIALTRANSACAOBD da tabela ESOCIALTRANSACAO está desligado por outro processo em "
                 "andamento; tente de novo quando ele terminar");
  }
  EXPECT_TRUE(TriggerAtivo(Conexao(), "ESOCIALTRANSACAOBD"));
  c.reset();
  st.reset();
  outra->Connection().Rollback();
  // Inside a transaction the journal is not used: the switch is the caller's alone.
  TTransacao t;
  EXPECT_TRUE(ControlaEstadoTrigger("ESOCIALTRANSACAO", "ESOCIALTRANSACAOBD", false));
  EXPECT_TRUE(ControlaEstadoTrigger("ESOCIALTRANSACAO", "ESOCIALTRANSACAOBD", true));
  t.Commit();
}

SUITE_DB_ENGINES(DiarioTriggersTest);

}  // namespace
}  // namespace fw
