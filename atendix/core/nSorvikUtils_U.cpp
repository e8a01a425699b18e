/*
 * Holds the shared services of the program: its folder and text files, an optional log, the
 * browser launch, dialogs, and the addresses with their token. The program folder, the fixed date
 * and the two dialog presenters are process-wide values guarded by one mutex. Files and log hang
 * off PegarDirPrograma; dialogs need a presenter installed beforehand to be shown. A token is
 * built from the parameters by CamposDoToken, stamped with the day and encoded by SorvikEncode,
 * then appended to an address, which AbrirUrlNoBrowser masks in the log and checks before
 * launching.
 */
#include "atendix/core/nSorvikUtils_U.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "atendix/core/nParserParameters_U.h"
#include "atendix/core/nSorvikTexto_U.h"

extern char** environ;

namespace atendix {

namespace fs = std::filesystem;

namespace {

const char* kCamposObrigatorios = "Url;CodigoProduto;NomeProdutoEVersao;CnpjCliente;EmailUsuario;NomeUsuario";

// One lock for the four values below. It is not recursive, so code holding it must not call a
// function that takes it, such as PegarDirPrograma or DataHoje. Being function-local, the statics
// exist from first use whatever the initialisation order.
std::mutex& TravaEstado() {
  static std::mutex m;
  return m;
}
std::string& DirProgramaFixo() {
  static std::string d;
  return d;
}
std::optional<std::string>& DataFixa() {
  static std::optional<std::string> d;
  return d;
}
TnApresentadorDialogo& Apresentador() {
  static TnApresentadorDialogo a;
  return a;
}
TnApresentadorArquivo& ApresentadorArquivo() {
  static TnApresentadorArquivo a;
  return a;
}

// The trailing "/" is a promise others build on: paths are made by plain concatenation, and
// PegarCriarDiretorio removes one character without looking. An empty text becomes "/".
std::string ComBarra(std::string ADir) {
  if (ADir.empty() || ADir.back() != '/') ADir += '/';
  return ADir;
}

// Creating entries in a folder takes both write and search permission on it.
bool PastaGravavel(const std::string& ADir) { return !ADir.empty() && ::access(ADir.c_str(), W_OK | X_OK) == 0; }

std::string CalcularDirPrograma() {
  std::error_code ec;
  // The link names the running executable itself, so the result does not depend on the current
  // folder or on how the program was started.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    std::string dir = exe.parent_path().string();
    if (PastaGravavel(dir)) return ComBarra(dir);
  }
  std::string base;
  // Only an absolute XDG_DATA_HOME is used; a relative one would move with the current folder.
  // Next comes HOME, then /tmp.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') {
    base = x;
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    base = std::string(h) + "/.local/share";
  } else {
    base = "/tmp";
  }
  std::string dir = base + "/atendix";
  fs::create_directories(dir, ec);
  return ComBarra(dir);
}

// Lines broken at CR, LF or CR LF, rejoined with LF.
std::string NormalizarQuebras(const std::string& AText) {
  std::string out;
  out.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    if (AText[i] == '\r') {
      out += '\n';
      // Skips the LF of a CR LF pair so that it counts once: "a\r\nb\rc" becomes "a\nb\nc".
      if (i + 1 < AText.size() && AText[i + 1] == '\n') ++i;
    } else {
      out += AText[i];
    }
  }
  return out;
}

std::string LerArquivoInteiro(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  if (!in) throw ESorvikErro("Não foi possível abrir o arquivo \"" + APath + "\".");
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string TextoPadrao(TMsgDlgBtn ABotao) {
  static const char* kTextos[] = {"Sim",     "Não",   "OK",             "Cancelar",       "Abortar", "Repetir",
                                  "Ignorar", "Todos", "Não para todos", "Sim para todos", "Ajuda",   "Fechar"};
  // Indexed by the enum value, so the table must keep the order of TMsgDlgBtn; ResultadoDoBotao
  // depends on the same order. For mbYes (0) they give "Sim" and mrYes.
  return kTextos[ABotao];
}

std::string DataHoraAgora() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%d/%m/%Y %H:%M:%S", &tm);
  return buf;
}

