#pragma once
// A fake of the support web application on 127.0.0.1, speaking HTTP and TLS on one port (the
// first byte of each connection tells which), with a certificate for 127.0.0.1 made when the
// first server starts: the service pages, the chat page, the upload service.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gui {

using namespace std::chrono_literals;

// One request as the server read it.
struct TnPedido {
  bool Tls = false;
  std::string Metodo, Alvo, Versao;
  std::vector<std::pair<std::string, std::string>> Cabecalhos;  // names in lower case
  std::string Corpo;
  std::string Cabecalho(const std::string& ANome) const;
};

// A multipart/form-data part.
struct TnParte {
  std::string Cabecalhos;  // as they came, CRLF-separated
  std::string Nome, NomeArquivo, Tipo, Conteudo;
};
std::vector<TnParte> LerMultipart(const TnPedido& APedido);

class TnServidorFalso {
public:
  TnServidorFalso();
  ~TnServidorFalso();
  int Porta() const { return FPorta; }
  std::string Base() const { return "127.0.0.1:" + std::to_string(FPorta); }
  // The PEM certificate the TLS side presents (self-signed, for 127.0.0.1 and localhost).
  static std::string ArquivoCertificado();
  void Segurar(bool ASegurar);  // service pages wait before they answer
  std::vector<std::string> Pedidos();  // request targets, in arrival order
  // Waits until a request target satisfies APred; answers it, or "" after ATempo.
  std::string EsperarPedido(const std::function<bool(const std::string&)>& APred, std::chrono::milliseconds ATempo);

  // Upload service: what it answers next (status line after "HTTP/1.1 ", and body).
  void DefinirRespostaUpload(const std::string& AStatus, const std::string& ACorpo);
  // Uploads wait until released while held (a running upload, for the busy rules).
  void SegurarUploads(bool ASegurar);
  std::vector<TnPedido> Uploads();
  bool EsperarUploads(size_t AQtde, std::chrono::milliseconds ATempo);

  // The chat page: each page function it is asked to run is recorded as "name|[json args]",
  // in call order; the values put here are handed, one by one, to external.Notificar.
  void Alimentar(const std::string& AValorJson);
  std::vector<std::string> Chamadas();
  bool EsperarChamada(const std::string& AChamada, std::chrono::milliseconds ATempo);
  bool EsperarChamadas(size_t AQtde, std::chrono::milliseconds ATempo);

private:
  void Aceitar();
  void Atender(int AFd);
  std::string Responder(const TnPedido& APedido, std::string& ATipo, std::string& AStatus);
  int FSocket = -1;
  int FPorta = 0;
  bool FParar = false;
  bool FSegurar = false;
  bool FSegurarUploads = false;
  std::string FStatusUpload = "200 OK";
  std::string FCorpoUpload;
  std::mutex FM;
  std::condition_variable FCv;
  std::vector<std::string> FPedidos;
  std::vector<TnPedido> FUploads;
  std::vector<std::string> FChamadas;
  std::vector<std::string> FFila;
  std::thread FAceitador;
  std::vector<std::thread> FAtendentes;
};

// A free port that nothing listens on.
int PortaFechada();

}  // namespace gui
