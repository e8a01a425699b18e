// The services of the product areas on each engine: the eSocial queue's default, the establishment
// control and the partner-history controller.
#include <gtest/gtest.h>

#include "common/core/Exceptions.h"
#include "common/db/Schema.h"
#include "common/db/SqlServices.h"
#include "common/db/tests/DbTestFixture.h"
#include "common/json/Json.h"
#include "common/kernel/Dialogs.h"
#include "common/kernel/Environment.h"
#include "common/servicos/ControleEstab.h"
#include "common/servicos/ESocial.h"
#include "common/servicos/SocioHistorico.h"

namespace fw {
namespace {

class ServicosTest : public test::TDbTest {
 protected:
  bool CarregarSchema() const override { return true; }
  void SetUp() override {
    TDbTest::SetUp();
    if (IsSkipped()) return;
    CarregarDemo(Conexao());
  }
  void TearDown() override {
    SetUsuarioLogado({});
    TDbTest::TearDown();
  }
  static int64_t Qtd(const char* ATabela, const std::string& ACondicao = "1 = 1") {
    return PegarQtdRegistro(ATabela, "CODIGOEMPRESA", ACondicao);
  }
  // What these tests queued (the demo rows of the queue left out).
  static int64_t NaFila(const std::string& ACondicao = "1 = 1") {
    return Qtd("ESOCIALTRANSACAO", "OPERACAO = 'FINALIZACAO_EMPRESA' AND " + ACondicao);
  }
};

// Each operation is one queue row and its data row, keyed in call order, in the caller's
// transaction: a rollback leaves none.
TEST_P(ServicosTest, TheQueueWritesEachOperationInTheCallersTransaction) {
  SetUsuarioLogado({7, "ANA"});
  // A row written by other means above the sequence: the keys given go past it.
  ExecutarSQLDireto("INSERT INTO ESOCIALTRANSACAO (CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, OPERACAO, EVENTO) "
                    "VALUES (2, 50, 'INCLUSAO', 'S-1000')");
  auto lotacao = ExecutarSQL("SELECT X.*, 3 AS TipoEvento FROM LOTACAO X WHERE X.CODIGOEMPRESA = 1 ORDER BY X.CODIGOLOTACAO");
  ASSERT_EQ(lotacao->RecordCount(), 2);
  TnOrigemESocial origem{"HISTORICOEMPRESA", "1;1;9", Variant::DateValue(EncodeDate(2025, 3, 31))};
  {
    TTransacao t;
    for (lotacao->First(); !lotacao->Eof(); lotacao->Next())
      eSocialFpa().GravarOperacao(1, "LOTACAO", "S-1020", "FINALIZACAO_EMPRESA", *lotacao, neoFinalizacao, netNormal, 0,
                                  false, &origem);
    t.Commit();
  }
  auto fila = ExecutarSQL(
      "SELECT T.CODIGOESOCIALTRANSACAO, T.DATA, T.OPERACAO, T.EVENTO, T.TIPOENVIO, T.CODIGOUSUARIO, T.STATUS, "
      "D.TABELA, D.TIPOOPERACAO, D.DADOS, D.TABELAORIGEM, D.CHAVEORIGEM FROM ESOCIALTRANSACAO T JOIN ESOCIALDADOS D "
      "ON D.CODIGOEMPRESA = T.CODIGOEMPRESA AND D.CODIGOESOCIALTRANSACAO = T.CODIGOESOCIALTRANSACAO "
      "WHERE T.OPERACAO = 'FINALIZACAO_EMPRESA' ORDER BY T.CODIGOESOCIALTRANSACAO");
  ASSERT_EQ(fila->RecordCount(), 2);
  int64_t anterior = 50;
  int lot = 1;
  for (fila->First(); !fila->Eof(); fila->Next(), ++lot) {
    EXPECT_GT(fila->FieldByName("CODIGOESOCIALTRANSACAO").AsLargeInt(), anterior);
    anterior = fila->FieldByName("CODIGOESOCIALTRANSACAO").AsLargeInt();
    EXPECT_EQ(fila->FieldByName("DATA").AsDateTime(), EncodeDate(2025, 3, 31));
    EXPECT_EQ(fila->FieldByName("OPERACAO").AsString(), "FINALIZACAO_EMPRESA");
    EXPECT_EQ(fila->FieldByName("EVENTO").AsString(), "S-1020");
    EXPECT_EQ(fila->FieldByName("TIPOENVIO").AsInteger(), 1);
    EXPECT_EQ(fila->FieldByName("CODIGOUSUARIO").AsInteger(), 7);
    EXPECT_EQ(fila->FieldByName("STATUS").AsInteger(), 0);
    EXPECT_EQ(fila->FieldByName("TABELA").AsString(), "LOTACAO");
    EXPECT_EQ(fila->FieldByName("TIPOOPERACAO").AsInteger(), 4);
    EXPECT_EQ(fila->FieldByName("TABELAORIGEM").AsString(), "HISTORICOEMPRESA");
    EXPECT_EQ(fila->FieldByName("CHAVEORIGEM").AsString(), "1;1;9");
    JsonValue dados = JsonValue::Parse(fila->FieldByName("DADOS").AsString());
    EXPECT_EQ(dados["CODIGOEMPRESA"].AsInteger(), 1);
    EXPECT_EQ(dados["CODIGOLOTACAO"].AsInteger(), lot);
    EXPECT_EQ(dados["TIPOEVENTO"].AsInteger(), 3);
    EXPECT_EQ(dados["DESCRLOTACAO"].AsString(), lot == 1 ? "Produção" : "Loja");
  }
  EXPECT_EQ(eSocialFpa().OperacoesDaOrigem(1, "HISTORICOEMPRESA", "1;1;9"), 2);
  EXPECT_EQ(eSocialFpa().OperacoesDaOrigem(2, "HISTORICOEMPRESA", "1;1;9"), 0);

  // Waiting operations move to another date; sent ones stay as they were sent.
  ExecutarSQLDireto("UPDATE ESOCIALTRANSACAO SET STATUS = 2 WHERE CODIGOESOCIALTRANSACAO = :C", {Variant(anterior)});
  EXPECT_EQ(eSocialFpa().RedatarOperacoes(1, "HISTORICOEMPRESA", "1;1;9", EncodeDate(2025, 4, 30)), 1);
  EXPECT_EQ(NaFila("DATA = DATE '2025-04-30'"), 1);
  EXPECT_EQ(NaFila("DATA = DATE '2025-03-31' AND STATUS = 2"), 1);

  {
    TTransacao t;
    lotacao->First();
    eSocialFpa().GravarOperacao(1, "LOTACAO", "S-1020", "FINALIZACAO_EMPRESA", *lotacao, neoFinalizacao, netNormal, 0,
                                false);
    t.RollBack();
  }
  EXPECT_EQ(NaFila(), 2);
  EXPECT_EQ(Qtd("ESOCIALDADOS", "TABELAORIGEM IS NOT NULL"), 2);
  // Without an origin, the day it was queued; outside a transaction, one of its own.
  eSocialFpa().GravarOperacao(1, "LOTACAO", "S-1020", "FINALIZACAO_EMPRESA", *lotacao, neoFinalizacao, netNormal, 0, false);
  EXPECT_EQ(NaFila("DATA = " + ValorParaSQL(Variant::DateValue(Date()))), 1);
  EXPECT_THROW(eSocialFpa().GravarOperacao(1, "UMA_TABELA_COM_NOME_LONGO_DEMAIS_PARA_A_FILA", "S-1020", "X", *lotacao,
                                           neoFinalizacao, netNormal, 0, false),
               Exception);
  EXPECT_EQ(NaFila(), 3);
  // A long row goes whole, accents and quotes included.
  std::string longo;
  for (int i = 0; i < 700; ++i) longo += "ção\"";
  auto linha = ExecutarSQL("SELECT CODIGOEMPRESA, " + ValorParaSQL(Variant(longo)) + " AS TEXTO FROM EMPRESA WHERE CODIGOEMPRESA = 1");
  eSocialFpa().GravarOperacao(1, "EMPRESA", "S-1000", "FINALIZACAO_EMPRESA", *linha, neoFinalizacao, netNormal, 0, false);
  eSocialFpa().GravarOperacao(1, "LOTACAO", "S-1020", "FINALIZACAO_EMPRESA", *lotacao, neoFinalizacao, netNormal, 0, false);
  EXPECT_EQ(JsonValue::Parse(PegarValorCampo("ESOCIALDADOS", "DADOS", "TABELA = 'EMPRESA'").AsString())["TEXTO"].AsString(),
            longo);
  EXPECT_EQ(NaFila(), 5);
}

// An installed fake takes the calls and writes nothing; the scope puts the default back.
TEST_P(ServicosTest, AFakeQueueRecordsTheCalls) {
  auto estab = ExecutarSQL("SELECT X.*, 4 AS TipoEvento FROM ESTAB X WHERE X.CODIGOEMPRESA = 2 AND X.CODIGOESTAB = 2");
  TnESocialGravado fake;
  {
    TnESocialEscopo escopo(fake);
    eSocialFpa().GravarOperacao(2, "ESTAB", "S-1005", "FINALIZACAO_EMPRESA", *estab, neoFinalizacao, netNormal, 0, false);
  }
  ASSERT_EQ(fake.Operacoes.size(), 1u);
  EXPECT_EQ(fake.Operacoes[0].Evento, "S-1005");
  EXPECT_EQ(JsonValue::Parse(fake.Operacoes[0].Dados)["NOMEESTAB"].AsString(), "Filial Curitiba");
  EXPECT_EQ(&eSocialFpa() == &fake, false);
  EXPECT_EQ(NaFila(), 0);
}

TEST_P(ServicosTest, TheEstablishmentControlKnowsTheBranchesWithARow) {
  TnControleEstab& c = ControleEstab();
  EXPECT_TRUE(c.Conhece(2, 3));
  EXPECT_FALSE(c.Conhece(2, 4));
  EXPECT_EQ(c.AsDateTime(2, 3, "DATAREGIST"), EncodeDate(2016, 2, 15));
  ExecutarSQLDireto("UPDATE ESTAB SET DATAREGIST = NULL WHERE CODIGOEMPRESA = 3");
  EXPECT_TRUE(c.Valor(3, 1, "DATAREGIST").IsNull());
  EXPECT_TRUE(c.AsDateTime(3, 1, "DATAREGIST").IsZero());
  EXPECT_TRUE(c.Valor(2, 9, "DATAREGIST").IsNull());
  EXPECT_THROW(c.Valor(2, 3, "DATAREGIST FROM ESTAB; DELETE"), Exception);
}

// The controller asks the date and the confirmation through the dialog service and keeps a history
// already recorded as it is.
TEST_P(ServicosTest, ThePartnerHistoryControllerAsksAndRecords) {
  TSocioHistoricoControle c;
  struct Caso {
    const char* Resposta;
    TDateTime Esperada;
  };
  for (const Caso& caso : {Caso{"01/03/2025", EncodeDate(2025, 3, 1)}, Caso{"2025-03-02", EncodeDate(2025, 3, 2)},
                           Caso{"", TDateTime()}, Caso{"  ", TDateTime()}}) {
    TnRespondedorRoteirizado r{caso.Resposta};
    TnRespondedorEscopo e(r);
    EXPECT_EQ(c.RetornarDataInicialAlteracao(), caso.Esperada) << caso.Resposta;
    ASSERT_EQ(r.Perguntas().size(), 1u);
    EXPECT_EQ(r.Perguntas()[0].Caixa, ncxTexto);
  }
  {
    TnRespondedorRoteirizado r{1};  // "Cancelar"
    TnRespondedorEscopo e(r);
    EXPECT_TRUE(c.RetornarDataInicialAlteracao().IsZero());
  }
  {
    TnRespondedorRoteirizado r{"31/02/2025"};
    TnRespondedorEscopo e(r);
    EXPECT_THROW(c.RetornarDataInicialAlteracao(), Exception);
  }
  c.SetCodigoEmpresa(1);
  c.SetCodigoSocio(2);
  c.SetDataInicial(EncodeDate(2025, 3, 1));
  for (auto [resposta, esperado] : {std::pair{"Sim", true}, std::pair{"Não", false}}) {
    TnRespondedorRoteirizado r{resposta};
    TnRespondedorEscopo e(r);
    EXPECT_EQ(c.ValidarDataInicialAlteracao(), esperado);
    EXPECT_EQ(r.Perguntas()[0].Texto, "Confirma a alteração do sócio responsável pela empresa a partir de 01/03/2025?");
  }
  c.GravarHistoricoSocio();
  c.GravarHistoricoSocio();
  EXPECT_EQ(Qtd("EMPRESAHISTORICOSOC", "CODIGOEMPRESA = 1 AND CODIGOSOCIO = 2 AND DATAHISTORICO = DATE '2025-03-01'"), 1);
  c.SetCodigoSocio(9);
  EXPECT_THROW(c.GravarHistoricoSocio(), EForeignKeyViolation);
}

SUITE_DB_ENGINES(ServicosTest);

}  // namespace
}  // namespace fw
