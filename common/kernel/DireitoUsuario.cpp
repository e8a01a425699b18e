/*
 * Answers right checks for the current user: an installed verifier fully replaces the group
 * rights, and the internal-user test reads the logged user's name at each call.
 */
#include "common/kernel/DireitoUsuario.h"

#include "common/direitos/DireitosUsuario.h"
#include "common/kernel/Environment.h"

namespace fw {

bool TnDireitoUsuarioAtual::TemDireito(std::string_view AAcao) const {
  return FVerificador ? FVerificador(AAcao) : UsuarioTemDireito(AAcao);
}

bool TnDireitoUsuarioAtual::EhUsuarioInterno() const { return fw::EhUsuarioInterno(UsuarioLogado().Nome); }

TnDireitoUsuarioAtual& nDMDireitoUsuario() {
  static TnDireitoUsuarioAtual direitos;
  return direitos;
}

}  // namespace fw
