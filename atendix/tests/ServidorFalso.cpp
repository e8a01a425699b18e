/*
 * Answers HTTP and TLS requests on one loopback port from background threads and keeps what
 * arrived, so that a test can wait for it. The constructor opens the port and starts an accepting
 * thread, which gives a connection a thread of its own; that thread reads one request, lets
 * Responder choose the answer by target, and closes. FM guards the recorded lists, the queue and
 * the hold switches, and FCv wakes both waiting tests and held answers. The chat page polls
 * /proximo for queued values and posts its calls to /chamada.
 */
#include "ServidorFalso.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

extern char** environ;

namespace gui {

namespace fs = std::filesystem;

namespace {

std::string Minusculas(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Made once per test process with the openssl tool, removed when the process ends.
struct TnCertificado {
  fs::path Dir, Cert, Chave;
  SSL_CTX* Ctx = nullptr;
  TnCertificado() {
    char tmpl[] = "/tmp/atendix-cert-XXXXXX";
    Dir = ::mkdtemp(tmpl);
    Cert = Dir / "cert.pem";
    Chave = Dir / "key.pem";
    std::vector<std::string> args{"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                  Chave.string(), "-out", Cert.string(), "-days", "2", "-subj", "/CN=127.0.0.1",
                                  "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    // Waiting for the tool makes sure both files are complete before OpenSSL loads them below.
    if (posix_spawnp(&pid, "openssl", &fa, nullptr, argv.data(), environ) == 0) ::waitpid(pid, nullptr, 0);
    posix_spawn_file_actions_destroy(&fa);
    Ctx = SSL_CTX_new(TLS_server_method());
    // The certificate goes in before the key, since loading the key checks it against the
    // certificate already there.
    SSL_CTX_use_certificate_chain_file(Ctx, Cert.c_str());
    SSL_CTX_use_PrivateKey_file(Ctx, Chave.c_str(), SSL_FILETYPE_PEM);
  }
  ~TnCertificado() {
    SSL_CTX_free(Ctx);
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
};

// The static is built on the first call, with concurrent callers made to wait, and destroyed at
// process exit; later servers share the same certificate.
TnCertificado& Certificado() {
  static TnCertificado c;
  return c;
}

// A connection, plain or TLS.
struct TnConexao {
  int Fd;
  SSL* Ssl = nullptr;
  // Both branches give zero or less at the end of the stream, on an error or on a timeout, so the
  // read loops stop at n <= 0 for either kind.
  ssize_t Ler(char* ABuf, size_t AN) { return Ssl ? SSL_read(Ssl, ABuf, static_cast<int>(AN)) : ::recv(Fd, ABuf, AN, 0); }
  void Escrever(const std::string& ATexto) {
    if (Ssl)
      SSL_write(Ssl, ATexto.data(), static_cast<int>(ATexto.size()));
    else
      ::send(Fd, ATexto.data(), ATexto.size(), MSG_NOSIGNAL);
  }
};

// The calls are posted synchronously so that they are recorded in the order the page ran them. On
// load the page posts pronto with the types of external.Notificar and window.qt, then polls; a new
// poll starts 50 ms after the last answer, or 200 ms after an error, so polls do not overlap.
// Responder replaces the word IFRAME, so it must stay in the text.
const char* kPaginaChat = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>Chat</title><script>
function registrar(fn, args) {
  var x = new XMLHttpRequest();
  x.open('POST', '/chamada', false);
  x.send(fn + '|' + JSON.stringify(Array.prototype.slice.call(args)));
}
['buildRemoteButton', 'closeChat', 'notifySendPrintScreen', 'notifySendFile', 'enabledButton', 'processfailSendFile',
 'uploadFile', 'notifyEvent', 'sendInteractionToAttendant'].forEach(function(f) {
  window[f] = function() { registrar(f, arguments); };
});
function buscar() {
  var x = new XMLHttpRequest();
  x.open('GET', '/proximo', true);
  x.onload = function() {
    JSON.parse(x.responseText).forEach(function(v) { external.Notificar(v); });
    setTimeout(buscar, 50);
  };
  x.onerror = function() { setTimeout(buscar, 200); };
  x.send();
}
window.addEventListener('load', function() {
  registrar('pronto', [typeof external.Notificar, typeof window.qt]);
  buscar();
});
</script></head><body style="margin:0;background:#0000c0;color:#fff"><h1>Chat</h1>IFRAME</body></html>)";

// A frame of another origin inside the chat page: every way it might reach the window.
const char* kPaginaIntruso = R"(<!DOCTYPE html><html><body><script>
var r = [];
try { external.Notificar('CloseChatWindow|a|b|c'); r.push('external'); } catch (e) { r.push('sem external'); }
try { parent.external.Notificar('CloseChatWindow|a|b|c'); r.push('parent'); } catch (e) { r.push('sem parent'); }
try { qt.webChannelTransport.send(JSON.stringify({type: 6, id: 1})); r.push('transporte'); } catch (e) { r.push('sem transporte'); }
var x = new XMLHttpRequest();
x.open('POST', '/chamada', false);
x.send('intruso|' + JSON.stringify(r));
</script></body></html>)";

}  // namespace

std::string TnPedido::Cabecalho(const std::string& ANome) const {
  for (const auto& [n, v] : Cabecalhos)
    if (n == Minusculas(ANome)) return v;
  return "";
}

// Collects parts until the closing delimiter and stops at the first incomplete one, keeping those
// before it. The boundary is read to the end of the header, so it has to be the last parameter.
std::vector<TnParte> LerMultipart(const TnPedido& APedido) {
  std::vector<TnParte> partes;
  std::string tipo = APedido.Cabecalho("content-type");
  size_t b = tipo.find("boundary=");
  if (b == std::string::npos) return partes;
  std::string fronteira = "--" + tipo.substr(b + 9);
  // A quoted boundary loses its quotes: --"abc" has 7 characters, and the 3 from position 3 give
  // abc.
  if (!fronteira.empty() && fronteira[2] == '"') fronteira = "--" + fronteira.substr(3, fronteira.size() - 4);
  const std::string& c = APedido.Corpo;
  size_t p = c.find(fronteira);
  while (p != std::string::npos) {
    p += fronteira.size();
    if (c.compare(p, 2, "--") == 0) break;
    p += 2;  // CRLF
    size_t fimCab = c.find("\r\n\r\n", p);
    // The CRLF before a boundary belongs to the delimiter, so searching for both together keeps it
    // out of the content.
    size_t prox = c.find("\r\n" + fronteira, fimCab);
    if (fimCab == std::string::npos || prox == std::string::npos) break;
    TnParte parte;
    parte.Cabecalhos = c.substr(p, fimCab - p);
    parte.Conteudo = c.substr(fimCab + 4, prox - fimCab - 4);
    // Finds key="value" in the part's headers, or gives an empty text. filename=" contains name="
    // too, so the name must come before the file name, as in name="File1"; filename="a.jpg".
    auto valor = [&](const std::string& AChave) {
      size_t k = parte.Cabecalhos.find(AChave + "=\"");
      if (k == std::string::npos) return std::string();
      k += AChave.size() + 2;
      return parte.Cabecalhos.substr(k, parte.Cabecalhos.find('"', k) - k);
    };
    parte.Nome = valor("name");
    parte.NomeArquivo = valor("filename");
    // The search runs on a lower-case copy and the value is cut from the original at the same
    // offsets, since lowering keeps the length; 14 is the length of "content-type: ".
    std::string baixa = Minusculas(parte.Cabecalhos);
    if (size_t t = baixa.find("content-type: "); t != std::string::npos)
      parte.Tipo = parte.Cabecalhos.substr(t + 14, parte.Cabecalhos.find("\r\n", t) == std::string::npos
                                                        ? std::string::npos
                                                        : parte.Cabecalhos.find("\r\n", t) - t - 14);
    partes.push_back(parte);
    p = prox + 2;
  }
  return partes;
}

TnServidorFalso::TnServidorFalso() {
  Certificado();
  FCorpoUpload = R"({"files":[{"name":"arquivo.jpg","size":10,"url":"https://s/arquivo.jpg","thumbnailUrl":"https://s/t.jpg"}]})";
  FSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int um = 1;
  ::setsockopt(FSocket, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
  // The zeroed address leaves the port at 0, so the system picks a free one; getsockname below
  // tells which.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(FSocket, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(FSocket, 64);
  socklen_t n = sizeof a;
  ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&a), &n);
  FPorta = ntohs(a.sin_port);
  FAceitador = std::thread([this] { Aceitar(); });
}

TnServidorFalso::~TnServidorFalso() {
  {
    // Setting the flag under FM and notifying ends the waits in Responder; without it a held
    // answer could keep the joins below waiting for up to 60 s.
    std::lock_guard<std::mutex> g(FM);
    FParar = true;
    FCv.notify_all();
  }
  ::shutdown(FSocket, SHUT_RDWR);
  ::close(FSocket);
  // The accepting thread is joined first because it appends to FAtendentes; afterwards the list no
  // longer changes and can be walked without the lock.
  FAceitador.join();
  for (auto& t : FAtendentes) t.join();
}

std::string TnServidorFalso::ArquivoCertificado() { return Certificado().Cert.string(); }

void TnServidorFalso::Segurar(bool ASegurar) {
  std::lock_guard<std::mutex> g(FM);
  FSegurar = ASegurar;
  FCv.notify_all();
}

void TnServidorFalso::SegurarUploads(bool ASegurar) {
  std::lock_guard<std::mutex> g(FM);
  FSegurarUploads = ASegurar;
  FCv.notify_all();
}

// An upload being held takes this answer too, because Responder reads both fields after its wait.
void TnServidorFalso::DefinirRespostaUpload(const std::string& AStatus, const std::string& ACorpo) {
  std::lock_guard<std::mutex> g(FM);
  FStatusUpload = AStatus;
  FCorpoUpload = ACorpo;
}

std::vector<std::string> TnServidorFalso::Pedidos() {
  std::lock_guard<std::mutex> g(FM);
  return FPedidos;
}

std::vector<TnPedido> TnServidorFalso::Uploads() {
  std::lock_guard<std::mutex> g(FM);
  return FUploads;
}

bool TnServidorFalso::EsperarUploads(size_t AQtde, std::chrono::milliseconds ATempo) {
  std::unique_lock<std::mutex> lk(FM);
  return FCv.wait_for(lk, ATempo, [&] { return FUploads.size() >= AQtde; });
}

// The value goes into an array as it stands, so it must be valid JSON: a text needs its quotes.
// The page polls, so nobody has to be notified.
void TnServidorFalso::Alimentar(const std::string& AValorJson) {
  std::lock_guard<std::mutex> g(FM);
  FFila.push_back(AValorJson);
}

std::vector<std::string> TnServidorFalso::Chamadas() {
  std::lock_guard<std::mutex> g(FM);
  return FChamadas;
}

bool TnServidorFalso::EsperarChamada(const std::string& AChamada, std::chrono::milliseconds ATempo) {
  std::unique_lock<std::mutex> lk(FM);
  return FCv.wait_for(lk, ATempo, [&] { return std::find(FChamadas.begin(), FChamadas.end(), AChamada) != FChamadas.end(); });
}

bool TnServidorFalso::EsperarChamadas(size_t AQtde, std::chrono::milliseconds ATempo) {
  std::unique_lock<std::mutex> lk(FM);
  return FCv.wait_for(lk, ATempo, [&] { return FChamadas.size() >= AQtde; });
}

// APred runs while FM is held, so it must not call methods of this server that lock, or it would
// deadlock. The oldest match wins, including requests recorded before the call.
std::string TnServidorFalso::EsperarPedido(const std::function<bool(const std::string&)>& APred,
                                           std::chrono::milliseconds ATempo) {
  std::unique_lock<std::mutex> lk(FM);
  std::string achado;
  FCv.wait_for(lk, ATempo, [&] {
    for (const auto& p : FPedidos)
      if (APred(p)) {
        achado = p;
        return true;
      }
    return false;
  });
  return achado;
}

void TnServidorFalso::Aceitar() {
  for (;;) {
    int fd = ::accept4(FSocket, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    std::lock_guard<std::mutex> g(FM);
    if (FParar) {
      ::close(fd);
      return;
    }
    FAtendentes.emplace_back([this, fd] { Atender(fd); });
  }
}

void TnServidorFalso::Atender(int AFd) {
  // A client that stays silent for 10 s makes the read fail, so the thread can end and be joined.
  timeval tv{10, 0};
  ::setsockopt(AFd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  TnConexao con{AFd};
  unsigned char primeiro = 0;
  // MSG_PEEK leaves the byte in the socket for the real reader; 0x16 is the type byte of a TLS
  // handshake record, and no HTTP method begins with it.
  if (::recv(AFd, &primeiro, 1, MSG_PEEK) == 1 && primeiro == 0x16) {
    con.Ssl = SSL_new(Certificado().Ctx);
    SSL_set_fd(con.Ssl, AFd);
    if (SSL_accept(con.Ssl) != 1) {
      SSL_free(con.Ssl);
      ::close(AFd);
      return;
    }
  }
  std::string dados;
  char buf[16384];
  while (dados.find("\r\n\r\n") == std::string::npos && dados.size() < 65536) {
    ssize_t n = con.Ler(buf, sizeof buf);
    if (n <= 0) break;
    dados.append(buf, n);
  }
  TnPedido pedido;
  pedido.Tls = con.Ssl != nullptr;
  size_t fimCab = dados.find("\r\n\r\n");
  {
    std::istringstream cab(dados.substr(0, fimCab));
    std::string linha;
    std::getline(cab, linha);
    std::istringstream(linha) >> pedido.Metodo >> pedido.Alvo >> pedido.Versao;
    while (std::getline(cab, linha)) {
      if (!linha.empty() && linha.back() == '\r') linha.pop_back();
      size_t dp = linha.find(':');
      if (dp == std::string::npos) continue;
      std::string v = linha.substr(dp + 1);
      v.erase(0, v.find_first_not_of(' '));
      pedido.Cabecalhos.emplace_back(Minusculas(linha.substr(0, dp)), v);
    }
  }
  // A connection that closed before sending a request line leaves the target empty; it is dropped
  // without being recorded.
  if (pedido.Alvo.empty()) {
    if (con.Ssl) SSL_free(con.Ssl);
    ::close(AFd);
    return;
  }
  if (fimCab != std::string::npos) pedido.Corpo = dados.substr(fimCab + 4);
  if (std::string tam = pedido.Cabecalho("content-length"); !tam.empty()) {
    size_t total = std::stoul(tam);
    while (pedido.Corpo.size() < total) {
      ssize_t n = con.Ler(buf, sizeof buf);
      if (n <= 0) break;
      pedido.Corpo.append(buf, n);
    }
  }
  std::string tipo = "text/plain", status = "404 Not Found";
  std::string corpo = Responder(pedido, tipo, status);
  std::string resposta = "HTTP/1.1 " + status + "\r\nContent-Type: " + tipo +
                         "\r\nContent-Length: " + std::to_string(corpo.size()) +
                         "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + corpo;
  con.Escrever(resposta);
  if (con.Ssl) {
    SSL_shutdown(con.Ssl);
    SSL_free(con.Ssl);
  }
  ::shutdown(AFd, SHUT_WR);
  ::close(AFd);
}

// Runs with FM held from the record to the answer; only the waits release it, so other requests
// and the tests get on while one is held.
std::string TnServidorFalso::Responder(const TnPedido& APedido, std::string& ATipo, std::string& AStatus) {
  const std::string& alvo = APedido.Alvo;
  const bool servico = alvo.rfind("/api/servicos/", 0) == 0;
  std::unique_lock<std::mutex> lk(FM);
  if (alvo != "/proximo") FPedidos.push_back(alvo);
  FCv.notify_all();
  if (servico) {
    // The target is already recorded, so a test can see the request while its answer is held. The
    // wait ends on release, on shutdown or after 60 s.
    FCv.wait_for(lk, 60s, [this] { return !FSegurar || FParar; });
    AStatus = "200 OK";
    ATipo = "text/html; charset=utf-8";
    return "<!DOCTYPE html><html><head><title>Servicos</title></head>"
           "<body style=\"margin:0;background:#00a000;color:#fff\"><h1>Servi&ccedil;os</h1>"
           "<script>fetch('/carregado').catch(function(){});</script></body></html>";
  }
  if (alvo.rfind("/api/atendimentocliente", 0) == 0) {
    FCv.wait_for(lk, 60s, [this] { return !FSegurar || FParar; });
    AStatus = "200 OK";
    ATipo = "text/html; charset=utf-8";
    std::string pagina = kPaginaChat;
    pagina.replace(pagina.find("IFRAME"), 6,
                   "<iframe src=\"http://localhost:" + std::to_string(FPorta) + "/intruso\"></iframe>");
    return pagina;
  }
  if (alvo == "/intruso") {
    AStatus = "200 OK";
    ATipo = "text/html; charset=utf-8";
    return kPaginaIntruso;
  }
  if (alvo == "/chamada") {
    FChamadas.push_back(APedido.Corpo);
    FCv.notify_all();
    AStatus = "204 No Content";
    return "";
  }
  if (alvo == "/proximo") {
    // One value at most per poll: with 42 and "a" queued, polls give [42], ["a"] and then [].
    std::string lista = "[";
    if (!FFila.empty()) {
      lista += FFila.front();
      FFila.erase(FFila.begin());
    }
    AStatus = "200 OK";
    ATipo = "application/json";
    return lista + "]";
  }
  if (alvo == "/arquivo/upload") {
    FUploads.push_back(APedido);
    FCv.notify_all();
    FCv.wait_for(lk, 60s, [this] { return !FSegurarUploads || FParar; });
    AStatus = FStatusUpload;
    ATipo = "application/json";
    return FCorpoUpload;
  }
  if (alvo == "/carregado") {
    AStatus = "204 No Content";
    return "";
  }
  return "nada";
}

// Binds to port 0 without listening, reads the number the system gave and closes the socket, which
// leaves that port without a listener.
int PortaFechada() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  ::close(s);
  return ntohs(a.sin_port);
}

}  // namespace gui
