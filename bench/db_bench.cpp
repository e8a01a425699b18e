// The database layer against the engine's own client library doing the same work:
// a 200,000-row fetch of (integer, 60-character text, decimal(18,2), date) and 50,000 inserts
// through one prepared statement in one transaction. Ratios (layer / direct) close the report.
// PostgreSQL runs when SUITE_TEST_PG holds a connection string.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <libpq-fe.h>

#include <cstring>
#include <iostream>
#include <map>

#include "common/db/SqlServices.h"
#include "common/db/tests/DbTestFixture.h"

using namespace fw;

namespace {

// The SQL in Engine that fills BFETCH repeats this number as a literal (200000 for Firebird,
// 199999 as the last ID for PostgreSQL), so the three change together. Each fetch benchmark
// compares its row count with it and reports an error on a mismatch.
constexpr int kFetchRows = 200000;
constexpr int kInsertRows = 50000;

// Matches the RPAD in the BFETCH fill: "Cliente 7 " has 10 characters and gets 50 times 'x'. The
// text is plain ASCII, so 60 characters are also 60 bytes.
std::string Name60(int i) {
  std::string s = "Cliente " + std::to_string(i) + " ";
  s.resize(60, 'x');
  return s;
}

// Members are destroyed in reverse order, so the connection goes before the test database it was
// opened on.
struct TEngine {
  std::unique_ptr<test::TBancoTeste> Banco;
  std::unique_ptr<TnDMConexao> Conexao;
};

// Builds the database and its two tables on the first call for an engine and returns the same
// entry afterwards; a set Banco marks the entry as built. The benchmarks call it ahead of their
// timed loops, which keeps the setup out of the figures. References stay valid when the other
// engine is added, because a std::map does not move its elements.
TEngine& Engine(TTipoCon ATipo) {
  static std::map<int, TEngine> engines;
  auto& e = engines[ATipo];
  if (e.Banco) return e;
  e.Banco = std::make_unique<test::TBancoTeste>(ATipo);
  e.Conexao = e.Banco->Conectar();
  auto& c = *e.Conexao;
  const char* cols = "(ID INTEGER NOT NULL, NOME VARCHAR(60), VALOR NUMERIC(18,2), DATA DATE)";
  c.ExecuteDirect(std::string("CREATE TABLE BFETCH ") + cols);
  c.ExecuteDirect(std::string("CREATE TABLE BINS ") + cols);
  // Both branches produce the same rows: IDs 0 to 199999, VALOR = ID * 1.25 - 7 (ID 4 gives -2.00)
  // and dates that start again at 1990-01-01 after 30000 days.
  if (ATipo == tcFirebird)
    c.ExecuteDirect(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 200000) DO BEGIN "
        "INSERT INTO BFETCH VALUES (:I, RPAD('Cliente ' || :I || ' ', 60, 'x'), :I * 1.25 - 7, "
        "DATEADD(MOD(:I, 30000) DAY TO DATE '1990-01-01')); I = I + 1; END END");
  else
    c.ExecuteDirect(
        "INSERT INTO BFETCH SELECT I, RPAD('Cliente ' || I || ' ', 60, 'x'), I * 1.25 - 7, "
        "DATE '1990-01-01' + (I % 30000) FROM generate_series(0, 199999) I");
  return e;
}

// --- through the layer -------------------------------------------------------------------

void LayerFetch(benchmark::State& AState, TTipoCon ATipo, db::TFetchMode AMode) {
  auto& c = *Engine(ATipo).Conexao;
  // Prepared once outside the loop, so an iteration measures opening the cursor and reading it,
  // not parsing the SQL.
  auto st = c.Prepare("SELECT ID, NOME, VALOR, DATA FROM BFETCH");
  for (auto _ : AState) {
    int64_t sum = 0;
    int rows = 0;
    auto cur = st->Open(AMode);
    while (cur->Next()) {
      // Reading all four columns makes the layer convert each value, as the direct versions do.
      // The sum goes to DoNotOptimize so that the compiler cannot drop the reads.
      sum += cur->Value(0).AsInt64() + static_cast<int64_t>(cur->Value(1).BlobBytes().size()) +
             cur->Value(2).AsDecimal().Unscaled() + cur->Value(3).AsDateTime().Days();
      ++rows;
    }
    if (rows != kFetchRows) AState.SkipWithError("wrong row count");
    benchmark::DoNotOptimize(sum);
  }
}

