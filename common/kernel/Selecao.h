#pragma once
// The selection base: holds and validates one product module's working context.
#include <string>
#include <string_view>
#include <vector>

#include "common/kernel/DataModule.h"

namespace fw {

class TnDMSelecao : public TnDataModule {
  FW_CLASS(TnDMSelecao, TnDataModule)
  virtual std::vector<std::string> ListaAvisos() { return {}; }
  virtual std::string PegarValor(std::string_view AName) { return ""; }
  virtual void SetarValor(std::string_view AName, const std::string& AValue) {}
  virtual void AntesExibirSelecao() {}
  virtual bool Checar() { return true; }
  virtual void LimparSelecao() {}
  virtual void ValidarParametros() {}
  virtual void SetarParametros() {}
  virtual std::string SelecaoTextoExibir() { return ""; }
  virtual int QuantidadeDeParametrosMostrar() { return 0; }
  virtual void GravarSelecao() {}
};

// The selection-class table by product module: class names, resolved through the registry when
// used, so entries left after a library unloads cannot dangle.
void SetDMSelecaoClass(int AModulo, std::string AClassName);
std::string GetDMSelecaoClass(int AModulo);

}  // namespace fw
