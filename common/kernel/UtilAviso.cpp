#include "common/kernel/UtilAviso.h"

#include "common/kernel/PerModulo.h"

namespace fw {

std::array<std::string, 4> TnUtilAviso::PegarNomeCampos() const {
  // The modules whose notices belong to a company's branch; the others key theirs on nothing.
  bool porEstab = (FModulo >= npmnVev && FModulo <= npmnPro) || FModulo == npmnTzr;
  if (!porEstab) return {"", "", "", ""};
  return {"CODIGOEMPRESA", "CODIGOESTAB", "", ""};
}

void TnUtilAviso::PegarNomeCampos(std::string& ACampo1, std::string& ACampo2, std::string& ACampo3,
                                  std::string& ACampo4) const {
  auto n = PegarNomeCampos();
  ACampo1 = n[0];
  ACampo2 = n[1];
  ACampo3 = n[2];
  ACampo4 = n[3];
}

TnUtilAviso UtilAviso() { return TnUtilAviso(PegarModuloAtual()); }

}  // namespace fw
