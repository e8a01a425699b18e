/*
 * End-to-end tests that start the built suite-host through a shell line and judge its exit code,
 * standard output and error output. They cover the menu, processes run with their answers and
 * endings, method calls, the shell command and the creation of databases by init. Host puts the
 * database options and the test library in front of the arguments. Unless a test names a database,
 * it uses the file of BancoProprio, which is built once per test program. Each call is a new
 * process, so only database files carry state between calls.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "host/tests/RodarHost.h"

#include "common/kernel/Hash.h"

using json = nlohmann::json;

namespace {

using Saida = host::test::TSaidaHost;

// The test program's own Firebird file, made by init on first use and removed when the program ends
// (ctest runs each test in a program of its own).
const std::string& BancoProprio() {
  // The constructor runs on the first call and the destructor at program exit, so init happens
  // once however many tests ask for the path. A program that never asks creates no file.
  static const struct TBanco {
    std::string Arquivo = ::testing::TempDir() + "host_" + std::to_string(::getpid()) + ".fdb";
    TBanco() {
      // An earlier program may have had the same process id and left its file behind; init should
      // start without it.
      std::remove(Arquivo.c_str());
      host::test::RodarPrograma({host::test::SuiteHost(), "--db", Arquivo, "init"});
    }
    ~TBanco() { std::remove(Arquivo.c_str()); }
  } banco;
  return banco.Arquivo;
}

// Runs the built suite-host with the test library; AEntrada is its stdin.
// ABanco: the database options; by default the test's own Firebird file.
Saida Host(const std::string& AArgs, const std::string& AEntrada = "", std::string ABanco = "") {
  std::string dir = SUITE_BIN_DIR;
  // BancoProprio is called only when no database was given, so a test with its own options does
  // not build the default file.
  if (ABanco.empty()) ABanco = "--db " + BancoProprio();
  return host::test::RodarLinha(host::test::SuiteHost() + " " + ABanco + " --plugin " + dir +
                                    "/libHostTestModules.so " + AArgs,
                                AEntrada);
}

// Quotes a value for the shell, so that a connection string with spaces stays one argument. The
// value itself must hold no single quote, which would end the quoting early.
std::string Aspas(const std::string& A) { return "'" + A + "'"; }

json Acao(const json& AMenu, const std::string& ANome) {
  for (const auto& a : AMenu)
    if (a["Name"] == ANome) return a;
  // A null value stands for "not found", which the callers test with is_null().
  return json();
}

}  // namespace

TEST(SuiteHost, MenuJsonHasEveryPropertyForTheModuleSet) {
  // The option follows the command here, while other tests put --json in front of it; both places
  // are accepted.
  Saida s = Host("menu --json");
  ASSERT_EQ(s.Rc, 0) << s.Err;
  json menu = json::parse(s.Out);
  json teste = Acao(menu, "actTnTesteDPConfirmacao");
  ASSERT_FALSE(teste.is_null()) << s.Out;
  EXPECT_EQ(teste["Classe"], "TnTesteDPConfirmacao");
  EXPECT_EQ(teste["Category"], "05 Utilitários\\110 Testes");
  EXPECT_EQ(teste["ShortCut"], "Ctrl+Shift+T");
  EXPECT_EQ(teste["Hash"], 166497841u);
  EXPECT_EQ(teste["DireitoProprio"], false);
  EXPECT_EQ(teste["MenuSeparador"], true);
  // Only the presence of these properties is checked, so a new one in the output does not fail the
  // test.
  for (const char* p : {"Name", "Category", "Caption", "ShortCut", "ImageIndex", "MenuIndex", "MenuSeparador",
                        "CriarMenu", "CriarHTTP", "VerificaSelecao", "ControlaDireito", "DireitoProprio", "Hash",
                        "ControlaDemanda", "IgnorarAbreFecha", "ClassAreaTrabalho", "ClassWizard", "Tag", "Visible",
                        "Enabled"})
    EXPECT_TRUE(teste.contains(p)) << p;
  json cadrix = Acao(menu, "actTnVevDPConfigPublicacaoDoc");
  ASSERT_FALSE(cadrix.is_null());
  // The expected hash is computed from the action's name with the framework's own function, while
  // the test action above is held to a fixed number.
  EXPECT_EQ(cadrix["Hash"], fw::GetHashComp("actTnVevDPConfigPublicacaoDoc"));
  EXPECT_EQ(cadrix["CriarMenu"], false);
  EXPECT_FALSE(Acao(menu, "actTnVevDPConfigurarOpcaoTributariaProdutorRural").is_null());

  // Module set 1 (accounting): the company-management actions are not made.
  s = Host("--modules 1 menu --json");
  ASSERT_EQ(s.Rc, 0) << s.Err;
  menu = json::parse(s.Out);
  EXPECT_TRUE(Acao(menu, "actTnTesteDPConfirmacao").is_null());
  EXPECT_TRUE(Acao(menu, "actTnVevDPConfigPublicacaoDoc").is_null());
  EXPECT_FALSE(Acao(menu, "actTnVevDPConfigurarOpcaoTributariaProdutorRural").is_null());

  // One entry that is not a number makes the whole list invalid, although the 1 before it is fine.
  EXPECT_NE(Host("--modules 1,x menu").Err.find("Lista de módulos inválida"), std::string::npos);
}

TEST(SuiteHost, MenuTreeByCategoryPath) {
  Saida s = Host("menu");
  ASSERT_EQ(s.Rc, 0) << s.Err;
  // Other menus of "05 Utilitários" may come before "110 Testes".
  const std::string esperado =
      "\n  110 Testes\n"
      "    ----\n"
      "    Teste de Confirmação (actTnTesteDPConfirmacao, 5, Ctrl+Shift+T)\n";
  // The text begins with a line break and two spaces, so it matches only where "110 Testes" is a
  // submenu at the first level of indentation.
  EXPECT_NE(s.Out.find(esperado), std::string::npos) << s.Out;
  // Under its top menu, whatever other submenus it has: no other top menu in between.
  size_t topo = s.Out.find("\n05 Utilitários\n"), testes = s.Out.find(esperado);
  // A missing top menu gives npos, the largest size_t, and fails here before the loop starts.
  ASSERT_LT(topo, testes);
  // Walks from line break to line break, starting at the end of the "05 Utilitários" line.
  // Submenus are indented and top menus are not, so every line before the expected block must
  // start with a space.
  for (size_t i = s.Out.find('\n', topo + 1); i < testes; i = s.Out.find('\n', i + 1))
    EXPECT_EQ(s.Out[i + 1], ' ') << s.Out.substr(i + 1, 40);
  EXPECT_NE(s.Out.find("Configurar Publicação de Documentos (actTnVevDPConfigPublicacaoDoc, 50) [sem menu]"),
            std::string::npos);
  // Top menus come out in the order of their number prefixes.
  EXPECT_LT(s.Out.find("00 Áreas de Trabalho"), s.Out.find("05 Utilitários"));
}

TEST(SuiteHost, RunAnswersAndEndings) {
  // Covers the three ways a run can end: finished and committed, interrupted by the answer "Não",
  // and failed. The last two both exit with 1 and roll back; status and error text tell them
  // apart.
  struct Case {
    const char* Args;
    int Rc;
    const char* Status;
    const char* Transacao;
    const char* Erro;  // on stderr
    // With pQuantidade=3 the tree has 5 lines: "Registros: 3" at index 0, three lines between, and
    // "Processo concluído" at index 4. The interrupted run leaves none.
    std::size_t Linhas;
  } cases[] = {
      {"--answer Sim run TnTesteDPConfirmacao -p pQuantidade=3 --json", 0, "concluído", "confirmada", "", 5},
      {"--json run nTesteDPConfirmacao --answer Não", 1, "interrompido", "desfeita", "", 0},
      {"--json --answer Sim run TnTesteDPConfirmacao -p pFalhar=1", 1, "erro", "desfeita", "Falha provocada no teste.",
       3},
  };
  for (const auto& c : cases) {
    Saida s = Host(c.Args);
    EXPECT_EQ(s.Rc, c.Rc) << c.Args << "\n" << s.Err;
    // The JSON is printed for failed and interrupted runs too, so it can be parsed whatever the
    // exit code.
    json r = json::parse(s.Out);
    EXPECT_EQ(r["status"], c.Status) << c.Args;
    EXPECT_EQ(r["transacao"], c.Transacao) << c.Args;
    // An interruption writes nothing to the error output, even though the exit code is 1.
    EXPECT_EQ(s.Err, c.Erro[0] ? std::string(c.Erro) + "\n" : "") << c.Args;
    EXPECT_EQ(r["arvore"].size(), c.Linhas) << c.Args;
    // The question is logged in all three cases, also when its answer ends the run.
    ASSERT_EQ(r["perguntas"].size(), 1u);
    EXPECT_EQ(r["perguntas"][0]["texto"], "Confirma a execução do teste?");
  }
  Saida s = Host("--answer Sim run TnTesteDPConfirmacao -p pQuantidade=3 --json");
  json r = json::parse(s.Out);
  EXPECT_EQ(r["arvore"][0]["texto"], "Registros: 3");
  // Lines name their parent in "pai", so the nesting survives in a flat array.
  EXPECT_EQ(r["arvore"][1]["pai"], "Cab");
  EXPECT_EQ(r["arvore"][4]["texto"], "Processo concluído");
}

TEST(SuiteHost, RunTextAndGlobalOptions) {
  // The answer matches the button "Sim" without regard to case.
  Saida s = Host("--var gCodigoEmpresa=15 --internal --answer sim run TnTesteDPConfirmacao");
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_NE(s.Out.find("Pergunta: Confirma a execução do teste? -> Sim"), std::string::npos) << s.Out;
  EXPECT_NE(s.Out.find("  [Informação] Empresa 15\n"), std::string::npos) << s.Out;
  EXPECT_NE(s.Out.find("  [Aviso] Uso interno\n"), std::string::npos) << s.Out;
  EXPECT_NE(s.Out.find("    [Informação] Registro 2\n"), std::string::npos) << s.Out;
  EXPECT_NE(s.Out.find("Processo TnTesteDPConfirmacao concluído."), std::string::npos);
  // No --host was given, so the HTTP line must be absent; the call with --host http further down
  // expects it.
  EXPECT_EQ(s.Out.find("HTTP"), std::string::npos);
  // Test mode turns internal use off.
  s = Host("--internal --test --answer Sim run TnTesteDPConfirmacao");
  EXPECT_EQ(s.Out.find("Uso interno"), std::string::npos);
  s = Host("--host http --user 7 --answer Sim run TnTesteDPConfirmacao");
  EXPECT_NE(s.Out.find("  [Informação] HTTP\n"), std::string::npos) << s.Out;
  EXPECT_NE(s.Out.find("  [Informação] Usuário 7\n"), std::string::npos) << s.Out;
  // The web front-end asks nothing: the default button ("Sim", the first) answers.
  s = Host("--host web run TnTesteDPConfirmacao");
  EXPECT_NE(s.Out.find("  [Informação] Web\n"), std::string::npos) << s.Out;
}

TEST(SuiteHost, RunRefusals) {
  // Each case must exit with 1 and have this text somewhere in its error output. Partial texts are
  // used where the rest may vary, such as the system's reason for a library that cannot be loaded.
  struct Case {
    const char* Args;
    const char* Erro;
  } cases[] = {
      {"run TnTesteDPConfirmacao", "Pergunta sem resposta: \"Confirma a execução do teste?\" (botões: \"Sim\", \"Não\"); use --answer."},
      {"--answer Talvez run TnTesteDPConfirmacao", "A resposta \"Talvez\" não corresponde a um botão"},
      {"run TnTesteDPConfirmacao -p pNada=1", "Parâmetro \"pNada\" não existe no processo TnTesteDPConfirmacao."},
      {"run TnTesteDPConfirmacao -p semigual", "Parâmetro inválido: \"semigual\" (use ALIAS=VALOR)."},
      {"--answer Sim run TnTesteDPConfirmacao -p pQuantidade=dois", "Valor \"dois\" inválido para o parâmetro \"Quantidade\""},
      {"run TnVevDCEstab", "A classe TnVevDCEstab não é um processo."},
      {"run TnNaoExiste", "Classe \"TnNaoExiste\" não registrada."},
      {"--var semvalor menu", "Variável externa inválida: \"semvalor\" (use NOME=VALOR)."},
      {"--user abc menu", "Código de usuário inválido: \"abc\"."},
      {"--plugin /nao/existe/libNada.so menu", "Não foi possível carregar a biblioteca libNada.so: "},
  };
  for (const auto& c : cases) {
    Saida s = Host(c.Args);
    EXPECT_EQ(s.Rc, 1) << c.Args;
    // The parameter cases without an --answer expect the parameter's message, which shows that
    // parameters are checked before the question is asked.
    EXPECT_NE(s.Err.find(c.Erro), std::string::npos) << c.Args << "\n" << s.Err;
  }
}

TEST(SuiteHost, CallAndShell) {
  // The class is found by its name with the leading n, and the method without regard to case.
  Saida s = Host("call nVevDPIntegraLedgraAtualizarHistorico atualizarhistorico "
                 "'{\"pIMPORTARHISTORICO\":1,\"pDATAINTEGRACAO\":\"2024-05-01\"}'");
  ASSERT_EQ(s.Rc, 0) << s.Err;
  json r = json::parse(s.Out);
  EXPECT_EQ(r["pDATAINTEGRACAO"], "2024-05-01");
  // "Atualizado" was not in the request: the method adds it to the values it took.
  EXPECT_EQ(r["Atualizado"], true);
  s = Host("call TnVevDPIntegraLedgraAtualizarHistorico Nada '{}'");
  // An unknown method is refused by name, even though the class exists and the JSON is valid.
  EXPECT_EQ(s.Rc, 1);
  EXPECT_NE(s.Err.find("Método \"Nada\" não disponível em TnVevDPIntegraLedgraAtualizarHistorico."), std::string::npos);
  s = Host("call TnVevDPIntegraLedgraAtualizarHistorico AtualizarHistorico '{nao json'");
  EXPECT_NE(s.Err.find("JSON inválido"), std::string::npos);

  // Each line of standard input is one command with its own options. The comment line is skipped,
  // the failing run does not stop the lines after it, and "sair" ends the session before "menu" is
  // reached.
  s = Host("shell",
           "# comentário\n"
           "call TnVevDPIntegraLedgraAtualizarHistorico AtualizarHistorico '{\"pDATAINTEGRACAO\":\"x y\"}'\n"
           "run TnNaoExiste\n"
           "--answer Sim --json run TnTesteDPConfirmacao -p pQuantidade=1\n"
           "sair\n"
           "menu\n");
  EXPECT_EQ(s.Rc, 1);  // one line failed
  // The quoted JSON keeps its inner space, so the shell command splits its lines with regard to
  // quotes.
  EXPECT_NE(s.Out.find("{\"pDATAINTEGRACAO\":\"x y\",\"Atualizado\":true}"), std::string::npos) << s.Out;
  EXPECT_NE(s.Out.find("\"status\": \"concluído\""), std::string::npos) << s.Out;
  EXPECT_EQ(s.Out.find("05 Utilitários"), std::string::npos);  // nothing after "sair"
  EXPECT_NE(s.Err.find("Classe \"TnNaoExiste\" não registrada."), std::string::npos);
}

TEST(SuiteHost, RunPrintsTheProcessForm) {
  Saida s = Host("--answer Sim run TnTesteDPConfirmacao --form");
  ASSERT_EQ(s.Rc, 0) << s.Err;
  // rfind with start position 0 can match only at the very beginning, so the form must be printed
  // before anything else.
  EXPECT_EQ(s.Out.rfind("TnFrmPowerParam \"Teste de Confirmação\" (ntfCadScrollBox)\n", 0), 0u) << s.Out;
  s = Host("--answer Sim --json run TnTesteDPConfirmacao");
  json f = json::parse(s.Out)["formulario"];
  EXPECT_EQ(f["classe"], "TnFrmPowerParam");
  EXPECT_EQ(f["modulo"], "TnTesteDPConfirmacao");
  ASSERT_EQ(f["controles"].size(), 1u);
  EXPECT_EQ(f["controles"][0]["nome"], "npqPowerParam");
  // Index 1 is the second control inside npqPowerParam, so the parameter's place in the form is
  // checked too.
  EXPECT_EQ(f["controles"][0]["controles"][1]["nome"], "pQuantidade");
}

// A run that writes and then fails leaves nothing behind, on each engine; a run that succeeds keeps its row.
TEST(SuiteHost, FailedRunRollsBackItsWritesOnEveryEngine) {
  std::vector<std::string> bancos;
  std::string fdb = ::testing::TempDir() + "host_rb_" + std::to_string(::getpid()) + ".fdb";
  std::remove(fdb.c_str());
  bancos.push_back("--db " + fdb);
  // PostgreSQL joins in only when the variable is set and not empty; otherwise the test covers
  // Firebird alone.
  if (const char* pg = std::getenv("SUITE_TEST_PG"); pg && *pg) bancos.push_back("--pg " + Aspas(pg));
  for (const auto& banco : bancos) {
    Saida s = Host("init", "", banco);
    ASSERT_EQ(s.Rc, 0) << banco << "\n" << s.Err;
    // The PostgreSQL database outlives the test, so a row left by an earlier broken run has to go
    // first, or the counts below would be wrong.
    Host("sql \"DELETE FROM EMPRESA WHERE CODIGOEMPRESA = 999\"", "", banco);

    // With both parameters set the run writes company 999 and then fails. Counting from a separate
    // process shows what was committed, not what the failed run saw.
    s = Host("--answer Sim run TnTesteDPConfirmacao -p pGravar=1 -p pFalhar=1", "", banco);
    EXPECT_EQ(s.Rc, 1) << banco;
    EXPECT_EQ(s.Err, "Falha provocada no teste.\n") << banco;
    s = Host("--json sql \"SELECT COUNT(*) AS N FROM EMPRESA WHERE CODIGOEMPRESA = 999\"", "", banco);
    ASSERT_EQ(s.Rc, 0) << s.Err;
    EXPECT_EQ(json::parse(s.Out)[0]["N"], 0) << banco << " " << s.Out;

    // The counterpart of the failed run: without it, the count of 0 above could also come from a
    // process that never writes.
    s = Host("--answer Sim run TnTesteDPConfirmacao -p pGravar=1", "", banco);
    EXPECT_EQ(s.Rc, 0) << banco << "\n" << s.Err;
    s = Host("--json sql \"SELECT COUNT(*) AS N FROM EMPRESA WHERE CODIGOEMPRESA = 999\"", "", banco);
    EXPECT_EQ(json::parse(s.Out)[0]["N"], 1) << banco << " " << s.Out;
    // Takes the row out again, since only the Firebird file is deleted at the end.
    Host("sql \"DELETE FROM EMPRESA WHERE CODIGOEMPRESA = 999\"", "", banco);
  }
  std::remove(fdb.c_str());
}

// Only init creates a database: every other command on a missing file says so and creates
// neither the file nor its folder, so a mistyped --db never works on an empty database.
TEST(SuiteHost, OnlyInitCreatesADatabase) {
  std::string pasta = ::testing::TempDir() + "host_novo_" + std::to_string(::getpid());
  // The file lies two folders deep and neither folder exists, so the checks on pasta also notice a
  // folder made on the way to a refused connection.
  std::string fdb = pasta + "/sub/banco.fdb";
  std::filesystem::remove_all(pasta);
  const std::string banco = "--db " + fdb;
  // Covers each way of reaching the database: a plain query, a registry module, a process and a
  // method call.
  for (const char* cmd : {"sql \"SELECT 1 FROM RDB$DATABASE\"", "open TnVevDCEstab", "--answer Sim run TnTesteDPConfirmacao",
                          "call TnVevDPIntegraLedgraAtualizarHistorico AtualizarHistorico '{}'"}) {
    Saida s = Host(cmd, "", banco);
    EXPECT_EQ(s.Rc, 1) << cmd;
    EXPECT_EQ(s.Err, "Banco de dados não encontrado: " + fdb + "\n") << cmd;
    EXPECT_FALSE(std::filesystem::exists(pasta)) << cmd;
  }
  // With --json the same refusal is found in the error object on standard output.
  Saida s = Host("--json sql \"SELECT 1 FROM RDB$DATABASE\"", "", banco);
  EXPECT_EQ(json::parse(s.Out)["error"]["message"], "Banco de dados não encontrado: " + fdb);
  // The shell command starts without a database too; the refusal comes from the line that needs it
  // and decides the exit code.
  s = Host("shell", "sql \"SELECT 1 FROM RDB$DATABASE\"\n", banco);
  EXPECT_EQ(s.Rc, 1);
  EXPECT_EQ(s.Err, "Banco de dados não encontrado: " + fdb + "\n");
  EXPECT_FALSE(std::filesystem::exists(pasta));

  // The same path that was refused above now works: init creates both folders and the file.
  s = Host("init", "", banco);
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_TRUE(std::filesystem::exists(fdb));
  s = Host("--json sql \"SELECT COUNT(*) AS N FROM EMPRESA\"", "", banco);
  ASSERT_EQ(s.Rc, 0) << s.Err;
  // The query succeeds with 0 rows, so the table exists but init without --demo puts no company in
  // it.
  EXPECT_EQ(json::parse(s.Out)[0]["N"], 0);
  std::filesystem::remove_all(pasta);
}

// The first init builds the database under a temporary name and gives it its name only when
// complete: a kill in the middle leaves no database, and the next init finishes the work.
TEST(SuiteHost, AKilledFirstInitLeavesNoHalfBuiltDatabase) {
  std::string fdb = ::testing::TempDir() + "host_morto_" + std::to_string(::getpid()) + ".fdb";
  std::string provisorio = fdb + ".criando";
  // Both names must be free before the start, because the wait loop takes the appearance of either
  // as the sign to kill.
  std::remove(fdb.c_str());
  std::remove(provisorio.c_str());
  std::vector<std::string> args = {host::test::SuiteHost(), "--db", fdb, "init", "--demo"};
  // argv only points into the strings of args, which must stay unchanged until the process is
  // started.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The engine's shared lock files of a process killed while it holds them would stall every other
  // embedded user on the machine: the victim gets a lock folder of its own.
  std::string travas = ::testing::TempDir() + "host_morto_travas_" + std::to_string(::getpid());
  std::filesystem::create_directories(travas);
  std::vector<std::string> ambiente;
  // Copies the environment without any FIREBIRD_LOCK already set, so that the value added below is
  // the only one.
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).rfind("FIREBIRD_LOCK=", 0) != 0) ambiente.emplace_back(*e);
  ambiente.push_back("FIREBIRD_LOCK=" + travas);
  std::vector<char*> envp;
  for (auto& e : ambiente) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // Started directly rather than through the shell, so pid is suite-host itself and the kill hits
  // the process that builds the database.
  ASSERT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&fa);
  // Killed as soon as the database file appears, under whichever name.
  bool apareceu = false;
  // Checks every half millisecond, for at least 20000 × 0.5 ms = 10 s in all if no file appears.
  for (int i = 0; i < 20000 && !apareceu; ++i) {
    apareceu = std::filesystem::exists(fdb) || std::filesystem::exists(provisorio);
    if (!apareceu) usleep(500);
  }
  kill(pid, SIGKILL);
  int st = 0;
  // Waits until the process is really gone, so the lock folder is no longer in use when it is
  // removed and no file changes during the checks.
  waitpid(pid, &st, 0);
  std::filesystem::remove_all(travas);
  // Placed after the kill and the cleanup, so a failure here leaves neither a running process nor
  // the lock folder behind.
  ASSERT_TRUE(apareceu);
  // The final name must not exist yet, since the build was cut short.
  EXPECT_FALSE(std::filesystem::exists(fdb));

  // The unfinished file may still lie beside it under its temporary name, but a command must not
  // take it for the database.
  Saida s = Host("sql \"SELECT COUNT(*) FROM EMPRESA\"", "", "--db " + fdb);
  EXPECT_EQ(s.Err, "Banco de dados não encontrado: " + fdb + "\n");
  // The second init has to cope with whatever the killed one left, and the temporary name must be
  // gone afterwards.
  s = Host("init --demo", "", "--db " + fdb);
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_FALSE(std::filesystem::exists(provisorio));
  s = Host("--json sql \"SELECT COUNT(*) AS N FROM EMPRESA\"", "", "--db " + fdb);
  ASSERT_EQ(s.Rc, 0) << s.Err;
  // Companies come only with --demo, so a count above 0 shows that the second init loaded the data
  // as well as the tables.
  EXPECT_GT(json::parse(s.Out)[0]["N"].get<int>(), 0);
  std::remove(fdb.c_str());
}
