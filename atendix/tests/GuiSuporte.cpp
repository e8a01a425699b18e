/*
 * Gives the window tests their surroundings: a virtual X display, a window manager, a temporary
 * folder with a copy of the program, the running program itself and screenshots. The display comes
 * first, and DISPLAY must name it before the window manager is created, because the check for its
 * presence opens the default display. TnPasta owns the folder, and TnProcesso starts the copy with
 * an environment that points into it. The program and the fake xdg-open leave their traces there
 * as text files, which the tests read back line by line.
 */
#include "GuiSuporte.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <fstream>
#include <sstream>

// After Qt's headers: Xlib's macros would clash with their names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace gui {

std::string LerArquivo(const fs::path& APath) {
  std::ifstream in(APath, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void EscreverArquivo(const fs::path& APath, const std::string& ATexto) {
  std::ofstream(APath, std::ios::binary) << ATexto;
}

namespace {

// A file that does not exist gives an empty list, the same as one to which nothing was written.
std::vector<std::string> Linhas(const fs::path& APath) {
  std::vector<std::string> v;
  std::ifstream in(APath);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

}  // namespace

// ---------------------------------------------------------------- Xvfb

std::string IniciarXvfb(pid_t& APid) {
  int p[2];
  if (::pipe(p) != 0) return "";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The child needs only the write end, which it inherits under the same number, so that number
  // can be passed to -displayfd as text.
  posix_spawn_file_actions_addclose(&fa, p[0]);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  std::string fd = std::to_string(p[1]);
  std::vector<std::string> args{"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-br",
                                "-noreset"};
  // These pointers lead into the strings of args, which must not change until the process has been
  // started.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int r = posix_spawnp(&APid, "Xvfb", &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  ::close(p[1]);
  if (r != 0) {
    ::close(p[0]);
    return "";
  }
  std::string numero;
  pollfd pf{p[0], POLLIN, 0};
  // Xvfb sends the display number and a line break once it is ready. The parent has closed its own
  // write end, so if Xvfb dies first, read returns 0 and the loop ends instead of waiting. Each
  // wait lasts up to 30 seconds.
  while (::poll(&pf, 1, 30000) > 0) {
    char c;
    if (::read(p[0], &c, 1) != 1 || c == '\n') break;
    numero += c;
  }
  ::close(p[0]);
  // A number such as 99 becomes ":99", and an empty result means failure. Nothing here ends the
  // server, so a started one is left to the caller through APid.
  return numero.empty() ? "" : ":" + numero;
}

// ---------------------------------------------------------------- window manager

namespace {
bool GerenciadorPresente() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  // With True the atom is only looked up, not created. None means that no client has used the name
  // on this display yet, so no window manager can have announced itself.
  Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
  bool presente = false;
  if (check != None) {
    Atom tipo;
    int formato;
    unsigned long n = 0, resto = 0;
    unsigned char* dados = nullptr;
    presente = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &tipo, &formato, &n, &resto,
                                  &dados) == Success &&
               n == 1;
    if (dados) XFree(dados);
  }
  XCloseDisplay(d);
  return presente;
}
}  // namespace

TnGerenciadorJanelas::TnGerenciadorJanelas() {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args{"openbox", "--sm-disable"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (posix_spawnp(&FPid, "openbox", &fa, nullptr, argv.data(), environ) != 0) FPid = -1;
  posix_spawn_file_actions_destroy(&fa);
  // The window manager needs time to take over the display, so it is asked for up to 100 times,
  // 100 ms apart, about ten seconds in all. If it never shows up, or did not start, FAtivo is not
  // set.
  for (int i = 0; FPid > 0 && i < 100 && !FAtivo; ++i) {
    FAtivo = GerenciadorPresente();
    if (!FAtivo) std::this_thread::sleep_for(100ms);
  }
}

TnGerenciadorJanelas::~TnGerenciadorJanelas() {
  if (FPid <= 0) return;
  ::kill(FPid, SIGTERM);
  ::waitpid(FPid, nullptr, 0);
}

// ---------------------------------------------------------------- program folder and process

TnPasta::TnPasta() {
  char tmpl[] = "/tmp/atendix-gui-XXXXXX";
  Dir = ::mkdtemp(tmpl);
  // The program is run from a copy, so that its own folder is this temporary one.
  fs::copy_file(ATENDIX_EXE, Exe());
  fs::create_directories(Dir / "bin");
  fs::create_directories(Home());
  EscreverArquivo(Dir / "bin/xdg-open",
                  "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + ArquivoXdg().string() + "'\n");
  fs::permissions(Dir / "bin/xdg-open", fs::perms::owner_all);
}

TnPasta::~TnPasta() {
  // Setting this variable keeps the folder for inspection after the run. The error code keeps
  // remove_all from throwing inside the destructor.
  if (!std::getenv("ATENDIX_TESTE_MANTER")) {
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
}

std::vector<std::string> TnPasta::ArquivosNaHome() const {
  std::vector<std::string> v;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(Home(), ec); it != fs::recursive_directory_iterator(); ++it)
    if (!it->is_directory()) v.push_back(fs::relative(it->path(), Home()).string());
  return v;
}

std::vector<std::string> TnPasta::ArgumentosXdg() const { return Linhas(ArquivoXdg()); }
std::vector<std::string> TnPasta::Dialogos() const { return Linhas(ArquivoDialogos()); }

TnProcesso::TnProcesso(const TnPasta& APasta, const std::vector<std::string>& AArgs, const std::string& ARespostas) {
  // Works on a copy of the environment, so the changes reach only the child. The map also keeps
  // one value per name.
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    size_t igual = s.find('=');
    if (igual != std::string::npos) env[s.substr(0, igual)] = s.substr(igual + 1);
  }
  env.erase("QTWEBENGINE_CHROMIUM_FLAGS");
  env["PATH"] = (APasta.Dir / "bin").string() + ":" + env["PATH"];
  env["ATENDIX_DESATIVAR_GPU"] = "1";
  // Windows are one per title and user session: each test folder is a session of its own.
  env["XDG_RUNTIME_DIR"] = APasta.Dir.string();
  // A home of its own, so that whatever the program writes outside its folder shows.
  env["HOME"] = APasta.Home().string();
  // These variables take precedence over HOME, so an inherited one would lead files past the
  // test's home.
  for (const char* xdg : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) env.erase(xdg);
  env["ATENDIX_TESTE_DIALOGOS"] = APasta.ArquivoDialogos().string();
  env["ATENDIX_TESTE_RESPOSTAS"] = ARespostas;
  env["ATENDIX_CA_FILE"] = TnServidorFalso::ArquivoCertificado();
  std::vector<std::string> envs;
  for (const auto& [k, v] : env) envs.push_back(k + "=" + v);
  // Pointers are taken only after envs is complete, because a later push_back could move the
  // strings.
  std::vector<char*> envp;
  for (auto& s : envs) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::vector<std::string> args{APasta.Exe().string()};
  args.insert(args.end(), AArgs.begin(), AArgs.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // Counts over all processes of the test run, so two started from the same folder do not
  // overwrite each other's output.
  static int contador = 0;
  FSaida = APasta.Dir / ("saida-" + std::to_string(++contador) + ".txt");
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, FSaida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Must come after the open on 1, so that errors end up in the same file as normal output.
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  if (posix_spawn(&FPid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) FPid = -1;
  posix_spawn_file_actions_destroy(&fa);
}

TnProcesso::~TnProcesso() {
  // Only a child not yet collected is killed. After waitpid the system may give its number to
  // another process.
  if (FPid > 0 && FStatus < 0) {
    ::kill(FPid, SIGKILL);
    ::waitpid(FPid, nullptr, 0);
  }
}

// Returns the exit code, or 128 plus the signal number, so an end by SIGTERM (15) gives 143. -1
// means that no end was seen in the given time, and -2 that the program never started. After
// success the stored status answers further calls.
int TnProcesso::Esperar(std::chrono::milliseconds ATempo) {
  if (FPid <= 0) return -2;
  if (FStatus >= 0) return WIFEXITED(FStatus) ? WEXITSTATUS(FStatus) : 128 + WTERMSIG(FStatus);
  // A pidfd becomes readable when the process ends, which allows a wait with a time limit. Where
  // the system does not offer it, waitpid below only looks once and does not wait.
  int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, FPid, 0));
  if (pidfd >= 0) {
    pollfd pf{pidfd, POLLIN, 0};
    int r = ::poll(&pf, 1, static_cast<int>(ATempo.count()));
    ::close(pidfd);
    if (r <= 0) return -1;
  }
  int status = 0;
  if (::waitpid(FPid, &status, pidfd >= 0 ? 0 : WNOHANG) != FPid) return -1;
  FStatus = status;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void TnProcesso::Terminar() {
  // Only asks the program to end and does not wait; Esperar collects the result.
  if (FPid > 0 && FStatus < 0) ::kill(FPid, SIGTERM);
}

std::string TnProcesso::Saida() const { return LerArquivo(FSaida); }

// ---------------------------------------------------------------- screenshots

namespace {
QImage Guardar(const QImage& AImagem, const QString& ANome) {
  // The picture is saved only when this variable names a folder, and it is returned unchanged in
  // both cases.
  QString dir = qEnvironmentVariable("ATENDIX_TESTE_CAPTURAS");
  if (!dir.isEmpty()) {
    QDir().mkpath(dir);
    AImagem.save(dir + "/" + ANome + ".png");
  }
  return AImagem;
}
}  // namespace

QImage CapturarTela(const QString& ANome) {
  // Window 0 stands for the whole screen, so this also shows windows of other processes, while
  // CapturarJanela draws a single widget of this one.
  QScreen* tela = QGuiApplication::primaryScreen();
  return Guardar(tela->grabWindow(0).toImage(), ANome);
}

QImage CapturarJanela(QWidget* AJanela, const QString& ANome) { return Guardar(AJanela->grab().toImage(), ANome); }

}  // namespace gui
