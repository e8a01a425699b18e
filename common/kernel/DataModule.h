#pragma once
// The base of every module: creation and destruction protocol, instance name, owner, tag, flags,
// life-cycle state, interfaces by name and web entry points.
#include <string>
#include <string_view>
#include <vector>

#include "common/core/Variant.h"
#include "common/kernel/ClassRegistry.h"
#include "common/kernel/Component.h"

namespace fw {

class TnClientDataSet;
class TnForm;

// Life cycle: Construido (constructor ran) -> Criando (creation handlers) -> Criado -> Destruindo -> Destruido.
enum class TnEstadoModulo { Construido, Criando, Criado, Destruindo, Destruido };
const char* NomeEstadoModulo(TnEstadoModulo AEstado);

// Fetch mode of a module's dataset.
enum TnModoFetch : int { nmfDesconhecido = 0, nmfNormal = 1, nmfDemanda = 2 };

class TnDataModule : public TnComponent {
 public:
  struct TClass : TnClass {};
  static const TClass& ClassType();
  virtual const TnClass& GetClass() const { return ClassType(); }
  const std::string& ClassName() const { return GetClass().ClassName(); }

  TnDataModule();
  ~TnDataModule() override;

  // The framework's protocol; each raises EUsageError when called in the wrong state.
  // Runs DataModuleCreate, then AfterConstruction. A failure runs DataModuleDestroy and goes on.
  void Criar();
  // Runs DataModuleDestroy once; the object is freed afterwards by its holder.
  void Destruir();
  TnEstadoModulo Estado() const { return FEstado; }
  // Raises EUsageError naming the operation when the module is not created.
  void ChecarCriado(std::string_view AOperacao) const;

  // Handlers: overrides call the inherited one first unless their unit says otherwise.
  virtual void DataModuleCreate() {}
  virtual void DataModuleDestroy() {}
  virtual void AfterConstruction() {}
  // Before the host builds the module's form, and after (pages, tool buttons, actions).
  // The form may be null where a module is configured without one.
  virtual void AntesConfigurar(TnForm* AForm) {}
  virtual void DepoisConfigurar(TnForm* AForm) {}
  // AtualizarDM's refresh of an open instance.
  virtual void Atualizar(int AOpcao);
  int ContagemAtualizacoes() const { return FAtualizacoes; }

  // The instance name, kept by the framework's shared creation.
  std::string InstanceName() const { return Name(); }

  // The action the module was opened by (may be null).
  TnAction* Action() const { return FAction; }
  void SetAction(TnAction* AAction) { FAction = AAction; }

  // The form the host built for it (null headless or before configuration); owned by the host.
  TnForm* Form() const { return FForm; }
  void SetForm(TnForm* AForm) { FForm = AForm; }

  // Flags.
  bool Importacao() const { return FImportacao; }
  void SetImportacao(bool A) { FImportacao = A; }
  bool ManutencaoTela() const { return FManutencaoTela; }
  void SetManutencaoTela(bool A) { FManutencaoTela = A; }
  bool PodeConfigurarVisual() const { return FPodeConfigurarVisual; }
  void SetPodeConfigurarVisual(bool A) { FPodeConfigurarVisual = A; }
  bool VisualDinamico() const { return FVisualDinamico; }
  void SetVisualDinamico(bool A) { FVisualDinamico = A; }
  bool IgnorarPrepararSQL() const { return FIgnorarPrepararSQL; }
  void SetIgnorarPrepararSQL(bool A) { FIgnorarPrepararSQL = A; }
  TnModoFetch ModoFetch() const { return FModoFetch; }
  void SetModoFetch(TnModoFetch A) { FModoFetch = A; }

  // Interfaces by name. A module that implements an interface answers its name here (calling the
  // inherited Supports for the others); GetInterface<I>() gives it without freeing anything.
  virtual bool Supports(std::string_view AInterfaceName) const { return false; }
  template <class I>
  I* GetInterface() {
    return dynamic_cast<I*>(this);
  }

  // Datasets the module keeps besides its main one (in-memory lists, result sets), for those who
  // show every dataset of a module; none by default.
  virtual std::vector<TnClientDataSet*> DataSetsAdicionais() { return {}; }

  // Published properties that others set by name without knowing the class ("IgnoraPerguntas"):
  // answers false when the module has none of that name.
  virtual bool DefinirPropriedadePublicada(std::string_view ANome, const Variant& AValor) { return false; }

  // Calls a web entry point of the module's class by name; an unknown name raises fw::Exception.
  std::string ChamarMetodoWeb(std::string_view AMetodo, const std::string& AJson);

 protected:
  std::string FChaveConfig;
  bool FImportacao = false;
  bool FManutencaoTela = false;
  bool FPodeConfigurarVisual = false;
  bool FVisualDinamico = false;
  bool FIgnorarPrepararSQL = false;
  TnModoFetch FModoFetch = nmfNormal;

 private:
  TnEstadoModulo FEstado = TnEstadoModulo::Construido;
  TnAction* FAction = nullptr;
  TnForm* FForm = nullptr;
  int FAtualizacoes = 0;
};

// Interface names compare without regard to case.
inline bool SameInterface(std::string_view A, std::string_view B) { return ktext::SameText(A, B); }

}  // namespace fw