// The fields have a fixed order and an empty one still keeps its bars, so later fields do not
// shift position.
std::string CamposDoToken() {
  auto v = [](const char* n, const char* d = "") { return TnParserParameters::GetValue(n, d); };
  return v("CodigoProduto") + "|" + v("NomeProdutoEVersao") + "|" + v("CnpjCliente") + "|" + v("EmailUsuario") +
         "|" + v("NomeUsuario") + "|" + v("NroSegundosExpira", "10");
}

std::string UrlBaseComEsquema(const std::string& AUrl, const char* AEsquemaPadrao) {
  std::string url = Trim(AUrl);
  std::string baixa = LowerCase(url);
  if (ComecaCom(baixa, "http://") || ComecaCom(baixa, "https://")) return url;
  return AEsquemaPadrao + url;
}

}  // namespace

TModalResult ResultadoDoBotao(TMsgDlgBtn ABotao) {
  static const TModalResult kResultados[] = {mrYes,    mrNo,  mrOk,      mrCancel,   mrAbort, mrRetry,
                                             mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrHelp,  mrClose};
  return kResultados[ABotao];
}

// ---------------------------------------------------------------- folders and files

std::string TnSorvikUtils::PegarDirPrograma() {
  std::lock_guard<std::mutex> g(TravaEstado());
  // Worked out once, on first use, and kept. An empty text means not yet known, which is why the
  // setter for tests can bring the calculation back by passing one.
  if (DirProgramaFixo().empty()) DirProgramaFixo() = CalcularDirPrograma();
  return DirProgramaFixo();
}

void TnSorvikUtils::DefinirDirProgramaParaTestes(const std::string& ADir) {
  std::lock_guard<std::mutex> g(TravaEstado());
  DirProgramaFixo() = ADir.empty() ? std::string() : ComBarra(ADir);
}

std::string TnSorvikUtils::PegarDirTemp() { return "temp"; }

std::string TnSorvikUtils::PegarCriarPastaTemp() { return PegarCriarDiretorio(PegarDirTemp()); }

std::string TnSorvikUtils::PegarCriarDiretorio(const std::string& ADir) {
  std::string dir = PegarDirPrograma();
  dir.pop_back();
  std::string parte;
  auto criar = [&] {
    if (!Trim(parte).empty()) {
      dir += "/" + parte;
      // A level that already exists is fine, also when another process created it a moment ago.
      // "a\b//c" creates three levels, since the blank part between the slashes is skipped.
      if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)
        throw ESorvikErro("Não foi possível criar a pasta \"" + dir + "\".");
    }
    parte.clear();
  };
  for (char c : ADir) {
    if (c == '\\' || c == '/')
      criar();
    else
      parte += c;
  }
  // The last part has no separator after it, so it is created here.
  criar();
  return dir + "/";
}

void TnSorvikUtils::GravarArquivo(const std::string& AConteudo, const std::string& APath, bool AAppend) {
  std::string conteudo = NormalizarQuebras(AConteudo);
  std::error_code ec;
  if (AAppend && fs::exists(APath, ec)) {
    // Appending in place: the log grows line by line and is never read back here.
    std::fstream f(APath, std::ios::in | std::ios::out | std::ios::binary | std::ios::ate);
    if (!f) throw ESorvikErro("Não foi possível gravar o arquivo \"" + APath + "\".");
    std::string prefixo;
    // The stream was opened at its end, so tellg is the file size; an empty file has no last byte
    // to look at. A file ending without a break gets one first: "a" plus "b" becomes "a\nb\n".
    if (f.tellg() > 0) {
      f.seekg(-1, std::ios::end);
      if (f.get() != '\n') prefixo = "\n";
    }
    // A file stream needs a seek between reading and writing, and the read above has moved the
    // position.
    f.seekp(0, std::ios::end);
    f << prefixo << conteudo << '\n';
    f.flush();
    if (!f) throw ESorvikErro("Não foi possível gravar o arquivo \"" + APath + "\".");
    return;
  }
  if (!conteudo.empty() && conteudo.back() != '\n') conteudo += '\n';
  // The old text stays whole until the new one is complete.
  std::string tmp = APath + ".tmp" + std::to_string(::getpid());
  {
    // The inner block closes the stream before the rename. The temporary file sits beside the
    // target, hence on the same file system, where rename replaces the old file in one step; the
    // process id keeps two processes from sharing it.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << conteudo;
    out.flush();
    if (!out) {
      fs::remove(tmp, ec);
      throw ESorvikErro("Não foi possível gravar o arquivo \"" + APath + "\".");
    }
  }
  fs::rename(tmp, APath, ec);
  if (ec) {
    fs::remove(tmp, ec);
    throw ESorvikErro("Não foi possível gravar o arquivo \"" + APath + "\".");
  }
}

