/*
 * Sends one file to a web service as a multipart POST on its own thread, and picks the stored name
 * and address out of the reply. Start launches Execute, which runs the supplied function and
 * leaves either its result or an error text before the state moves to Concluido and the completion
 * callback is called. SendPostData is the blocking transfer such a function can run; an atomic
 * cancel flag passed to it is polled by libcurl's progress callback. The file checks and name
 * helpers keep no state and can be used before any worker exists.
 */
#include "atendix/core/nSorvikUpload_U.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>

#include "atendix/core/nSorvikTexto_U.h"
#include "atendix/core/nSorvikUtils_U.h"

namespace atendix {

// ---------------------------------------------------------------- worker

TThreadHttpPost::TThreadHttpPost(TMetodo AMetodo, std::function<void(TThreadHttpPost*)> AAoTerminar)
    : FMetodo(std::move(AMetodo)), FAoTerminar(std::move(AAoTerminar)) {}

// Destroying a std::thread that is still joinable ends the process, so the destructor goes through
// Cancelar, which joins it.
TThreadHttpPost::~TThreadHttpPost() { Cancelar(); }

void TThreadHttpPost::Start() {
  if (FEstado != TEstado::Ocioso) return;
  // Set before the thread exists; set afterwards, it could overwrite the Concluido of a very short
  // job. A second Start finds the state changed and does nothing.
  FEstado = TEstado::Ocupado;
  FThread = std::thread([this] { Execute(); });
}

void TThreadHttpPost::Execute() {
  try {
    FRetorno = FMetodo();
  } catch (const std::exception& e) {
    // An exception leaving a thread's function would end the process, so it becomes text here. An
    // empty message is replaced, which lets a non-empty FErro mean failure.
    FErro = e.what();
    if (FErro.empty()) FErro = "erro desconhecido";
  }
  // Stored after FRetorno and FErro are written: the atomic store publishes them, so another
  // thread that sees Concluido may read both.
  FEstado = TEstado::Concluido;
  if (!FCancelado && FAoTerminar) FAoTerminar(this);
}

void TThreadHttpPost::Cancelar() {
  // The flag goes up before the join; otherwise the join would wait for the whole transfer instead
  // of an aborted one.
  FCancelado = true;
  if (FThread.joinable()) FThread.join();
}

void TThreadHttpPost::MarcarFinalizado() { FEstado = TEstado::Finalizado; }

// ---------------------------------------------------------------- request

namespace {

struct TCurlGlobal {
  TCurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~TCurlGlobal() { curl_global_cleanup(); }
};

void IniciarCurl() {
  // A function-local static is built once even when several threads arrive together, so
  // curl_global_init runs before the first handle and cleanup runs at exit.
  static TCurlGlobal global;
}

// libcurl delivers the body in pieces, hence the append. Returning fewer bytes than were offered
// would make it abort the transfer.
size_t GuardarCorpo(char* ADados, size_t ATam, size_t AN, void* AUser) {
  static_cast<std::string*>(AUser)->append(ADados, ATam * AN);
  return ATam * AN;
}

// Keeps the reason phrase of the last status line (after redirects and "100 Continue").
size_t GuardarCabecalho(char* ADados, size_t ATam, size_t AN, void* AUser) {
  std::string linha(ADados, ATam * AN);
  // libcurl hands over one header line per call. In "HTTP/1.1 404 Not Found" the spaces are at 8
  // and 12, so the reason starts at 13; a status line without a second space gives an empty
  // reason.
  if (linha.rfind("HTTP/", 0) == 0) {
    size_t a = linha.find(' '), b = a == std::string::npos ? a : linha.find(' ', a + 1);
    std::string motivo = b == std::string::npos ? "" : linha.substr(b + 1);
    while (!motivo.empty() && (motivo.back() == '\r' || motivo.back() == '\n')) motivo.pop_back();
    *static_cast<std::string*>(AUser) = motivo;
  }
  return ATam * AN;
}

// A nonzero answer makes curl_easy_perform return CURLE_ABORTED_BY_CALLBACK. A null flag means the
// transfer cannot be cancelled.
int Progresso(void* AUser, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* cancelado = static_cast<const std::atomic<bool>*>(AUser);
  return cancelado && cancelado->load() ? 1 : 0;
}

struct TLiberarCurl {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct TLiberarMime {
  void operator()(curl_mime* m) const { curl_mime_free(m); }
};

}  // namespace

std::string TnSorvikUtils::SendPostData(const std::string& AUrl, const std::string& APath,
                                         const std::atomic<bool>* ACancelado) {
  IniciarCurl();
  std::unique_ptr<CURL, TLiberarCurl> curl(curl_easy_init());
  if (!curl) throw ESorvikErro("Não foi possível iniciar o envio.");
  CURL* c = curl.get();
  // Declared after the easy handle it was created from, so it is released first on every exit,
  // including the throws.
  std::unique_ptr<curl_mime, TLiberarMime> mime(curl_mime_init(c));
  curl_mimepart* parte = curl_mime_addpart(mime.get());
  curl_mime_name(parte, "File1");
  // This also sets the file name sent with the part. The contents are read during the transfer, so
  // the file must stay in place until then.
  if (curl_mime_filedata(parte, APath.c_str()) != CURLE_OK)
    throw ESorvikErro("Não foi possível ler o arquivo \"" + APath + "\".");
  curl_mime_type(parte, "application/octet-stream");

  // libcurl keeps only the addresses of these buffers, so they must outlive curl_easy_perform. The
  // error buffer starts empty because libcurl may leave it untouched; the generic error text is
  // used then.
  std::string corpo, motivo;
  char erro[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(c, CURLOPT_URL, AUrl.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
  curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (const char* ca = std::getenv("ATENDIX_CA_FILE"); ca && *ca) curl_easy_setopt(c, CURLOPT_CAINFO, ca);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
  // Keeps libcurl from using signals for timeouts, which is unsuitable when transfers run on
  // worker threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &GuardarCorpo);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &corpo);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &GuardarCabecalho);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &motivo);
  // Progress reporting is off by default; without this line Progresso would not be called and
  // cancelling would have no effect.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Progresso);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(ACancelado));
  // The service is asked only what it was asked: no "Expect: 100-continue" round.
  curl_slist* cab = curl_slist_append(nullptr, "Expect:");
  // The list is not copied by libcurl, so it is freed only after the transfer, yet before the
  // checks below can throw.
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, cab);
  CURLcode r = curl_easy_perform(c);
  curl_slist_free_all(cab);
  if (r == CURLE_ABORTED_BY_CALLBACK) throw ESorvikErro("Envio cancelado.");
  if (r != CURLE_OK) throw ESorvikErro(*erro ? erro : curl_easy_strerror(r));
  long codigo = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &codigo);
  // libcurl reports CURLE_OK for a completed exchange whatever its status, so error statuses are
  // turned into exceptions here.
  if (codigo >= 400) throw ESorvikErro("HTTP/1.1 " + std::to_string(codigo) + (motivo.empty() ? "" : " " + motivo));
  return corpo;
}

// ---------------------------------------------------------------- reply

namespace {

// From the first start marker up to and including the first end marker, without the first
// occurrence of either; nullopt when a marker is missing.
bool Recortar(const std::string& ATexto, const std::string& AInicio, const std::string& AFim, std::string& AValor) {
  // For {"name":"a.png","size":5} the start marker is at 1 and the end marker at 14; the cut takes
  // 21 characters (8 + 5 + 8) and erasing both markers leaves a.png. An end marker lying wholly
  // before the start gives an empty value, still with true.
  size_t ini = ATexto.find(AInicio), fim = ATexto.find(AFim);
  if (ini == std::string::npos || fim == std::string::npos) return false;
  AValor = fim + AFim.size() > ini ? ATexto.substr(ini, fim + AFim.size() - ini) : std::string();
  if (size_t p = AValor.find(AInicio); p != std::string::npos) AValor.erase(p, AInicio.size());
  if (size_t p = AValor.find(AFim); p != std::string::npos) AValor.erase(p, AFim.size());
  return true;
}

}  // namespace

TnRetornoUpload TnSorvikUpload::LerRetornoUpload(const std::string& ARetorno) {
  TnRetornoUpload r;
  // The reply's bytes are kept as they came: the name is UTF-8 and stays so.
  r.Valido = Recortar(ARetorno, "\"name\":\"", "\",\"size\"", r.Nome) &&
             Recortar(ARetorno, "\"url\":\"", "\",\"thumbnailUrl\"", r.Url);
  // All or nothing: a name found without its url is cleared too.
  if (!r.Valido) r.Nome.clear(), r.Url.clear();
  return r;
}

// ---------------------------------------------------------------- files

long long TnSorvikUtils::GetFileSize(const std::string& AFileName) {
  struct stat st {};
  if (::stat(AFileName.c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

long long TnSorvikUtils::ConvertMbToBytes(long long AMb) { return AMb * 1048576; }

bool TnSorvikUtils::FileSizeGreaterThanMbSize(const std::string& AFileName, long long AMbLimit) {
  // Strictly greater: with a limit of 10, a file of exactly 10485760 bytes is not above it.
  return GetFileSize(AFileName) > ConvertMbToBytes(AMbLimit);
}

bool TnSorvikUtils::InArrayIgnoreCase(const std::string& AText, const std::vector<std::string>& AArray) {
  const std::string procurado = TnSorvikUtils::PadronizarString(AText);
  for (const auto& item : AArray)
    if (TnSorvikUtils::PadronizarString(item) == procurado) return true;
  return false;
}

std::string TnSorvikUpload::Extensao(const std::string& APath) {
  // The folder is cut off first so that its dots do not count: "/a.b/foto" has no extension, while
  // "x.tar.gz" gives "gz".
  size_t barra = APath.find_last_of("/\\");
  std::string nome = barra == std::string::npos ? APath : APath.substr(barra + 1);
  size_t ponto = nome.rfind('.');
  return ponto == std::string::npos ? std::string() : nome.substr(ponto + 1);
}

// The comparison ignores case and outer blanks, so "foto.JPG" passes "png; jpg". A name without an
// extension matches only an empty item, such as the one a trailing ";" produces.
bool TnSorvikUpload::ArquivoPermitido(const std::string& APath, const std::string& AExtensoesPermitidas) {
  return !TnSorvikUtils::FileSizeGreaterThanMbSize(APath, kLimiteMb) &&
         TnSorvikUtils::InArrayIgnoreCase(Extensao(APath), TnSorvikUtils::StrToStrArray(AExtensoesPermitidas, ';'));
}

std::string TnSorvikUpload::NomeArquivoScreenshot() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  // Fourteen digits with a resolution of one second, so two calls within the same second give the
  // same name.
  std::strftime(buf, sizeof buf, "%d%m%Y%H%M%S", &tm);
  return std::string("ScreenShot_") + buf + ".jpg";
}

std::string TnSorvikUpload::UrlUpload() { return TnSorvikUtils::GetUrlRoot() + "/arquivo/upload"; }

}  // namespace atendix
