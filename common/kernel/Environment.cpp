/*
 * Keeps the process-wide state of the host: external variables, mode and flags, configuration,
 * logged user, and the program's paths and names. Strings and lists sit in one Ambiente behind one
 * mutex, and their getters return copies, so no caller holds a reference into them. The simple
 * flags are atomics, read without that mutex. Program paths fall back to what the running process
 * reports when none was set. nConfig differs: it hands out a reference to one shared TnConfig,
 * outside the mutex.
 */
#include "common/kernel/Environment.h"

#include "common/text/TextUtil.h"
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>

namespace fw {
namespace {

struct Ambiente {
  // Not recursive: a function holding it must not call another one here that locks it, or it would
  // deadlock.
  std::mutex Mutex;
  std::map<std::string, std::string, ktext::CiLess> Vars;
  TnUsuario Usuario;
  std::string DirTemp;
  std::string PastaPrograma;
  std::string NomeProduto = "Brevant";
  std::string NomeExecutavelHttp = "morvane.exe";
  std::string NomeArquivoExecutavel;
  std::vector<std::string> Args;
};
// Built on the first call, which C++ makes thread-safe, so it exists even for callers that run
// during static initialisation.
Ambiente& A() {
  static Ambiente a;
  return a;
}

// Each flag is atomic by itself; reading two of them is not one consistent snapshot.
std::atomic<TnModoHost> gModo{TnModoHost::Desktop};
std::atomic<bool> gUsoInterno{false}, gModoTeste{false}, gAuto{false}, gJobs{false};
std::atomic<int> gProduto{0};

}  // namespace

std::string ExternalVar(std::string_view AName) {
  auto& a = A();
  std::lock_guard lock(a.Mutex);
  auto it = a.Vars.find(AName);
  return it == a.Vars.end() ? std::string() : it->second;
}

std::string PegarValorExternalVar(std::string_view AName) { return ExternalVar(AName); }

void SetExternalVar(std::string_view AName, std::string_view AValue) {
  auto& a = A();
  std::lock_guard lock(a.Mutex);
  // An empty value removes the variable, so a stored value is never empty and "" from ExternalVar
  // can only mean a missing name.
  if (AValue.empty()) {
    auto it = a.Vars.find(AName);
    if (it != a.Vars.end()) a.Vars.erase(it);
    return;
  }
  auto it = a.Vars.find(AName);
  if (it != a.Vars.end()) it->second = std::string(AValue);
  else a.Vars.emplace(std::string(AName), std::string(AValue));
}

bool ExisteExternalVar(std::string_view AName) {
  auto& a = A();
  std::lock_guard lock(a.Mutex);
  return a.Vars.find(AName) != a.Vars.end();
}

std::vector<std::pair<std::string, std::string>> ListarExternalVars() {
  auto& a = A();
  std::lock_guard lock(a.Mutex);
  // The copy is made before the guard releases the lock, so the list is one consistent snapshot.
  return {a.Vars.begin(), a.Vars.end()};
}

void LimparExternalVars() {
  auto& a = A();
  std::lock_guard lock(a.Mutex);
  a.Vars.clear();
}

void SetModoHost(TnModoHost AModo) { gModo = AModo; }
TnModoHost ModoHost() { return gModo; }
bool EhCloud() { return gModo == TnModoHost::Web; }
bool EhHttpExe() { return gModo == TnModoHost::Http; }
bool EhHttp() { return gModo == TnModoHost::Http; }
bool EhWebOrHttp() { return EhCloud() || EhHttpExe(); }
void SetUsoInterno(bool AValue) { gUsoInterno = AValue; }
bool EhUsoInterno() { return gUsoInterno; }
void SetModoTeste(bool AValue) { gModoTeste = AValue; }
bool ModoTeste() { return gModoTeste; }
// Test mode wins: internal use counts here only while test mode is off.
bool EhModoUsoInterno() { return EhUsoInterno() && !ModoTeste(); }
void SetExecucaoAutomatica(bool AValue) { gAuto = AValue; }
bool EhExecucaoAutomatica() { return gAuto; }
bool ModoAuto() { return gAuto; }
void SetExecutorJobs(bool AValue) { gJobs = AValue; }
bool EhExecutorJobs() { return gJobs; }
int PegarProduto() { return gProduto; }
void SetProduto(int AValue) { gProduto = AValue; }

void TnConfig::Set(std::string_view AName, std::string AValue, bool ASegredo) {
  // Replaces the text and the secret flag together, so the last call decides whether Listar masks
  // the value.
  FValores[std::string(AName)] = {std::move(AValue), ASegredo};
}
void TnConfig::Remove(std::string_view AName) {
  auto it = FValores.find(AName);
  if (it != FValores.end()) FValores.erase(it);
}
void TnConfig::Clear() { FValores.clear(); }
bool TnConfig::Has(std::string_view AName) const { return FValores.find(AName) != FValores.end(); }

std::string TnConfig::GetString(std::string_view AName, std::string_view ADefault) const {
  auto it = FValores.find(AName);
  return it == FValores.end() ? std::string(ADefault) : it->second.Texto;
}

// A text found in neither word list, such as "2" or an empty one, gives ADefault rather than
// false.
bool TnConfig::GetBool(std::string_view AName, bool ADefault) const {
  auto it = FValores.find(AName);
  if (it == FValores.end()) return ADefault;
  std::string v = Trim(it->second.Texto);
  for (const char* t : {"1", "S", "T", "True", "Sim"})
    if (ktext::SameText(v, t)) return true;
  for (const char* f : {"0", "N", "F", "False", "Nao", "Não"})
    if (ktext::SameText(v, f)) return false;
  return ADefault;
}

long long TnConfig::GetInteger(std::string_view AName, long long ADefault) const {
  auto it = FValores.find(AName);
  if (it == FValores.end()) return ADefault;
  try {
    std::size_t n = 0;
    std::string v = Trim(it->second.Texto);
    long long r = std::stoll(v, &n);
    // The whole trimmed text must be the number: "12" gives 12, while "12x" stops at n = 2 of 3
    // characters and gives ADefault. Empty, non-numeric or out-of-range text makes stoll throw,
    // which also ends in ADefault.
    return n == v.size() ? r : ADefault;
  } catch (...) {
    return ADefault;
  }
}

std::vector<std::pair<std::string, std::string>> TnConfig::Listar() const {
  std::vector<std::pair<std::string, std::string>> r;
  // The mask has a fixed length, so it does not show how long the secret is; GetString still
  // returns the real text.
  for (const auto& [k, v] : FValores) r.emplace_back(k, v.Segredo ? "********" : v.Texto);
  return r;
}

TnConfig& nConfig() {
  static TnConfig c;
  return c;
}

void SetUsuarioLogado(TnUsuario AUsuario) {
  auto& a = A();
  std::lock_guard lock(a.Mutex);
  a.Usuario = std::move(AUsuario);
}

TnUsuario UsuarioLogado() {
  auto& a = A();
  std::lock_guard lock(a.Mutex);
  return a.Usuario;
}

int PegarCodigoUsuario() { return UsuarioLogado().Codigo; }

bool EhUsuarioInterno(std::string_view ANomeUsuario) {
  // Trimming and upper-casing come first, so " caixa#w " counts as internal. The size test below
  // keeps size() - 2 from wrapping on shorter names.
  std::string u = ktext::UpperAscii(Trim(ANomeUsuario));
  return u.size() >= 2 && u.compare(u.size() - 2, 2, "#W") == 0;
}

std::string PegarDirTemp() {
  auto& a = A();
  std::lock_guard lock(a.Mutex);
  // Trailing slashes are dropped below, so "/tmp//" becomes "/tmp"; the root "/" is kept whole.
  std::string d = a.DirTemp.empty() ? std::filesystem::temp_directory_path().string() : a.DirTemp;
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  return d;
}

void SetDirTemp(std::string ADir) {
  auto& a = A();
  std::lock_guard lock(a.Mutex);
  a.DirTemp = std::move(ADir);
}

std::string PastaPrograma() {
  auto& a = A();
  std::lock_guard lock(a.Mutex);
  // Worked out once and then stored, so a later change of the current directory has no effect;
  // setting an empty folder makes the next call work it out again.
  if (a.PastaPrograma.empty()) {
    std::error_code ec;
    // On Linux this link points to the running binary; the current directory stands in when it
    // cannot be read.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    a.PastaPrograma = ec ? std::filesystem::current_path().string() : exe.parent_path().string();
  }
  return a.PastaPrograma;
}

void SetPastaPrograma(std::string ADir) {
  auto& a = A();
  std::lock_guard lock(a.Mutex);
  a.PastaPrograma = std::move(ADir);
}

std::string NomeProduto() {
  auto& a = A();
  std::lock_guard lock(a.Mutex);
  return a.NomeProduto;
}

void SetNomeProduto(std::string AName) {
  auto& a = A();
  std::lock_guard lock(a.Mutex);
  a.NomeProduto = std::move(AName);
}

std::string NomeExecutavelHttp() {
  auto& a = A();
  std::lock_guard lock(a.Mutex);
  return a.NomeExecutavelHttp;
}

void SetNomeExecutavelHttp(std::string AName) {
  auto& a = A();
  std::lock_guard lock(a.Mutex);
  a.NomeExecutavelHttp = std::move(AName);
}

std::string NomeArquivoExecutavel() {
  auto& a = A();
  std::lock_guard lock(a.Mutex);
  // A name that was set wins; otherwise it is read from the process at each call and not stored,
  // with "" when the link cannot be read.
  if (!a.NomeArquivoExecutavel.empty()) return a.NomeArquivoExecutavel;
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.filename().string();
}

void SetNomeArquivoExecutavel(std::string AName) {
  auto& a = A();
  std::lock_guard lock(a.Mutex);
  a.NomeArquivoExecutavel = std::move(AName);
}

void SetArgumentosHost(std::vector<std::string> AArgs) {
  auto& a = A();
  std::lock_guard lock(a.Mutex);
  a.Args = std::move(AArgs);
}

// The first matching argument decides. With switches "-/" and separator '=', "-porta=80" gives
// "80", and "-porta" gives "" with AExiste true, which is how a caller tells it from an absent
// switch.
std::string GetCmdLineArg(std::string_view AName, std::string_view ASwitches, char ASeparador, bool* AExiste) {
  if (AExiste) *AExiste = false;
  std::vector<std::string> args;
  {
    auto& a = A();
    std::lock_guard lock(a.Mutex);
    // Copied so that the lock is released before the parsing starts.
    args = a.Args;
  }
  for (const std::string& arg : args) {
    if (arg.empty() || ASwitches.find(arg[0]) == std::string_view::npos) continue;
    std::string_view rest = std::string_view(arg).substr(1);
    std::size_t sep = rest.find(ASeparador);
    // Without a separator sep is npos, and the whole rest is the name. Only the first separator
    // splits, so "-x=a=b" has the value "a=b".
    std::string_view name = rest.substr(0, sep);
    if (!ktext::SameText(name, AName)) continue;
    if (AExiste) *AExiste = true;
    return sep == std::string_view::npos ? std::string() : std::string(rest.substr(sep + 1));
  }
  return "";
}

}  // namespace fw
