/*
 * Drives a module through its life-cycle states and runs web methods found through its metaclass.
 * Criar and Destruir call the virtual handlers and set FEstado around them, even when a handler
 * throws, and ChecarCriado refuses work on a module that is not ready. TnDMDeleter ends the cycle
 * with Destruir and then delete.
 */
#include "common/kernel/DataModule.h"

#include "common/kernel/ModuleManager.h"

namespace fw {

const char* NomeEstadoModulo(TnEstadoModulo AEstado) {
  switch (AEstado) {
    case TnEstadoModulo::Construido: return "construído";
    case TnEstadoModulo::Criando: return "em criação";
    case TnEstadoModulo::Criado: return "criado";
    case TnEstadoModulo::Destruindo: return "em destruição";
    case TnEstadoModulo::Destruido: return "destruído";
  }
  return "?";
}

const TnDataModule::TClass& TnDataModule::ClassType() {
  static const TnClassOf<TnDataModule> meta("TnDataModule", nullptr);
  return meta;
}

TnDataModule::TnDataModule() { detail::RegistrarModuloVivo(this); }

TnDataModule::~TnDataModule() { detail::EsquecerModulo(this); }

void TnDataModule::Criar() {
  if (FEstado != TnEstadoModulo::Construido)
    throw EUsageError("Criar chamado no módulo " + ClassName() + " " + NomeEstadoModulo(FEstado));
  FEstado = TnEstadoModulo::Criando;
  try {
    DataModuleCreate();
    AfterConstruction();
  } catch (...) {
    // DataModuleDestroy runs here after a partial creation, so overrides must cope with things
    // DataModuleCreate did not get to set up.
    FEstado = TnEstadoModulo::Destruindo;
    try {
      DataModuleDestroy();
    } catch (...) {
      // the creation failure is the one worth reporting
    }
    FEstado = TnEstadoModulo::Destruido;
    throw;
  }
  FEstado = TnEstadoModulo::Criado;
}

void TnDataModule::Destruir() {
  // A module that was never created has nothing for DataModuleDestroy to undo, and a second call
  // on a destroyed one does nothing.
  if (FEstado == TnEstadoModulo::Destruido || FEstado == TnEstadoModulo::Construido) {
    FEstado = TnEstadoModulo::Destruido;
    return;
  }
  if (FEstado == TnEstadoModulo::Destruindo)
    throw EUsageError("Destruir chamado no módulo " + ClassName() + " já em destruição");
  FEstado = TnEstadoModulo::Destruindo;
  try {
    DataModuleDestroy();
  } catch (...) {
    // Set before the exception leaves, so the Destruir call in TnDMDeleter does not run the failed
    // handler again.
    FEstado = TnEstadoModulo::Destruido;
    throw;
  }
  FEstado = TnEstadoModulo::Destruido;
}

void TnDataModule::ChecarCriado(std::string_view AOperacao) const {
  if (FEstado != TnEstadoModulo::Criado)
    throw EUsageError(std::string(AOperacao) + " chamado no módulo " + ClassName() + " " +
                      NomeEstadoModulo(FEstado) + " (esperado: criado)");
}

void TnDataModule::Atualizar(int) { ++FAtualizacoes; }

std::string TnDataModule::ChamarMetodoWeb(std::string_view AMetodo, const std::string& AJson) {
  const TnMetodoWeb* m = GetClass().FindMetodoWeb(AMetodo);
  if (!m) throw Exception("Método \"" + std::string(AMetodo) + "\" não disponível em " + ClassName() + ".");
  // Checked after the lookup, so an unknown name gets its own message whatever the state.
  ChecarCriado(std::string("O método web ") + std::string(AMetodo));
  return (*m)(*this, AJson);
}

void TnDMDeleter::operator()(TnDataModule* AModule) const noexcept {
  if (!AModule) return;
  try {
    AModule->Destruir();
  } catch (...) {
    // a destructor cannot report; LiberarDM is the call that does
  }
  delete AModule;
}

}  // namespace fw