std::string TnSorvikUtils::PegarConteudoArquivo(const std::string& ANomeArquivo) {
  std::string texto = NormalizarQuebras(LerArquivoInteiro(ANomeArquivo));
  // A non-empty file always comes back ending in a break, so callers can cut it into lines without
  // a special last case; an empty file stays empty.
  if (!texto.empty() && texto.back() != '\n') texto += '\n';
  return texto;
}

void TnSorvikUtils::DeleteFolder(const std::string& AFolderName) {
  std::error_code ec;
  fs::remove_all(AFolderName, ec);
}

// ---------------------------------------------------------------- log

std::string TnSorvikUtils::PegarArquivoLog() { return PegarDirPrograma() + PegarDirTemp() + "/sorvikLog.txt"; }

void TnSorvikUtils::LogarAcoesSorvik(const std::string& AMsg) {
  std::error_code ec;
  // The marker is looked up on every call, so logging can be switched on or off while the program
  // runs.
  if (!fs::exists(PegarDirPrograma() + "logar_sorvik", ec)) return;
  try {
    PegarCriarPastaTemp();
    GravarArquivo(DataHoraAgora() + " - " + AMsg, PegarArquivoLog(), true);
  } catch (const std::exception&) {
    // A diagnostic log that cannot be written must not stop what the user asked for.
  }
}

// ---------------------------------------------------------------- default browser

