// The company code change against a hand-written script that makes the same moves in one
// transaction, over 30 tables that refer to EMPRESA (seven through ESTAB, a parent with its child, one
// that refers to itself) holding 500,000 rows of the moved company and some of another. Each timed
// move (company 1 to 9) is followed by an untimed script that moves everything back. The report ends
// with the ratios and with the statements the tool sends at R and at 2R rows.
// PostgreSQL runs when SUITE_TEST_PG holds a connection string.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>

#include "common/db/Catalogo.h"
#include "common/db/Schema.h"
#include "common/db/SqlServices.h"
#include "common/db/tests/DbTestFixture.h"
#include "common/kernel/Dialogs.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/PowerParam.h"
#include "common/kernel/Tempo.h"

using namespace fw;

namespace {

constexpr int kTabelas = 30;
constexpr int kLinhas = 16667;        // per table, of the moved company: 500,010 in all
constexpr int kLinhasOutra = 2000;    // per table, of a company that stays

std::string Tabela(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "BENCH%02d", i);
  return b;
}

// Tables 1-20 refer to EMPRESA, 21-27 to ESTAB, 28 is a parent of 29, 30 refers to itself.
std::string Ddl(int i) {
  std::string t = Tabela(i);
  std::string pk = "CONSTRAINT PK_" + t + " PRIMARY KEY (CODIGOEMPRESA, ID)";
  std::string emp = "CONSTRAINT FK_" + t + "_EMP FOREIGN KEY (CODIGOEMPRESA) REFERENCES EMPRESA (CODIGOEMPRESA)";
  if (i <= 20)
    return "CREATE TABLE " + t + " (CODIGOEMPRESA SMALLINT NOT NULL, ID INTEGER NOT NULL, VALOR NUMERIC(15,2), " +
           "TEXTO VARCHAR(40), DATA DATE, " + pk + ", " + emp + ")";
  if (i <= 27)
    return "CREATE TABLE " + t + " (CODIGOEMPRESA SMALLINT NOT NULL, CODIGOESTAB SMALLINT NOT NULL, ID INTEGER NOT NULL, " +
           "VALOR NUMERIC(15,2), TEXTO VARCHAR(40), " + pk + ", CONSTRAINT FK_" + t +
           "_ESTAB FOREIGN KEY (CODIGOEMPRESA, CODIGOESTAB) REFERENCES ESTAB (CODIGOEMPRESA, CODIGOESTAB))";
  if (i == 28)
    return "CREATE TABLE " + t + " (CODIGOEMPRESA SMALLINT NOT NULL, ID INTEGER NOT NULL, TEXTO VARCHAR(40), " + pk +
           ", " + emp + ")";
  if (i == 29)
    return "CREATE TABLE " + t + " (CODIGOEMPRESA SMALLINT NOT NULL, ID INTEGER NOT NULL, SEQ INTEGER NOT NULL, " +
           "VALOR NUMERIC(15,2), CONSTRAINT PK_" + t + " PRIMARY KEY (CODIGOEMPRESA, ID, SEQ), CONSTRAINT FK_" + t +
           "_PAI FOREIGN KEY (CODIGOEMPRESA, ID) REFERENCES BENCH28 (CODIGOEMPRESA, ID))";
  return "CREATE TABLE " + t + " (CODIGOEMPRESA SMALLINT NOT NULL, ID INTEGER NOT NULL, ORIGEM INTEGER, " +
         "TEXTO VARCHAR(40), " + pk + ", " + emp + ", CONSTRAINT FK_" + t +
         "_ORIGEM FOREIGN KEY (CODIGOEMPRESA, ORIGEM) REFERENCES " + t + " (CODIGOEMPRESA, ID))";
}

