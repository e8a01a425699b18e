/*
 * Tracks the progress of long runs and reports it to one process-wide observer. CriarProgresso
 * stores a new frame under its owner and returns a guard that closes it at scope end; the map then
 * keeps the closed frame readable until a later frame replaces it or ProgressoDestruir removes it.
 * The setters change the frame, and those that take a text also add it to the history, before
 * Notificar tells the observer.
 */
#include "common/kernel/Progress.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <utility>

namespace fw {
namespace {

std::atomic<TnObservadorProgresso*> gObservador{nullptr};

struct Frames {
  std::mutex Mutex;
  std::map<TnComponent*, std::shared_ptr<TnFraProgresso>> PorDono;
};
Frames& F() {
  static Frames f;
  return f;
}

}  // namespace

void SetObservadorProgresso(TnObservadorProgresso* AObservador) { gObservador = AObservador; }

TnFraProgresso::TnFraProgresso(TnComponent* AOwner) : FOwner(AOwner), FInicio(std::chrono::steady_clock::now()) {
  if (auto* o = gObservador.load()) o->Aberto(*this);
}

TnFraProgresso::~TnFraProgresso() { Fechar(); }

void TnFraProgresso::Registrar(std::string AEntrada) {
  // Compares with the last entry alone: A, A, B, A is kept as A, B, A.
  if (FHistorico.empty() || FHistorico.back() != AEntrada) FHistorico.push_back(std::move(AEntrada));
}

void TnFraProgresso::Notificar() {
  // After closing, setters still change the fields but the observer hears nothing more.
  if (!FAberto) return;
  if (auto* o = gObservador.load()) o->Alterado(*this);
}

void TnFraProgresso::SetProgressoVisivel(TnProgressoVisivel AModo) {
  FModo = AModo;
  Notificar();
}

void TnFraProgresso::MostrarTexto(const std::string& AText) {
  FTexto = AText;
  Registrar("texto: " + AText);
  Notificar();
}

void TnFraProgresso::SetEhCircular(bool A) {
  FCircular = A;
  Notificar();
}

void TnFraProgresso::ConfigurarProgressoTotal(long long AMaximo, const std::string& AText) {
  // Restarts the bar at position 0. A negative maximum becomes 0, which IncProgressoTotal treats
  // as having no upper limit.
  FTotal = {AMaximo < 0 ? 0 : AMaximo, 0, AText};
  if (!AText.empty()) Registrar("total: " + AText);
  Notificar();
}

void TnFraProgresso::ConfigurarProgressoParcial(long long AMaximo, const std::string& AText) {
  FParcial = {AMaximo < 0 ? 0 : AMaximo, 0, AText};
  if (!AText.empty()) Registrar("parcial: " + AText);
  Notificar();
}

void TnFraProgresso::IncProgressoTotal(long long AQuanto) {
  FTotal.Posicao += AQuanto;
  // With a maximum of 10 and position 8, adding 5 gives 13, cut back to 10.
  if (FTotal.Maximo > 0 && FTotal.Posicao > FTotal.Maximo) FTotal.Posicao = FTotal.Maximo;
  Notificar();
}

void TnFraProgresso::IncProgressoParcial(long long AQuanto) {
  FParcial.Posicao += AQuanto;
  if (FParcial.Maximo > 0 && FParcial.Posicao > FParcial.Maximo) FParcial.Posicao = FParcial.Maximo;
  Notificar();
}

void TnFraProgresso::SetTextoTotal(const std::string& AText) {
  FTotal.Texto = AText;
  Registrar("total: " + AText);
  Notificar();
}

void TnFraProgresso::SetTextoParcial(const std::string& AText) {
  FParcial.Texto = AText;
  Registrar("parcial: " + AText);
  Notificar();
}

void TnFraProgresso::LimparExibirCountTotal() {
  FTotal.Posicao = 0;
  Notificar();
}

std::string TnFraProgresso::TempoDecorrido() const {
  auto s = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - FInicio).count();
  char buf[32];
  // 3725 seconds print as "~ 01:02:05"; hours do not wrap at 24.
  std::snprintf(buf, sizeof buf, "~ %02lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                static_cast<long long>((s / 60) % 60), static_cast<long long>(s % 60));
  return buf;
}

void TnFraProgresso::Cancelar() {
  // Set before the handler runs, so the handler already sees Cancelado() true. The frame stays
  // open.
  FCancelado = true;
  if (FOnCancelar) FOnCancelar();
}

void TnFraProgresso::Fechar() {
  if (!FAberto) return;
  // Cleared before the call, so the observer sees a closed frame and a second Fechar, as from the
  // guard and then the destructor, does nothing.
  FAberto = false;
  if (auto* o = gObservador.load()) o->Fechado(*this);
}

TnProgressoGuard CriarProgresso(TnComponent* AOwner) {
  auto frame = std::make_shared<TnFraProgresso>(AOwner);
  std::shared_ptr<TnFraProgresso> anterior;
  {
    auto& f = F();
    std::lock_guard lock(f.Mutex);
    anterior = std::exchange(f.PorDono[AOwner], frame);
  }
  // Closed outside the lock: an observer that calls GetProgresso from Fechado would otherwise
  // block on the same mutex. The new frame's Aberto has already run by now.
  if (anterior) anterior->Fechar();
  return TnProgressoGuard(frame);
}

TnFraProgresso* GetProgresso(TnComponent* AOwner) {
  auto& f = F();
  std::lock_guard lock(f.Mutex);
  auto it = f.PorDono.find(AOwner);
  if (it == f.PorDono.end() || !it->second->Aberto()) return nullptr;
  // Borrowed pointer: the map entry keeps the frame alive until it is replaced or erased.
  return it->second.get();
}

void ProgressoDestruir(TnComponent* AOwner) {
  std::shared_ptr<TnFraProgresso> frame;
  {
    auto& f = F();
    std::lock_guard lock(f.Mutex);
    auto it = f.PorDono.find(AOwner);
    if (it == f.PorDono.end()) return;
    // This copy keeps the frame alive past the erase, so it can be closed after the lock is
    // released.
    frame = it->second;
    f.PorDono.erase(it);
  }
  frame->Fechar();
}

std::shared_ptr<TnFraProgresso> UltimoProgresso(TnComponent* AOwner) {
  auto& f = F();
  std::lock_guard lock(f.Mutex);
  auto it = f.PorDono.find(AOwner);
  return it == f.PorDono.end() ? nullptr : it->second;
}

}  // namespace fw
