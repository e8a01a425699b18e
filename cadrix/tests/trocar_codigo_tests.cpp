// The company and branch code changes run in the test program on the demo data of each engine:
// refusals before any change, the whole move, the notices by module, and a failure injected at each
// statement of a run, which leaves the tables as they were and the eSocial trigger on.
#include <algorithm>
#include <map>
#include <set>

#include "cadrix/maintenance/nUtilTrocaCodigo_U.h"
#include "cadrix/tests/EmpresaFixture.h"
#include "common/core/Exceptions.h"
#include "common/db/Catalogo.h"
#include "common/db/DiarioTriggers.h"
#include "common/db/SqlServices.h"
#include "common/kernel/Dialogs.h"
#include "common/kernel/PerModulo.h"
#include "common/kernel/PowerParam.h"
#include "common/kernel/Tempo.h"

namespace fw {
namespace {

class TrocarCodigoTest : public test::TEmpresaTest {
 protected:
  void SetUp() override {
    TEmpresaTest::SetUp();
    if (IsSkipped()) return;
    SetEsperaParaTestes([this](int64_t AMs) { Esperas.push_back(AMs); });
    LimparChamadasAtualizarDM();
  }
  void TearDown() override {
    if (TemConexaoPrincipal()) Conexao().Connection().OnComando = nullptr;
    SetEsperaParaTestes(nullptr);
    TEmpresaTest::TearDown();
  }

  struct TRodada {
    std::string Erro;  // empty: concluded
    std::vector<std::string> Comandos;
    std::vector<TnPergunta> Perguntas;
  };
  // Creates the tool, configures it as the host does, sets the parameters and runs it; AFalhar > 0
  // makes that statement of the run (creation included) fail.
  using TFalhar = std::function<bool(const std::string& ASql, int AK)>;
  TRodada Rodar(const std::string& AClasse, const std::map<std::string, std::string>& AParams,
                const std::vector<std::string>& ARespostas, int AFalhar = 0) {
    return Rodar(AClasse, AParams, ARespostas, [AFalhar](const std::string&, int AK) { return AK == AFalhar; });
  }
  TRodada Rodar(const std::string& AClasse, const std::map<std::string, std::string>& AParams,
                const std::vector<std::string>& ARespostas, const TFalhar& AFalhar) {
    TRodada r;
    Conexao().Connection().OnComando = [&r, &AFalhar](const std::string& ASql) {
      r.Comandos.push_back(ASql);
      int k = static_cast<int>(r.Comandos.size());
      if (AFalhar(ASql, k)) throw EDatabaseError("Falha simulada no comando " + std::to_string(k), 0, "", ASql);
    };
    TnRespondedorRoteirizado respostas;
    for (const auto& a : ARespostas) respostas.Responda(a);
    TnRespondedorEscopo escopo(respostas);
    try {
      auto p = CriarDMNovo<TnDMPowerParam>(AClasse);
      auto form = ConfigurarProcesso(*p);
      for (const auto& [a, v] : AParams) p->npqPowerParam().SetValor(a, v);
      try {
        p->ExecutarProcesso();
      } catch (...) {
        p->SetForm(nullptr);
        throw;
      }
      p->SetForm(nullptr);
    } catch (const std::exception& e) {
      r.Erro = e.what();
    }
    r.Perguntas = respostas.Perguntas();
    Conexao().Connection().OnComando = nullptr;
    return r;
  }

  // Every row of every table but the journal (checked apart), sorted; a company's rows can be left
  // out, and so can the rows that name companies in other columns.
  std::string Retrato(int ASemEmpresa = -1) {
    std::string r;
    TnCatalogo cat = TnCatalogo::Ler(Conexao());
    for (const auto& nome : cat.NomesTabelas()) {
      if (nome == "TRIGGERDESLIGADO") continue;
      const auto* t = cat.Tabela(nome);
      std::string where;
      if (ASemEmpresa >= 0 && nome == "AVISO") continue;
      if (ASemEmpresa >= 0 && t->Campo("CODIGOEMPRESA"))
        where = " WHERE CODIGOEMPRESA <> " + std::to_string(ASemEmpresa);
      if (ASemEmpresa >= 0 && t->Campo("CODIGOEMPRESAMODELO"))
        where += " AND CODIGOEMPRESAMODELO <> " + std::to_string(ASemEmpresa);
      TnSQLCursor c(Conexao(), "SELECT * FROM " + nome + where);
      std::vector<std::string> linhas;
      while (c.Next()) {
        std::string l = nome;
        for (size_t i = 0; i < c.Columns().size(); ++i) l += "|" + c.Value(i).DebugString();
        linhas.push_back(l);
      }
      std::sort(linhas.begin(), linhas.end());
      for (const auto& l : linhas) r += l + "\n";
    }
    return r;
  }
  // Rows per table for one company.
  std::map<std::string, int64_t> Contagens(int AEmpresa) {
    std::map<std::string, int64_t> r;
    TnCatalogo cat = TnCatalogo::Ler(Conexao());
    for (const auto& nome : cat.NomesTabelas())
      if (cat.Tabela(nome)->Campo("CODIGOEMPRESA"))
        r[nome] = PegarQtdRegistro(nome, "CODIGOEMPRESA", "CODIGOEMPRESA = " + std::to_string(AEmpresa));
    return r;
  }
  bool TriggerLigado() { return TriggerAtivo(Conexao(), "ESOCIALTRANSACAOBD"); }
  int64_t Diario() { return PegarQtdRegistro("TRIGGERDESLIGADO", "NOMETRIGGER", ""); }