void Preencher(TnDMConexao& C, int AEmpresa, int ADe, int AAte, int AFiliais) {
  TTransacao t(C);
  std::string e = std::to_string(AEmpresa), faixa = " FROM NUMS WHERE N BETWEEN " + std::to_string(ADe) + " AND " +
                                                   std::to_string(AAte);
  for (int i = 1; i <= kTabelas; ++i) {
    std::string tab = Tabela(i);
    if (i <= 20)
      C.ExecuteDirect("INSERT INTO " + tab + " SELECT " + e + ", N, N * 1.5, 'Registro de movimento', DATE '2024-01-01'" +
                      faixa);
    else if (i <= 27)
      C.ExecuteDirect("INSERT INTO " + tab + " SELECT " + e + ", MOD(N, " + std::to_string(AFiliais) +
                      ") + 1, N, N * 2.25, 'Registro da filial'" + faixa);
    else if (i == 28)
      C.ExecuteDirect("INSERT INTO " + tab + " SELECT " + e + ", N, 'Documento'" + faixa);
    else if (i == 29)
      C.ExecuteDirect("INSERT INTO " + tab + " SELECT " + e + ", N, 1, N * 0.5" + faixa);
    else
      C.ExecuteDirect("INSERT INTO " + tab + " SELECT " + e + ", N, NULL, 'Objeto'" + faixa);
  }
  // Each object comes from the next one: a chain that runs against insert order.
  C.ExecuteDirect("UPDATE BENCH30 SET ORIGEM = ID + 1 WHERE CODIGOEMPRESA = " + e + " AND ID BETWEEN " +
                  std::to_string(ADe) + " AND " + std::to_string(AAte - 1));
  t.Commit();
}

struct TMotor {
  std::unique_ptr<test::TBancoTeste> Banco;
  std::unique_ptr<TnDMConexao> Conexao;
  std::string ColunasEmpresa, ColunasEstab;
};

std::map<int, TMotor>& Motores() {
  static std::map<int, TMotor> m;
  return m;
}

TMotor& Motor(TTipoCon ATipo) {
  TMotor& m = Motores()[ATipo];
  if (!m.Banco) {
    m.Banco = std::make_unique<test::TBancoTeste>(ATipo);
    m.Conexao = m.Banco->Conectar();
    TnDMConexao& c = *m.Conexao;
    CriarSchema(c);
    c.ExecuteDirect("CREATE TABLE NUMS (N INTEGER NOT NULL, CONSTRAINT PK_NUMS PRIMARY KEY (N))");
    if (ATipo == tcFirebird)
      c.ExecuteDirect("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= " + std::to_string(2 * kLinhas) +
                      ") DO BEGIN INSERT INTO NUMS VALUES (:I); I = I + 1; END END");
    else
      c.ExecuteDirect("INSERT INTO NUMS SELECT generate_series(1, " + std::to_string(2 * kLinhas) + ")");
    for (int i = 1; i <= kTabelas; ++i) c.ExecuteDirect(Ddl(i));
    // Firebird indexes foreign keys by itself; on PostgreSQL the self-reference needs one to find the
    // referring rows of each deleted row (the other references lead with a key's columns).
    if (ATipo == tcPostgreSQL) c.ExecuteDirect("CREATE INDEX IX_BENCH30_ORIGEM ON BENCH30 (CODIGOEMPRESA, ORIGEM)");
    c.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa movida')");
    c.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (2, 'Empresa que fica')");
    for (int f = 1; f <= 3; ++f) c.ExecuteDirect("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (1, " + std::to_string(f) + ")");
    for (int f = 1; f <= 2; ++f) c.ExecuteDirect("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (2, " + std::to_string(f) + ")");
    Preencher(c, 1, 1, kLinhas, 3);
    Preencher(c, 2, 1, kLinhasOutra, 2);
    TnCatalogo cat = TnCatalogo::Ler(c);
    auto colunas = [&](const char* ATabela) {
      std::string r;
      for (const auto& col : cat.ChecarTabela(ATabela).Campos) r += (r.empty() ? "" : ", ") + col.Nome;
      return r;
    };
    m.ColunasEmpresa = colunas("EMPRESA");
    m.ColunasEstab = colunas("ESTAB");
  }
  DefinirConexaoPrincipal(nullptr);
  return m;
}

