// The company situation history on each engine: its action and form, the record checks, the stamps
// and the eSocial closings its transfers and closings queue.
#include <string>
#include <vector>

#include "cadrix/tests/EmpresaFixture.h"
#include "common/core/Exceptions.h"
#include "common/data/DMClientDataSet.h"
#include "common/db/SqlServices.h"
#include "common/dmcadastro/Cadastro.h"
#include "common/json/Json.h"
#include "common/kernel/Forms.h"
#include "common/kernel/Hash.h"
#include "common/servicos/ControleEstab.h"
#include "common/servicos/ESocial.h"

namespace fw {
namespace {

class HistoricoTest : public test::TEmpresaTest {
 protected:
  void SetUp() override {
    test::TEmpresaTest::SetUp();
    if (IsSkipped()) return;
    SetUsuarioLogado({1, "1"});
  }
  void TearDown() override {
    SetClockForTests(nullptr);
    SetControleEstab(nullptr);
    SetUsuarioLogado({});
    test::TEmpresaTest::TearDown();
  }
  struct TAberto {
    std::unique_ptr<TnForm> Form;
    TnDMPtr<TnDMClientDataSet> Modulo;
    TnClientDataSet& Dados() { return Modulo->nClientDataSet(); }
  };
  // The module as its form shows it.
  TAberto Abrir() {
    TAberto a;
    a.Modulo = CriarDMNovo<TnDMClientDataSet>("TnVevDMHistoricoEmpresa");
    a.Form = ConfigurarCadastro(*a.Modulo);
    return a;
  }
  // The module as the branch-closing process uses it: no form, the company's events only.
  TAberto Privado(int AEmpresa) {
    TAberto a;
    a.Modulo = CriarDMNovo<TnDMClientDataSet>("TnVevDMHistoricoEmpresa");
    a.Modulo->nClientDataSetOpen();
    a.Modulo->FetchRegistros("CODIGOEMPRESA = " + std::to_string(AEmpresa));
    return a;
  }
  static void Evento(TnClientDataSet& ADados, int AEmpresa, int AEstab, TDateTime AData, int ATipo, int AMotivo = 4) {
    ADados.Append();
    ADados.FieldByName("CODIGOEMPRESA").SetAsInteger(AEmpresa);
    ADados.FieldByName("CODIGOESTAB").SetAsInteger(AEstab);
    ADados.FieldByName("DATAEVENTO").SetAsDateTime(AData);
    ADados.FieldByName("TIPOEVENTO").SetAsInteger(ATipo);
    ADados.FieldByName("MOTIVO").SetAsInteger(AMotivo);
    ADados.Post();
  }
  static std::string Refusal(TnClientDataSet& ADados, std::string* ACampo = nullptr) {
    try {
      ADados.Post();
    } catch (const EnField& e) {
      if (ACampo) *ACampo = e.FieldName();
      return e.what();
    }
    return "";
  }
  static std::vector<std::string> Fila(const TnESocialGravado& AFake) {
    std::vector<std::string> r;
    for (const auto& o : AFake.Operacoes)
      r.push_back(o.Tabela + " " + o.Evento + " " + std::to_string(o.CodigoEmpresa) + " " + o.Operacao + " " +
                  std::to_string(o.TipoOperacao) + std::to_string(o.TipoEnvio));
    return r;
  }
  // The closings queued (the demo rows of the queue left out).
  static int64_t NaFila(const std::string& ACondicao = "1 = 1") {
    return PegarQtdRegistro("ESOCIALTRANSACAO", "CODIGOEMPRESA", "OPERACAO = 'FINALIZACAO_EMPRESA' AND " + ACondicao);
  }
};

TEST_P(HistoricoTest, MenuActionAndTheHiddenClosingAction) {
  TnActionList lista;
  const TnClass& cls = GetClass("TnVevDMHistoricoEmpresa");
  cls.GerarPrincAction(lista, nullptr, {1, 2});
  EXPECT_EQ(lista.Count(), 0u);
  cls.GerarPrincAction(lista, nullptr, {0});
  ASSERT_EQ(lista.Count(), 1u);
  const TnAction& m = *lista.Actions(0);
  EXPECT_EQ(m.Category, "01 Cadastros\\10 Empresas e Filiais");
  EXPECT_EQ(m.Caption, "Situação Empresa Matriz/Filiais");
  EXPECT_EQ(m.MenuIndex, 10);
  EXPECT_FALSE(m.CriarMenu);
  EXPECT_TRUE(m.ControlaDireito);
  EXPECT_FALSE(m.DireitoProprio);
  EXPECT_EQ(m.Hash(), GetHashComp("actTnVevDMEmpresa"));

  for (auto [host, imagem] : {std::pair{TnModoHost::Desktop, 154}, std::pair{TnModoHost::Http, 421}}) {
    SetModoHost(host);
    TAberto a = Abrir();
    auto* acao = dynamic_cast<TnActAbrirProcesso*>(a.Form->Actions().FindAction("nActAbrirBaixarMatriz"));
    ASSERT_NE(acao, nullptr);
    EXPECT_EQ(acao->ImageIndex, imagem);
    EXPECT_FALSE(acao->Visible);
    EXPECT_EQ(acao->Caption, "Baixar Matriz/Filiais");
    EXPECT_EQ(acao->Hint, "Baixar Matriz/Filiais");
    EXPECT_EQ(ShortCutToText(acao->ShortCut), "Ctrl+F6");
    EXPECT_EQ(acao->Category, "Actions Brevant");
    EXPECT_TRUE(acao->CriarHTTP);
    EXPECT_FALSE(acao->CriarMenu);
    EXPECT_FALSE(acao->LogarDB);
    EXPECT_EQ(acao->TipoAcaoCloud, apPrincipal);
    EXPECT_EQ(acao->TipoAbertura, taConsulta);
    EXPECT_EQ(acao->NomeClasse, "TnVevDPBaixarEstab");
    EXPECT_EQ(acao->ClasseWeb, "btn-grid-green");
    EXPECT_EQ(a.Form->TipoForm, ntfCadCxGrid);
    EXPECT_FALSE(a.Dados().AutoInsert);
    EXPECT_FALSE(a.Modulo->VisualDinamico());
    // The user's name instead of the code.
    EXPECT_FALSE(a.Dados().FieldByName("CODIGOUSUARIO").Visible());
    TnField* nome = a.Dados().FindField("CODIGOUSUARIO_LOOKUP");
    ASSERT_NE(nome, nullptr);
    EXPECT_EQ(nome->DisplayLabel(), "Usuário");
    EXPECT_FALSE(nome->Definicao().Enabled());
    EXPECT_EQ(nome->AsString(), "Supervisor do Escritório");
    EXPECT_FALSE(a.Dados().FieldByName("DATAHORALCTO").Required());
  }
}

// Closings are not typed: the form refuses them on any host; the closing process's private instance
// writes them.
TEST_P(HistoricoTest, TypedClosingsAreRefusedThePrivateInstanceWritesThem) {
  for (TnModoHost host : {TnModoHost::Desktop, TnModoHost::Web, TnModoHost::Http}) {
    SetModoHost(host);
    TAberto a = Abrir();
    a.Dados().Append();
    a.Dados().FieldByName("CODIGOEMPRESA").SetAsInteger(1);
    a.Dados().FieldByName("CODIGOESTAB").SetAsInteger(2);
    a.Dados().FieldByName("DATAEVENTO").SetAsDateTime(EncodeDate(2025, 3, 1));
    a.Dados().FieldByName("TIPOEVENTO").SetAsInteger(4);
    a.Dados().FieldByName("MOTIVO").SetAsInteger(4);
    std::string campo;
    EXPECT_EQ(Refusal(a.Dados(), &campo),
              "O Histórico de \"Encerramento de Atividades - Baixa\" passa a ser feito automaticamente após executar o "
              "Processo \"Baixar Matriz/Filiais\"");
    EXPECT_EQ(campo, "TIPOEVENTO");
    a.Dados().Cancel();
  }
  TnESocialGravado fila;
  TnESocialEscopo escopo(fila);
  TAberto p = Privado(1);
  p.Dados().SetIndexFieldNames("CODIGOEMPRESA;CODIGOESTAB;DATAEVENTO;TIPOEVENTO");
  EXPECT_FALSE(p.Dados().FindKey({Variant(1), Variant(2), Variant(EncodeDate(2025, 3, 1)), Variant(4)}));
  Evento(p.Dados(), 1, 2, EncodeDate(2025, 3, 1), 4);
  ASSERT_EQ(p.Modulo->ApplyUpdates(0), 0);
  EXPECT_TRUE(p.Dados().FindKey({Variant(1), Variant(2), Variant(EncodeDate(2025, 3, 1)), Variant(4)}));
  EXPECT_EQ(p.Dados().FieldByName("SEQ").AsInteger(), 2);
  EXPECT_EQ(Fila(fila), (std::vector<std::string>{"ESTAB S-1005 1 FINALIZACAO_EMPRESA 41",
                                                  "LOTACAO S-1020 1 FINALIZACAO_EMPRESA 41",
                                                  "LOTACAO S-1020 1 FINALIZACAO_EMPRESA 41"}));
}

TEST_P(HistoricoTest, EventsMayNotPrecedeTheRegistrationOrTheLatestEvent) {
  TAberto a = Abrir();
  TnClientDataSet& d = a.Dados();
  struct Caso {
    int Empresa, Estab;
    TDateTime Data;
    const char* Erro;  // "" passes
  };
  const Caso casos[] = {
      // Branch 2 of company 2 was registered on 17/09/2012 and has no event yet.
      {2, 2, EncodeDate(2012, 9, 16),
       "A Data do Evento deve ser igual ou posterior à Data do Registro do Estabelecimento (17/09/2012)"},
      {2, 2, EncodeDate(2012, 9, 17), ""},
      // The head office's latest event is of 01/03/2021.
      {2, 1, EncodeDate(2021, 2, 28),
       "A Data do Evento não pode ser anterior à um evento já existente. A data do último evento é 01/03/2021"},
      {2, 1, EncodeDate(2021, 3, 1), ""},
      {2, 1, EncodeDate(2022, 1, 10), ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.Estab) + " " + c.Data.IsoDate());
    d.Append();
    d.FieldByName("CODIGOEMPRESA").SetAsInteger(c.Empresa);
    d.FieldByName("CODIGOESTAB").SetAsInteger(c.Estab);
    d.FieldByName("DATAEVENTO").SetAsDateTime(c.Data);
    d.FieldByName("TIPOEVENTO").SetAsInteger(2);
    d.FieldByName("MOTIVO").SetAsInteger(4);
    std::string campo;
    EXPECT_EQ(Refusal(d, &campo), c.Erro);
    if (*c.Erro) {
      EXPECT_EQ(campo, "DATAEVENTO");
      d.Cancel();
      continue;
    }
    ASSERT_EQ(a.Modulo->ApplyUpdates(0), 0);
  }
  // The stored version of the record being edited counts as the latest event.
  ASSERT_TRUE(d.Locate("CODIGOEMPRESA;CODIGOESTAB;DATAEVENTO", {Variant(2), Variant(1), Variant(EncodeDate(2022, 1, 10))}));
  d.Edit();
  d.FieldByName("DATAEVENTO").SetAsDateTime(EncodeDate(2021, 12, 31));
  EXPECT_NE(Refusal(d).find("A data do último evento é 10/01/2022"), std::string::npos);
  d.Cancel();
  // A branch the establishment control does not know, or without a registration date, skips that check.
  struct TNaoConhece : TnControleEstab {
    bool Conhece(int, int) override { return false; }
  } naoConhece;
  SetControleEstab(&naoConhece);
  Evento(d, 1, 2, EncodeDate(2019, 8, 12), 2);
  SetControleEstab(nullptr);
  ExecutarSQLDireto("UPDATE ESTAB SET DATAREGIST = NULL WHERE CODIGOEMPRESA = 3");
  Evento(d, 3, 1, EncodeDate(1990, 1, 1), 1);
  ASSERT_EQ(a.Modulo->ApplyUpdates(0), 0);
}

// The insert stamps the user and the time, renewed at post; an edit keeps its first stamp.
TEST_P(HistoricoTest, TheInsertStampIsRenewedAtPostAndKeptOnEdit) {
  TDateTime t1 = EncodeDateTime(2025, 3, 1, 9, 0, 0), t2 = EncodeDateTime(2025, 3, 1, 9, 5, 0),
            t3 = EncodeDateTime(2025, 3, 2, 10, 0, 0);
  TAberto a = Abrir();
  TnClientDataSet& d = a.Dados();
  SetUsuarioLogado({7, "7"});
  SetClockForTests(&t1);
  d.Append();
  EXPECT_EQ(d.FieldByName("CODIGOUSUARIO").AsInteger(), 7);
  EXPECT_EQ(d.FieldByName("DATAHORALCTO").AsDateTime(), t1);
  EXPECT_TRUE(d.FieldByName("DATAHORALCTO").ReadOnly());
  d.FieldByName("CODIGOEMPRESA").SetAsInteger(1);
  d.FieldByName("CODIGOESTAB").SetAsInteger(1);
  d.FieldByName("DATAEVENTO").SetAsDateTime(EncodeDate(2025, 3, 1));
  d.FieldByName("TIPOEVENTO").SetAsInteger(2);
  d.FieldByName("MOTIVO").SetAsInteger(4);
  SetClockForTests(&t2);
  d.Post();
  EXPECT_EQ(d.FieldByName("DATAHORALCTO").AsDateTime(), t2);
  ASSERT_EQ(a.Modulo->ApplyUpdates(0), 0);
  SetClockForTests(&t3);
  d.Edit();
  d.FieldByName("ANOTACOES").SetAsString("Alteração do endereço");
  d.Post();
  ASSERT_EQ(a.Modulo->ApplyUpdates(0), 0);
  EXPECT_EQ(PegarValorCampo("HISTORICOEMPRESA", "DATAHORALCTO", "CODIGOEMPRESA = 1 AND CODIGOESTAB = 1 AND SEQ = 2")
                .AsDateTime(),
            t2);
  EXPECT_EQ(PegarValorCampo("HISTORICOEMPRESA", "CODIGOUSUARIO", "CODIGOEMPRESA = 1 AND CODIGOESTAB = 1 AND SEQ = 2")
                .AsInteger(),
            7);
}

// A transfer of the head office queues its twelve members in order; a branch's, its establishment
// record and the workplace allocations of the branches; other types, or no eSocial configuration in
// force, queue nothing.
TEST_P(HistoricoTest, TransfersAndClosingsQueueTheirMembers) {
  TDateTime hoje = EncodeDateTime(2025, 6, 1, 8, 0, 0);
  SetClockForTests(&hoje);
  TnESocialGravado fila;
  TnESocialEscopo escopo(fila);
  TAberto a = Abrir();
  Evento(a.Dados(), 1, 1, EncodeDate(2025, 5, 31), 3);
  ASSERT_EQ(a.Modulo->ApplyUpdates(0), 0);
  EXPECT_EQ(Fila(fila), (std::vector<std::string>{
                            "ESTAB S-1000 1 FINALIZACAO_EMPRESA 41", "ESTAB S-1005 1 FINALIZACAO_EMPRESA 41",
                            "OUTRAEMPEMP S-1005 1 FINALIZACAO_EMPRESA 41", "EVENTOEMP S-1010 1 FINALIZACAO_EMPRESA 41",
                            "EVENTOEMP S-1010 1 FINALIZACAO_EMPRESA 41",
                            "SERVICOTERCEMPRESA S-1010 1 FINALIZACAO_EMPRESA 41",
                            "LOTACAO S-1020 1 FINALIZACAO_EMPRESA 41", "LOTACAO S-1020 1 FINALIZACAO_EMPRESA 41",
                            "CARGOEMPRESA S-1030 1 FINALIZACAO_EMPRESA 41", "CARGOEMPRESA S-1030 1 FINALIZACAO_EMPRESA 41",
                            "FUNCAOEMPRESA S-1040 1 FINALIZACAO_EMPRESA 41",
                            "HORARIOEMPRESA S-1050 1 FINALIZACAO_EMPRESA 41",
                            "AMBIENTETRAB S-1060 1 FINALIZACAO_EMPRESA 41",
                            "PROCESSOJUDADM S-1070 1 FINALIZACAO_EMPRESA 41"}));
  JsonValue estab = JsonValue::Parse(fila.Operacoes[0].Dados);
  EXPECT_EQ(estab["CODIGOESTAB"].AsInteger(), 1);
  EXPECT_EQ(estab["TIPOEVENTO"].AsInteger(), 3);
  JsonValue lotacao = JsonValue::Parse(fila.Operacoes[6].Dados);
  EXPECT_EQ(lotacao["DESCRLOTACAO"].AsString(), "Produção");
  EXPECT_EQ(fila.Operacoes[0].Origem.Tabela, "HISTORICOEMPRESA");
  EXPECT_EQ(fila.Operacoes[0].Origem.Chave, "1;1;2");
  EXPECT_EQ(fila.Operacoes[0].Origem.Data.AsDateTime(), EncodeDate(2025, 5, 31));

  // Branch 2 of company 1: its S-1005 and S-1020 over the branches' payroll configurations.
  fila.Operacoes.clear();
  Evento(a.Dados(), 1, 2, EncodeDate(2025, 5, 31), 3);
  ASSERT_EQ(a.Modulo->ApplyUpdates(0), 0);
  EXPECT_EQ(Fila(fila), (std::vector<std::string>{"ESTAB S-1005 1 FINALIZACAO_EMPRESA 41",
                                                  "LOTACAO S-1020 1 FINALIZACAO_EMPRESA 41",
                                                  "LOTACAO S-1020 1 FINALIZACAO_EMPRESA 41"}));
  EXPECT_EQ(JsonValue::Parse(fila.Operacoes[0].Dados)["NOMEESTAB"].AsString(), "Filial Moema");

  // Other types queue nothing; nor does a company without a configuration in force today.
  fila.Operacoes.clear();
  int dia = 1;
  for (int tipo : {1, 2, 5, 6, 7, 8, 9, 0}) Evento(a.Dados(), 1, 1, EncodeDate(2025, 6, dia++), tipo);
  ASSERT_EQ(a.Modulo->ApplyUpdates(0), 0);
  Evento(a.Dados(), 3, 1, EncodeDate(2025, 5, 1), 3);
  TDateTime antes = EncodeDate(2018, 12, 31);
  SetClockForTests(&antes);
  Evento(a.Dados(), 2, 1, EncodeDate(2025, 5, 1), 3);
  ASSERT_EQ(a.Modulo->ApplyUpdates(0), 0);
  EXPECT_TRUE(fila.Operacoes.empty());
  // A branch without a holiday scale in its payroll configuration has no establishment record to
  // close; the workplace allocations still go with the branches' configurations.
  SetClockForTests(&hoje);
  Evento(a.Dados(), 2, 2, EncodeDate(2025, 5, 1), 3);
  ASSERT_EQ(a.Modulo->ApplyUpdates(0), 0);
  EXPECT_EQ(Fila(fila), (std::vector<std::string>{"LOTACAO S-1020 2 FINALIZACAO_EMPRESA 41"}));
}

// The queue writes in the apply's transaction: a failed apply leaves nothing queued; a deletion
// queues nothing; re-dating an event moves its queued closings instead of queueing them again.
TEST_P(HistoricoTest, TheQueueFollowsTheApply) {
  TDateTime hoje = EncodeDateTime(2025, 6, 1, 8, 0, 0);
  SetClockForTests(&hoje);
  TAberto p = Privado(1);
  Evento(p.Dados(), 1, 2, EncodeDate(2025, 5, 31), 4);
  // A second record the database refuses (a branch that does not exist) fails the whole apply.
  Evento(p.Dados(), 1, 9, EncodeDate(2025, 5, 31), 2);
  EXPECT_EQ(p.Modulo->ApplyUpdates(0), 1);
  EXPECT_EQ(NaFila(), 0);
  EXPECT_EQ(PegarQtdRegistro("HISTORICOEMPRESA", "SEQ", "CODIGOEMPRESA = 1 AND CODIGOESTAB = 2"), 1);
  ASSERT_TRUE(p.Dados().Locate("CODIGOESTAB", Variant(9)));
  p.Dados().Delete();
  ASSERT_EQ(p.Modulo->ApplyUpdates(0), 0);
  EXPECT_EQ(NaFila(), 3);
  EXPECT_EQ(NaFila("DATA = DATE '2025-05-31' AND OPERACAO = 'FINALIZACAO_EMPRESA'"), 3);

  // Re-dated later: the same three operations, on the new date.
  ASSERT_TRUE(p.Dados().Locate("CODIGOESTAB;TIPOEVENTO", {Variant(2), Variant(4)}));
  p.Dados().Edit();
  p.Dados().FieldByName("DATAEVENTO").SetAsDateTime(EncodeDate(2025, 6, 15));
  p.Dados().Post();
  ASSERT_EQ(p.Modulo->ApplyUpdates(0), 0);
  EXPECT_EQ(NaFila(), 3);
  EXPECT_EQ(NaFila("DATA = DATE '2025-06-15'"), 3);
  // Other changes of the event queue nothing more.
  p.Dados().Edit();
  p.Dados().FieldByName("ANOTACOES").SetAsString("Encerrada");
  p.Dados().Post();
  ASSERT_EQ(p.Modulo->ApplyUpdates(0), 0);
  EXPECT_EQ(NaFila(), 3);
  // A deleted closing leaves the queue as it was (the queue's rows are never deleted).
  p.Dados().Delete();
  ASSERT_EQ(p.Modulo->ApplyUpdates(0), 0);
  EXPECT_EQ(NaFila(), 3);
  // A failing queue fails the record, and what it queued before is undone.
  TnESocialGravado falha;
  falha.FalharNaChamada = 2;
  {
    TnESocialEscopo escopo(falha);
    Evento(p.Dados(), 1, 2, EncodeDate(2025, 7, 1), 4);
    EXPECT_EQ(p.Modulo->ApplyUpdates(0), 1);
  }
  EXPECT_EQ(falha.Operacoes.size(), 1u);
  EXPECT_EQ(PegarQtdRegistro("HISTORICOEMPRESA", "SEQ", "CODIGOEMPRESA = 1 AND CODIGOESTAB = 2 AND TIPOEVENTO = 4"), 0);
}

SUITE_DB_ENGINES(HistoricoTest);

}  // namespace
}  // namespace fw
