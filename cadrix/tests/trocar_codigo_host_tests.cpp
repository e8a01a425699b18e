// The company and branch code changes through suite-host, on each engine: the menu, the run with its
// question and refusals, the statements it sends, a failure injected through the command line, a run
// killed in the middle, and the internal-use export.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "common/db/Schema.h"
#include "common/db/SqlServices.h"
#include "host/tests/HostDbTest.h"

namespace fw {
namespace {

using json = nlohmann::json;
using host::test::TSaidaHost;

// The host runs as a separate process against the test's database, while the helpers query that
// database directly. A check therefore compares what the host printed with what it really left in
// the tables.
class TrocarCodigoHostTest : public host::test::THostDbTest {
 protected:
  bool CarregarSchema() const override { return true; }
  void SetUp() override {
    TDbTest::SetUp();
    // A skip inside the base SetUp only returns from that function, so it has to be tested here
    // before the demo data is loaded.
    if (IsSkipped()) return;
    CarregarDemo(Conexao());
  }
  // PostgreSQL is reached through a connection string; the other engines take the database name
  // with --db.
  std::vector<std::string> Banco_() {
    if (Tipo() == tcPostgreSQL) return {"--pg", Banco().Params().ConnInfo};
    return {"--db", Banco().Params().Database};
  }
  // The host in a folder of the test's (the plan file is written where it runs).
  TSaidaHost HostEm(const std::string& APasta, const std::vector<std::string>& AArgs) {
    // In sh -c the word after the script becomes $0 and APasta becomes $1. After cd, shift drops
    // the folder and "$@" is the host with its arguments, each kept whole even with spaces or
    // accents. If cd fails, the host does not run.
    std::vector<std::string> args = {"/bin/sh", "-c", "cd \"$1\" && shift && exec \"$@\"", "sh", APasta,
                                     host::test::SuiteHost()};
    for (auto& a : Banco_()) args.push_back(a);
    args.insert(args.end(), AArgs.begin(), AArgs.end());
    // The test gives up its main connection while the host works and opens a new one afterwards,
    // so the helpers can query again as soon as this returns.
    DefinirConexaoPrincipal(nullptr);
    TSaidaHost s = host::test::RodarPrograma(args);
    DefinirConexaoPrincipal(Banco().Conectar());
    return s;
  }
  int64_t Qtd(const std::string& ATabela, const std::string& ACondicao) {
    return PegarQtdRegistro(ATabela, "1", ACondicao);
  }
  // Turns the listed tables into one text, a line per row made of the table name and all its
  // column values, so two snapshots are equal only if no row was added, removed or altered. A
  // change in a table outside the list goes unnoticed.
  std::string Retrato() {
    std::string r;
    for (const char* t : {"EMPRESA", "ESTAB", "FUNCCONTRATO", "PERIODOCALCULO", "CALCULOEVENTO", "CALCULORATEIO",
                          "AVISO", "PATRIMONIOOBJCTB", "ESOCIALTRANSACAO", "ESOCIALDADOS", "SALDOCTB", "SOCIO",
                          "CFGINTELIGENTEEMPRESA"}) {
      TnSQLCursor c(Conexao(), std::string("SELECT * FROM ") + t);
      std::vector<std::string> linhas;
      while (c.Next()) {
        std::string l = t;
        for (size_t i = 0; i < c.Columns().size(); ++i) l += "|" + c.Value(i).DebugString();
        linhas.push_back(l);
      }
      // The SELECT has no ORDER BY, so the engine may return the same rows in another order after
      // writes. Sorting keeps that from looking like a change.
      std::sort(linhas.begin(), linhas.end());
      for (const auto& l : linhas) r += l + "\n";
    }
    return r;
  }
  bool TriggerLigado() { return TriggerAtivo(Conexao(), "ESOCIALTRANSACAOBD"); }
  // Returns a pointer into AMenu, or null when there is no such action. The menu must outlive any
  // use of the result beyond the comparison with null.
  static const json* Acao(const json& AMenu, std::string_view ANome) {
    for (const auto& a : AMenu)
      if (a["Name"] == ANome) return &a;
    return nullptr;
  }
};

TEST_P(TrocarCodigoHostTest, TheMenuOffersBothToolsToCompanyManagementOnly) {
  TSaidaHost s = Host({"menu", "--json"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  json menu = json::parse(s.Out);
  const json* e = Acao(menu, "actTnVevDPTrocarEmpresa");
  const json* f = Acao(menu, "actTnVevDPTrocarEstab");
  ASSERT_NE(e, nullptr);
  ASSERT_NE(f, nullptr);
  for (const json* a : {e, f}) {
    // The doubled backslash is a single one in the text, parting the two levels "05 Utilitários"
    // and "110 Empresas".
    EXPECT_EQ((*a)["Category"], "05 Utilitários\\110 Empresas");
    EXPECT_EQ((*a)["MenuSeparador"], true);
    EXPECT_EQ((*a)["ControlaDireito"], true);
    EXPECT_EQ((*a)["ShortCut"], "");
    EXPECT_EQ((*a)["ImageIndex"], -1);
  }
  EXPECT_EQ((*e)["Caption"], "Trocar Código Empresa");
  EXPECT_EQ((*e)["MenuIndex"], 30);
  // This is where the two tools differ besides caption and position: the company change is offered
  // over HTTP and the branch change is not.
  EXPECT_EQ((*e)["CriarHTTP"], true);
  EXPECT_EQ((*f)["Caption"], "Trocar Código Filial");
  EXPECT_EQ((*f)["MenuIndex"], 35);
  EXPECT_EQ((*f)["CriarHTTP"], false);
  // Modules 1 and 2 leave out company management, so neither action may appear. The pointers into
  // the temporary JSON are only compared with null.
  s = Host({"--modules", "1,2", "menu", "--json"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_EQ(Acao(json::parse(s.Out), "actTnVevDPTrocarEmpresa"), nullptr);
  EXPECT_EQ(Acao(json::parse(s.Out), "actTnVevDPTrocarEstab"), nullptr);
}

TEST_P(TrocarCodigoHostTest, ACompanyChangeAsksRefusesAndMoves) {
  std::string antes = Retrato();
  TSaidaHost s = Host({"run", "TnVevDPTrocarEmpresa", "-p", "CodigoEmpresa=1", "-p", "CodigoEmpresaDest=1"});
  EXPECT_EQ(s.Rc, 1);
  EXPECT_NE(s.Err.find("A Empresa origem e destino devem ser diferentes!"), std::string::npos) << s.Err;
  s = Host({"run", "TnVevDPTrocarEmpresa", "-p", "CodigoEmpresa=1", "-p", "CodigoEmpresaDest=3"});
  EXPECT_EQ(s.Rc, 1);
  EXPECT_NE(s.Err.find("Empresa destino já existente. Favor escolher outro código!"), std::string::npos) << s.Err;
  s = Host({"run", "TnVevDPTrocarEmpresa", "-p", "CodigoEmpresa=1", "-p", "CodigoEmpresaDest=abc"});
  EXPECT_EQ(s.Rc, 1);
  // Declining is not an error: the exit code is 0, the question and its answer are printed, and
  // the snapshot stays equal.
  s = Host({"run", "TnVevDPTrocarEmpresa", "-p", "CodigoEmpresa=1", "-p", "CodigoEmpresaDest=9", "--answer", "Não"});
  EXPECT_EQ(s.Rc, 0) << s.Err;
  EXPECT_NE(s.Out.find("Confirma Troca de Código? -> Não"), std::string::npos) << s.Out;
  EXPECT_EQ(Retrato(), antes);
  // A host that answers by itself takes the default, "Não".
  s = Host({"--host", "web", "--json", "run", "TnVevDPTrocarEmpresa", "-p", "CodigoEmpresa=1", "-p",
            "CodigoEmpresaDest=9"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  // No answer was given on the command line, so this one is the default, and it must be the choice
  // that changes nothing.
  EXPECT_EQ(json::parse(s.Out)["perguntas"][0]["resposta"], "Não");
  EXPECT_EQ(Retrato(), antes);
  EXPECT_TRUE(TriggerLigado());

  s = Host({"--json", "run", "TnVevDPTrocarEmpresa", "-p", "CodigoEmpresa=1", "-p", "CodigoEmpresaDest=9", "--answer",
            "Sim"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  json j = json::parse(s.Out);
  EXPECT_EQ(j["status"], "concluído");
  EXPECT_EQ(j["transacao"], "nenhuma");
  ASSERT_EQ(j["perguntas"].size(), 1u);
  EXPECT_EQ(j["perguntas"][0]["texto"], "Confirma Troca de Código?");
  EXPECT_EQ(j["perguntas"][0]["botoes"], json({"Sim", "Não"}));
  EXPECT_EQ(j["perguntas"][0]["tipo"], 3);
  EXPECT_TRUE(j["mensagens"].empty());
  EXPECT_TRUE(j["arvore"].empty());
  // Only a lower bound, enough to show that the change ran through many tables. The exact number
  // is compared with a second run below.
  EXPECT_GT(j["comandos"].get<int>(), 30);
  bool atualizou = false;
  // The company lookup has to be refreshed after the change. The call may name it as its module or
  // inside its data, so either counts.
  for (const auto& c : j["calls"]) atualizou = atualizou || c["data"].dump().find("TnVevDCEmpresa") != std::string::npos ||
                                               c["module"] == "TnVevDCEmpresa";
  EXPECT_TRUE(atualizou) << j["calls"].dump();
  EXPECT_EQ(Qtd("EMPRESA", "CODIGOEMPRESA = 1"), 0);
  EXPECT_EQ(Qtd("FUNCCONTRATO", "CODIGOEMPRESA = 9"), 3);
  EXPECT_EQ(Qtd("ESOCIALTRANSACAO", "CODIGOEMPRESA = 9"), 2);
  EXPECT_EQ(Qtd("SALDOCTB", "CODIGOEMPRESA = 9"), 1);
  // The row of company 2 must stay where it is: the move is limited to the source company.
  EXPECT_EQ(Qtd("SALDOCTB", "CODIGOEMPRESA = 2"), 1);
  EXPECT_TRUE(TriggerLigado());

  // The same run again, from the new code, sends the same statements.
  s = Host({"--json", "run", "TnVevDPTrocarEmpresa", "-p", "CodigoEmpresa=9", "-p", "CodigoEmpresaDest=10", "--answer",
            "Sim"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  // Compares the number of statements, not their text. The kill test relies on this number being
  // the same from one company to another.
  EXPECT_EQ(json::parse(s.Out)["comandos"], j["comandos"]);
}

TEST_P(TrocarCodigoHostTest, ABranchChangeThroughTheHost) {
  // The question is already answered with "Sim", and the existing destination is still refused.
  TSaidaHost s = Host({"run", "TnVevDPTrocarEstab", "-p", "CodigoEmpresa=2", "-p", "CodigoEstab=1", "-p",
                       "CodigoEstabDest=3", "--answer", "Sim"});
  EXPECT_EQ(s.Rc, 1);
  EXPECT_NE(s.Err.find("Filial destino já existente. Favor escolher outro código!"), std::string::npos) << s.Err;
  s = Host({"run", "TnVevDPTrocarEstab", "-p", "CodigoEmpresa=2", "-p", "CodigoEstab=2", "-p", "CodigoEstabDest=2"});
  EXPECT_EQ(s.Rc, 1);
  EXPECT_NE(s.Err.find("A filial origem e destino devem ser diferentes!"), std::string::npos) << s.Err;
  s = Host({"--json", "run", "TnVevDPTrocarEstab", "-p", "CodigoEmpresa=1", "-p", "CodigoEstab=2", "-p",
            "CodigoEstabDest=3", "--answer", "Sim"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  json j = json::parse(s.Out);
  EXPECT_EQ(j["status"], "concluído");
  ASSERT_EQ(j["params"].size(), 3u);
  EXPECT_EQ(j["params"][1]["caption"], "Filial Origem");
  EXPECT_EQ(j["params"][2]["caption"], "Filial Destino");
  EXPECT_EQ(Qtd("ESTAB", "CODIGOEMPRESA = 1 AND CODIGOESTAB = 3"), 1);
  EXPECT_EQ(Qtd("FUNCCONTRATO", "CODIGOEMPRESA = 1 AND CODIGOESTAB = 3"), 1);
  // AVISO has no columns named after company and branch; they are in CODIGO1 and CODIGO2, so this
  // row shows that the change also reaches such generic keys.
  EXPECT_EQ(Qtd("AVISO", "CODIGO1 = 1 AND CODIGO2 = 3"), 1);
}

TEST_P(TrocarCodigoHostTest, AFailureInjectedThroughTheCommandLineChangesNothing) {
  std::string antes = Retrato();
  // Positions from the first statement to well inside the run. Each must exist: with a number past
  // the last statement nothing would fail, and the run would end with 0 instead of 1.
  for (const char* k : {"1", "12", "30", "45"}) {
    TSaidaHost s = Host({"--test", "--falhar-comando", k, "--json", "run", "TnVevDPTrocarEmpresa", "-p",
                         "CodigoEmpresa=1", "-p", "CodigoEmpresaDest=9", "--answer", "Sim"});
    EXPECT_EQ(s.Rc, 1) << k;
    EXPECT_NE(s.Err.find(std::string("Falha simulada no comando ") + k), std::string::npos) << k << ": " << s.Err;
    EXPECT_EQ(Retrato(), antes) << k;
    // The process survives this failure, so it must switch the trigger back on itself, unlike the
    // killed run below.
    EXPECT_TRUE(TriggerLigado()) << k;
  }
  // Without --test the option itself is refused, so a failure cannot be injected into an ordinary
  // run.
  TSaidaHost s = Host({"--falhar-comando", "3", "run", "TnVevDPTrocarEmpresa", "-p", "CodigoEmpresa=1"});
  EXPECT_EQ(s.Rc, 1);
  EXPECT_NE(s.Err.find("As opções --falhar-comando e --pausar-comando só valem com --test."), std::string::npos);
}

// A run killed in the middle of the copier leaves the tables as they were; the trigger it left off
// goes back on as soon as the host opens the database again.
TEST_P(TrocarCodigoHostTest, AKillInTheMiddleLeavesNothingAndTheNextOpeningSwitchesTheTriggerOn) {
  // The statements of a whole run, taken from another company's (the same for every company).
  TSaidaHost s = Host({"--json", "run", "TnVevDPTrocarEmpresa", "-p", "CodigoEmpresa=3", "-p", "CodigoEmpresaDest=13",
                       "--answer", "Sim"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  int n = json::parse(s.Out)["comandos"].get<int>();
  // Taken after the change of company 3 to 13, which was really made and is part of the state to
  // be kept.
  std::string antes = Retrato();

  // The command is put together by hand because the test needs the process id and must read the
  // messages while the host is still running.
  std::vector<std::string> args = {host::test::SuiteHost()};
  for (auto& a : Banco_()) args.push_back(a);
  // The blank entry holds the place of the statement number. It is replaced below by n - 4, so
  // with n = 60 the host would pause before statement 56.
  for (const char* a : {"--test", "--pausar-comando", "", "run", "TnVevDPTrocarEmpresa", "-p", "CodigoEmpresa=1", "-p",
                        "CodigoEmpresaDest=9", "--answer", "Sim"})
    args.push_back(a);
  // Among the copier's deletes: after the trigger went off and the new rows were written.
  std::string k = std::to_string(n - 4);
  *std::find(args.begin(), args.end(), "") = k;
  DefinirConexaoPrincipal(nullptr);
  // In each pair, index 0 is the end to read and index 1 the end to write. The test keeps the
  // write end of entrada open and sends nothing, so the host's standard input neither delivers
  // data nor ends during the pause.
  int entrada[2], erro[2];
  ASSERT_EQ(pipe(entrada), 0);
  ASSERT_EQ(pipe(erro), 0);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, entrada[0], 0);
  posix_spawn_file_actions_adddup2(&fa, erro[1], 2);
  // Standard output is not needed here, and sending it to /dev/null keeps the host from blocking
  // on a pipe nobody reads.
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&fa, entrada[1]);
  posix_spawn_file_actions_addclose(&fa, erro[0]);
  // The array holds pointers into the strings of args, so args must not change until the spawn.
  // The closing null pointer marks the end of the list.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&fa);
  // The parent drops the ends that belong to the child. While it held erro[1], the read below
  // would never see the end of the stream if the host died early.
  close(entrada[0]);
  close(erro[1]);
  std::string lido;
  char buf[256];
  // The message can arrive split over several reads, so the search covers all the text gathered so
  // far. End of stream or an error also leaves the loop, and the assertion further down then shows
  // what was read.
  while (lido.find("Pausa antes do comando " + k) == std::string::npos) {
    ssize_t r = read(erro[0], buf, sizeof buf);
    if (r <= 0) break;
    lido.append(buf, static_cast<size_t>(r));
  }
  // SIGKILL cannot be caught, so no cleanup code of the host gets to run.
  kill(pid, SIGKILL);
  int st = 0;
  // Waits until the process is really gone, and collects its status, before the tables are
  // examined.
  waitpid(pid, &st, 0);
  close(entrada[1]);
  close(erro[0]);
  // Checked only after the process was ended and the pipes closed, so a failure here leaves
  // neither behind.
  ASSERT_NE(lido.find("Pausa antes do comando " + k), std::string::npos) << lido;
  EXPECT_TRUE(WIFSIGNALED(st));

  DefinirConexaoPrincipal(Banco().Conectar());
  EXPECT_EQ(Retrato(), antes);
  // The rows went back but the trigger is still off: its switching off outlives the interrupted
  // change. The single row in TRIGGERDESLIGADO is the note from which it can be restored.
  EXPECT_FALSE(TriggerLigado());
  EXPECT_EQ(PegarQtdRegistro("TRIGGERDESLIGADO", "NOMETRIGGER", ""), 1);
  // Any command that opens the database would do; this one also reads the table of notes. The
  // trigger and the table are then checked directly.
  s = Host({"sql", "SELECT COUNT(*) FROM TRIGGERDESLIGADO"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_NE(s.Out.find("0"), std::string::npos) << s.Out;
  EXPECT_TRUE(TriggerLigado());
  EXPECT_EQ(PegarQtdRegistro("TRIGGERDESLIGADO", "NOMETRIGGER", ""), 0);
  // And the change can be made afterwards.
  s = Host({"run", "TnVevDPTrocarEmpresa", "-p", "CodigoEmpresa=1", "-p", "CodigoEmpresaDest=9", "--answer", "Sim"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_EQ(Qtd("FUNCCONTRATO", "CODIGOEMPRESA = 9"), 3);
}

TEST_P(TrocarCodigoHostTest, TheInternalUseExportWritesCountsAndRowsAndChangesNothing) {
  // The engine's name is part of the folder, so runs on different engines do not share files.
  // Removing it first clears what an earlier, interrupted test left.
  auto pasta = std::filesystem::path(::testing::TempDir()) / ("troca_export_" + GetParam().Nome);
  std::filesystem::remove_all(pasta);
  std::filesystem::create_directories(pasta / "saida");
  std::string antes = Retrato();
  // Two places are involved: the output folder is given as the answer to the action's question,
  // while the plan file appears in the folder the host runs in.
  TSaidaHost s = HostEm(pasta.string(), {"--internal", "--json", "open", "TnVevDPTrocarEmpresa", "-p", "CodigoEmpresa=1",
                                         "-p", "CodigoEmpresaDest=9", "--action", "Exportar", "--answer",
                                         (pasta / "saida").string()});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  json j = json::parse(s.Out);
  ASSERT_EQ(j["form"]["toolButtons"].size(), 1u);
  EXPECT_EQ(j["form"]["toolButtons"][0]["caption"], "Exportar");
  EXPECT_EQ(j["form"]["toolButtons"][0]["hint"], "Exportar (EhUsoInterno)");
  EXPECT_EQ(j["form"]["toolButtons"][0]["imageIndex"], 35);
  EXPECT_EQ(j["form"]["toolButtons"][0]["shortCut"], "Ctrl+E");
  std::ifstream contagem(pasta / "saida" / "_Count.txt");
  std::stringstream texto;
  texto << contagem.rdbuf();
  // The line break closes the number, so a count of 10 or more would not pass for 1.
  EXPECT_NE(texto.str().find("EMPRESA: 1\n"), std::string::npos) << texto.str();
  EXPECT_NE(texto.str().find("FUNCCONTRATO: 3\n"), std::string::npos) << texto.str();
  EXPECT_NE(texto.str().find("AVISO: 2\n"), std::string::npos) << texto.str();
  EXPECT_TRUE(std::filesystem::exists(pasta / "saida" / "FUNCCONTRATO.txt"));
  EXPECT_FALSE(std::filesystem::exists(pasta / "saida" / "LCTOCTB.txt")) << "no rows, no file";
  EXPECT_TRUE(std::filesystem::exists(pasta / "TnVevDPTrocarEmpresa.txt"));
  EXPECT_EQ(Retrato(), antes);
  EXPECT_TRUE(TriggerLigado());
  // Outside internal use there is no button and no plan file.
  std::filesystem::remove(pasta / "TnVevDPTrocarEmpresa.txt");
  // --internal is still given, but together with --test it no longer counts as internal use. The
  // plan file of the first opening was removed above, so finding one now would mean that this
  // opening wrote it.
  s = HostEm(pasta.string(), {"--internal", "--test", "--json", "open", "TnVevDPTrocarEmpresa"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_TRUE(json::parse(s.Out)["form"]["toolButtons"].empty());
  EXPECT_FALSE(std::filesystem::exists(pasta / "TnVevDPTrocarEmpresa.txt"));
  std::filesystem::remove_all(pasta);
}

SUITE_DB_ENGINES(TrocarCodigoHostTest);

}  // namespace
}  // namespace fw
