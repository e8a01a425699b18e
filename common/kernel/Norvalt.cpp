/*
 * Keeps one process-wide token source behind a mutex; callers install a function and each request
 * for the token calls a copy of it.
 */
#include "common/kernel/Norvalt.h"

#include <mutex>

namespace fw {
namespace {
struct TFonte {
  std::mutex Mutex;
  std::function<std::string()> Fonte;
};
TFonte& Fonte() {
  static TFonte f;
  return f;
}
}  // namespace

std::string TnNorvalt::PegarToken() {
  std::function<std::string()> fonte;
  {
    // The lock covers only the copy, so a slow source does not block SetFonteToken.
    std::lock_guard lock(Fonte().Mutex);
    fonte = Fonte().Fonte;
  }
  return fonte ? fonte() : std::string();
}

void TnNorvalt::SetFonteToken(std::function<std::string()> AFonte) {
  std::lock_guard lock(Fonte().Mutex);
  Fonte().Fonte = std::move(AFonte);
}

}  // namespace fw
