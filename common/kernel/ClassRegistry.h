#pragma once
// Module classes by name. Each module class has one metaclass object (its nested TClass, or the
// nearest base's) that carries the class operations and the factory; the registry maps names to
// metaclasses. Names compare without regard to case and with or without the leading "T".
//
// Declaring a module class (header):
//
//   class TnVevDMEmpresa : public TnDMClientDataSet {
//    public:
//     struct TClass : TnDMClientDataSet::TClass {          // only when class operations change
//       void GerarPrincAction(TnActionList& AList, const TNotifyEvent& AOnExecute,
//                             const TnPerModulos& AModulos) const override;
//       int PegarTipoObjeto() const override { return 1; }
//     };
//     FW_CLASS(TnVevDMEmpresa, TnDMClientDataSet)        // after TClass
//     ...
//   };
//
// and in its unit (.cpp): FW_IMPLEMENT_CLASS(TnVevDMEmpresa) once per class, then one
// registrar per unit, listing its classes in registration order:
//
//   static fw::TnUnitRegistrar gRegistro{&TnVevDMEmpresa::ClassType()};
//
// An override calls the inherited operation explicitly: TnDMClientDataSet::TClass::GerarPrincAction(...).
// A subclass that declares no TClass inherits its base's class operations, and ClassName() in them
// is its own name.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/core/Exceptions.h"
#include "common/kernel/Action.h"
#include "common/kernel/KernelText.h"
#include "common/kernel/PerModulo.h"

namespace fw {

class TnDataModule;
class TnClass;

// Frees a module through its destruction protocol (DataModuleDestroy, then the destructor).
// A failing DataModuleDestroy is not reported here; LiberarDM frees and lets the failure go on.
struct TnDMDeleter {
  void operator()(TnDataModule* AModule) const noexcept;
};
template <class T = TnDataModule>
using TnDMPtr = std::unique_ptr<T, TnDMDeleter>;

// A web entry point: the module, the request's JSON text; answers JSON text.
using TnMetodoWeb = std::function<std::string(TnDataModule& AModule, const std::string& AJson)>;

class TnMetodosWeb {
 public:
  void Add(std::string AName, TnMetodoWeb AMethod);
  // Binds a public method "std::string M(const std::string&)" of the module class T.
  template <class T>
  void Add(std::string AName, std::string (T::*AMethod)(const std::string&));
  const TnMetodoWeb* Find(std::string_view AName) const;
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, TnMetodoWeb, ktext::CiLess> FMethods;
};

enum TnTipoObjeto : int { ntoNenhum = 0, ntoCadastro = 1, ntoConsulta = 2 };

class TnClass {
 public:
  TnClass() = default;
  TnClass(const TnClass&) = delete;
  TnClass& operator=(const TnClass&) = delete;
  virtual ~TnClass() = default;

  const std::string& ClassName() const { return FClassName; }
  const TnClass* ClassParent() const { return FParent; }
  bool InheritsFrom(const TnClass& AClass) const;
  // By name, with the registry's rules.
  bool InheritsFrom(std::string_view AClassName) const;
  bool IsAbstract() const { return FAbstract; }

  // A new instance, constructed only; the framework then runs its creation protocol.
  virtual TnDMPtr<> NewInstance() const = 0;

  // Class operations.
  // Product modules the class serves; empty by default.
  virtual TnPerModulos PegarModulos() const { return {}; }
  // When PegarModulos meets AModulos, creates the standard action ("act" + class name, the handler,
  // VerificaSelecao) with the class name as caption; otherwise nothing.
  virtual void GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                const TnPerModulos& AModulos) const;
  virtual int PegarTipoObjeto() const { return ntoNenhum; }
  virtual std::string ChavePrimaria() const { return ""; }
  virtual std::string PegarVerificaSelecao() const { return ""; }
  virtual std::string GetFormClass() const { return ""; }
  // The action whose update right a change made through the module needs besides its own (a
  // module that writes what another action governs, such as a group's rights); "" when none.
  virtual std::string AcaoDireitoAlteracao() const { return ""; }