void LayerInsert(benchmark::State& AState, TTipoCon ATipo) {
  auto& c = *Engine(ATipo).Conexao;
  auto st = c.Prepare("INSERT INTO BINS (ID, NOME, VALOR, DATA) VALUES (:ID, :NOME, :VALOR, :DATA)");
  // The texts are built before the timed loop, here and in the direct inserts, so that their cost
  // falls on neither side of the ratio.
  std::vector<std::string> names(kInsertRows);
  for (int i = 0; i < kInsertRows; ++i) names[i] = Name60(i);
  for (auto _ : AState) {
    TTransacao t(c);
    for (int i = 0; i < kInsertRows; ++i) {
      st->Bind(size_t{0}, Variant(i));
      st->Bind(size_t{1}, Variant(names[i]));
      // The amount is given as an unscaled integer with two decimals: i = 4 gives -200, which is
      // -2.00. The direct inserts use the same formula and the same 3000-day cycle of dates.
      st->Bind(size_t{2}, Variant(Decimal(i * 125LL - 700, 2)));
      st->Bind(size_t{3}, Variant::DateValue(TDateTime::FromDays(33000 + i % 3000)));
      st->Execute(false);
    }
    t.Commit();
    // Emptying the table is not timed. It lets the next iteration, and the direct benchmark that
    // shares BINS, start without rows.
    AState.PauseTiming();
    c.ExecuteDirect("DELETE FROM BINS");
    AState.ResumeTiming();
  }
}

// --- Firebird OO API directly ------------------------------------------------------------

using namespace Firebird;

// Master must stay declared before Status, whose initializer uses it. ThrowStatusWrapper turns a
// failed call into an exception, which is why the calls made with Status have no check after them.
struct TFbDirect {
  IMaster* Master = fb_get_master_interface();
  ThrowStatusWrapper Status{Master->getStatus()};
  IAttachment* Att = nullptr;
  TFbDirect() {
    IXpbBuilder* dpb = Master->getUtilInterface()->getXpbBuilder(&Status, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&Status, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&Status, isc_dpb_lc_ctype, "UTF8");
    // Limits the attach to the engine loaded in this process, so no network protocol enters the
    // direct times.
    dpb->insertString(&Status, isc_dpb_config, "Providers=Engine12");
    IProvider* prov = Master->getDispatcher();
    // Engine creates the database if no benchmark has done so yet, and this second attachment then
    // opens the same one as the layer.
    Att = prov->attachDatabase(&Status, Engine(tcFirebird).Banco->Params().Database.c_str(),
                               dpb->getBufferLength(&Status), dpb->getBuffer(&Status));
    prov->release();
    dpb->dispose();
  }
  ITransaction* Start() {
    // With rec_version a read takes the latest committed version of a row instead of waiting for
    // an uncommitted change.
    static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                        isc_tpb_wait};
    return Att->startTransaction(&Status, sizeof tpb, tpb);
  }
};

TFbDirect& Fb() {
  static TFbDirect fb;
  return fb;
}

