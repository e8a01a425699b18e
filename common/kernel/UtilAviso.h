#pragma once
// The notice utility of a product module: what the four key columns of its notices (AVISO.CODIGO1
// to CODIGO4) hold for it.
#include <array>
#include <string>

namespace fw {

class TnUtilAviso {
 public:
  explicit TnUtilAviso(int AModulo) : FModulo(AModulo) {}
  int Modulo() const { return FModulo; }
  // The key fields' names ("CODIGOEMPRESA", "CODIGOESTAB"); "" where the module keys nothing there.
  void PegarNomeCampos(std::string& ACampo1, std::string& ACampo2, std::string& ACampo3, std::string& ACampo4) const;
  std::array<std::string, 4> PegarNomeCampos() const;

 private:
  int FModulo;
};

// The notice utility of the current product module (PegarModuloAtual, its manual override included).
TnUtilAviso UtilAviso();

}  // namespace fw