  std::vector<int64_t> Esperas;
};

TEST_P(TrocarCodigoTest, CompanyRefusalsComeBeforeAnyChangeAndTheTriggerGoesBackOn) {
  std::string antes = Retrato();
  struct Caso {
    const char* Origem;
    const char* Destino;
    std::vector<std::string> Respostas;
    const char* Erro;
    size_t Perguntas;
  };
  const Caso casos[] = {
      {"1", "1", {}, "A Empresa origem e destino devem ser diferentes!", 0},
      {"1", "2", {}, "Empresa destino já existente. Favor escolher outro código!", 0},
      {"1", "01", {}, "Empresa destino já existente. Favor escolher outro código!", 0},
      {"1", "9", {"Não"}, "", 1},
  };
  for (const auto& c : casos) {
    LimparChamadasAtualizarDM();
    TRodada s = Rodar("TnVevDPTrocarEmpresa", {{"CodigoEmpresa", c.Origem}, {"CodigoEmpresaDest", c.Destino}},
                      c.Respostas);
    EXPECT_EQ(s.Erro, c.Erro) << c.Origem << "->" << c.Destino;
    EXPECT_EQ(s.Perguntas.size(), c.Perguntas);
    EXPECT_EQ(Retrato(), antes) << c.Destino;
    EXPECT_TRUE(TriggerLigado());
    EXPECT_EQ(Diario(), 0);
    // The trigger went off before the first check, with the reconnection after a second's wait.
    bool desligou = std::any_of(s.Comandos.begin(), s.Comandos.end(),
                                [](const std::string& A) { return A.find("INACTIVE") != std::string::npos ||
                                                                  A.find("DISABLE TRIGGER") != std::string::npos; });
    EXPECT_TRUE(desligou) << c.Destino;
    auto chamadas = ChamadasAtualizarDM();
    ASSERT_FALSE(chamadas.empty());
    EXPECT_EQ(chamadas.back().Classe, "TnVevDCEmpresa");
  }
  EXPECT_EQ(Esperas, std::vector<int64_t>(4, 1000));
  // A required code left empty is refused at its parameter, before anything.
  TRodada vazio = Rodar("TnVevDPTrocarEmpresa", {{"CodigoEmpresa", "1"}}, {});
  EXPECT_FALSE(vazio.Erro.empty());
  EXPECT_TRUE(TriggerLigado());
}

TEST_P(TrocarCodigoTest, ACompanyMovesEverywhereAndTheOthersStay) {
  auto antes1 = Contagens(1);
  std::string outras = Retrato(1);
  ASSERT_GT(antes1["FUNCCONTRATO"], 0);
  ASSERT_GT(antes1["ESOCIALTRANSACAO"], 0);
  TRodada r = Rodar("TnVevDPTrocarEmpresa", {{"CodigoEmpresa", "1"}, {"CodigoEmpresaDest", "9"}}, {"Sim"});
  ASSERT_EQ(r.Erro, "");
  auto depois1 = Contagens(1), depois9 = Contagens(9);
  for (const auto& [t, n] : antes1) {
    EXPECT_EQ(depois1[t], 0) << t;
    EXPECT_EQ(depois9[t], n) << t;
  }
  // Company 9 takes company 1's place: the others' rows are as they were.
  std::string outrasDepois = Retrato(9);
  EXPECT_EQ(outrasDepois, outras);
  // A company modelled on the moved one now names it by its new code.
  EXPECT_EQ(PegarValorCampo("CFGINTELIGENTEEMPRESA", "CODIGOEMPRESAMODELO", "CODIGOEMPRESA = 3").AsInteger(), 9);
  EXPECT_EQ(PegarQtdRegistro("FUNCCONTRATO", "CODIGOFUNCCONTR", "CODIGOEMPRESA = 9 AND CODIGOSUPERVISORESTAGIO IS NOT NULL"), 0);
  EXPECT_EQ(PegarValorCampo("PATRIMONIOOBJCTB", "CODIGOPATRIMONIOOBJCTBORI", "CODIGOEMPRESA = 9 AND CODIGOPATRIMONIOOBJCTB = 2").AsInteger(), 1);
  // Notices of modules keyed by company moved; the one of a module keyed by nothing stayed.
  EXPECT_EQ(PegarQtdRegistro("AVISO", "CODIGOAVISO", "CODIGO1 = 9"), 2);
  EXPECT_EQ(PegarValorCampo("AVISO", "CODIGO1", "CODIGOAVISO = 3").AsInteger(), 1);
  EXPECT_TRUE(TriggerLigado());
  EXPECT_EQ(Diario(), 0);
  // The destination's entry-key sequences were drawn from, so they exist.
  for (const char* g : {"DYN_GENCHAVELCTOCTB_9", "DYN_GENCHAVELCTOFISENT_9", "DYN_GENCHAVELCTOFISSAI_9"})
    EXPECT_GT(PegarValorGenerator(g), 1) << g;
  TnCatalogo cat = TnCatalogo::Ler(Conexao());
  EXPECT_TRUE(std::any_of(cat.ChavesEstrangeiras().begin(), cat.ChavesEstrangeiras().end(),
                          [](const TnChaveEstrangeira& k) { return k.Nome == "FKPATRIMOOBJCTBORIGEM"; }));
  EXPECT_THROW(ExecutarSQLDireto("DELETE FROM ESOCIALTRANSACAO WHERE CODIGOEMPRESA = 9"), EDatabaseError);
  // The payroll periods alone are read in an order, company and complementary period.
  int ordenados = 0;
  for (const auto& s : r.Comandos) {
    if (s.find("order by") == std::string::npos) continue;
    ++ordenados;
    EXPECT_NE(s.find(" order by codigoempresa,CODIGOPERCALCCOMPL"), std::string::npos) << s;
    EXPECT_NE(db::UpperAscii(s).find("INSERT INTO \"PERIODOCALCULO\""), std::string::npos) << s;
  }
  EXPECT_EQ(ordenados, 1);

  // Moving it on costs the same statements, whatever the rows.
  ExecutarSQLDireto("INSERT INTO SALDOCTB (CODIGOEMPRESA, CODIGOCONTACTB, DATASALDO) VALUES (9, 2002, DATE '2024-06-30')");
  TRodada s = Rodar("TnVevDPTrocarEmpresa", {{"CodigoEmpresa", "9"}, {"CodigoEmpresaDest", "11"}}, {"Sim"});
  ASSERT_EQ(s.Erro, "");
  EXPECT_EQ(s.Comandos.size(), r.Comandos.size());
  EXPECT_EQ(PegarQtdRegistro("SALDOCTB", "CODIGOCONTACTB", "CODIGOEMPRESA = 11"), 2);
  // A company with no rows is no obstacle: nothing moves.
  std::string agora = Retrato();
  TRodada vazia = Rodar("TnVevDPTrocarEmpresa", {{"CodigoEmpresa", "55"}, {"CodigoEmpresaDest", "56"}}, {"Sim"});
  EXPECT_EQ(vazia.Erro, "");
  EXPECT_EQ(Retrato(), agora);
}

// Before the copier commits, a failure leaves every table as it was; after it (the closing steps),
// the whole change is there. Either way the error is told and the trigger is on, or journalled so
// that the next connection switches it on. Each failure after the commit moves the company on to a
// fresh code, which costs the same statements.
TEST_P(TrocarCodigoTest, AFailureAtEachStatementOfACompanyChangeLeavesAllOrNothing) {
  // The destinations' entry-key sequences exist already, so every run sends the same statements.
  for (int d = 101; d <= 3001; d += 100) {
    ProximaChaveLctoCtb(d);
    ProximaChaveLctoFis(d, "DYN_GENCHAVELCTOFISENT");
    ProximaChaveLctoFis(d, "DYN_GENCHAVELCTOFISSAI");
  }
  int atual = 1;
  bool depoisDoCommit = false;
  int k = 1;
  for (;; ++k) {
    ASSERT_LT(k, 400) << "the run never ended";
    std::string antes = Retrato();
    auto deAtual = Contagens(atual);
    int destino = atual + 100;
    TRodada r = Rodar("TnVevDPTrocarEmpresa",
                      {{"CodigoEmpresa", std::to_string(atual)}, {"CodigoEmpresaDest", std::to_string(destino)}},
                      {"Sim"}, k);
    if (r.Erro.empty()) break;
    EXPECT_EQ(r.Erro, "Falha simulada no comando " + std::to_string(k));
    if (Retrato() == antes) {
      EXPECT_FALSE(depoisDoCommit) << "statement " << k << " came after the commit, yet nothing changed";
    } else {
      depoisDoCommit = true;
      auto depois = Contagens(destino);
      for (const auto& [t, n] : deAtual) EXPECT_EQ(depois[t], n) << "failure at statement " << k << ": " << t;
      for (const auto& [t, n] : Contagens(atual)) EXPECT_EQ(n, 0) << "failure at statement " << k << ": " << t;
      atual = destino;
    }
    if (!TriggerLigado()) {
      EXPECT_EQ(Diario(), 1) << k;
      Conexao().Reconectar(1);
      EXPECT_TRUE(TriggerLigado()) << k;
    }
    EXPECT_EQ(Diario(), 0) << k;
  }
  EXPECT_GT(k, 30);
  EXPECT_TRUE(depoisDoCommit);
  EXPECT_EQ(Contagens(atual + 100)["FUNCCONTRATO"], 3);
  EXPECT_TRUE(TriggerLigado());
}

// When the copier fails and then switching the trigger back on fails too, the run's own error is the
// one told; the trigger still ends on.
TEST_P(TrocarCodigoTest, AClosingStepsErrorNeverHidesTheRunsOwn) {
  std::string antes = Retrato();
  bool copiadorFalhou = false, religarFalhou = false;
  TRodada r = Rodar("TnVevDPTrocarEmpresa", {{"CodigoEmpresa", "1"}, {"CodigoEmpresaDest", "9"}}, {"Sim"},
                    [&](const std::string& ASql, int) {
                      std::string s = db::UpperAscii(ASql);
                      if (!copiadorFalhou && s.find("INSERT INTO \"ESTAB\"") != std::string::npos)
                        return copiadorFalhou = true;
                      if (copiadorFalhou && !religarFalhou &&
                          (s.find(" ACTIVE") != std::string::npos || s.find("ENABLE TRIGGER") != std::string::npos))
                        return religarFalhou = true;
                      return false;
                    });
  ASSERT_TRUE(copiadorFalhou);
  ASSERT_TRUE(religarFalhou);
  size_t insert = 0;
  while (insert < r.Comandos.size() && db::UpperAscii(r.Comandos[insert]).find("INSERT INTO \"ESTAB\"") == std::string::npos)
    ++insert;
  EXPECT_EQ(r.Erro, "Falha simulada no comando " + std::to_string(insert + 1));
  EXPECT_EQ(Retrato(), antes);
  EXPECT_TRUE(TriggerLigado());
  EXPECT_EQ(Diario(), 0);
}

TEST_P(TrocarCodigoTest, ABranchMovesInsideItsCompanyWithItsNotices) {
  struct Caso {
    const char* Origem;
    const char* Destino;
    const char* Erro;
  };
  std::string antes = Retrato();
  for (const Caso& c : {Caso{"1", "1", "A filial origem e destino devem ser diferentes!"},
                        Caso{"1", "2", "Filial destino já existente. Favor escolher outro código!"}}) {
    TRodada r = Rodar("TnVevDPTrocarEstab", {{"CodigoEmpresa", "1"}, {"CodigoEstab", c.Origem}, {"CodigoEstabDest", c.Destino}}, {});
    EXPECT_EQ(r.Erro, c.Erro);
    EXPECT_TRUE(r.Perguntas.empty());
  }
  TRodada nao = Rodar("TnVevDPTrocarEstab", {{"CodigoEmpresa", "1"}, {"CodigoEstab", "1"}, {"CodigoEstabDest", "3"}}, {"Não"});
  EXPECT_EQ(nao.Erro, "");
  EXPECT_EQ(Retrato(), antes);
  // Company 2 has a branch 3: no obstacle for company 1.
  LimparChamadasAtualizarDM();
  TRodada r = Rodar("TnVevDPTrocarEstab", {{"CodigoEmpresa", "1"}, {"CodigoEstab", "1"}, {"CodigoEstabDest", "3"}}, {"Sim"});
  ASSERT_EQ(r.Erro, "");
  EXPECT_EQ(PegarQtdRegistro("ESTAB", "CODIGOESTAB", "CODIGOEMPRESA = 1 AND CODIGOESTAB = 1"), 0);
  EXPECT_EQ(PegarQtdRegistro("ESTAB", "CODIGOESTAB", "CODIGOEMPRESA = 1 AND CODIGOESTAB = 3"), 1);
  EXPECT_EQ(PegarQtdRegistro("ESTAB", "CODIGOESTAB", "CODIGOEMPRESA = 2 AND CODIGOESTAB = 1"), 1);
  EXPECT_EQ(PegarQtdRegistro("FUNCCONTRATO", "CODIGOFUNCCONTR", "CODIGOEMPRESA = 1 AND CODIGOESTAB = 3"), 2);
  EXPECT_EQ(PegarQtdRegistro("FUNCCONTRATO", "CODIGOFUNCCONTR", "CODIGOEMPRESA = 2 AND CODIGOESTAB = 1"), 1);
  // The intern keeps the supervisor: the branch tool clears nothing.
  EXPECT_EQ(PegarValorCampo("FUNCCONTRATO", "CODIGOSUPERVISORESTAGIO", "CODIGOEMPRESA = 1 AND CODIGOFUNCCONTR = 2").AsInteger(), 1);
  EXPECT_EQ(PegarValorCampo("AVISO", "CODIGO2", "CODIGOAVISO = 1").AsInteger(), 3);
  EXPECT_EQ(PegarValorCampo("AVISO", "CODIGO2", "CODIGOAVISO = 4").AsInteger(), 1);
  EXPECT_EQ(PegarValorCampo("AVISO", "CODIGO1", "CODIGOAVISO = 3").AsInteger(), 1);
  auto chamadas = ChamadasAtualizarDM();
  ASSERT_FALSE(chamadas.empty());
  EXPECT_EQ(chamadas.back().Classe, "TnVevDCEstab");
  // The branch tool switches no trigger and waits for nothing.
  for (const auto& s : r.Comandos) EXPECT_EQ(s.find("TRIGGER"), std::string::npos) << s;
  EXPECT_TRUE(Esperas.empty());
}

TEST_P(TrocarCodigoTest, AFailureAtEachStatementOfABranchChangeLeavesAllOrNothing) {
  std::string antes = Retrato();
  int k = 1;
  for (;; ++k) {
    ASSERT_LT(k, 400) << "the run never ended";
    TRodada r = Rodar("TnVevDPTrocarEstab", {{"CodigoEmpresa", "2"}, {"CodigoEstab", "1"}, {"CodigoEstabDest", "8"}}, {"Sim"}, k);
    if (r.Erro.empty()) break;
    ASSERT_EQ(Retrato(), antes) << "failure at statement " << k << ": " << r.Comandos.back();
  }
  EXPECT_GT(k, 5);
  EXPECT_EQ(PegarQtdRegistro("ESTAB", "CODIGOESTAB", "CODIGOEMPRESA = 2 AND CODIGOESTAB = 8"), 1);
}

TEST(TrocarCodigoAviso, TheNoticeFilterFollowsEachModulesKeysAndPutsTheManualModuleBack) {
  FnPerModuloAtualManual = -1;
  int modulo = PegarModuloAtual();
  EXPECT_EQ(troca_codigo::MontarFiltroModulosAviso(false), "1,2,3,4,5,6,7,8,9,10,11,12,13,14,16");
  EXPECT_EQ(troca_codigo::MontarFiltroModulosAviso(true), "1,2,3,4,5,6,7,8,9,10,11,12,13,14,16");
  EXPECT_EQ(FnPerModuloAtualManual, -1);
  EXPECT_EQ(PegarModuloAtual(), modulo);
  FnPerModuloAtualManual = 4;
  troca_codigo::MontarFiltroModulosAviso(false);
  EXPECT_EQ(FnPerModuloAtualManual, 4);
  FnPerModuloAtualManual = -1;

  std::string where = "(CODIGO1 = 1)";
  bool ignorar = false;
  troca_codigo::GerarWhereAviso("1,3", where, ignorar);
  EXPECT_EQ(where, "(CODIGO1 = 1) and CODIGOMODULO in(1,3)");
  EXPECT_FALSE(ignorar);
  where = "(CODIGO1 = 1)";
  troca_codigo::GerarWhereAviso("", where, ignorar);
  EXPECT_TRUE(ignorar);
  EXPECT_EQ(where, "(CODIGO1 = 1)");
}

SUITE_DB_ENGINES(TrocarCodigoTest);

}  // namespace
}  // namespace fw
