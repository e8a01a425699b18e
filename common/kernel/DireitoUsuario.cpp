#include "common/kernel/DireitoUsuario.h"

namespace fw {

TnDireitoUsuarioAtual& nDMDireitoUsuario() {
  static TnDireitoUsuarioAtual direitos;
  return direitos;
}

}  // namespace fw