void FbDirectFetch(benchmark::State& AState) {
  auto& fb = Fb();
  ITransaction* t = fb.Start();
  // Length 0 means that the SQL text ends at its null character, and 3 is the SQL dialect. The
  // statement belongs to the attachment, so it outlives the transaction that is committed next.
  IStatement* st = fb.Att->prepare(&fb.Status, t, 0, "SELECT ID, NOME, VALOR, DATA FROM BFETCH", 3,
                                   IStatement::PREPARE_PREFETCH_METADATA);
  t->commit(&fb.Status);
  // Describes where each value and its null indicator lie in the row message. Passing the same
  // metadata to openCursor makes the rows arrive in exactly this layout, so the offsets can be
  // read once, before the loop.
  IMessageMetadata* out = st->getOutputMetadata(&fb.Status);
  unsigned off[4], noff[4];
  for (unsigned i = 0; i < 4; ++i) {
    off[i] = out->getOffset(&fb.Status, i);
    noff[i] = out->getNullOffset(&fb.Status, i);
  }
  std::vector<unsigned char> buf(out->getMessageLength(&fb.Status));
  std::string name;
  for (auto _ : AState) {
    ITransaction* tr = fb.Start();
    IResultSet* rs = st->openCursor(&fb.Status, tr, nullptr, nullptr, out, 0);
    int64_t sum = 0;
    int rows = 0;
    // Each fetch overwrites buf, so a row's values must be taken out before the next call.
    while (rs->fetchNext(&fb.Status, buf.data()) == IStatus::RESULT_OK) {
      const unsigned char* b = buf.data();
      int32_t id;
      int64_t valor;
      ISC_DATE date;
      uint16_t len;
      int16_t n0, n1, n2, n3;
      // A null indicator is a 16-bit integer, and any value but zero means null.
      std::memcpy(&n0, b + noff[0], 2);
      std::memcpy(&n1, b + noff[1], 2);
      std::memcpy(&n2, b + noff[2], 2);
      std::memcpy(&n3, b + noff[3], 2);
      std::memcpy(&id, b + off[0], 4);
      // A VARCHAR in the message is a 16-bit byte length followed by the characters, hence the 2
      // added to the offset below.
      std::memcpy(&len, b + off[1], 2);
      name.assign(reinterpret_cast<const char*>(b + off[1] + 2), len);
      // NUMERIC(18,2) arrives as a 64-bit integer scaled by 100, so 12.50 reads as 1250.
      std::memcpy(&valor, b + off[2], 8);
      std::memcpy(&date, b + off[3], 4);
      // Subtracting 15018 turns Firebird's day count into the one TDateTime uses: 1990-01-01 is
      // 47892 there and 32874 here.
      sum += (n0 ? 0 : id) + (n1 ? 0 : static_cast<int64_t>(name.size())) + (n2 ? 0 : valor) + (n3 ? 0 : date - 15018);
      ++rows;
    }
    // A successful close or commit also releases its interface, so neither rs nor tr is released
    // separately.
    rs->close(&fb.Status);
    tr->commit(&fb.Status);
    if (rows != kFetchRows) AState.SkipWithError("wrong row count");
    benchmark::DoNotOptimize(sum);
  }
  out->release();
  st->free(&fb.Status);
}

