// Closing a head office whose company has 10,000 workplace allocations: the company history's
// private instance, as the branch-closing process uses it, applies the closing event and queues its
// eSocial closings (10,002 operations), against the engine's own client inserting the same queue rows
// (ESOCIALTRANSACAO and ESOCIALDADOS, already computed) by one prepared statement in one
// transaction. Firebird always (embedded, a throw-away file); PostgreSQL when SUITE_TEST_PG holds a
// connection string (a schema of its own, dropped at the end).
//
//   bench_baixa --benchmark_repetitions=3
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/data/DMClientDataSet.h"
#include "common/db/Schema.h"
#include "common/db/SqlServices.h"
#include "common/db/nDMConexao.h"
#include "common/kernel/Environment.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/Packages.h"
#include "common/servicos/ESocial.h"
#include "host/PacotesSuite.h"

using namespace fw;

namespace {

constexpr int kLotacoes = 10000;
constexpr int kOperacoes = kLotacoes + 2;  // S-1000 and S-1005 of the head office, S-1020 of each allocation

// Conexao is empty while a benchmark runs, because TConexaoDoMotor lends it out as the main
// connection.
struct TMotor {
  TTipoCon Tipo;
  std::string Nome;
  std::string Arquivo;   // Firebird
  std::string ConnInfo;  // PostgreSQL, with the schema on the search path
  std::string Schema;
  std::unique_ptr<TnDMConexao> Conexao;
};
// Registered benchmarks keep pointers to these elements, so the vector must not grow or shrink
// between registration and the end of the run.
std::vector<TMotor> gMotores;

void Preencher(TnDMConexao& c) {
  CriarSchema(c);
  ExecutarSQLDireto(c, "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Rede de Lojas Horizonte Ltda')");
  ExecutarSQLDireto(c, "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, DATAENCERATIV, DATAREGIST) "
                       "VALUES (1, 1, 'Matriz', DATE '2100-12-31', DATE '2010-01-04')");
  ExecutarSQLDireto(c, "INSERT INTO CFGESTABFPA (CODIGOEMPRESA, CODIGOESTAB, CODIGOTABFERESCALA) VALUES (1, 1, 1)");
  ExecutarSQLDireto(c, "INSERT INTO ESOCIALCFG (CODIGOEMPRESA, DATAINICIAL) VALUES (1, DATE '2018-07-01')");
  // Each engine creates allocations 1 to 10000 inside one statement of its own dialect, a loop in
  // a block or generate_series, which spares 10,000 round trips during the preparation.
  if (c.TipoCon() == tcFirebird)
    c.ExecuteDirect("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= " + std::to_string(kLotacoes) +
                    ") DO BEGIN INSERT INTO LOTACAO (CODIGOEMPRESA, CODIGOLOTACAO, DESCRLOTACAO, TIPOLOTACAO) "
                    "VALUES (1, :I, 'Lotação ' || :I, '01'); I = I + 1; END END");
  else
    c.ExecuteDirect("INSERT INTO LOTACAO (CODIGOEMPRESA, CODIGOLOTACAO, DESCRLOTACAO, TIPOLOTACAO) SELECT 1, I, "
                    "'Lotação ' || I, '01' FROM generate_series(1, " + std::to_string(kLotacoes) + ") I");
}

void PrepararMotores() {
  TMotor fb;
  fb.Tipo = tcFirebird;
  fb.Nome = "Firebird";
  // The process id keeps the folders, and below the schemas, of simultaneous runs apart.
  auto dir = std::filesystem::temp_directory_path() / ("bench_baixa_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  fb.Arquivo = (dir / "bench.fdb").string();
  fb.Conexao = std::make_unique<TnDMConexao>(db::CreateFirebirdDatabase(fb.Arquivo, {}, false));
  Preencher(*fb.Conexao);
  gMotores.push_back(std::move(fb));
  // A variable that is set but empty counts as not set.
  if (const char* pg = std::getenv("SUITE_TEST_PG"); pg && *pg) {
    TMotor m;
    m.Tipo = tcPostgreSQL;
    m.Nome = "PostgreSQL";
    m.Schema = "bench_baixa_" + std::to_string(::getpid());
    db::TConnectParams p;
    p.Kind = tcPostgreSQL;
    p.ConnInfo = pg;
    // A short-lived connection creates the schema, because the working connection opened below
    // already has it as its search path.
    TnDMConexao::Abrir(p)->ExecuteDirect("CREATE SCHEMA " + m.Schema);
    // The option is added in libpq's keyword=value form, so SUITE_TEST_PG has to use that form too
    // and not a URI. The direct client connects with the same string and therefore finds the same
    // tables without naming the schema.
    m.ConnInfo = std::string(pg) + " options='-c search_path=" + m.Schema + "'";
    p.ConnInfo = m.ConnInfo;
    m.Conexao = TnDMConexao::Abrir(p);
    Preencher(*m.Conexao);
    gMotores.push_back(std::move(m));
  }
}

void LimparMotores() {
  for (TMotor& m : gMotores) {
    // The working connection closes before its database goes: the Firebird folder is deleted with
    // the file in it, and the schema is dropped over a fresh connection.
    m.Conexao.reset();
    if (m.Tipo == tcFirebird) std::filesystem::remove_all(std::filesystem::path(m.Arquivo).parent_path());
    if (m.Tipo == tcPostgreSQL) {
      db::TConnectParams p;
      p.Kind = tcPostgreSQL;
      p.ConnInfo = std::getenv("SUITE_TEST_PG");
      TnDMConexao::Abrir(p)->ExecuteDirect("DROP SCHEMA " + m.Schema + " CASCADE");
    }
  }
}

// Lends the engine's connection to the program for the life of this object. The destructor takes
// it back from DefinirConexaoPrincipal(), which returns the connection it replaces. That matters
// because the benchmark library may call one function several times, and each call needs the
// connection in its TMotor again.
struct TConexaoDoMotor {
  explicit TConexaoDoMotor(TMotor& AMotor) : FMotor(AMotor) { DefinirConexaoPrincipal(std::move(AMotor.Conexao)); }
  ~TConexaoDoMotor() { FMotor.Conexao = DefinirConexaoPrincipal(nullptr); }
  TMotor& FMotor;
};

// Outside the timing: the queue and the closing go, and a full read collects their garbage on
// Firebird, so no round pays for the previous one.
void Esvaziar() {
  // The queue refuses deletes where its trigger is installed.
  TTriggerDesligado gatilho("ESOCIALTRANSACAO", "ESOCIALTRANSACAOBD");
  // Rows of ESOCIALDADOS carry the key of their ESOCIALTRANSACAO row, so they are deleted first.
  ExecutarSQLDireto("DELETE FROM ESOCIALDADOS");
  ExecutarSQLDireto("DELETE FROM ESOCIALTRANSACAO");
  ExecutarSQLDireto("DELETE FROM HISTORICOEMPRESA");
  // The counts are thrown away; only the full read behind them is wanted.
  PegarQtdRegistro("ESOCIALDADOS", "*", "");
  PegarQtdRegistro("ESOCIALTRANSACAO", "*", "");
}

// ---- the rows the closing queues, computed beforehand for the engine's own client ----

struct TOperacao {
  std::string Evento;
  std::string Tabela;
  std::string Dados;
};

// Builds the expected queue in the same number as kOperacoes: two events from the one ESTAB row
// and one for each of the 10,000 allocations. The constant 4 as TipoEvento equals the TIPOEVENTO
// that FecharModulo() posts.
std::vector<TOperacao> Operacoes() {
  std::vector<TOperacao> r;
  auto estab = ExecutarSQL("SELECT X.*, 4 AS TipoEvento FROM ESTAB X WHERE X.CODIGOEMPRESA = 1 AND X.CODIGOESTAB = 1");
  for (const char* evento : {"S-1000", "S-1005"}) r.push_back({evento, "ESTAB", LinhaESocialJson(*estab)});
  auto lot = ExecutarSQL("SELECT X.*, 4 AS TipoEvento, COALESCE(1, 1) FROM LOTACAO X WHERE X.CODIGOEMPRESA = 1");
  for (lot->First(); !lot->Eof(); lot->Next()) r.push_back({"S-1020", "LOTACAO", LinhaESocialJson(*lot)});
  return r;
}

const char* kOrigem = "1;1;1";

// ---- the engines' own clients ----

using namespace Firebird;

// Member order matters: St is built from Master. St throws when a call fails, so the calls here
// need no check of their own.
struct TFb {
  IMaster* Master = fb_get_master_interface();
  ThrowStatusWrapper St{Master->getStatus()};
  IAttachment* Att = nullptr;
  explicit TFb(const std::string& AArquivo) {
    IXpbBuilder* dpb = Master->getUtilInterface()->getXpbBuilder(&St, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&St, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&St, isc_dpb_lc_ctype, "UTF8");
    // Naming the embedded engine as provider keeps the attachment inside this process, without a
    // server.
    dpb->insertString(&St, isc_dpb_config, "Providers=Engine12");
    IProvider* prov = Master->getDispatcher();
    Att = prov->attachDatabase(&St, AArquivo.c_str(), dpb->getBufferLength(&St), dpb->getBuffer(&St));
    dpb->dispose();
    prov->release();
  }
  ~TFb() {
    Att->detach(&St);
    // The status goes last because detach() still reports through it.
    St.dispose();
  }
};

// Both rows of each operation by one EXECUTE BLOCK, the data text sent as a string to its blob.
void InserirFirebird(TFb& AFb, const std::vector<TOperacao>& AOperacoes) {
  // One transaction spans all the operations, and since it starts, prepares and commits in here,
  // that cost is part of the timed round.
  ITransaction* tra = AFb.Att->startTransaction(&AFb.St, 0, nullptr);
  // K is drawn once and used in both inserts, which ties the data row to its queue row. The twelve
  // question marks are the parameters 0 to 11 used below.
  IStatement* stmt = AFb.Att->prepare(
      &AFb.St, tra, 0,
      "EXECUTE BLOCK (EMP SMALLINT = ?, DATA DATE = ?, OPER VARCHAR(40) = ?, EVT VARCHAR(30) = ?, ENV SMALLINT = ?, "
      "USU INTEGER = ?, DH TIMESTAMP = ?, TAB VARCHAR(31) = ?, TIPO SMALLINT = ?, DADOS BLOB SUB_TYPE TEXT = ?, "
      "TORIG VARCHAR(31) = ?, CORIG VARCHAR(100) = ?) AS DECLARE K INTEGER; BEGIN "
      "K = NEXT VALUE FOR GEN_ESOCIALTRANSACAO; "
      "INSERT INTO ESOCIALTRANSACAO (CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, DATA, OPERACAO, EVENTO, TIPOENVIO, "
      "CODIGOUSUARIO, DATAHORALCTO, STATUS) VALUES (:EMP, :K, :DATA, :OPER, :EVT, :ENV, :USU, :DH, 0); "
      "INSERT INTO ESOCIALDADOS (CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, TABELA, TIPOOPERACAO, DADOS, TABELAORIGEM, "
      "CHAVEORIGEM) VALUES (:EMP, :K, :TAB, :TIPO, :DADOS, :TORIG, :CORIG); END",
      3, 0);
  IMessageMetadata* original = stmt->getInputMetadata(&AFb.St);
  IMetadataBuilder* b = original->getBuilder(&AFb.St);
  // Parameter 9 is the blob. Describing it as nullable varying text lets the value travel inside
  // the message, with no blob to create for each row. Its room is 2047 * 4 = 8188 bytes, four for
  // each UTF-8 character.
  b->setType(&AFb.St, 9, SQL_VARYING + 1);
  b->setLength(&AFb.St, 9, 2047 * 4);
  b->setCharSet(&AFb.St, 9, 4);  // UTF8
  IMessageMetadata* meta = b->getMetadata(&AFb.St);
  b->release();
  original->release();
  std::vector<unsigned char> buf(meta->getMessageLength(&AFb.St), 0);
  // The offsets come from the changed metadata, since another type for parameter 9 gives another
  // message layout. A null indicator of 0 means the value is present, and it stays so for all
  // twelve.
  unsigned off[12], nul[12];
  for (unsigned i = 0; i < 12; ++i) {
    off[i] = meta->getOffset(&AFb.St, i);
    nul[i] = meta->getNullOffset(&AFb.St, i);
    *reinterpret_cast<short*>(&buf[nul[i]]) = 0;
  }
  // Varying text is a two-byte length followed by the bytes, without terminator: "S-1000" is
  // stored as 6 and then six bytes. The length is not compared with the room in the message, so
  // each text must fit its parameter. Bytes left from a longer earlier text do no harm, as the
  // length excludes them.
  auto texto = [&](int i, const std::string& s) {
    unsigned short n = static_cast<unsigned short>(s.size());
    std::memcpy(&buf[off[i]], &n, 2);
    std::memcpy(&buf[off[i] + 2], s.data(), n);
  };
  IUtil* util = AFb.Master->getUtilInterface();
  // These values are the same for every operation and are written once; the loop changes only
  // parameters 3, 7 and 9. The copied sizes must match the declared types: 2 bytes for SMALLINT, 4
  // for INTEGER and DATE, 8 for TIMESTAMP.
  short emp = 1, env = 1, tipo = 4;
  int usu = 1;
  ISC_DATE hoje = util->encodeDate(2025, 5, 31);
  ISC_TIMESTAMP dh{hoje, util->encodeTime(9, 30, 0, 0)};
  std::memcpy(&buf[off[0]], &emp, 2);
  std::memcpy(&buf[off[1]], &hoje, 4);
  texto(2, "FINALIZACAO_EMPRESA");
  std::memcpy(&buf[off[4]], &env, 2);
  std::memcpy(&buf[off[5]], &usu, 4);
  std::memcpy(&buf[off[6]], &dh, 8);
  std::memcpy(&buf[off[8]], &tipo, 2);
  texto(10, "HISTORICOEMPRESA");
  texto(11, kOrigem);
  for (const TOperacao& o : AOperacoes) {
    texto(3, o.Evento);
    texto(7, o.Tabela);
    texto(9, o.Dados);
    stmt->execute(&AFb.St, tra, meta, buf.data(), nullptr, nullptr);
  }
  meta->release();
  stmt->free(&AFb.St);
  tra->commit(&AFb.St);
}

void InserirPostgres(PGconn* AConn, const std::vector<TOperacao>& AOperacoes) {
  PQclear(PQexec(AConn, "BEGIN"));
  // The first insert returns its new key through T and the second one reads it there, so one round
  // trip writes both rows. Parameter types are left to the server; the casts state them for values
  // that stand in a SELECT list.
  PGresult* p = PQprepare(
      AConn, "ins",
      "WITH T AS (INSERT INTO ESOCIALTRANSACAO (CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, DATA, OPERACAO, EVENTO, "
      "TIPOENVIO, CODIGOUSUARIO, DATAHORALCTO, STATUS) VALUES ($1, nextval('gen_esocialtransacao'), $2, $3, $4, $5, $6, "
      "$7, 0) RETURNING CODIGOEMPRESA, CODIGOESOCIALTRANSACAO) INSERT INTO ESOCIALDADOS (CODIGOEMPRESA, "
      "CODIGOESOCIALTRANSACAO, TABELA, TIPOOPERACAO, DADOS, TABELAORIGEM, CHAVEORIGEM) SELECT CODIGOEMPRESA, "
      "CODIGOESOCIALTRANSACAO, CAST($8 AS VARCHAR(31)), CAST($9 AS SMALLINT), CAST($10 AS TEXT), "
      "CAST($11 AS VARCHAR(31)), CAST($12 AS VARCHAR(100)) FROM T",
      12, nullptr);
  PQclear(p);
  for (const TOperacao& o : AOperacoes) {
    // All values go as text, in the order of $1 to $12. The pointers into the operation stay valid
    // until the call returns.
    const char* v[12] = {"1",           "2025-05-31",  "FINALIZACAO_EMPRESA", o.Evento.c_str(),
                         "1",           "1",           "2025-05-31 09:30:00", o.Tabela.c_str(),
                         "4",           o.Dados.c_str(), "HISTORICOEMPRESA",  kOrigem};
    PGresult* r = PQexecPrepared(AConn, "ins", 12, v, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) throw std::runtime_error(PQerrorMessage(AConn));
    PQclear(r);
  }
  // The connection serves the next round too, and preparing "ins" again would fail while the name
  // is taken.
  PQclear(PQexec(AConn, "DEALLOCATE ins"));
  PQclear(PQexec(AConn, "COMMIT"));
}

// ---- benchmarks ----

void FecharModulo(benchmark::State& AState, TMotor* AMotor) {
  // Declared first, so the connection goes back to the engine after everything else in the
  // function is finished.
  TConexaoDoMotor c(*AMotor);
  SetUsuarioLogado({1, "1"});
  Esvaziar();
  for (auto _ : AState) {
    // Each round creates and frees its own instance, so both are part of the measured time.
    auto m = CriarDMNovo<TnDMClientDataSet>("TnVevDMHistoricoEmpresa");
    m->FetchRegistros("CODIGOEMPRESA = 1");
    TnClientDataSet& h = m->nClientDataSet();
    h.Append();
    h.FieldByName("CODIGOEMPRESA").SetAsInteger(1);
    h.FieldByName("CODIGOESTAB").SetAsInteger(1);
    h.FieldByName("DATAEVENTO").SetAsDateTime(EncodeDate(2025, 5, 31));
    h.FieldByName("TIPOEVENTO").SetAsInteger(4);
    h.FieldByName("MOTIVO").SetAsInteger(4);
    h.Post();
    {
      TTransacao t;
      if (m->ApplyUpdates(0) != 0) AState.SkipWithError(m->ReconcileErros().c_str());
      t.Commit();
    }
    LiberarDM(m);
    AState.PauseTiming();
    // A round that queued fewer or more than 10,002 operations would be measuring other work, so
    // it is reported as an error. The check and the cleaning stand outside the timing.
    if (PegarQtdRegistro("ESOCIALTRANSACAO", "*", "") != kOperacoes) AState.SkipWithError("fila incompleta");
    Esvaziar();
    AState.ResumeTiming();
  }
  // With the operations as items, the rate is in operations per second and compares directly with
  // FecharDireto().
  AState.SetItemsProcessed(AState.iterations() * kOperacoes);
}

void FecharDireto(benchmark::State& AState, TMotor* AMotor) {
  TConexaoDoMotor c(*AMotor);
  Esvaziar();
  // Computed before the loop, so the direct client is timed for its inserts alone.
  std::vector<TOperacao> operacoes = Operacoes();
  // Both engines share this loop, so they get the same check and the same cleaning. The count goes
  // through the main connection, a different one from the client's, and therefore sees the rows
  // only after the client has committed.
  auto rodada = [&](auto&& AInserir) {
    for (auto _ : AState) {
      AInserir();
      AState.PauseTiming();
      if (PegarQtdRegistro("ESOCIALTRANSACAO", "*", "") != kOperacoes) AState.SkipWithError("fila incompleta");
      Esvaziar();
      AState.ResumeTiming();
    }
  };
  if (AMotor->Tipo == tcFirebird) {
    TFb fb(AMotor->Arquivo);  // the same process holds the file
    rodada([&] { InserirFirebird(fb, operacoes); });
  } else {
    // Like the Firebird attachment, the connection is opened outside the loop and its cost is not
    // measured.
    PGconn* conn = PQconnectdb(AMotor->ConnInfo.c_str());
    rodada([&] { InserirPostgres(conn, operacoes); });
    PQfinish(conn);
  }
  AState.SetItemsProcessed(AState.iterations() * kOperacoes);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TnPacotes pacotes;
  // The packages open before the databases are built, and because pacotes is declared in main() it
  // outlives the data modules destroyed at the end.
  AbrirPacotes(pacotes, host::PacotesSuite(), SUITE_BIN_DIR);
  PrepararMotores();
  // The loop variable is a reference, so the registered pointer is to the element in gMotores and
  // not to a copy that ends with the turn.
  for (TMotor& m : gMotores) {
    benchmark::RegisterBenchmark(("FecharMatrizModulo/" + m.Nome).c_str(), FecharModulo, &m)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("FecharMatrizDireto/" + m.Nome).c_str(), FecharDireto, &m)->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Data modules go first, while the engines' connections are still open.
  DestruirTodosDM();
  LimparMotores();
  return 0;
}
