/*
 * Makes one blocking GET per call on a libcurl handle of its own, so neither connection nor
 * cookies pass between calls. The body gathers through a write callback and the status is read
 * only after the transfer succeeds. A failed transfer becomes an exception carrying a stripped
 * address.
 */
#include "common/net/Http.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "common/core/Exceptions.h"

namespace fw {
namespace {

// Global setup must precede the first handle; threads arriving together wait here for its single
// run.
void IniciarCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A body may arrive in several pieces, hence the append; returning another count would make
// libcurl abort the transfer.
size_t Receber(char* ADados, size_t ATamanho, size_t AQtde, void* AUsuario) {
  static_cast<std::string*>(AUsuario)->append(ADados, ATamanho * AQtde);
  return ATamanho * AQtde;
}

// The address as messages show it: without query and credentials.
std::string EnderecoVisivel(const std::string& AUrl) {
  std::string r = AUrl.substr(0, AUrl.find('?'));
  size_t esquema = r.find("://");
  size_t arroba = r.find('@', esquema == std::string::npos ? 0 : esquema + 3);
  size_t barra = r.find('/', esquema == std::string::npos ? 0 : esquema + 3);
  if (esquema != std::string::npos && arroba != std::string::npos && (barra == std::string::npos || arroba < barra))
    r.erase(esquema + 3, arroba - esquema - 2);
  return r;
}

}  // namespace

TnRespostaHttp HttpGet(const std::string& AUrl, const std::vector<std::string>& ACabecalhos, long ATimeoutSegundos) {
  IniciarCurl();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) throw Exception("Não foi possível iniciar a comunicação HTTP.");
  curl_slist* lista = nullptr;
  for (const auto& c : ACabecalhos) lista = curl_slist_append(lista, c.c_str());
  // libcurl keeps the pointer without copying the list, so it must outlive the transfer.
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> cabecalhos(lista, &curl_slist_free_all);
  TnRespostaHttp r;
  char erro[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl.get(), CURLOPT_URL, AUrl.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, cabecalhos.get());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &Receber);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &r.Corpo);
  curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, erro);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, ATimeoutSegundos);
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
  // Certificates are verified (libcurl's default); never turned off.
  CURLcode rc = curl_easy_perform(curl.get());
  if (rc != CURLE_OK)
    throw Exception("Falha na comunicação com " + EnderecoVisivel(AUrl) + ": " +
                    (erro[0] ? std::string(erro) : std::string(curl_easy_strerror(rc))));
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &r.Status);
  return r;
}

}  // namespace fw
