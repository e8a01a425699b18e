// The service-tax catalogue's "Duplicar campos da Versão Anterior" against the same two INSERT ...
// SELECT statements written directly on the engine's own client: a version of 500 fields with 20,000
// valid values copied into an empty one. Firebird always (embedded, a throw-away file); PostgreSQL
// when SUITE_TEST_PG holds a connection string (a schema of its own, dropped at the end). The
// module's time includes its checks and the refresh of the form's field and value lists.
//
//   bench_duplicar_iss --benchmark_min_time=2
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/data/DMClientDataSet.h"
#include "common/db/Schema.h"
#include "common/db/SqlServices.h"
#include "common/db/nDMConexao.h"
#include "common/dmcadastro/Cadastro.h"
#include "common/kernel/Environment.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/Packages.h"
#include "host/PacotesSuite.h"

using namespace fw;

namespace {

// With 40 values for each field the copy moves 500 field rows and 500 * 40 = 20,000 value rows.
// Conferir expects exactly these counts.
constexpr int kCampos = 500;
constexpr int kValoresPorCampo = 40;

// Version 1 has the fields and values; version 2, of the same system, is the empty one copied into.
const char* kCopiarCampos =
    "insert into CAMPOVERSAOISS (CODIGOCAMPO, CODIGOVERSAO, ORDEM, TAMANHO, LANCAENTRADA, LANCASAIDA, "
    "LANCAENTRADARETIDA) select C.CODIGOCAMPO, 2, C.ORDEM, C.TAMANHO, C.LANCAENTRADA, C.LANCASAIDA, "
    "C.LANCAENTRADARETIDA from CAMPOVERSAOISS C where C.CODIGOVERSAO = 1";
// The join limits the copy to values whose field belongs to version 1. CODIGOVALOR is left out of
// the insert list and used for ordering, so the rows are inserted in the sequence of the
// originals.
const char* kCopiarValores =
    "insert into CAMPOVALORESISS (CODIGOCAMPO, CODIGOVERSAO, DESCRISAO, VALOR, TIPOVALOR) select V.CODIGOCAMPO, 2, "
    "V.DESCRISAO, V.VALOR, V.TIPOVALOR from CAMPOVALORESISS V join CAMPOVERSAOISS C on C.CODIGOCAMPO = V.CODIGOCAMPO "
    "and C.CODIGOVERSAO = V.CODIGOVERSAO where C.CODIGOVERSAO = 1 order by V.CODIGOVALOR";

struct TMotor {
  TTipoCon Tipo;
  std::string Nome;
  std::string Arquivo;   // Firebird
  std::string ConnInfo;  // PostgreSQL, with the schema on the search path
  std::string Schema;
  std::unique_ptr<TnDMConexao> Conexao;
};
// Benchmarks are registered with the address of an element, so the list has to be complete before
// main registers them.
std::vector<TMotor> gMotores;

// Creates the full schema, then one system with two versions, and gives fields and values to
// version 1 alone. Systems come before versions and fields before their values, so a row is
// inserted after those it refers to.
void Preencher(TMotor& AMotor) {
  TnDMConexao& c = *AMotor.Conexao;
  CriarSchema(c);
  c.ExecuteDirect("INSERT INTO SISTEMAISS (CODIGOSISTEMA, DESCRISAO) VALUES (1, 'Bench')");
  c.ExecuteDirect("INSERT INTO VERSAOISS (CODIGOVERSAO, CODIGOSISTEMA, VERSAO, DESCRISAO) VALUES (1, 1, 1, 'Anterior')");
  c.ExecuteDirect("INSERT INTO VERSAOISS (CODIGOVERSAO, CODIGOSISTEMA, VERSAO, DESCRISAO) VALUES (2, 1, 2, 'Nova')");
  const std::string n = std::to_string(kCampos), v = std::to_string(kValoresPorCampo);
  if (AMotor.Tipo == tcFirebird) {
    // Two nested loops run inside the server, with J starting again at 1 for each field. Field 3
    // thus gets 'Valor 1 do campo 3' up to 'Valor 40 do campo 3'.
    c.ExecuteDirect("EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE J INTEGER; BEGIN WHILE (I <= " + n +
                    ") DO BEGIN INSERT INTO CAMPOISS (CODIGOCAMPO, NOME, DESCRISAO, AJUDA, TIPOCAMPO) VALUES "
                    "(:I, 'Campo' || :I, 'Campo número ' || :I, 'Ajuda', 5); INSERT INTO CAMPOVERSAOISS (CODIGOCAMPO, "
                    "CODIGOVERSAO, ORDEM, TAMANHO) VALUES (:I, 1, :I, 10); J = 1; WHILE (J <= " + v +
                    ") DO BEGIN INSERT INTO CAMPOVALORESISS (CODIGOCAMPO, CODIGOVERSAO, VALOR, DESCRISAO, TIPOVALOR) "
                    "VALUES (:I, 1, :J, 'Valor ' || :J || ' do campo ' || :I, 'T'); J = J + 1; END I = I + 1; END END");
  } else {
    c.ExecuteDirect("INSERT INTO CAMPOISS (CODIGOCAMPO, NOME, DESCRISAO, AJUDA, TIPOCAMPO) SELECT I, 'Campo' || I, "
                    "'Campo número ' || I, 'Ajuda', 5 FROM generate_series(1, " + n + ") I");
    c.ExecuteDirect("INSERT INTO CAMPOVERSAOISS (CODIGOCAMPO, CODIGOVERSAO, ORDEM, TAMANHO) SELECT I, 1, I, 10 FROM "
                    "generate_series(1, " + n + ") I");
    // The cross join of the two series yields the same 20,000 rows as the nested loops on
    // Firebird, and the ordering inserts them in the same sequence.
    c.ExecuteDirect("INSERT INTO CAMPOVALORESISS (CODIGOCAMPO, CODIGOVERSAO, VALOR, DESCRISAO, TIPOVALOR) SELECT I, 1, "
                    "J, 'Valor ' || J || ' do campo ' || I, 'T' FROM generate_series(1, " + n +
                    ") I, generate_series(1, " + v + ") J ORDER BY I, J");
    // Refreshes the planner's statistics after the bulk load, so the copies are not planned on
    // those of empty tables.
    c.ExecuteDirect("ANALYZE");
  }
}

void PrepararMotores() {
  TMotor fb;
  fb.Tipo = tcFirebird;
  fb.Nome = "Firebird";
  auto dir = std::filesystem::temp_directory_path() / ("bench_iss_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  fb.Arquivo = (dir / "bench.fdb").string();
  fb.Conexao = std::make_unique<TnDMConexao>(db::CreateFirebirdDatabase(fb.Arquivo, {}, false));
  // Needs the connection still in the local, so it precedes the move into the list.
  Preencher(fb);
  gMotores.push_back(std::move(fb));
  if (const char* pg = std::getenv("SUITE_TEST_PG"); pg && *pg) {
    TMotor m;
    m.Tipo = tcPostgreSQL;
    m.Nome = "PostgreSQL";
    m.Schema = "bench_iss_" + std::to_string(::getpid());
    db::TConnectParams p;
    p.Kind = tcPostgreSQL;
    p.ConnInfo = pg;
    TnDMConexao::Abrir(p)->ExecuteDirect("CREATE SCHEMA " + m.Schema);
    // The search path travels in the connection string, so the module's connection and the direct
    // client's both resolve the unqualified table names in this run's schema.
    m.ConnInfo = std::string(pg) + " options='-c search_path=" + m.Schema + "'";
    p.ConnInfo = m.ConnInfo;
    m.Conexao = TnDMConexao::Abrir(p);
    Preencher(m);
    gMotores.push_back(std::move(m));
  }
}

// Closes each engine's connection and then removes what PrepararMotores made for it. Dropping the
// schema takes a new connection, opened with the plain string.
void LimparMotores() {
  for (TMotor& m : gMotores) {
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

// The module works on the working connection.
struct TConexaoDoMotor {
  // Lends the engine's connection to the main slot and gets it back on destruction. Conferir and
  // EsvaziarNova name no connection, so they need one of these objects alive.
  explicit TConexaoDoMotor(TMotor& AMotor) : FMotor(AMotor) { DefinirConexaoPrincipal(std::move(AMotor.Conexao)); }
  ~TConexaoDoMotor() { FMotor.Conexao = DefinirConexaoPrincipal(nullptr); }
  TMotor& FMotor;
};

// Outside the timing: version 2 empty again, and a full read collects the garbage on Firebird, so
// that neither side pays for the previous round.
void EsvaziarNova() {
  // Values go before the fields they belong to. The condition keeps version 1, the source of every
  // copy, untouched.
  ExecutarSQLDireto("DELETE FROM CAMPOVALORESISS WHERE CODIGOVERSAO = 2");
  ExecutarSQLDireto("DELETE FROM CAMPOVERSAOISS WHERE CODIGOVERSAO = 2");
  PegarQtdRegistro("CAMPOVALORESISS", "*", "");
  PegarQtdRegistro("CAMPOVERSAOISS", "*", "");
}

// Compares row counts, not contents, with 20,000 values and 500 fields. It must run before
// EsvaziarNova, and a mismatch marks the benchmark as failed.
void Conferir(benchmark::State& AState) {
  if (PegarQtdRegistro("CAMPOVALORESISS", "*", "CODIGOVERSAO = 2") != kCampos * kValoresPorCampo ||
      PegarQtdRegistro("CAMPOVERSAOISS", "*", "CODIGOVERSAO = 2") != kCampos)
    AState.SkipWithError("cópia incompleta");
}

// ---- through the catalogue's form ----

void DuplicarModulo(benchmark::State& AState, TMotor* AMotor) {
  TConexaoDoMotor c(*AMotor);
  SetUsoInterno(true);
  EsvaziarNova();
  auto sistema = CriarDMNovo<TnDMClientDataSet>("TnVevDMSistemaISS");
  auto form = ConfigurarCadastro(*sistema);
  TnDMClientDataSet* versoes = nullptr;
  TnDMClientDataSet* campos = nullptr;
  TnDMClientDataSet* valores = nullptr;
  TnToolButton* botao = nullptr;
  // The catalogue's form holds its detail modules in a list, so they are found by class name. The
  // button is found by its caption, on the visual form of the field detail.
  for (const auto& d : form->Detalhes()) {
    auto* m = dynamic_cast<TnDMClientDataSet*>(d->Modulo);
    if (d->Classe == "TnVevDMVersaoISS") versoes = m;
    if (d->Classe == "TnVevDMCampoValoresISS") valores = m;
    if (d->Classe == "TnVevDMCampoVersaoISS") {
      campos = m;
      if (auto* v = dynamic_cast<TnFrmVisual*>(d->Form.get())) botao = v->FindToolButton("Duplicar campos da Versão Anterior");
    }
  }
  // The pointers are tested before Locate goes through one of them. Locate also does part of the
  // setup: it leaves the versions dataset on version 2, the empty one that the button is to fill.
  if (!versoes || !campos || !valores || !botao || !versoes->nClientDataSet().Locate("CODIGOVERSAO", Variant(2))) {
    AState.SkipWithError("formulário do catálogo incompleto");
    return;
  }
  for (auto _ : AState) {
    // The timed part is this one click, with everything the form does in response.
    botao->OnClick();
    AState.PauseTiming();
    Conferir(AState);
    EsvaziarNova();
    // The rows were deleted by direct SQL, behind the form's back. Without the refresh the two
    // datasets would still hold the copied records at the next click.
    campos->nClientDataSet().Refresh();
    valores->nClientDataSet().Refresh();
    AState.ResumeTiming();
  }
  // The form was built over the module, so it is destroyed first and the module released
  // afterwards.
  form.reset();
  LiberarDM(sistema);
  SetUsoInterno(false);
  // Values alone are counted as items, 20,000 per iteration; the 500 field rows are left out.
  AState.SetItemsProcessed(AState.iterations() * kCampos * kValoresPorCampo);
}

// ---- the engines' own clients ----

using namespace Firebird;

// Runs both copies in one transaction on an attachment opened once, outside the timing. Failed
// calls throw through the status wrapper, so no result is tested.
void DuplicarFirebird(const std::string& AArquivo, benchmark::State& AState) {
  IMaster* master = fb_get_master_interface();
  ThrowStatusWrapper st(master->getStatus());
  IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
  dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
  dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
  dpb->insertString(&st, isc_dpb_config, "Providers=Engine12");
  IProvider* prov = master->getDispatcher();
  IAttachment* att = prov->attachDatabase(&st, AArquivo.c_str(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
  dpb->dispose();
  prov->release();
  for (auto _ : AState) {
    ITransaction* tra = att->startTransaction(&st, 0, nullptr);
    // The statements have no parameters and return no rows, hence the empty message arguments.
    // Nothing is prepared in advance, so each iteration pays for preparing both.
    att->execute(&st, tra, 0, kCopiarCampos, 3, nullptr, nullptr, nullptr, nullptr);
    att->execute(&st, tra, 0, kCopiarValores, 3, nullptr, nullptr, nullptr, nullptr);
    // Committed before the check, because Conferir counts through another connection, which cannot
    // see uncommitted rows.
    tra->commit(&st);
    AState.PauseTiming();
    Conferir(AState);
    EsvaziarNova();
    AState.ResumeTiming();
  }
  att->detach(&st);
  st.dispose();
}

// The status is read before the result is freed, while the message belongs to the connection and
// is still available afterwards. It accepts commands alone: a query that returns rows has another
// status and would throw.
void Exec(PGconn* AConn, const char* ASql) {
  PGresult* r = PQexec(AConn, ASql);
  ExecStatusType s = PQresultStatus(r);
  PQclear(r);
  if (s != PGRES_COMMAND_OK) throw std::runtime_error(PQerrorMessage(AConn));
}

void DuplicarDireto(benchmark::State& AState, TMotor* AMotor) {
  // Stays in scope for both branches, since the check and the emptying between iterations use the
  // main connection while the copy uses the engine's own client.
  TConexaoDoMotor c(*AMotor);
  EsvaziarNova();
  if (AMotor->Tipo == tcFirebird) {
    DuplicarFirebird(AMotor->Arquivo, AState);  // the same process holds the file
  } else {
    PGconn* conn = PQconnectdb(AMotor->ConnInfo.c_str());
    for (auto _ : AState) {
      // An explicit transaction puts both copies under a single commit, as on the Firebird side.
      Exec(conn, "BEGIN");
      Exec(conn, kCopiarCampos);
      Exec(conn, kCopiarValores);
      Exec(conn, "COMMIT");
      AState.PauseTiming();
      Conferir(AState);
      EsvaziarNova();
      AState.ResumeTiming();
    }
    PQfinish(conn);
  }
  AState.SetItemsProcessed(AState.iterations() * kCampos * kValoresPorCampo);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TnPacotes pacotes;
  // The catalogue's modules come from the packages, so these are opened before DuplicarModulo asks
  // for "TnVevDMSistemaISS" by name. The holder is declared first and so outlives the modules
  // destroyed at the end of main.
  AbrirPacotes(pacotes, host::PacotesSuite(), SUITE_BIN_DIR);
  PrepararMotores();
  for (TMotor& m : gMotores) {
    benchmark::RegisterBenchmark(("DuplicarModulo/" + m.Nome).c_str(), DuplicarModulo, &m)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("DuplicarDireto/" + m.Nome).c_str(), DuplicarDireto, &m)->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Remaining modules are destroyed while the connections still exist; LimparMotores then closes
  // those and deletes the databases.
  DestruirTodosDM();
  LimparMotores();
  return 0;
}
