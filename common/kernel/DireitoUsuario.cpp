#include "common/kernel/DireitoUsuario.h"

#include "common/kernel/Environment.h"

namespace fw {

bool TnDireitoUsuarioAtual::EhUsuarioInterno() const { return fw::EhUsuarioInterno(UsuarioLogado().Nome); }

TnDireitoUsuarioAtual& nDMDireitoUsuario() {
  static TnDireitoUsuarioAtual direitos;
  return direitos;
}

}  // namespace fw