// What a developer writes by hand for the same moves: the parents copied under the new code, the
// self-reference set from the old rows, one UPDATE per other table, the old parents deleted.
void Script(TMotor& M, int AOrigem, int ADestino) {
  TnDMConexao& c = *M.Conexao;
  std::string o = std::to_string(AOrigem), d = std::to_string(ADestino);
  auto trocar = [&](std::string ACols) {
    auto p = ACols.find("CODIGOEMPRESA");
    ACols.replace(p, 13, d);
    return ACols;
  };
  TTransacao t(c);
  c.ExecuteDirect("INSERT INTO EMPRESA (" + M.ColunasEmpresa + ") SELECT " + trocar(M.ColunasEmpresa) +
                  " FROM EMPRESA WHERE CODIGOEMPRESA = " + o);
  c.ExecuteDirect("INSERT INTO ESTAB (" + M.ColunasEstab + ") SELECT " + trocar(M.ColunasEstab) +
                  " FROM ESTAB WHERE CODIGOEMPRESA = " + o);
  c.ExecuteDirect("INSERT INTO BENCH28 (CODIGOEMPRESA, ID, TEXTO) SELECT " + d + ", ID, TEXTO FROM BENCH28 WHERE CODIGOEMPRESA = " + o);
  c.ExecuteDirect("INSERT INTO BENCH30 (CODIGOEMPRESA, ID, ORIGEM, TEXTO) SELECT " + d +
                  ", ID, NULL, TEXTO FROM BENCH30 WHERE CODIGOEMPRESA = " + o);
  c.ExecuteDirect("UPDATE BENCH30 SET ORIGEM = (SELECT V.ORIGEM FROM BENCH30 V WHERE V.CODIGOEMPRESA = " + o +
                  " AND V.ID = BENCH30.ID) WHERE CODIGOEMPRESA = " + d);
  for (int i = 1; i <= kTabelas; ++i)
    if (i != 28 && i != 30)
      c.ExecuteDirect("UPDATE " + Tabela(i) + " SET CODIGOEMPRESA = " + d + " WHERE CODIGOEMPRESA = " + o);
  c.ExecuteDirect("DELETE FROM BENCH28 WHERE CODIGOEMPRESA = " + o);
  c.ExecuteDirect("UPDATE BENCH30 SET ORIGEM = NULL WHERE CODIGOEMPRESA = " + o);
  c.ExecuteDirect("DELETE FROM BENCH30 WHERE CODIGOEMPRESA = " + o);
  c.ExecuteDirect("DELETE FROM ESTAB WHERE CODIGOEMPRESA = " + o);
  c.ExecuteDirect("DELETE FROM EMPRESA WHERE CODIGOEMPRESA = " + o);
  t.Commit();
}

// The tool as a user runs it: created by name, configured, its two codes typed, "Sim", and freed.
// Answers the statements it sent.
int64_t Ferramenta(TMotor& M, int AOrigem, int ADestino) {
  int64_t comandos = 0;
  M.Conexao->Connection().OnComando = [&comandos](const std::string&) { ++comandos; };
  DefinirConexaoPrincipal(std::move(M.Conexao));
  TnRespondedorRoteirizado respostas{"Sim"};
  TnRespondedorEscopo escopo(respostas);
  {
    auto p = CriarDMNovo<TnDMPowerParam>("TnVevDPTrocarEmpresa");
    auto form = ConfigurarProcesso(*p);
    p->npqPowerParam().SetValor("CodigoEmpresa", std::to_string(AOrigem));
    p->npqPowerParam().SetValor("CodigoEmpresaDest", std::to_string(ADestino));
    p->ExecutarProcesso();
    p->SetForm(nullptr);
  }
  M.Conexao = DefinirConexaoPrincipal(nullptr);
  M.Conexao->Connection().OnComando = nullptr;
  return comandos;
}

using TRelogio = std::chrono::steady_clock;

void BM_Ferramenta(benchmark::State& AState, TTipoCon ATipo) {
  TMotor& m = Motor(ATipo);
  for (auto _ : AState) {
    auto inicio = TRelogio::now();
    Ferramenta(m, 1, 9);
    AState.SetIterationTime(std::chrono::duration<double>(TRelogio::now() - inicio).count());
    Script(m, 9, 1);
  }
}

