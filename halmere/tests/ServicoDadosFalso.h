/*
 * Runs a small HTTP server on one background thread, started by the constructor once the port is
 * known. Connections are served one at a time: read the headers, log the request, look up the
 * answer, send it and close. The test's thread sets answers and reads the log while the server
 * runs, so both sides take FMutex for that shared state.
 */
#pragma once
// A fake of the company-data service on 127.0.0.1 (an ephemeral port), for the lookups of the person
// form: GET /cnpj/<key> answers what the test set for that key (404 otherwise) and keeps each request's
// path and Authorization header.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace halmere::test {

class TServicoDadosFalso {
 public:
  struct TPedido {
    std::string Caminho;
    std::string Autorizacao;
  };

  TServicoDadosFalso() {
    FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (FSocket < 0) throw std::runtime_error("socket");
    int um = 1;
    ::setsockopt(FSocket, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one, for Url().
    a.sin_port = 0;
    if (::bind(FSocket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(FSocket, 16) != 0)
      throw std::runtime_error("bind/listen");
    socklen_t n = sizeof a;
    ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&a), &n);
    FPorta = ntohs(a.sin_port);
    FThread = std::thread([this] { Servir(); });
  }
  ~TServicoDadosFalso() {
    // Set before the shutdown, so that when accept fails in Servir the loop sees the flag and ends
    // instead of retrying.
    FParar = true;
    ::shutdown(FSocket, SHUT_RDWR);
    ::close(FSocket);
    if (FThread.joinable()) FThread.join();
  }
  TServicoDadosFalso(const TServicoDadosFalso&) = delete;
  TServicoDadosFalso& operator=(const TServicoDadosFalso&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(FPorta); }
  void Responder(const std::string& AChave, int AStatus, std::string ACorpo) {
    std::lock_guard l(FMutex);
    // A second call for the same key replaces the earlier answer.
    FRespostas[AChave] = {AStatus, std::move(ACorpo)};
  }
  std::vector<TPedido> Pedidos() const {
    std::lock_guard l(FMutex);
    return FPedidos;
  }

 private:
  void Servir() {
    while (!FParar) {
      int c = ::accept(FSocket, nullptr, nullptr);
      if (c < 0) {
        if (FParar) return;
        continue;
      }
      std::string pedido;
      char buf[4096];
      // Headers may arrive in several pieces, so reading goes on to the blank line or until the
      // peer closes or fails.
      while (pedido.find("\r\n\r\n") == std::string::npos) {
        ssize_t r = ::recv(c, buf, sizeof buf, 0);
        if (r <= 0) break;
        pedido.append(buf, static_cast<size_t>(r));
      }
      TPedido p;
      size_t e1 = pedido.find(' '), e2 = pedido.find(' ', e1 + 1);
      if (e1 != std::string::npos && e2 != std::string::npos) p.Caminho = pedido.substr(e1 + 1, e2 - e1 - 1);
      size_t h = pedido.find("\r\nAuthorization: ");
      // 17 is the length of the searched text, including its leading line break; h + 2 skips that
      // break to find the one ending the header.
      if (h != std::string::npos) p.Autorizacao = pedido.substr(h + 17, pedido.find("\r\n", h + 2) - h - 17);
      int status = 404;
      std::string corpo = "{\"erro\":\"não encontrado\"}";
      {
        std::lock_guard l(FMutex);
        // Logged before the reply is sent, so a client holding its answer already finds the
        // request in Pedidos().
        FPedidos.push_back(p);
        const std::string prefixo = "/cnpj/";
        if (p.Caminho.rfind(prefixo, 0) == 0) {
          auto it = FRespostas.find(p.Caminho.substr(prefixo.size()));
          if (it != FRespostas.end()) std::tie(status, corpo) = it->second;
        }
      }
      std::string r = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
                      std::to_string(corpo.size()) + "\r\nConnection: close\r\n\r\n" + corpo;
      ::send(c, r.data(), r.size(), MSG_NOSIGNAL);
      ::close(c);
    }
  }

  int FSocket = -1;
  int FPorta = 0;
  std::atomic<bool> FParar{false};
  std::thread FThread;
  mutable std::mutex FMutex;
  std::map<std::string, std::pair<int, std::string>> FRespostas;
  std::vector<TPedido> FPedidos;
};

}  // namespace halmere::test
