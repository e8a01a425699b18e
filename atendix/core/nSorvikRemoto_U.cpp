/*
 * Starts external remote-support programs and reports through a notification callback. A connector
 * chosen by type name first settles the tool's folder from known paths, a cached path or a file
 * dialog, then builds command lines and hands them to GetDosOutput, which runs them without a
 * shell and within a time limit. The VNC base class fills placeholders in command lists, while the
 * RealVNC and AnyDesk connectors build their own connect command. The time limit and the window
 * finder are process-wide and share one mutex; the finder must be installed before AnyDesk can be
 * recognised as running.
 */
#include "atendix/core/nSorvikRemoto_U.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "atendix/core/nSorvikTexto_U.h"
#include "atendix/core/nSorvikUtils_U.h"

extern char** environ;

namespace atendix {

namespace fs = std::filesystem;

namespace {

// Guards the time limit and the window finder; readers copy the value out and release the lock
// before doing slow work.
std::mutex& Trava() {
  static std::mutex m;
  return m;
}
std::function<bool(const std::string&)>& ProcuraJanela() {
  static std::function<bool(const std::string&)> f;
  return f;
}
int& TempoLimite() {
  static int s = 60;
  return s;
}

std::string ComBarra(std::string ADir) {
  if (!ADir.empty() && ADir.back() != '/' && ADir.back() != '\\') ADir += '/';
  return ADir;
}

bool Contem(const std::string& APasta, const std::string& AExe) {
  std::error_code ec;
  return !APasta.empty() && fs::is_directory(APasta, ec) && fs::is_regular_file(ComBarra(APasta) + AExe, ec);
}

std::vector<std::string> Palavras(const std::string& AText) {
  std::vector<std::string> v;
  std::string atual;
  for (char c : AText) {
    if (c == ' ' || c == '\t') {
      if (!atual.empty()) v.push_back(std::move(atual));
      atual.clear();
    } else {
      atual += c;
    }
  }
  if (!atual.empty()) v.push_back(std::move(atual));
  return v;
}

// The tool runs in a process group of its own, so that a kill reaches what it started.
pid_t Iniciar(const std::vector<std::string>& AArgs, const std::string& APasta, int AFdSaida, bool ASessaoPropria) {
  // The pointers borrow the strings of AArgs, which must stay alive until posix_spawn returns; the
  // list has to end in a null pointer.
  std::vector<char*> argv;
  for (const auto& a : AArgs) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addchdir_np(&fa, APasta.c_str());
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  if (AFdSaida >= 0) {
    // Output and errors share one descriptor, so they arrive mixed in the order written. The
    // duplicates survive exec although the original is opened close-on-exec.
    posix_spawn_file_actions_adddup2(&fa, AFdSaida, 1);
    posix_spawn_file_actions_adddup2(&fa, AFdSaida, 2);
  } else {
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  }
  posix_spawnattr_t at;
  posix_spawnattr_init(&at);
  if (ASessaoPropria) {
    posix_spawnattr_setflags(&at, POSIX_SPAWN_SETSID);
  } else {
    posix_spawnattr_setflags(&at, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group numbered like the child's pid, which is what the negative pid in
    // Aguardar's kill relies on.
    posix_spawnattr_setpgroup(&at, 0);
  }
  pid_t pid = -1;
  if (::posix_spawn(&pid, argv[0], &fa, &at, argv.data(), environ) != 0) pid = -1;
  posix_spawnattr_destroy(&at);
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

// Waits for the process until ALimite; then kills its group and reaps it.
void Aguardar(pid_t APid, std::chrono::steady_clock::time_point ALimite) {
  int status = 0;
  // Polls every 10 ms because waitpid has no timeout of its own. A limit already past skips the
  // loop and goes straight to the kill.
  while (std::chrono::steady_clock::now() < ALimite) {
    pid_t r = ::waitpid(APid, &status, WNOHANG);
    if (r == APid || (r < 0 && errno != EINTR)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(-APid, SIGKILL);
  // Blocks until the killed process is collected, so that no zombie stays behind; a signal merely
  // restarts the wait.
  while (::waitpid(APid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

// ---------------------------------------------------------------- commands

void TnSorvikUtils::DefinirTempoLimiteComandos(int ASegundos) {
  std::lock_guard<std::mutex> g(Trava());
  TempoLimite() = ASegundos > 0 ? ASegundos : 60;
}

std::string TnSorvikUtils::GetDosOutput(const std::string& ACommandLine, const std::string& AWork) {
  // No shell runs, so the redirection is cut off here: "tool.exe -x > out.txt" leaves the words
  // tool.exe and -x and the destination out.txt. All text after the first " > " is the file name,
  // which may therefore hold spaces.
  std::string comando = ACommandLine, destino;
  if (size_t p = comando.find(" > "); p != std::string::npos) {
    destino = Trim(comando.substr(p + 3));
    comando.erase(p);
  }
  std::vector<std::string> args = Palavras(comando);
  if (args.empty() || AWork.empty()) return "";
  // Joined after the split, so the folder may contain spaces; the program is taken from AWork and
  // not searched for in PATH.
  args[0] = ComBarra(AWork) + args[0];
  int limite;
  {
    std::lock_guard<std::mutex> g(Trava());
    limite = TempoLimite();
  }
  const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(limite);

  if (!destino.empty()) {
    int fd = ::open(destino.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return "";
    pid_t pid = Iniciar(args, AWork, fd, false);
    ::close(fd);
    if (pid > 0) Aguardar(pid, fim);
    return "";
  }

  int p[2];
  if (::pipe2(p, O_CLOEXEC) != 0) return "";
  // This process must drop its copy of the write end right after the start, or read would never
  // report the end of the output.
  pid_t pid = Iniciar(args, AWork, p[1], false);
  ::close(p[1]);
  std::string saida;
  if (pid > 0) {
    char buf[4096];
    for (;;) {
      auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(fim - std::chrono::steady_clock::now());
      // On timeout the loop ends with what has been read so far, and Aguardar then kills the tool.
      if (resta.count() <= 0) break;
      pollfd pf{p[0], POLLIN, 0};
      int r = ::poll(&pf, 1, static_cast<int>(resta.count()));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      ssize_t n = ::read(p[0], buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      saida.append(buf, static_cast<size_t>(n));
    }
    // The end of output does not prove that the tool has exited, so it still gets the rest of the
    // time.
    Aguardar(pid, fim);
  }
  ::close(p[0]);
  return saida;
}

std::string TnSorvikUtils::GetValorParametro(const std::string& AChave, const std::string& ADic) {
  const std::string chave = Trim(AChave);
  for (const auto& item : StrToStrArray(ADic, ';')) {
    auto partes = StrToStrArray(item, '=');
    // An item that does not split into exactly one key and one value is passed over; the first
    // matching key wins.
    if (partes.size() != 2) continue;
    if (LowerCase(Trim(partes[0])) == LowerCase(chave)) return partes[1];
  }
  return "";
}

void TnSorvikUtils::DefinirProcuraJanela(std::function<bool(const std::string&)> AProcura) {
  std::lock_guard<std::mutex> g(Trava());
  ProcuraJanela() = std::move(AProcura);
}

bool TnSorvikUtils::ExisteJanela(const std::string& ATitulo) {
  std::function<bool(const std::string&)> f;
  {
    std::lock_guard<std::mutex> g(Trava());
    // The finder is called on a copy outside the lock, so it may itself use functions that take
    // the lock.
    f = ProcuraJanela();
  }
  return f && f(ATitulo);
}

// ---------------------------------------------------------------- folders

std::string TnSorvikUtils::PegarPathPasta(std::vector<std::string> APathsPossiveis, const std::string& APathArqCache,
                                          const std::string& ANome, const std::string& AExeObrigatorio) {
  std::error_code ec;
  if (fs::is_regular_file(APathArqCache, ec)) {
    std::string conteudo = PegarConteudoArquivo(APathArqCache);
    // The last slash ends the folder, so a cached /opt/vnc/ is kept whole; content without a slash
    // adds nothing.
    size_t barra = conteudo.find_last_of("/\\");
    if (barra != std::string::npos) APathsPossiveis.push_back(conteudo.substr(0, barra + 1));
  }
  for (const auto& pasta : APathsPossiveis)
    if (Contem(pasta, AExeObrigatorio)) return pasta;

  MyMessageDlg("Será necessário informar a localização do aplicativo \"" + ANome + "\" em seu computador.",
               TMsgDlgType::mtWarning, {mbOK}, {}, "Aviso");
  std::string escolhido =
      MostrarDialogoArquivo({"Selecione o executável do software \"" + ANome + "\"", ".exe", "exe"});
  if (escolhido.empty()) return "";
  std::string pasta = fs::path(escolhido).parent_path().string();
  if (pasta.empty()) return "";
  // The trailing slash matters for the cache: /opt/vnc without it would be read back as /opt/ on
  // the next run.
  pasta = ComBarra(pasta);
  if (!Contem(pasta, AExeObrigatorio)) return "";
  GravarArquivo(pasta, APathArqCache, false);
  return pasta;
}

// ---------------------------------------------------------------- connectors

std::unique_ptr<TnSorvikRemoteConnection> TnSorvikUtils::CriarObjVNC(const std::string& ATipo) {
  // Type names match exactly, case included; for others the null result makes the connect and
  // disconnect calls do nothing.
  if (ATipo == "tight") return std::make_unique<TnSorvikVNCTightVNC>();
  if (ATipo == "real") return std::make_unique<TnSorvikVNCRealVNC>();
  if (ATipo == "anydesk") return std::make_unique<TnSorvikAnyDesk>();
  return nullptr;
}

void TnSorvikUtils::ConectarVNC(const std::string& ATipo, const std::string& AParameters) {
  if (auto c = CriarObjVNC(ATipo)) c->Conectar(AParameters);
}

void TnSorvikUtils::DesconectarVNC(const std::string& ATipo, const std::string& AParameters) {
  if (auto c = CriarObjVNC(ATipo)) c->Desconectar(AParameters);
}

std::string TnSorvikUtils::ConectarRemoto(const std::string& ATipo, const std::string& AStringConexao,
                                          std::function<void(const std::string&)> ADoNotificacao) {
  if (auto c = CriarObjVNC(ATipo)) {
    c->DoNotificacao = std::move(ADoNotificacao);
    c->Conectar(AStringConexao);
  }
  return "";
}

std::string TnSorvikRemoteConnection::LocalizarPasta() {
  return TnSorvikUtils::PegarPathPasta(GetPathsPossiveis(), TnSorvikUtils::PegarDirPrograma() + GetNomeArqCache(),
                                       GetNome(), GetExeObrigatorio());
}

void TnSorvikVNC::Conectar(const std::string& AParameters) { Executar(GetComandosConectar(), AParameters); }

void TnSorvikVNC::Desconectar(const std::string& AParameters) { Executar(GetComandosDesconectar(), AParameters); }

void TnSorvikVNC::Executar(std::vector<std::string> AComandos, const std::string& AParameters) {
  FParameters = AParameters;
  FPathPastaVNC = LocalizarPasta();
  if (FPathPastaVNC.empty()) return;
  // Each item replaces the first occurrence of its placeholder in each command: with ip=host1,
  // "-connect {ip}" becomes "-connect host1". Placeholders without a matching item stay as they
  // are.
  for (auto& comando : AComandos)
    for (const auto& item : TnSorvikUtils::StrToStrArray(FParameters, ';')) {
      auto partes = TnSorvikUtils::StrToStrArray(item, '=');
      if (partes.size() != 2) continue;
      const std::string marca = "{" + partes[0] + "}";
      if (size_t p = comando.find(marca); p != std::string::npos) comando.replace(p, marca.size(), partes[1]);
    }
  for (const auto& comando : AComandos) TnSorvikUtils::GetDosOutput(comando, FPathPastaVNC);
}

std::vector<std::string> TnSorvikVNCTightVNC::GetComandosConectar() {
  // The order counts: the service must be installed and running before -controlservice can reach
  // it.
  return {"tvnserver.exe -reinstall -silent", "tvnserver.exe -start -silent",
          "tvnserver.exe -controlservice -connect {ip}"};
}

std::vector<std::string> TnSorvikVNCTightVNC::GetComandosDesconectar() {
  return {"tvnserver.exe -controlservice -disconnectall -silent"};
}

std::vector<std::string> TnSorvikVNCRealVNC::GetComandosDesconectar() { return {GetExeObrigatorio() + " -disconnect"}; }

void TnSorvikVNCRealVNC::Conectar(const std::string& AParameters) {
  const std::string pasta = LocalizarPasta();
  if (pasta.empty()) return;
  std::string endereco = TnSorvikUtils::GetValorParametro("ip", AParameters);
  // host1:5500 becomes host1::5500, since VNC tools read a number after a single colon as a
  // display and after a double one as a port.
  if (size_t p = endereco.find(':'); p != std::string::npos) endereco.replace(p, 1, "::");
  const std::string comando = GetExeObrigatorio() + " -iconnect " + endereco;
  std::string log = "\n" + comando;
  log += "\n" + TnSorvikUtils::GetDosOutput(comando, pasta);
  Notificar("Cliente tentando conectar via VNC...");
  try {
    TnSorvikUtils::GravarArquivo(log, TnSorvikUtils::PegarDirPrograma() + "logvnc.txt", false);
  } catch (const std::exception& e) {
    TnSorvikUtils::ShowMessage(e.what());
  }
}

std::vector<std::string> TnSorvikAnyDesk::GetPathsPossiveis() { return {TnSorvikUtils::PegarDirPrograma()}; }

void TnSorvikAnyDesk::Conectar(const std::string&) {
  const std::string pasta = LocalizarPasta();
  if (pasta.empty()) return;
  const std::string arquivo = TnSorvikUtils::PegarCriarPastaTemp() + "a.txt";
  const std::string exe = ComBarra(pasta) + GetExeObrigatorio();
  std::string log;
  if (!TnSorvikUtils::ExisteJanela("AnyDesk")) {
    // As the shell's "open" would: started on its own, not waited for.
    pid_t pid = Iniciar({exe}, pasta, -1, true);
    // A detached thread waits for the process only to collect it when it ends, so that it leaves
    // no zombie.
    if (pid > 0)
      std::thread([pid] {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
      }).detach();
    log += "abrindo: " + exe + "\n";
    // Gives the window up to about one second, ten waits of 100 ms, to appear.
    for (int i = 0; i < 10 && !TnSorvikUtils::ExisteJanela("AnyDesk"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!TnSorvikUtils::ExisteJanela("AnyDesk")) throw ESorvikErro("Não foi possível iniciar o Any Desk.");

  const std::string comando = GetExeObrigatorio() + " " + " --get-id " + " > " + arquivo;
  log += comando + "\n";
  std::error_code ec;
  // Removes the old file so that an address from an earlier call cannot pass for the new one.
  fs::remove(arquivo, ec);
  std::string saida = TnSorvikUtils::GetDosOutput(comando, pasta);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  std::string endereco;
  if (fs::is_regular_file(arquivo, ec)) endereco = Trim(TnSorvikUtils::PegarConteudoArquivo(arquivo));
  if (!endereco.empty()) {
    log += saida + "\n" + "Endereço anydesk cliente: " + endereco;
    Notificar("Cliente solicitou conexão remota via AnyDesk. Endereço: " + endereco);
  } else {
    log += "ERRO - NAO PODE OBTER ENDERECO\n";
  }
  try {
    // Any notification is already out at this point, so a log that cannot be written is ignored.
    TnSorvikUtils::GravarArquivo(log, TnSorvikUtils::PegarDirPrograma() + "loganydesk.txt", false);
  } catch (const std::exception&) {
  }
}

// Accepts host1 and host1:5500; host1: fails for its empty port, and a second colon fails as a
// non-digit in the port.
bool EnderecoConexaoValido(const std::string& AEndereco) {
  std::string host = AEndereco, porta;
  if (size_t p = host.find(':'); p != std::string::npos) {
    porta = host.substr(p + 1);
    host.erase(p);
    if (porta.empty() || porta.size() > 5) return false;
    for (char c : porta)
      if (c < '0' || c > '9') return false;
  }
  // Never an option to the tool: the first character is a letter or a digit.
  if (host.empty() || !std::isalnum(static_cast<unsigned char>(host[0]))) return false;
  for (unsigned char c : host)
    if (!std::isalnum(c) && c != '.' && c != '-') return false;
  return true;
}

}  // namespace atendix