void BM_Script(benchmark::State& AState, TTipoCon ATipo) {
  TMotor& m = Motor(ATipo);
  for (auto _ : AState) {
    auto inicio = TRelogio::now();
    Script(m, 1, 9);
    AState.SetIterationTime(std::chrono::duration<double>(TRelogio::now() - inicio).count());
    Script(m, 9, 1);
  }
}

class TRelatorio : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& ARuns) override {
    for (const auto& r : ARuns)
      if (r.run_type == Run::RT_Iteration) {
        // The best of the repetitions: the machine is shared, noise only ever adds time.
        std::string nome = r.run_name.function_name;
        double t = r.GetAdjustedRealTime();
        if (!FTempos.count(nome) || t < FTempos[nome]) FTempos[nome] = t;
      } else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        FMedianas[r.run_name.function_name] = r.GetAdjustedRealTime();
      }
    ConsoleReporter::ReportRuns(ARuns);
  }
  double Tempo(const std::string& ANome) const { return Achar(FTempos, ANome); }
  double Mediana(const std::string& ANome) const { return Achar(FMedianas, ANome); }

 private:
  static double Achar(const std::map<std::string, double>& AMapa, const std::string& ANome) {
    auto it = AMapa.find(ANome);
    return it == AMapa.end() ? 0 : it->second;
  }
  std::map<std::string, double> FTempos, FMedianas;
};

}  // namespace

int main(int argc, char** argv) {
  SetEsperaParaTestes([](int64_t) {});
  std::vector<std::pair<TTipoCon, std::string>> motores{{tcFirebird, "Firebird"}};
  if (std::getenv("SUITE_TEST_PG") && *std::getenv("SUITE_TEST_PG")) motores.push_back({tcPostgreSQL, "PostgreSQL"});
  for (const auto& [tipo, nome] : motores) {
    benchmark::RegisterBenchmark(("TrocarEmpresa/" + nome + "/Ferramenta").c_str(), BM_Ferramenta, tipo)
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);
    benchmark::RegisterBenchmark(("TrocarEmpresa/" + nome + "/Script").c_str(), BM_Script, tipo)
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);
  }
  benchmark::Initialize(&argc, argv);
  TRelatorio relatorio;
  benchmark::RunSpecifiedBenchmarks(&relatorio);

  std::cout << "\ntool / hand-written script (" << kTabelas << " tables, " << kTabelas * kLinhas
            << " rows moved), medians and best of the repetitions:\n";
  for (const auto& [tipo, nome] : motores) {
    std::string f = "TrocarEmpresa/" + nome + "/Ferramenta", s = "TrocarEmpresa/" + nome + "/Script";
    double fm = relatorio.Mediana(f), sm = relatorio.Mediana(s), fb = relatorio.Tempo(f), sb = relatorio.Tempo(s);
    if (fm > 0 && sm > 0 && fb > 0 && sb > 0)
      std::printf("  %-10s median %.2fx (%.0f vs %.0f ms); best %.2fx (%.0f vs %.0f ms)\n", nome.c_str(), fm / sm, fm,
                  sm, fb / sb, fb, sb);
  }
  // The statements do not grow with the rows.
  std::cout << "statements the tool sends:\n";
  for (const auto& [tipo, nome] : motores) {
    TMotor& m = Motor(tipo);
    // A first run makes the destination's entry-key sequences; count a run that finds them.
    Ferramenta(m, 1, 9);
    Script(m, 9, 1);
    int64_t r = Ferramenta(m, 1, 9);
    Script(m, 9, 1);
    Preencher(*m.Conexao, 1, kLinhas + 1, 2 * kLinhas, 3);
    int64_t r2 = Ferramenta(m, 1, 9);
    Script(m, 9, 1);
    std::printf("  %-10s %lld at R rows, %lld at 2R rows%s\n", nome.c_str(), static_cast<long long>(r),
                static_cast<long long>(r2), r == r2 ? "" : "  <- they differ");
  }
  benchmark::Shutdown();
  Motores().clear();
  return 0;
}
