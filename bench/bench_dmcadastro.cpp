// A registry module against the engine's own client: opening it over 100,000 rows of a five-column
// table, and applying 10,000 inserted records. Firebird always (embedded, a throw-away file);
// PostgreSQL when SUITE_TEST_PG holds a connection string (a schema of its own, dropped at the end).
//
//   bench_dmcadastro --benchmark_min_time=2
//   bench_dmcadastro --benchmark_filter=AbrirAlternado   (the open's ratio on a busy machine)
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "common/data/DMClientDataSet.h"
#include "common/db/SqlServices.h"
#include "common/db/nDMConexao.h"
#include "common/dmcadastro/Cadastro.h"
#include "common/kernel/ModuleManager.h"

using namespace fw;

namespace {

// Both engines are filled with this many rows, and an open through the module that counts a
// different number is reported as an error.
constexpr int kLinhas = 100000;
constexpr int kInseridos = 10000;

// Reads BENCH5 through the ordinary registry path. GravarModulo reuses the class for BENCH5I by
// replacing its command text, which works because the two tables have the same columns.
class TnBenchDM : public TnDMClientDataSet {
 public:
  struct TClass : TnDMClientDataSet::TClass {
    std::string ChavePrimaria() const override { return "ID"; }
    const TnRecursoForm* RecursoForm() const override {
      // Built on the first call and shared by later opens. In the field list the size comes before
      // the precision, so VALOR with 2 and 15 corresponds to NUMERIC(15,2).
      static const TnRecursoForm r{
          .CommandText = "Select t_t.ID,t_t.NOME,t_t.VALOR,t_t.DATA,t_t.QTD from BENCH5 t_t",
          .Campos = {{"TnIntegerField", "ID", 0, 0, pfDefault, {.Required = true}},
                     {"TnStringField", "NOME", 60},
                     {"TnFMTBCDField", "VALOR", 2, 15},
                     {"TnDateField", "DATA"},
                     {"TnIntegerField", "QTD"}},
          .TipoForm = ntfCadGrid,
          .Caption = "Bench"};
      return &r;
    }
  };
  FW_CLASS(TnBenchDM, TnDMClientDataSet)
};
FW_IMPLEMENT_CLASS(TnBenchDM)
TnUnitRegistrar gRegistro{&TnBenchDM::ClassType()};

// The plain record both direct readers fill, so that the engine side also pays for turning a
// result into values in memory. A null column of the Firebird reader stays zero or empty.
struct TLinha {
  int Id;
  std::string Nome;
  int64_t Valor;  // cents
  int Data;       // engine's day number
  int Qtd;
};

const char* kCriar =
    "CREATE TABLE BENCH5 (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60), VALOR NUMERIC(15,2), DATA DATE, "
    "QTD INTEGER)";

// ---- the engines, set up once ----

struct TMotor {
  TTipoCon Tipo;
  std::string Nome;
  std::string Arquivo;   // Firebird
  std::string ConnInfo;  // PostgreSQL, with the schema on the search path
  std::string Schema;
  // Empty while a TConexaoDoMotor holds the connection, and filled again when that object is
  // destroyed.
  std::unique_ptr<TnDMConexao> Conexao;
};
// The registered benchmarks keep pointers to these elements, so the vector must not grow or shrink
// between registration and the end of the run.
std::vector<TMotor> gMotores;

// The rows are generated inside the server, with the same formulas on both engines. Row 3001 gets
// VALOR 3751.25, DATA 2020-01-02 (3001 mod 3000 is one day) and QTD 91.
void Preencher(TMotor& AMotor) {
  TnDMConexao& c = *AMotor.Conexao;
  ExecutarSQLDireto(c, kCriar);
  // Inserts go to a table of their own, so BENCH5 keeps its row count whatever order the
  // benchmarks run in.
  ExecutarSQLDireto(c, "CREATE TABLE BENCH5I (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60), "
                       "VALOR NUMERIC(15,2), DATA DATE, QTD INTEGER)");
  if (AMotor.Tipo == tcFirebird)
    c.ExecuteDirect("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= " + std::to_string(kLinhas) +
                    ") DO BEGIN INSERT INTO BENCH5 VALUES (:I, 'Registro número ' || :I, :I * 1.25, "
                    "DATEADD(MOD(:I, 3000) DAY TO DATE '2020-01-01'), MOD(:I, 97)); I = I + 1; END END");
  else
    c.ExecuteDirect("INSERT INTO BENCH5 SELECT I, 'Registro número ' || I, I * 1.25, DATE '2020-01-01' + MOD(I, 3000), "
                    "MOD(I, 97) FROM generate_series(1, " + std::to_string(kLinhas) + ") I");
}

void PrepararMotores() {
  TMotor fb;
  fb.Tipo = tcFirebird;
  fb.Nome = "Firebird";
  auto dir = std::filesystem::temp_directory_path() / ("bench_dm_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  fb.Arquivo = (dir / "bench.fdb").string();
  fb.Conexao = std::make_unique<TnDMConexao>(db::CreateFirebirdDatabase(fb.Arquivo, {}, false));
  // Filled before the move into the vector, since the move takes the connection away from the
  // local.
  Preencher(fb);
  gMotores.push_back(std::move(fb));
  // An unset or empty variable leaves Firebird as the only engine.
  if (const char* pg = std::getenv("SUITE_TEST_PG"); pg && *pg) {
    TMotor m;
    m.Tipo = tcPostgreSQL;
    m.Nome = "PostgreSQL";
    m.Schema = "bench_dm_" + std::to_string(::getpid());
    db::TConnectParams p;
    p.Kind = tcPostgreSQL;
    p.ConnInfo = pg;
    // A short-lived connection creates the schema, because the working one below already names it
    // in its search path.
    TnDMConexao::Abrir(p)->ExecuteDirect("CREATE SCHEMA " + m.Schema);
    // The option is appended after a space, so the variable must hold a keyword=value connection
    // string. The direct side connects with the same text and thus finds the same tables without a
    // schema prefix.
    m.ConnInfo = std::string(pg) + " options='-c search_path=" + m.Schema + "'";
    p.ConnInfo = m.ConnInfo;
    m.Conexao = TnDMConexao::Abrir(p);
    Preencher(m);
    gMotores.push_back(std::move(m));
  }
}

void LimparMotores() {
  for (TMotor& m : gMotores) {
    // Closed before the file is deleted or the schema dropped, so that no connection of the
    // benchmark is still using them.
    m.Conexao.reset();
    if (m.Tipo == tcFirebird) std::filesystem::remove_all(std::filesystem::path(m.Arquivo).parent_path());
    if (m.Tipo == tcPostgreSQL) {
      db::TConnectParams p;
      p.Kind = tcPostgreSQL;
      // The plain string again, without the search path. It is set here, because a PostgreSQL
      // engine enters the list only when the variable had a value.
      p.ConnInfo = std::getenv("SUITE_TEST_PG");
      TnDMConexao::Abrir(p)->ExecuteDirect("DROP SCHEMA " + m.Schema + " CASCADE");
    }
  }
}

// The module works on the working connection.
struct TConexaoDoMotor {
  // Ownership of the connection moves to the main slot for the lifetime of this object, and the
  // destructor takes it back. The object must be declared before anything that uses the main
  // connection, so that it is destroyed last.
  explicit TConexaoDoMotor(TMotor& AMotor) : FMotor(AMotor) { DefinirConexaoPrincipal(std::move(AMotor.Conexao)); }
  ~TConexaoDoMotor() { FMotor.Conexao = DefinirConexaoPrincipal(nullptr); }
  TMotor& FMotor;
};

// ---- the engines' own clients ----

using namespace Firebird;

struct TFb {
  IMaster* Master = fb_get_master_interface();
  // This wrapper throws when a call fails, which is why the Firebird code below tests no status.
  // It is built from Master and so must be declared after it.
  ThrowStatusWrapper St{Master->getStatus()};
  IAttachment* Att = nullptr;
  explicit TFb(const std::string& AArquivo) {
    IXpbBuilder* dpb = Master->getUtilInterface()->getXpbBuilder(&St, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&St, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&St, isc_dpb_lc_ctype, "UTF8");
    // Limits the attachment to the embedded engine, so the direct side runs in this process as the
    // module's side does and no server comes between them.
    dpb->insertString(&St, isc_dpb_config, "Providers=Engine12");
    IProvider* prov = Master->getDispatcher();
    Att = prov->attachDatabase(&St, AArquivo.c_str(), dpb->getBufferLength(&St), dpb->getBuffer(&St));
    dpb->dispose();
    prov->release();
  }
  ~TFb() {
    Att->detach(&St);
    St.dispose();
  }
};

// In the kind of transaction the module's provider reads in (read-only, read committed), so that
// both sides ask the engine for the same work.
std::vector<TLinha> LerFirebird(TFb& AFb) {
  const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
  ITransaction* tra = AFb.Att->startTransaction(&AFb.St, sizeof tpb, tpb);
  // The zero length tells the engine that the text ends in a null character. Asking for the
  // metadata at prepare time saves separate requests for it later.
  IStatement* stmt =
      AFb.Att->prepare(&AFb.St, tra, 0, "SELECT ID, NOME, VALOR, DATA, QTD FROM BENCH5", 3, IStatement::PREPARE_PREFETCH_METADATA);
  IMessageMetadata* meta = stmt->getOutputMetadata(&AFb.St);
  // One buffer receives every row in turn, so the values have to be copied out before the next
  // fetch overwrites them.
  std::vector<unsigned char> buf(meta->getMessageLength(&AFb.St));
  unsigned off[5], nul[5];
  // The positions are the same for all rows, so they are asked for once, outside the loop.
  for (unsigned i = 0; i < 5; ++i) {
    off[i] = meta->getOffset(&AFb.St, i);
    nul[i] = meta->getNullOffset(&AFb.St, i);
  }
  IResultSet* rs = stmt->openCursor(&AFb.St, tra, nullptr, nullptr, meta, 0);
  std::vector<TLinha> linhas;
  while (rs->fetchNext(&AFb.St, buf.data()) == IStatus::RESULT_OK) {
    // The null indicator is a two-byte integer beside the value, and anything but zero means null.
    // ID is declared NOT NULL and is read without the test.
    auto nulo = [&](int i) { return *reinterpret_cast<short*>(&buf[nul[i]]) != 0; };
    TLinha l{};
    std::memcpy(&l.Id, &buf[off[0]], 4);
    if (!nulo(1)) {
      unsigned short n;
      // A VARCHAR arrives as a two-byte length followed by its bytes, with no terminator. In UTF-8
      // "Registro número 7" has length 18, since the accented letter takes two bytes.
      std::memcpy(&n, &buf[off[1]], 2);
      l.Nome.assign(reinterpret_cast<char*>(&buf[off[1] + 2]), n);
    }
    // The column is a scaled 64-bit integer, so 1.25 is already 125 in the buffer and needs no
    // conversion.
    if (!nulo(2)) std::memcpy(&l.Valor, &buf[off[2]], 8);
    if (!nulo(3)) std::memcpy(&l.Data, &buf[off[3]], 4);
    if (!nulo(4)) std::memcpy(&l.Qtd, &buf[off[4]], 4);
    linhas.push_back(std::move(l));
  }
  rs->close(&AFb.St);
  meta->release();
  stmt->free(&AFb.St);
  tra->commit(&AFb.St);
  return linhas;
}

// Sends all records through one prepared statement in one transaction, starting at ID ABase. The
// table must hold none of these IDs.
void InserirFirebird(TFb& AFb, int ABase) {
  ITransaction* tra = AFb.Att->startTransaction(&AFb.St, 0, nullptr);
  IStatement* stmt =
      AFb.Att->prepare(&AFb.St, tra, 0, "INSERT INTO BENCH5I (ID, NOME, VALOR, DATA, QTD) VALUES (?, ?, ?, ?, ?)", 3, 0);
  IMessageMetadata* meta = stmt->getInputMetadata(&AFb.St);
  // Zero-filled on purpose: the null indicators are never written, and zero marks every parameter
  // as not null.
  std::vector<unsigned char> buf(meta->getMessageLength(&AFb.St), 0);
  unsigned off[5];
  for (unsigned i = 0; i < 5; ++i) off[i] = meta->getOffset(&AFb.St, i);
  for (int i = 0; i < kInseridos; ++i) {
    int id = ABase + i, qtd = i % 97;
    std::string nome = "Inserido " + std::to_string(id);
    int64_t valor = int64_t(i) * 125;
    // Months cycle through 12 and days through 28, so the date exists in any month. Record 29 gets
    // 2024-06-02.
    ISC_DATE d = AFb.Master->getUtilInterface()->encodeDate(2024, 1 + i % 12, 1 + i % 28);
    std::memcpy(&buf[off[0]], &id, 4);
    unsigned short n = static_cast<unsigned short>(nome.size());
    std::memcpy(&buf[off[1]], &n, 2);
    std::memcpy(&buf[off[1] + 2], nome.data(), n);
    std::memcpy(&buf[off[2]], &valor, 8);
    std::memcpy(&buf[off[3]], &d, 4);
    std::memcpy(&buf[off[4]], &qtd, 4);
    stmt->execute(&AFb.St, tra, meta, buf.data(), nullptr, nullptr);
  }
  meta->release();
  stmt->free(&AFb.St);
  tra->commit(&AFb.St);
}

// The whole result is held by the client in text form before the loop starts, so each value is
// parsed from its characters here.
std::vector<TLinha> LerPostgres(PGconn* AConn) {
  PGresult* r = PQexec(AConn, "SELECT ID, NOME, VALOR, DATA, QTD FROM BENCH5");
  std::vector<TLinha> linhas;
  int n = PQntuples(r);
  linhas.reserve(n);
  for (int i = 0; i < n; ++i) {
    TLinha l{};
    l.Id = std::atoi(PQgetvalue(r, i, 0));
    l.Nome = PQgetvalue(r, i, 1);
    const char* v = PQgetvalue(r, i, 2);
    char* fim;
    // Parsing stops at the decimal point and the digits after it are added as cents, which works
    // because the column has two decimals. "3751.25" becomes 375100 and then 375125.
    l.Valor = std::strtoll(v, &fim, 10) * 100;
    if (*fim == '.') l.Valor += (l.Valor < 0 ? -1 : 1) * std::strtoll(fim + 1, nullptr, 10);
    const char* d = PQgetvalue(r, i, 3);
    // Picks year, month and day from fixed positions of an ISO date and packs them into one
    // number: 2020-01-02 gives 20200102.
    l.Data = std::atoi(d) * 10000 + std::atoi(d + 5) * 100 + std::atoi(d + 8);
    l.Qtd = std::atoi(PQgetvalue(r, i, 4));
    linhas.push_back(std::move(l));
  }
  PQclear(r);
  return linhas;
}

void InserirPostgres(PGconn* AConn, int ABase) {
  PQclear(PQexec(AConn, "BEGIN"));
  PQclear(PQprepare(AConn, "ins", "INSERT INTO BENCH5I (ID, NOME, VALOR, DATA, QTD) VALUES ($1, $2, $3, $4, $5)", 5, nullptr));
  for (int i = 0; i < kInseridos; ++i) {
    // Parameters travel as text. The two decimals are written digit by digit so that zeros are
    // kept: record 0 gives "0.00" and record 7, with 875 cents, gives "8.75".
    std::string p[5] = {std::to_string(ABase + i), "Inserido " + std::to_string(ABase + i),
                        std::to_string(i * 125 / 100) + "." + std::to_string(i * 125 % 100 / 10) +
                            std::to_string(i * 125 % 10),
                        "2024-" + std::to_string(1 + i % 12) + "-" + std::to_string(1 + i % 28), std::to_string(i % 97)};
    // These point into the strings above, which must stay alive until the call returns.
    const char* v[5] = {p[0].c_str(), p[1].c_str(), p[2].c_str(), p[3].c_str(), p[4].c_str()};
    PGresult* r = PQexecPrepared(AConn, "ins", 5, v, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) throw std::runtime_error(PQerrorMessage(AConn));
    PQclear(r);
  }
  // The connection is reused by the next iteration, where preparing "ins" again would fail if the
  // name still existed.
  PQclear(PQexec(AConn, "DEALLOCATE ins"));
  PQclear(PQexec(AConn, "COMMIT"));
}

// ---- benchmarks ----

void AbrirModulo(benchmark::State& AState, TMotor* AMotor) {
  TConexaoDoMotor c(*AMotor);
  for (auto _ : AState) {
    auto m = CriarDMNovo<TnDMClientDataSet>("TnBenchDM");
    auto form = ConfigurarCadastro(*m);
    if (m->nClientDataSet().RecordCount() != kLinhas) AState.SkipWithError("contagem errada");
    m->SetForm(nullptr);
    LiberarDM(m);
  }
  // Makes the report show rows per second, comparable with the direct reader's figure.
  AState.SetItemsProcessed(AState.iterations() * kLinhas);
}

// Attaching or connecting happens outside the loop, because the module's side also works on a
// connection that is already open.
void AbrirDireto(benchmark::State& AState, TMotor* AMotor) {
  if (AMotor->Tipo == tcFirebird) {
    TConexaoDoMotor c(*AMotor);  // the same process holds the file
    TFb fb(AMotor->Arquivo);
    for (auto _ : AState) benchmark::DoNotOptimize(LerFirebird(fb));
  } else {
    PGconn* conn = PQconnectdb(AMotor->ConnInfo.c_str());
    for (auto _ : AState) benchmark::DoNotOptimize(LerPostgres(conn));
    PQfinish(conn);
  }
  AState.SetItemsProcessed(AState.iterations() * kLinhas);
}

// Module and engine client in turn, in one process, the order swapped each round: a busy machine
// weighs on both sides alike, so the two medians compare where separate runs would not. razao is
// their quotient, razao_rodadas the median of each round's own quotient (steadier when the load
// changes during the run).
constexpr int kRodadasAlternadas = 30;

// Takes a copy so that the caller's order survives the sort, which the pairing by round in
// AbrirAlternado needs. An empty list gives 0, and an even count averages the middle two: 1, 2, 4,
// 9 gives 3.
double Mediana(std::vector<double> AValores) {
  std::sort(AValores.begin(), AValores.end());
  size_t n = AValores.size();
  if (n == 0) return 0;
  return n % 2 ? AValores[n / 2] : (AValores[n / 2 - 1] + AValores[n / 2]) / 2;
}

// Counts the processor time of all threads of this process. Embedded Firebird's work is included,
// while that of a PostgreSQL server, a separate process, is not.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void AbrirAlternado(benchmark::State& AState, TMotor* AMotor) {
  TConexaoDoMotor c(*AMotor);
  std::unique_ptr<TFb> fb;
  PGconn* conn = nullptr;
  if (AMotor->Tipo == tcFirebird)
    fb = std::make_unique<TFb>(AMotor->Arquivo);
  else
    conn = PQconnectdb(AMotor->ConnInfo.c_str());
  auto modulo = [&] {
    auto m = CriarDMNovo<TnDMClientDataSet>("TnBenchDM");
    auto form = ConfigurarCadastro(*m);
    if (m->nClientDataSet().RecordCount() != kLinhas) AState.SkipWithError("contagem errada");
    m->SetForm(nullptr);
    LiberarDM(m);
  };
  // Exactly one of the two clients was opened above, so a present fb decides which reader runs.
  auto direto = [&] {
    if (fb)
      benchmark::DoNotOptimize(LerFirebird(*fb));
    else
      benchmark::DoNotOptimize(LerPostgres(conn));
  };
  std::vector<double> mWall, mCpu, dWall, dCpu;
  // The CPU readings enclose the wall-clock ones. Whatever the work allocates and frees before
  // returning is part of both measurements.
  auto medir = [](auto& AWork, std::vector<double>& AWall, std::vector<double>& ACpu) {
    double cpu = CpuMs();
    auto t = std::chrono::steady_clock::now();
    AWork();
    AWall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count());
    ACpu.push_back(CpuMs() - cpu);
  };
  bool moduloPrimeiro = true;
  for (auto _ : AState) {
    if (moduloPrimeiro) {
      medir(modulo, mWall, mCpu);
      medir(direto, dWall, dCpu);
    } else {
      medir(direto, dWall, dCpu);
      medir(modulo, mWall, mCpu);
    }
    moduloPrimeiro = !moduloPrimeiro;
  }
  if (conn) PQfinish(conn);
  AState.counters["modulo_ms"] = Mediana(mWall);
  AState.counters["direto_ms"] = Mediana(dWall);
  AState.counters["razao"] = Mediana(mWall) / Mediana(dWall);
  // Each round's own ratio: its two sides ran in the same second.
  std::vector<double> pares;
  // Each round adds one value to either list, whichever side went first, so equal indexes belong
  // to the same round.
  for (size_t i = 0; i < mWall.size(); ++i) pares.push_back(mWall[i] / dWall[i]);
  AState.counters["razao_rodadas"] = Mediana(pares);
  AState.counters["modulo_cpu"] = Mediana(mCpu);
  AState.counters["direto_cpu"] = Mediana(dCpu);
}

