#pragma once
// Sending a screenshot or a chosen file to the support web application's upload service: the
// worker thread, the multipart request, the size and extension checks, and the reply reader.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace atendix {

// One upload at a time per kind. A worker is busy from its start until its completion has run
// on the window's thread; only then may it be freed.
class TThreadHttpPost {
public:
  enum class TEstado { Ocioso, Ocupado, Concluido, Finalizado };
  using TMetodo = std::function<std::string()>;

  // Created suspended. AAoTerminar runs on the worker's thread when the work ended (the
  // window hands it on to its own thread); it is not called after Cancelar.
  TThreadHttpPost(TMetodo AMetodo, std::function<void(TThreadHttpPost*)> AAoTerminar);
  ~TThreadHttpPost();  // cancels and waits
  TThreadHttpPost(const TThreadHttpPost&) = delete;
  TThreadHttpPost& operator=(const TThreadHttpPost&) = delete;

  // The work, when it could not be given at creation (it may need the worker's cancel flag).
  void DefinirMetodo(TMetodo AMetodo) {
    if (FEstado == TEstado::Ocioso) FMetodo = std::move(AMetodo);
  }
  void Start();
  // Asks a running upload to stop, waits for the thread, and drops its completion.
  void Cancelar();
  // The completion ran: the worker may go.
  void MarcarFinalizado();

  TEstado Estado() const { return FEstado.load(); }
  bool Ocupado() const { return FEstado == TEstado::Ocupado || FEstado == TEstado::Concluido; }
  const std::string& Retorno() const { return FRetorno; }
  const std::string& Erro() const { return FErro; }
  // Set while Cancelar runs; the work polls it.
  const std::atomic<bool>& Cancelado() const { return FCancelado; }

private:
  void Execute();
  TMetodo FMetodo;
  std::string FRetorno;
  std::string FErro;
  std::function<void(TThreadHttpPost*)> FAoTerminar;
  std::atomic<TEstado> FEstado{TEstado::Ocioso};
  std::atomic<bool> FCancelado{false};
  std::thread FThread;
};

// What the upload service answered about the stored file.
struct TnRetornoUpload {
  bool Valido = false;  // both markers pairs found
  std::string Nome;
  std::string Url;
};

// The upload helpers the Parts leave unnamed; the named ones are TnSorvikUtils's.
class TnSorvikUpload {
public:
  static constexpr long long kLimiteMb = 10;

  // Reads name and url from the service's reply by their positions, without a JSON parser.
  static TnRetornoUpload LerRetornoUpload(const std::string& ARetorno);
  // The part after the last dot of the file's name, without the dot; empty when none.
  static std::string Extensao(const std::string& APath);
  // Whether a chosen file may go: not above the limit, and its extension in the ";" list.
  static bool ArquivoPermitido(const std::string& APath, const std::string& AExtensoesPermitidas);
  // "ScreenShot_ddmmyyyyhhmmss.jpg" for the local time now.
  static std::string NomeArquivoScreenshot();
  static std::string UrlUpload();  // GetUrlRoot + "/arquivo/upload"
};

}  // namespace atendix
