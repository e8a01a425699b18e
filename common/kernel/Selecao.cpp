#include "common/kernel/Selecao.h"

#include <map>
#include <mutex>

namespace fw {

FW_IMPLEMENT_CLASS(TnDMSelecao)

namespace {
struct Tabela {
  std::mutex Mutex;
  std::map<int, std::string> Classes;
};
Tabela& T() {
  static Tabela t;
  return t;
}
}  // namespace

void SetDMSelecaoClass(int AModulo, std::string AClassName) {
  auto& t = T();
  std::lock_guard lock(t.Mutex);
  t.Classes[AModulo] = std::move(AClassName);
}

std::string GetDMSelecaoClass(int AModulo) {
  auto& t = T();
  std::lock_guard lock(t.Mutex);
  auto it = t.Classes.find(AModulo);
  return it == t.Classes.end() ? "" : it->second;
}

}  // namespace fw