// Outside the timing: the rows go, and a full read collects their garbage on Firebird, so neither side
// pays for the previous round.
void EsvaziarInseridos() {
  ExecutarSQLDireto("DELETE FROM BENCH5I");
  PegarQtdRegistro("BENCH5I", "*", "");
}

// With AAplicar false the records are only posted to the client dataset. The difference between
// the two variants is then the cost of applying them.
void GravarModulo(benchmark::State& AState, TMotor* AMotor, bool AAplicar) {
  TConexaoDoMotor c(*AMotor);
  EsvaziarInseridos();
  for (auto _ : AState) {
    auto m = CriarDMNovo<TnDMClientDataSet>("TnBenchDM");
    // Must come before the open, which would otherwise load the 100,000 rows of BENCH5.
    m->nDataSetProvider().CommandText = "Select t_t.ID,t_t.NOME,t_t.VALOR,t_t.DATA,t_t.QTD from BENCH5I t_t";
    m->nClientDataSetOpen();
    auto& ds = m->nClientDataSet();
    // Looked up once and reused. The same field objects serve every record appended below, so the
    // search by name is not repeated 10,000 times.
    TnField& id = ds.FieldByName("ID");
    TnField& nome = ds.FieldByName("NOME");
    TnField& valor = ds.FieldByName("VALOR");
    TnField& data = ds.FieldByName("DATA");
    TnField& qtd = ds.FieldByName("QTD");
    for (int i = 0; i < kInseridos; ++i) {
      ds.Append();
      id.SetAsInteger(i + 1);
      nome.SetAsString("Inserido " + std::to_string(i + 1));
      // The same amounts as the direct side: cents with a scale of 2, so record 3 stores 375 as
      // 3.75.
      valor.SetAsDecimal(Decimal(int64_t(i) * 125, 2));
      data.SetAsDateTime(EncodeDate(2024, 1 + i % 12, 1 + i % 28));
      qtd.SetAsInteger(i % 97);
      ds.Post();
    }
    // The order of the test matters, since nothing is sent when AAplicar is false. Any error count
    // other than zero skips the benchmark with the reconcile messages.
    if (AAplicar && m->ApplyUpdates(0) != 0) AState.SkipWithError(m->ReconcileErros().c_str());
    LiberarDM(m);
    AState.PauseTiming();
    EsvaziarInseridos();
    AState.ResumeTiming();
  }
  AState.SetItemsProcessed(AState.iterations() * kInseridos);
}