void FbDirectInsert(benchmark::State& AState) {
  auto& fb = Fb();
  ITransaction* t = fb.Start();
  IStatement* st = fb.Att->prepare(&fb.Status, t, 0, "INSERT INTO BINS (ID, NOME, VALOR, DATA) VALUES (?, ?, ?, ?)", 3,
                                   IStatement::PREPARE_PREFETCH_METADATA);
  t->commit(&fb.Status);
  IMessageMetadata* in = st->getInputMetadata(&fb.Status);
  unsigned off[4], noff[4];
  for (unsigned i = 0; i < 4; ++i) {
    off[i] = in->getOffset(&fb.Status, i);
    noff[i] = in->getNullOffset(&fb.Status, i);
  }
  std::vector<unsigned char> buf(in->getMessageLength(&fb.Status));
  std::vector<std::string> names(kInsertRows);
  for (int i = 0; i < kInsertRows; ++i) names[i] = Name60(i);
  for (auto _ : AState) {
    ITransaction* tr = fb.Start();
    for (int i = 0; i < kInsertRows; ++i) {
      unsigned char* b = buf.data();
      int16_t notNull = 0;
      // The indicators are written for each row because the message buffer is shared by all of
      // them; zero marks a value as present.
      for (unsigned k = 0; k < 4; ++k) std::memcpy(b + noff[k], &notNull, 2);
      int32_t id = i;
      int64_t valor = i * 125LL - 700;
      // The reverse of the shift in the fetch: TDateTime day 33000 is stored as 48018, the same
      // date that LayerInsert binds.
      ISC_DATE date = 33000 + i % 3000 + 15018;
      uint16_t len = static_cast<uint16_t>(names[i].size());
      std::memcpy(b + off[0], &id, 4);
      std::memcpy(b + off[1], &len, 2);
      std::memcpy(b + off[1] + 2, names[i].data(), len);
      std::memcpy(b + off[2], &valor, 8);
      std::memcpy(b + off[3], &date, 4);
      // The last two arguments are null because an INSERT without RETURNING has no output message.
      st->execute(&fb.Status, tr, in, b, nullptr, nullptr);
    }
    tr->commit(&fb.Status);
    AState.PauseTiming();
    // This runs on the layer's own attachment, which sees the new rows only because the commit
    // above came first.
    Engine(tcFirebird).Conexao->ExecuteDirect("DELETE FROM BINS");
    AState.ResumeTiming();
  }
  in->release();
  st->free(&fb.Status);
}

// --- libpq directly ----------------------------------------------------------------------

PGconn* Pg() {
  // Connects once, on first use; the three libpq benchmarks share the connection and, with it, its
  // prepared statement names.
  static PGconn* c = PQconnectdb(Engine(tcPostgreSQL).Banco->Params().ConnInfo.c_str());
  return c;
}

// Binary results come in network byte order. The copy through memcpy avoids reading an integer
// from an address that may not be aligned for it.
uint32_t Be32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return ntohl(v);
}

// Decodes PostgreSQL's binary numeric into an integer scaled by its display scale. The header
// holds the digit count, the weight of the first digit, the sign and the scale; base-10000 digits
// follow.
int64_t Numeric(const char* p) {
  int nd = static_cast<int16_t>(ntohs(*reinterpret_cast<const uint16_t*>(p)));
  int weight = static_cast<int16_t>(ntohs(*reinterpret_cast<const uint16_t*>(p + 2)));
  int sign = ntohs(*reinterpret_cast<const uint16_t*>(p + 4));
  int dscale = static_cast<int16_t>(ntohs(*reinterpret_cast<const uint16_t*>(p + 6)));
  int64_t acc = 0;
  int last = weight;
  for (int i = 0; i < nd; ++i) {
    acc = acc * 10000 + ntohs(*reinterpret_cast<const uint16_t*>(p + 8 + 2 * i));
    last = weight - i;
  }
  // The last digit read stands for 10000^last, so e is the power of ten still missing. For 12.50
  // the digits are 12 and 5000: acc = 125000, last = -1, e = -4 + 2 = -2, and the result is 1250.
  // Trailing zero digits are not sent: 20000.00 is the single digit 2 with weight 1, so e = 6 and
  // the result is 2000000. Zero has no digits and stays 0.
  int e = (nd ? last : 0) * 4 + dscale;
  for (; e > 0; --e) acc *= 10;
  for (; e < 0; ++e) acc /= 10;
  return sign == 0x4000 ? -acc : acc;
}