  // The action every GerarPrincAction starts from: Name "act" + class name, OnExecute, VerificaSelecao.
  TnAction* CriarAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute) const;

  // Web entry points of the class and of its bases; nullptr when none of that name.
  const TnMetodoWeb* FindMetodoWeb(std::string_view AName) const;
  std::vector<std::string> MetodosWeb() const;

 protected:
  // Where a class lists its web entry points; called once when its metaclass is made.
  virtual void DeclararMetodosWeb(TnMetodosWeb& AMetodos) const {}
  void InitClass(std::string AName, const TnClass* AParent, bool AAbstract) {
    FClassName = std::move(AName);
    FParent = AParent;
    FAbstract = AAbstract;
    DeclararMetodosWeb(FMetodosWeb);
  }

 private:
  std::string FClassName;
  const TnClass* FParent = nullptr;
  bool FAbstract = false;
  TnMetodosWeb FMetodosWeb;
};

// The metaclass object of T: T's TClass (or its nearest base's) plus the factory.
template <class T>
class TnClassOf final : public T::TClass {
 public:
  TnClassOf(const char* AName, const TnClass* AParent) { this->InitClass(AName, AParent, std::is_abstract_v<T>); }
  TnDMPtr<> NewInstance() const override {
    if constexpr (std::is_abstract_v<T>) {
      throw EUsageError("A classe " + this->ClassName() + " é abstrata e não pode ser criada");
    } else {
      return TnDMPtr<>(new T());
    }
  }
};

// Registry. nRegisterClass keeps the first class of a name (a second one is ignored and reported by
// RegistroDuplicados); nUnRegisterClass removes a class only if it is the one registered.
void nRegisterClass(const TnClass& AClass);
void nUnRegisterClass(const TnClass& AClass);
// nullptr when unknown.
const TnClass* FindClass(std::string_view AName);
// Raises "Classe "X" não registrada." (fw::Exception) when unknown.
const TnClass& GetClass(std::string_view AName);
bool ClasseRegistrada(std::string_view AName);
// Registered classes in registration order.
std::vector<const TnClass*> ClassesRegistradas();
std::vector<std::string> RegistroDuplicados();
// The lookup key of a name: upper case, without one leading "T".
std::string ChaveNomeClasse(std::string_view AName);

// Every registered class's GerarPrincAction, in registration order, then the rights-only actions of
// FOnGerarPrincActionMods. AClasses, when given, receives the class that made each action. A failure
// names the class.
void GerarActions(TnActionList& AActionList, const TNotifyEvent& AOnExecute, const TnPerModulos& AModulos,
                  std::vector<std::string>* AClasses = nullptr);

// The hook through which a library adds rights-only actions; set at load, cleared at unload.
using TnGerarPrincActionMods = std::function<void(TnActionList& AActionList)>;
void SetOnGerarPrincActionMods(TnGerarPrincActionMods AHook);
TnGerarPrincActionMods GetOnGerarPrincActionMods();

// Registers the unit's classes in order at load; unregisters them in the same order at unload.
class TnUnitRegistrar {
 public:
  TnUnitRegistrar(std::initializer_list<const TnClass*> AClasses);
  ~TnUnitRegistrar();
  TnUnitRegistrar(const TnUnitRegistrar&) = delete;
  TnUnitRegistrar& operator=(const TnUnitRegistrar&) = delete;

 private:
  std::vector<const TnClass*> FClasses;
};

template <class T>
void TnMetodosWeb::Add(std::string AName, std::string (T::*AMethod)(const std::string&)) {
  std::string name = AName;
  Add(std::move(AName), [AMethod, name](TnDataModule& AModule, const std::string& AJson) -> std::string {
    auto* m = dynamic_cast<T*>(&AModule);
    if (!m) throw EUsageError("O método web " + name + " não pertence a esta classe");
    return (m->*AMethod)(AJson);
  });
}

}  // namespace fw

// In the class body, after its own TClass if it has one.
#define FW_CLASS(ClassName_, Base_)                                          \
 public:                                                                     \
  using inherited = Base_;                                                   \
  static const TClass& ClassType();                                          \
  const ::fw::TnClass& GetClass() const override { return ClassType(); }     \
                                                                             \
 public:

// Once per class, in its unit.
#define FW_IMPLEMENT_CLASS(ClassName_)                                                           \
  const ClassName_::TClass& ClassName_::ClassType() {                                            \
    static const ::fw::TnClassOf<ClassName_> meta(#ClassName_, &ClassName_::inherited::ClassType()); \
    return meta;                                                                                 \
  }