void GravarDireto(benchmark::State& AState, TMotor* AMotor) {
  TConexaoDoMotor c(*AMotor);
  EsvaziarInseridos();
  if (AMotor->Tipo == tcFirebird) {
    TFb fb(AMotor->Arquivo);
    for (auto _ : AState) {
      // The first ID can be 1 in each iteration because the table is emptied between them.
      InserirFirebird(fb, 1);
      AState.PauseTiming();
      EsvaziarInseridos();
      AState.ResumeTiming();
    }
  } else {
    PGconn* conn = PQconnectdb(AMotor->ConnInfo.c_str());
    for (auto _ : AState) {
      InserirPostgres(conn, 1);
      AState.PauseTiming();
      EsvaziarInseridos();
      AState.ResumeTiming();
    }
    PQfinish(conn);
  }
  AState.SetItemsProcessed(AState.iterations() * kInseridos);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  PrepararMotores();
  // Taken by reference, since the address of the vector's own element is what gets registered.
  for (TMotor& m : gMotores) {
    benchmark::RegisterBenchmark(("AbrirModulo/" + m.Nome).c_str(), AbrirModulo, &m)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("AbrirDireto/" + m.Nome).c_str(), AbrirDireto, &m)->Unit(benchmark::kMillisecond);
    // Time per pair (one open of each side); the counters hold each side's median in ms.
    benchmark::RegisterBenchmark(("AbrirAlternado/" + m.Nome).c_str(), AbrirAlternado, &m)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kRodadasAlternadas);
    benchmark::RegisterBenchmark(("GravarModulo/" + m.Nome).c_str(), GravarModulo, &m, true)->Unit(benchmark::kMillisecond);
    // The same records posted in memory only: the part of the apply that is not the engine's.
    benchmark::RegisterBenchmark(("PostarModulo/" + m.Nome).c_str(), GravarModulo, &m, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("GravarDireto/" + m.Nome).c_str(), GravarDireto, &m)->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Runs after the last benchmark, when each connection is back in its engine and can be closed.
  LimparMotores();
  return 0;
}
