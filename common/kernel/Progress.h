#pragma once
// The progress frame of a long run: overall and partial bars with texts and the elapsed time.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class TnComponent;

enum TnProgressoVisivel : int { npvOculto = 0, npvMultiplo = 1, npvSimples = 2 };

struct TnBarraProgresso {
  long long Maximo = 0;
  long long Posicao = 0;
  std::string Texto;
};

class TnFraProgresso;

// Who shows the frame: the host's terminal line, a test's recorder. Calls come on every change.
class TnObservadorProgresso {
 public:
  virtual ~TnObservadorProgresso() = default;
  virtual void Aberto(const TnFraProgresso&) {}
  virtual void Alterado(const TnFraProgresso&) {}
  virtual void Fechado(const TnFraProgresso&) {}
};
// Not owned; nullptr: nobody shows progress.
void SetObservadorProgresso(TnObservadorProgresso* AObservador);

class TnFraProgresso {
 public:
  explicit TnFraProgresso(TnComponent* AOwner = nullptr);
  ~TnFraProgresso();
  TnFraProgresso(const TnFraProgresso&) = delete;
  TnFraProgresso& operator=(const TnFraProgresso&) = delete;

  TnComponent* Owner() const { return FOwner; }
  void SetProgressoVisivel(TnProgressoVisivel AModo);
  TnProgressoVisivel ProgressoVisivel() const { return FModo; }
  void MostrarSimples() { SetProgressoVisivel(npvSimples); }
  void MostrarMultiplo() { SetProgressoVisivel(npvMultiplo); }
  // A text without bars.
  void MostrarTexto(const std::string& AText);
  void SetEhCircular(bool A);
  bool EhCircular() const { return FCircular; }

  void ConfigurarProgressoTotal(long long AMaximo, const std::string& AText = "");
  void ConfigurarProgressoParcial(long long AMaximo, const std::string& AText = "");
  void IncProgressoTotal(long long AQuanto = 1);
  void IncProgressoParcial(long long AQuanto = 1);
  void SetTextoTotal(const std::string& AText);
  void SetTextoParcial(const std::string& AText);
  // Back to zero on the overall bar, keeping its range.
  void LimparExibirCountTotal();
  const TnBarraProgresso& Total() const { return FTotal; }
  const TnBarraProgresso& Parcial() const { return FParcial; }
  const std::string& Texto() const { return FTexto; }

  // "~ hh:mm:ss" since the frame opened.
  std::string TempoDecorrido() const;

  // The cancel button: runs the handler and marks the frame.
  void SetOnCancelar(std::function<void()> AHandler) { FOnCancelar = std::move(AHandler); }
  void Cancelar();
  bool Cancelado() const { return FCancelado; }

  bool Aberto() const { return FAberto; }
  void Fechar();

  // Every text the frame showed, in order ("total: ...", "parcial: ...", "texto: ..."), for tests.
  const std::vector<std::string>& Historico() const { return FHistorico; }

 private:
  void Notificar();
  void Registrar(std::string AEntrada);

  TnComponent* FOwner;
  TnProgressoVisivel FModo = npvSimples;
  bool FCircular = false;
  bool FCancelado = false;
  bool FAberto = true;
  TnBarraProgresso FTotal;
  TnBarraProgresso FParcial;
  std::string FTexto;
  std::chrono::steady_clock::time_point FInicio;
  std::function<void()> FOnCancelar;
  std::vector<std::string> FHistorico;
};

// Closes the frame whatever happens; the frame stays readable after closing through Frame().
class TnProgressoGuard {
 public:
  explicit TnProgressoGuard(std::shared_ptr<TnFraProgresso> AFrame) : FFrame(std::move(AFrame)) {}
  ~TnProgressoGuard() {
    if (FFrame) FFrame->Fechar();
  }
  TnProgressoGuard(TnProgressoGuard&&) = default;
  TnProgressoGuard& operator=(TnProgressoGuard&&) = delete;
  TnFraProgresso* operator->() const { return FFrame.get(); }
  TnFraProgresso& operator*() const { return *FFrame; }
  const std::shared_ptr<TnFraProgresso>& Frame() const { return FFrame; }

 private:
  std::shared_ptr<TnFraProgresso> FFrame;
};

// The frame of an owner (a module); CriarProgresso replaces an earlier open frame of the owner.
TnProgressoGuard CriarProgresso(TnComponent* AOwner);
// The owner's open frame, or nullptr.
TnFraProgresso* GetProgresso(TnComponent* AOwner);
void ProgressoDestruir(TnComponent* AOwner);
// The last frame of the owner, open or closed, for tests; nullptr when none.
std::shared_ptr<TnFraProgresso> UltimoProgresso(TnComponent* AOwner);

}  // namespace fw
