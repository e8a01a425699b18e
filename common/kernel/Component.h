#pragma once
// The owner/name/tag part that modules, forms and controls share.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class TnComponent {
 public:
  TnComponent() = default;
  TnComponent(const TnComponent&) = delete;
  TnComponent& operator=(const TnComponent&) = delete;
  virtual ~TnComponent();

  const std::string& Name() const { return FName; }
  virtual void SetName(std::string AName) { FName = std::move(AName); }
  long long Tag() const { return FTag; }
  void SetTag(long long ATag) { FTag = ATag; }

  // The logical owner; the component is freed with it only when it was inserted with InsertComponent.
  TnComponent* Owner() const { return FOwner; }
  void SetOwner(TnComponent* AOwner) { FOwner = AOwner; }

  // Takes ownership: the component lives until this one is freed or it is removed.
  template <class T>
  T* InsertComponent(std::unique_ptr<T> AComponent) {
    T* raw = AComponent.get();
    raw->FOwner = this;
    FOwned.push_back(std::move(AComponent));
    return raw;
  }
  // Frees an owned component; false when it is not owned here.
  bool FreeComponent(TnComponent* AComponent);
  // An owned component by name, without regard to case; nullptr when none.
  TnComponent* FindComponent(std::string_view AName) const;
  std::size_t ComponentCount() const { return FOwned.size(); }
  TnComponent* Components(std::size_t AIndex) const { return FOwned.at(AIndex).get(); }

 private:
  std::string FName;
  long long FTag = 0;
  TnComponent* FOwner = nullptr;
  std::vector<std::unique_ptr<TnComponent>> FOwned;
};

}  // namespace fw
