/*
 * Keeps one shared list of recorded calls; adding, copying out and clearing all take the same
 * mutex.
 */
#include "common/kernel/Chamadas.h"

#include <mutex>

namespace fw {
namespace {

struct Registro {
  std::mutex Mutex;
  std::vector<TnChamadaRegistrada> Chamadas;
};

Registro& R() {
  static Registro r;
  return r;
}

}  // namespace

void RegistrarChamada(std::string AModulo, std::string AChamada, std::string ADados) {
  auto& r = R();
  std::lock_guard lock(r.Mutex);
  r.Chamadas.push_back({std::move(AModulo), std::move(AChamada), std::move(ADados)});
}

std::vector<TnChamadaRegistrada> ChamadasRegistradas() {
  auto& r = R();
  std::lock_guard lock(r.Mutex);
  // The copy is made while the lock is held, so later calls do not change what the caller
  // received.
  return r.Chamadas;
}

void LimparChamadasRegistradas() {
  auto& r = R();
  std::lock_guard lock(r.Mutex);
  r.Chamadas.clear();
}

}  // namespace fw
