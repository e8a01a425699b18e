#include "common/kernel/Component.h"

#include "common/kernel/KernelText.h"

namespace fw {

TnComponent::~TnComponent() {
  // Owned components go in reverse order of creation, as the platform frees them.
  while (!FOwned.empty()) FOwned.pop_back();
}

bool TnComponent::FreeComponent(TnComponent* AComponent) {
  for (auto it = FOwned.begin(); it != FOwned.end(); ++it) {
    if (it->get() == AComponent) {
      FOwned.erase(it);
      return true;
    }
  }
  return false;
}

TnComponent* TnComponent::FindComponent(std::string_view AName) const {
  if (AName.empty()) return nullptr;
  for (const auto& c : FOwned)
    if (ktext::SameText(c->Name(), AName)) return c.get();
  return nullptr;
}

}  // namespace fw