void TnSorvikUtils::AbrirUrlNoBrowser(const std::string& AUrl) {
  LogarAcoesSorvik("AbrirUrlNoBrowser " + MascararToken(AUrl));
  // Besides refusing other schemes, this ensures the argument starts with "http", so xdg-open
  // cannot take it for an option.
  if (!EhEnderecoWeb(AUrl)) throw ESorvikErro("Endereço inválido para o navegador padrão.");

  std::string programa = "xdg-open";
  // The address travels as one argument with no shell between, so "&" and "?" need no quoting. The
  // array must end in a null pointer, and the strings it points to must live until the spawn
  // returns.
  std::vector<char*> argv{programa.data(), const_cast<char*>(AUrl.c_str()), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself instead of setting errno.
  if (int erro = ::posix_spawnp(&pid, programa.c_str(), nullptr, nullptr, argv.data(), environ); erro != 0) {
    if (erro == ENOENT) throw ESorvikErro("Não foi possível abrir o navegador padrão (xdg-open não encontrado).");
    if (erro == E2BIG)
      throw ESorvikErro("Não foi possível abrir o navegador padrão: o endereço é longo demais (" +
                        std::to_string(AUrl.size()) + " caracteres).");
    if (erro == EACCES) throw ESorvikErro("Não foi possível abrir o navegador padrão (sem permissão para executar o xdg-open).");
    throw ESorvikErro("Não foi possível abrir o navegador padrão (erro " + std::to_string(erro) + " ao executar o xdg-open: " +
                      std::strerror(erro) + ").");
  }

  // xdg-open usually hands the address over and ends; some browsers keep it waiting, so its
  // answer is awaited only briefly and the child is reaped in the background afterwards.
  struct Espera {
    std::mutex M;
    std::condition_variable Cv;
    bool Fim = false;
    int Status = 0;
  };
  // Owned by both this call and the detached thread, because this call may return after five
  // seconds while the thread still waits for the child.
  auto espera = std::make_shared<Espera>();
  std::thread([pid, espera] {
    int status = 0;
    // A signal can interrupt the wait; giving up then would leave the child unreaped and its
    // status unknown.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::lock_guard<std::mutex> g(espera->M);
    espera->Fim = true;
    espera->Status = status;
    espera->Cv.notify_all();
  }).detach();
  std::unique_lock<std::mutex> lk(espera->M);
  // The predicate covers spurious wake-ups and a child that ended before the wait began. Running
  // out of time counts as success: the browser is still keeping xdg-open busy.
  if (!espera->Cv.wait_for(lk, std::chrono::seconds(5), [&] { return espera->Fim; })) return;
  if (!WIFEXITED(espera->Status) || WEXITSTATUS(espera->Status) != 0)
    throw ESorvikErro("Não foi possível abrir o endereço no navegador padrão.");
}

// ---------------------------------------------------------------- dialogs

void TnSorvikUtils::DefinirApresentador(TnApresentadorDialogo AApresentador) {
  std::lock_guard<std::mutex> g(TravaEstado());
  Apresentador() = std::move(AApresentador);
}

int TnSorvikUtils::MyMessageDlg(const std::string& AMsg, TMsgDlgType ADlgType, const TMsgDlgButtons& AButtons,
                                const std::vector<std::string>& ACaptions, const std::string& ADlgCaption) {
  TnDialogo d;
  d.Mensagem = AMsg;
  d.Tipo = ADlgType;
  d.Titulo = ADlgCaption;
  // Display order is the order of the button kinds, whatever order the caller listed them in.
  for (int b = mbYes; b <= mbClose; ++b)
    for (auto pedido : AButtons)
      if (pedido == b) {
        // A kind listed twice is added once. For {mbCancel, mbYes} the buttons become Yes, Cancel,
        // and the single caption "Enviar" gives "Enviar" and "Cancelar".
        d.Botoes.push_back(pedido);
        break;
      }
  for (size_t i = 0; i < d.Botoes.size(); ++i)
    d.Textos.push_back(i < ACaptions.size() ? ACaptions[i] : TextoPadrao(d.Botoes[i]));
  TnApresentadorDialogo apresentador;
  {
    // Copied under the lock and called outside it: a modal dialog can stay open for long, and
    // anything it calls that needs the same lock would otherwise deadlock.
    std::lock_guard<std::mutex> g(TravaEstado());
    apresentador = Apresentador();
  }
  if (!apresentador) {
    std::cerr << (d.Titulo.empty() ? "Atendix" : d.Titulo) << ": " << d.Mensagem << std::endl;
    // Without a presenter nobody answered, so callers can receive mrNone as well as a button's
    // result.
    return mrNone;
  }
  return apresentador(d);
}

void TnSorvikUtils::ShowMessage(const std::string& AMsg) {
  MyMessageDlg(AMsg, TMsgDlgType::mtCustom, {mbOK}, {}, "Atendix");
}

void TnSorvikUtils::DefinirApresentadorArquivo(TnApresentadorArquivo AApresentador) {
  std::lock_guard<std::mutex> g(TravaEstado());
  ApresentadorArquivo() = std::move(AApresentador);
}

std::string TnSorvikUtils::MostrarDialogoArquivo(const TnDialogoArquivo& ADialogo) {
  TnApresentadorArquivo apresentador;
  {
    std::lock_guard<std::mutex> g(TravaEstado());
    apresentador = ApresentadorArquivo();
  }
  // No presenter looks the same to the caller as a cancelled dialog.
  return apresentador ? apresentador(ADialogo) : std::string();
}

std::string TnSorvikUtils::PromptOpenFile(const std::vector<std::string>& AExtensoesPermitidas) {
  TnDialogoArquivo d;
  d.Titulo = "Selecione um arquivo para enviar ao atendente";
  if (AExtensoesPermitidas.empty()) {
    d.Filtro = "All files (*.*)|*.*";
  } else {
    // For {"JPG", "png"} the filter is "*.jpg|*.png"; the first extension also becomes the default
    // one, in its original case.
    for (const auto& e : AExtensoesPermitidas) d.Filtro += (d.Filtro.empty() ? "*." : "|*.") + LowerCase(e);
    d.ExtensaoPadrao = AExtensoesPermitidas.front();
  }
  return MostrarDialogoArquivo(d);
}

// ---------------------------------------------------------------- text

std::vector<std::string> TnSorvikUtils::StrToStrArray(const std::string& AStr, char ASep) {
  std::vector<std::string> itens;
  size_t p = 0;
  const size_t n = AStr.size();
  while (p < n) {
    std::string item;
    // Quotes let an item contain the separator: a;"b;c";d gives a, then b;c, then d. A quote
    // counts as opening only at the start of an item.
    if (AStr[p] == '"') {
      // Quoted item: "" stands for one quote, the closing quote ends it.
      ++p;
      while (p < n) {
        if (AStr[p] == '"') {
          if (p + 1 < n && AStr[p + 1] == '"') {
            item += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += AStr[p++];
      }
    } else {
      while (p < n && AStr[p] != ASep) item += AStr[p++];
    }
    itens.push_back(std::move(item));
    if (p < n && AStr[p] == ASep) {
      // A separator at the very end announces one more, empty item: "a;" gives "a" and "", while
      // an empty text gives no items.
      if (p + 1 == n) itens.emplace_back();
      ++p;
    }
  }
  return itens;
}

std::string TnSorvikUtils::PadronizarString(const std::string& AText) { return LowerCase(Trim(AText)); }

// ---------------------------------------------------------------- addresses and token

std::string TnSorvikUtils::AjustarUrlHttp(const std::string& AUrl) { return UrlBaseComEsquema(AUrl, "http://"); }

std::string TnSorvikUtils::GetUrlRoot() {
  // A "Url" without a scheme gets https here, whereas the chat and service addresses go through
  // AjustarUrlHttp and get http.
  return UrlBaseComEsquema(TnParserParameters::GetValue("Url", ""), "https://");
}

std::string TnSorvikUtils::MontarUrlChat(bool AEhBrevant) {
  std::string base = AjustarUrlHttp(TnParserParameters::GetValue("Url", ""));
  std::string token = TnParserParameters::GetValue("token", "");
  // A "token" parameter wins over the generated one. A generated chat token may carry Sala as an
  // extra last field, added with its bar only when filled; ResolverToken leaves it out.
  if (token.empty()) {
    std::string campos = CamposDoToken();
    std::string sala = Trim(TnParserParameters::GetValue("Sala", ""));
    if (!sala.empty()) campos += "|" + sala;
    token = SorvikEncode(campos);
  }
  std::string url = base + "/api/atendimentocliente?token=" + token;
  if (AEhBrevant) url += "&isBrevant=true";
  return url;
}

std::string TnSorvikUtils::ResolverToken() {
  std::string token = TnParserParameters::GetValue("token", "");
  return token.empty() ? SorvikEncode(CamposDoToken()) : token;
}

std::string TnSorvikUtils::ValidarMontarUrlSorvikServico(const std::string& AServico) {
  // Checked first, so no address or token is built from incomplete parameters.
  if (!TnParserParameters::TemValores(kCamposObrigatorios)) throw ESorvikErro("Operação inválida");
  return AjustarUrlHttp(TnParserParameters::GetValue("Url", "")) + "/api/servicos/" + AServico +
         "?token=" + ResolverToken();
}

std::string TnSorvikUtils::SorvikEncode(const std::string& AText) {
  // The conversion comes before Base64, so the encoded bytes are Windows-1252: "é" counts as one
  // byte, not two. The date in front makes the same fields give a different token each day.
  return Base64Encode(Utf8ParaWindows1252(DataHoje() + "|" + AText));
}

std::string TnSorvikUtils::MascararToken(const std::string& AUrl) {
  // Every "token=" field, wherever a query starts or goes on: the "Url" parameter may bring a
  // query of its own before the one the program appends.
  std::string out = AUrl;
  for (size_t p = out.find_first_of("?&"); p != std::string::npos; p = out.find_first_of("?&", p + 1)) {
    if (LowerCase(out.substr(p + 1, 6)) != "token=") continue;
    size_t ini = p + 7;
    // "?" ends a value too, because an address with its own query can be followed by a second one.
    size_t fim = out.find_first_of("&#?", ini);
    if (fim == std::string::npos) fim = out.size();
    out.replace(ini, fim - ini, "***");
    p = ini + 2;
  }
  return out;
}

bool TnSorvikUtils::EhEnderecoWeb(const std::string& AUrl) {
  std::string baixa = LowerCase(AUrl);
  size_t ini = ComecaCom(baixa, "http://") ? 7 : ComecaCom(baixa, "https://") ? 8 : 0;
  if (ini == 0) return false;
  for (unsigned char c : AUrl)
    if (c < ' ' || c == 0x7F) return false;
  size_t fim = AUrl.find_first_of("/?#", ini);
  std::string autoridade = AUrl.substr(ini, fim == std::string::npos ? std::string::npos : fim - ini);
  if (size_t arroba = autoridade.rfind('@'); arroba != std::string::npos) autoridade.erase(0, arroba + 1);
  std::string host = autoridade, porta;
  if (!host.empty() && host[0] == '[') {
    // Bracketed IPv6 addresses contain colons, so they are split before the plain host:port case.
    // "[::1]:8080" closes at 4 and leaves "8080" as port; "[]" alone is refused.
    size_t fecha = host.find(']');
    if (fecha == std::string::npos || fecha == 1) return false;
    for (char c : host.substr(1, fecha - 1))
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    std::string resto = host.substr(fecha + 1);
    if (!resto.empty() && resto[0] != ':') return false;
    porta = resto.empty() ? "" : resto.substr(1);
    host = "[]";
  } else if (size_t dp = host.find(':'); dp != std::string::npos) {
    porta = host.substr(dp + 1);
    host.erase(dp);
  }
  if (host.empty()) return false;
  // Bytes from 0x80 up are accepted, which lets host names written in UTF-8 through.
  if (host != "[]")
    for (unsigned char c : host)
      if (!std::isalnum(c) && c != '.' && c != '-' && c != '_' && c != '~' && c != '%' && c < 0x80) return false;
  if (porta.empty()) return true;
  if (porta.size() > 5) return false;
  for (char c : porta)
    if (c < '0' || c > '9') return false;
  // At most five digits remain, so stoi can neither fail nor overflow; the range test then refuses
  // 0 and 65536.
  int n = std::stoi(porta);
  return n >= 1 && n <= 65535;
}

std::string TnSorvikUtils::MontarUrlPaginaAguarde(const std::string& AUrl) {
  std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                     "<meta http-equiv=\"refresh\" content=\"0; url=" +
                     EscaparHtml(AUrl + "/") +
                     "\"></head><body><b>Aguarde...</b><!----></body></html>";
  // Two layers in this order: the address is escaped for the attribute first, then the whole page
  // is percent-encoded, since a raw "#" would cut the data address short.
  return "data:text/html;charset=utf-8," + PercentEncode(html);
}

void TnSorvikUtils::DefinirDataParaTestes(std::optional<std::string> ADataDDMMYYYY) {
  std::lock_guard<std::mutex> g(TravaEstado());
  DataFixa() = std::move(ADataDDMMYYYY);
}

std::string TnSorvikUtils::DataHoje() {
  {
    std::lock_guard<std::mutex> g(TravaEstado());
    if (DataFixa()) return *DataFixa();
  }
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[48];
  // tm_mon counts from 0 and tm_year from 1900, hence the additions.
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
  return buf;
}

}  // namespace atendix
