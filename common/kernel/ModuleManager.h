#pragma once
// Creating, sharing, refreshing and freeing modules by class name.
#include <string>
#include <string_view>
#include <vector>

#include "common/kernel/DataModule.h"

namespace fw {

// The shared instance of that class and instance name, created (and kept by the framework) when
// none lives. With no instance name: the class's existing kept instance, or a new one kept under "".
// ACriado, when given, tells whether this call created it. Unknown class: fw::Exception.
TnDataModule* CriarDM(std::string_view AClassName, TnAction* AAction = nullptr, std::string_view AInstancia = "",
                      bool* ACriado = nullptr);
template <class T>
T* CriarDM(std::string_view AClassName, TnAction* AAction = nullptr, std::string_view AInstancia = "") {
  TnDataModule* m = CriarDM(AClassName, AAction, AInstancia);
  auto* t = dynamic_cast<T*>(m);
  if (!t) throw EUsageError("O módulo " + m->ClassName() + " não é do tipo pedido");
  return t;
}

// A new instance that the caller owns; freeing the pointer runs the destruction protocol.
TnDMPtr<> CriarDMNovo(std::string_view AClassName, TnAction* AAction = nullptr);
TnDMPtr<> CriarDMNovo(const TnClass& AClass, TnAction* AAction = nullptr);
template <class T>
TnDMPtr<T> CriarDMNovo(std::string_view AClassName, TnAction* AAction = nullptr) {
  TnDMPtr<> m = CriarDMNovo(AClassName, AAction);
  auto* t = dynamic_cast<T*>(m.get());
  if (!t) throw EUsageError("O módulo " + m->ClassName() + " não é do tipo pedido");
  m.release();
  return TnDMPtr<T>(t);
}
// Frees a caller-owned module and lets a failure of its DataModuleDestroy go on.
template <class T>
void LiberarDM(TnDMPtr<T>& AModule) {
  if (!AModule) return;
  T* raw = AModule.release();
  try {
    raw->Destruir();
  } catch (...) {
    delete raw;
    throw;
  }
  delete raw;
}

// Hands a caller-made module to the framework's keeping (as CriarDM keeps its own): CriarDM finds it,
// DestruirDMDefinitivo or DestruirTodosDM free it. Answers the module.
TnDataModule* ManterDM(TnDMPtr<> AModule);

// Frees the kept instance of that class and instance name (with "" the class's kept instances
// under ""); nothing happens when none lives. Answers whether one was freed.
bool DestruirDM(std::string_view AClassName, std::string_view AInstancia = "");
// Frees a kept module for good, whatever its name.
bool DestruirDMDefinitivo(TnDataModule* AModule);
// Frees every kept module, newest first (the host at exit, before closing the libraries).
void DestruirTodosDM();

// Refreshes every open instance of the class (kept or caller-owned); with an instance name only
// those of that name. An unknown or unloaded class refreshes nothing. Answers the count refreshed.
int AtualizarDM(std::string_view AClassName, std::string_view AInstancia = "", int AOpcao = 0);

struct TnChamadaAtualizarDM {
  std::string Classe;
  std::string Instancia;
  int Opcao = 0;
  int Atualizados = 0;
};
// Every AtualizarDM call since the last clear, for tests.
std::vector<TnChamadaAtualizarDM> ChamadasAtualizarDM();
void LimparChamadasAtualizarDM();

// The kept modules, oldest first; and every live module.
std::vector<TnDataModule*> ModulosMantidos();
std::vector<TnDataModule*> ModulosVivos();
// An application-wide module by instance name (kept ones); nullptr when none.
TnDataModule* FindGlobalDataModule(std::string_view AName);

namespace detail {
void RegistrarModuloVivo(TnDataModule* AModule);
void EsquecerModulo(TnDataModule* AModule);
}  // namespace detail

}  // namespace fw