void PgDirectFetch(benchmark::State& AState) {
  PGconn* c = Pg();
  PQclear(PQprepare(c, "dfetch", "SELECT ID, NOME, VALOR, DATA FROM BFETCH", 0, nullptr));
  std::string name;
  for (auto _ : AState) {
    // The final 1 asks for binary values, which Be32 and Numeric expect. The call returns once the
    // whole result is in client memory, which makes it the counterpart of the layer's buffered
    // mode.
    PGresult* r = PQexecPrepared(c, "dfetch", 0, nullptr, nullptr, nullptr, 1);
    int rows = PQntuples(r);
    int64_t sum = 0;
    for (int i = 0; i < rows; ++i) {
      if (!PQgetisnull(r, i, 0)) sum += static_cast<int32_t>(Be32(PQgetvalue(r, i, 0)));
      if (!PQgetisnull(r, i, 1)) {
        name.assign(PQgetvalue(r, i, 1), PQgetlength(r, i, 1));
        sum += static_cast<int64_t>(name.size());
      }
      if (!PQgetisnull(r, i, 2)) sum += Numeric(PQgetvalue(r, i, 2));
      // PostgreSQL sends a date as days from 2000-01-01; adding 36526 gives the TDateTime day, so
      // 1990-01-01 goes from -3652 to 32874.
      if (!PQgetisnull(r, i, 3)) sum += static_cast<int32_t>(Be32(PQgetvalue(r, i, 3))) + 36526;
    }
    PQclear(r);
    if (rows != kFetchRows) AState.SkipWithError("wrong row count");
    benchmark::DoNotOptimize(sum);
  }
  // Each repetition calls the function again on the same connection, and preparing a name that
  // still exists would fail.
  PQclear(PQexec(c, "DEALLOCATE dfetch"));
}

// The same fetch in libpq's single-row mode, as the layer's streaming cursors read.
void PgDirectFetchSingleRow(benchmark::State& AState) {
  PGconn* c = Pg();
  PQclear(PQprepare(c, "dfetch1", "SELECT ID, NOME, VALOR, DATA FROM BFETCH", 0, nullptr));
  std::string name;
  for (auto _ : AState) {
    PQsendQueryPrepared(c, "dfetch1", 0, nullptr, nullptr, nullptr, 1);
    // Single-row mode has to be chosen right after the query is sent, before the first
    // PQgetResult.
    PQsetSingleRowMode(c);
    int64_t sum = 0;
    int rows = 0;
    // The loop must run until PQgetResult returns null, or the connection would refuse the next
    // query. After the last row comes a result with no rows and another status, which is freed but
    // not counted.
    while (PGresult* r = PQgetResult(c)) {
      if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
        sum += static_cast<int32_t>(Be32(PQgetvalue(r, 0, 0)));
        name.assign(PQgetvalue(r, 0, 1), PQgetlength(r, 0, 1));
        sum += static_cast<int64_t>(name.size()) + Numeric(PQgetvalue(r, 0, 2)) +
               static_cast<int32_t>(Be32(PQgetvalue(r, 0, 3)));
        ++rows;
      }
      PQclear(r);
    }
    if (rows != kFetchRows) AState.SkipWithError("wrong row count");
    benchmark::DoNotOptimize(sum);
  }
  PQclear(PQexec(c, "DEALLOCATE dfetch1"));
}

void PgDirectInsert(benchmark::State& AState) {
  PGconn* c = Pg();
  PQclear(PQprepare(c, "dins", "INSERT INTO BINS (ID, NOME, VALOR, DATA) VALUES ($1, $2, $3, $4)", 0, nullptr));
  std::vector<std::string> names(kInsertRows);
  for (int i = 0; i < kInsertRows; ++i) names[i] = Name60(i);
  std::string id, valor, date;
  for (auto _ : AState) {
    // Without an explicit transaction, each execution would commit by itself.
    PQclear(PQexec(c, "BEGIN"));
    for (int i = 0; i < kInsertRows; ++i) {
      id = std::to_string(i);
      valor = Decimal(i * 125LL - 700, 2).ToString();
      date = TDateTime::FromDays(33000 + i % 3000).IsoDate();
      // The parameters go as text, so turning numbers and dates into strings is part of the direct
      // time. The pointers refer to strings that must stay unchanged until PQexecPrepared returns.
      const char* v[4] = {id.c_str(), names[i].c_str(), valor.c_str(), date.c_str()};
      PGresult* r = PQexecPrepared(c, "dins", 4, v, nullptr, nullptr, 0);
      // The message belongs to the result, so it is read before PQclear.
      if (PQresultStatus(r) != PGRES_COMMAND_OK) AState.SkipWithError(PQresultErrorMessage(r));
      PQclear(r);
    }
    PQclear(PQexec(c, "COMMIT"));
    AState.PauseTiming();
    Engine(tcPostgreSQL).Conexao->ExecuteDirect("DELETE FROM BINS");
    AState.ResumeTiming();
  }
  PQclear(PQexec(c, "DEALLOCATE dins"));
}

