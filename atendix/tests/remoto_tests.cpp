// The remote-support launchers against stand-in tools that write down their arguments and
// their current folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "atendix/core/nSorvikRemoto_U.h"
#include "atendix/core/nSorvikTexto_U.h"
#include "atendix/core/nSorvikUtils_U.h"

using namespace atendix;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Returns the whole file as bytes. A missing file reads as "", because a stream that failed to
// open inserts nothing; Execucoes() counts on this when no tool has run.
std::string Ler(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class Remoto : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp() writes the final name into its argument, so the template has to be a writable
    // array.
    char tmpl[] = "/tmp/atendix-remoto-XXXXXX";
    Dir = ::mkdtemp(tmpl);
    fs::create_directories(Dir / "prog");
    fs::create_directories(Dir / "tools");
    TnSorvikUtils::DefinirDirProgramaParaTestes((Dir / "prog").string());
    TnSorvikUtils::DefinirApresentador([this](const TnDialogo& d) {
      Dialogos.push_back(d.Mensagem);
      return mrOk;
    });
    TnSorvikUtils::DefinirApresentadorArquivo([this](const TnDialogoArquivo& d) {
      Dialogos.push_back(d.Titulo + " [" + d.Filtro + "] " + d.ExtensaoPadrao);
      return Escolha;
    });
    TnSorvikUtils::DefinirProcuraJanela([this](const std::string& t) {
      Procuras.push_back(t);
      return t == "AnyDesk" && (JanelaAberta || (JanelaQuandoIniciado && fs::exists(Registro())));
    });
  }
  // The hooks are dropped first since they capture this object. The limit returns to 60 because
  // the hang test lowers it.
  void TearDown() override {
    TnSorvikUtils::DefinirApresentador(nullptr);
    TnSorvikUtils::DefinirApresentadorArquivo(nullptr);
    TnSorvikUtils::DefinirProcuraJanela(nullptr);
    TnSorvikUtils::DefinirDirProgramaParaTestes("");
    TnSorvikUtils::DefinirTempoLimiteComandos(60);
    fs::remove_all(Dir);
  }
  fs::path Registro() const { return Dir / "registro.txt"; }
  // A stand-in tool: one line "folder|arguments" per run; "--get-id" answers an address.
  void Ferramenta(const fs::path& APasta, const std::string& ANome, const std::string& AMais = "") {
    fs::create_directories(APasta);
    // The run is logged before AMais, so a run that AMais ends early still counts. AMais stands
    // before the --get-id answer and can replace it. "$*" joins the arguments with single spaces,
    // so the log shows their text and order but not where one ends. The temporary stream closes
    // with the statement, which leaves the script complete before anything starts it.
    std::ofstream(APasta / ANome) << "#!/bin/sh\nprintf '%s|%s\\n' \"$PWD\" \"$*\" >> '" << Registro().string()
                                  << "'\n" << AMais << "[ \"$1\" = --get-id ] && { echo ' 123 456 789 '; exit 0; }\necho saida $1\n";
    fs::permissions(APasta / ANome, fs::perms::owner_all);
  }
  std::vector<std::string> Execucoes() const {
    std::vector<std::string> v;
    std::istringstream in(Ler(Registro()));
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  }
  void Lembrar(const std::string& AArquivo, const std::string& APasta) {
    std::ofstream(Dir / "prog" / AArquivo) << APasta << "\n";
  }
  fs::path Dir;
  std::vector<std::string> Dialogos, Procuras;
  // The file dialog's answer; the empty string plays a user who chose nothing.
  std::string Escolha;
  bool JanelaAberta = false, JanelaQuandoIniciado = false;
};

}  // namespace

