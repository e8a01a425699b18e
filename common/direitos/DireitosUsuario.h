#pragma once
// The logged user's rights (nDMDireitoUsuario()): loaded from the user's active groups and checked
// per right key. No restriction applies while no group exists, nor without a logged user.
#include <cstdint>
#include <string_view>

#include "common/direitos/Direitos.h"

namespace fw {

// Loads the rights of the user into nDMDireitoUsuario(): for each right key, the value each active
// group of the user (STATUS a number other than 0) records, in any product module.
void CarregarDireitosUsuario(int ACodigoUsuario);
// No right restricts the logged user (no user, or no group exists); the rights are loaded first when
// they are not.
bool UsuarioIrrestrito();
// Whether the logged user may do the operation on an action of that key and right kind (its tag);
// the rights are loaded first when they are not.
bool UsuarioPode(uint32_t AHash, long long ATipoDireito, TnOperacaoDireito AOperacao);
// The read right of an action by name: its key and kind as the host's menu has it (a borrowed key,
// an action that controls no right), else those of a simple right of that name.
bool UsuarioTemDireito(std::string_view ANomeAcao);

}  // namespace fw