// Keeps each run's time so that the ratios can be printed at the end.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  // With repetitions the library also passes aggregates such as the mean and median; only the
  // measured runs are kept. The key is the name given at registration, without the iteration and
  // repetition suffixes, so PrintRatios can look it up directly.
  void ReportRuns(const std::vector<Run>& ARuns) override {
    for (const auto& r : ARuns)
      if (r.run_type == Run::RT_Iteration) {
        // The best of the repetitions: the machine is shared, noise only ever adds time.
        std::string name = r.run_name.function_name;
        double t = r.GetAdjustedRealTime();
        if (!FTimes.count(name) || t < FTimes[name]) FTimes[name] = t;
      }
    ConsoleReporter::ReportRuns(ARuns);
  }
  void PrintRatios() const {
    std::cout << "\nlayer / direct (real time, best of the repetitions):\n";
    for (const char* engine : {"Firebird", "PostgreSQL"})
      for (const char* work : {"Fetch200k", "FetchStream200k", "Insert50k"}) {
        // These names must match the ones registered in main. A pair without both times is left
        // out: the streaming fetch has no Firebird version, and a command-line filter can drop
        // others. 120 ms against 100 ms prints as 1.20x.
        std::string layer = std::string(work) + "/" + engine + "/Layer", direct = std::string(work) + "/" + engine + "/Direct";
        auto l = Find(layer), d = Find(direct);
        if (l > 0 && d > 0) std::printf("  %-10s %-15s %.2fx  (%.1f ms vs %.1f ms)\n", engine, work, l / d, l, d);
      }
  }

 private:
  double Find(const std::string& AName) const {
    auto it = FTimes.find(AName);
    return it == FTimes.end() ? 0 : it->second;
  }
  std::map<std::string, double> FTimes;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::pair<TTipoCon, const char*>> engines{{tcFirebird, "Firebird"}};
  // A variable that is set but empty counts as absent, so only Firebird runs.
  if (std::getenv("SUITE_TEST_PG") && *std::getenv("SUITE_TEST_PG")) engines.push_back({tcPostgreSQL, "PostgreSQL"});
  for (auto [tipo, name] : engines) {
    std::string n = name;
    // Fixed iteration counts make the layer and the direct version do the same amount of work,
    // instead of letting the library choose a count for each.
    benchmark::RegisterBenchmark(("Fetch200k/" + n + "/Layer").c_str(), LayerFetch, tipo, db::TFetchMode::Buffered)
        ->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
    benchmark::RegisterBenchmark(("Fetch200k/" + n + "/Direct").c_str(),
                                 tipo == tcFirebird ? FbDirectFetch : PgDirectFetch)
        ->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
    if (tipo == tcPostgreSQL) {
      benchmark::RegisterBenchmark("FetchStream200k/PostgreSQL/Layer", LayerFetch, tipo, db::TFetchMode::Streaming)
          ->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
      benchmark::RegisterBenchmark("FetchStream200k/PostgreSQL/Direct", PgDirectFetchSingleRow)
          ->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
    }
    benchmark::RegisterBenchmark(("Insert50k/" + n + "/Layer").c_str(), LayerInsert, tipo)
        ->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3);
    benchmark::RegisterBenchmark(("Insert50k/" + n + "/Direct").c_str(),
                                 tipo == tcFirebird ? FbDirectInsert : PgDirectInsert)
        ->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3);
  }
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