// Keys match without regard to case or outer spaces, values keep their spaces, and the last
// duplicate wins: "x=1;ip=a=b;ip=c" gives "c". A missing key gives the empty string.
TEST(Conectores, ParameterValuesAndAddresses) {
  struct Caso {
    const char* Chave;
    const char* Dic;
    const char* Valor;
  } casos[] = {
      {"ip", "ip=10.0.0.1:5500", "10.0.0.1:5500"},
      {"IP", " Ip =a b ;x=1", "a b "},
      {"ip", "x=1;ip=a=b;ip=c", "c"},
      {"ip", "", ""},
      {"porta", "ip=1", ""},
  };
  for (const auto& c : casos) EXPECT_EQ(TnSorvikUtils::GetValorParametro(c.Chave, c.Dic), c.Valor) << c.Dic;
  for (const char* bom : {"10.0.0.5", "suporte-1.exemplo.com:5500", "host:1"}) EXPECT_TRUE(EnderecoConexaoValido(bom)) << bom;
  // Each of these breaks the form of a host with an optional port: "-h" would read as an option,
  // "a:" has no port digits and "a:123456" has six.
  for (const char* ruim : {"", "a b", "a;touch x", "$(id)", "-h", "a:", "a:123456", "a:b", ":5500", "a/b", "a\nb"})
    EXPECT_FALSE(EnderecoConexaoValido(ruim)) << ruim;
  // Tool names are matched exactly, so "Real" creates nothing while "real" does.
  EXPECT_EQ(TnSorvikUtils::CriarObjVNC("Real"), nullptr);
  EXPECT_NE(dynamic_cast<TnSorvikVNCTightVNC*>(TnSorvikUtils::CriarObjVNC("tight").get()), nullptr);
  EXPECT_NE(dynamic_cast<TnSorvikVNCRealVNC*>(TnSorvikUtils::CriarObjVNC("real").get()), nullptr);
  EXPECT_NE(dynamic_cast<TnSorvikAnyDesk*>(TnSorvikUtils::CriarObjVNC("anydesk").get()), nullptr);
}

TEST_F(Remoto, EachToolRunsItsCommandsInItsFolder) {
  // The space in the folder name checks that the path is not split. One remembered file holds the
  // full path of the executable, the other a folder with a final slash; both must lead to the
  // tool's folder.
  const fs::path tight = Dir / "tools/Tight VNC", real = Dir / "tools/real";
  Ferramenta(tight, "tvnserver.exe");
  Ferramenta(real, "vncserver.exe");
  Lembrar("pathtightvnc.txt", tight.string() + "/tvnserver.exe");
  Lembrar("pathvnc.txt", real.string() + "/");
  struct Caso {
    const char* Nome;
    std::function<void()> Acao;
    std::vector<std::string> Execucoes;
  } casos[] = {
      {"tight connects",
       [] { TnSorvikUtils::ConectarVNC("tight", "porta=1;ip=10.0.0.5:5500;IP=x"); },
       {tight.string() + "|-reinstall -silent", tight.string() + "|-start -silent",
        tight.string() + "|-controlservice -connect 10.0.0.5:5500"}},
      {"tight placeholder needs the key as written",
       [] { TnSorvikUtils::ConectarVNC("tight", "IP=10.0.0.5"); },
       {tight.string() + "|-reinstall -silent", tight.string() + "|-start -silent",
        tight.string() + "|-controlservice -connect {ip}"}},
      {"tight disconnects", [] { TnSorvikUtils::DesconectarVNC("tight", ""); },
       {tight.string() + "|-controlservice -disconnectall -silent"}},
      {"real connects with the colon doubled", [] { TnSorvikUtils::ConectarVNC("real", "ip=host:5500"); },
       {real.string() + "|-iconnect host::5500"}},
      {"real without a port", [] { TnSorvikUtils::ConectarVNC("real", "IP=host"); }, {real.string() + "|-iconnect host"}},
      {"real disconnects", [] { TnSorvikUtils::DesconectarVNC("real", ""); }, {real.string() + "|-disconnect"}},
      {"anydesk disconnects: nothing", [] { TnSorvikUtils::DesconectarVNC("anydesk", ""); }, {}},
      {"unknown tool: nothing", [] { TnSorvikUtils::ConectarVNC("ultra", "ip=a"); }, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    // Each case starts without a log. It is read straight after the call, so the launchers must
    // have run their commands to the end before they return.
    fs::remove(Registro());
    c.Acao();
    EXPECT_EQ(Execucoes(), c.Execucoes);
  }
  EXPECT_TRUE(Dialogos.empty());
  // Only the last connection, "IP=host", is in the file, with its tool's output: the connection
  // before it was overwritten and the disconnection after it left no entry.
  EXPECT_EQ(Ler(Dir / "prog/logvnc.txt"), "\nvncserver.exe -iconnect host\nsaida -iconnect\n");

  std::vector<std::string> textos;
  TnSorvikUtils::ConectarRemoto("real", "ip=a:1", [&](const std::string& t) { textos.push_back(t); });
  EXPECT_EQ(textos, std::vector<std::string>{"Cliente tentando conectar via VNC..."});
}

TEST_F(Remoto, AToolNotFoundIsAskedForAndRememberedOnlyWhenRight) {
  const fs::path errada = Dir / "tools/outra", certa = Dir / "tools/real";
  Ferramenta(errada, "outro.exe");
  Ferramenta(certa, "vncserver.exe");
  const std::string aviso = "Será necessário informar a localização do aplicativo \"Real VNC\" em seu computador.";
  const std::string escolha = "Selecione o executável do software \"Real VNC\" [.exe] exe";
  // The right choice comes last because it is remembered and ends the questions. The file
  // "qualquer" does not exist; what counts is that its folder holds vncserver.exe. outro.exe
  // exists, but its folder lacks that executable.
  struct Caso {
    std::string Escolha;
    size_t Execucoes;
    bool Lembrado;
  } casos[] = {
      {"", 0, false},
      {(errada / "outro.exe").string(), 0, false},
      {(certa / "qualquer").string(), 1, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Escolha);
    Dialogos.clear();
    fs::remove(Registro());
    Escolha = c.Escolha;
    TnSorvikUtils::ConectarVNC("real", "ip=a");
    EXPECT_EQ(Dialogos, (std::vector<std::string>{aviso, escolha}));
    EXPECT_EQ(Execucoes().size(), c.Execucoes);
    EXPECT_EQ(fs::exists(Dir / "prog/pathvnc.txt"), c.Lembrado);
  }
  EXPECT_EQ(Ler(Dir / "prog/pathvnc.txt"), certa.string() + "/\n");
  Dialogos.clear();
  TnSorvikUtils::ConectarVNC("real", "ip=b");
  EXPECT_TRUE(Dialogos.empty()) << "the remembered folder is used";
  // A remembered folder that lost its executable asks again.
  fs::remove(certa / "vncserver.exe");
  Escolha = "";
  TnSorvikUtils::ConectarVNC("real", "ip=b");
  EXPECT_EQ(Dialogos, (std::vector<std::string>{aviso, escolha}));
}

TEST_F(Remoto, AnyDeskStartsWhenItHasNoWindowAndSendsItsAddress) {
  const fs::path prog = Dir / "prog";
  Ferramenta(prog, "AnyDesk.exe");
  const std::string exe = prog.string() + "/AnyDesk.exe";
  // The log shows the command with its redirection, yet the tool receives only --get-id, as the
  // expected runs show.
  const std::string comando = "AnyDesk.exe  --get-id  > " + prog.string() + "/temp/a.txt\n";
  struct Caso {
    const char* Nome;
    bool Aberta, AbreAoIniciar;
    std::vector<std::string> Execucoes;
    std::vector<std::string> Textos;
    std::string Log;
    std::string Erro;
  } casos[] = {
      {"already running", true, false, {prog.string() + "|--get-id"},
       {"Cliente solicitou conexão remota via AnyDesk. Endereço: 123 456 789"},
       comando + "\nEndereço anydesk cliente: 123 456 789\n", ""},
      {"started, its window shows", false, true, {prog.string() + "|", prog.string() + "|--get-id"},
       {"Cliente solicitou conexão remota via AnyDesk. Endereço: 123 456 789"},
       "abrindo: " + exe + "\n" + comando + "\nEndereço anydesk cliente: 123 456 789\n", ""},
      {"started, no window", false, false, {prog.string() + "|"}, {}, "", "Não foi possível iniciar o Any Desk."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    // Removing the log also closes the simulated window of the case before; otherwise the second
    // case would find it open and never start the tool.
    fs::remove(Registro());
    fs::remove(prog / "loganydesk.txt");
    JanelaAberta = c.Aberta;
    JanelaQuandoIniciado = c.AbreAoIniciar;
    std::vector<std::string> textos;
    std::string erro;
    try {
      TnSorvikUtils::ConectarRemoto("anydesk", "ip=x", [&](const std::string& t) { textos.push_back(t); });
    } catch (const ESorvikErro& e) {
      erro = e.what();
    }
    EXPECT_EQ(erro, c.Erro);
    // A started tool runs on its own, so its line may reach the log after the call has returned or
    // thrown. The wait ends once enough lines are there and gives up after 100 turns of 20 ms,
    // about 2 s.
    for (int i = 0; i < 100 && Execucoes().size() < c.Execucoes.size(); ++i) std::this_thread::sleep_for(20ms);
    EXPECT_EQ(Execucoes(), c.Execucoes);
    EXPECT_EQ(textos, c.Textos);
    EXPECT_EQ(fs::exists(prog / "loganydesk.txt") ? Ler(prog / "loganydesk.txt") : "", c.Log);
  }
  // No address: the log says so and the attendant hears nothing.
  fs::remove(prog / "AnyDesk.exe");
  // The extra line ends a --get-id run before the address is printed, so the output is empty.
  Ferramenta(prog, "AnyDesk.exe", "[ \"$1\" = --get-id ] && exit 0\n");
  JanelaAberta = true;
  std::vector<std::string> textos;
  TnSorvikUtils::ConectarRemoto("anydesk", "", [&](const std::string& t) { textos.push_back(t); });
  EXPECT_TRUE(textos.empty());
  EXPECT_EQ(Ler(prog / "loganydesk.txt"), comando + "ERRO - NAO PODE OBTER ENDERECO\n");
}

TEST_F(Remoto, CommandsRunWithoutAShellAndAreKilledWhenTheyHang) {
  const fs::path pasta = Dir / "tools/x";
  // The script prints "leu" only if a line arrives on standard input, so the plain "saida a"
  // expected below shows that the command gets none.
  Ferramenta(pasta, "tool", "read linha && echo leu \"$linha\"\n[ \"$1\" = dorme ] && sleep 30\n");
  // The text is split at spaces and nothing is expanded: "a", "$(touch" and the path with its
  // bracket arrive as plain arguments, and the double space makes no empty one.
  EXPECT_EQ(TnSorvikUtils::GetDosOutput("tool a  $(touch " + (Dir / "pwned").string() + ")", pasta.string()),
            "saida a\n");
  EXPECT_FALSE(fs::exists(Dir / "pwned"));
  EXPECT_EQ(Execucoes(), std::vector<std::string>{pasta.string() + "|a $(touch " + (Dir / "pwned").string() + ")"});
  EXPECT_EQ(TnSorvikUtils::GetDosOutput("sh -c id", pasta.string()), "") << "the first word is taken from the folder";
  TnSorvikUtils::DefinirTempoLimiteComandos(1);
  // The sleep is a child of the script and shares its output, so ending the script alone could
  // keep a reader waiting for the full 30 s.
  auto inicio = std::chrono::steady_clock::now();
  EXPECT_EQ(TnSorvikUtils::GetDosOutput("tool dorme", pasta.string()), "");
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, 5s);
}
