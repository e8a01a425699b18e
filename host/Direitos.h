#pragma once
// The host's checks of the logged user's rights: opening, running or calling a module needs the read
// right of the action that governs it (its own key or the one it borrows), and a change written
// through it needs the insert, update or delete right. An action that controls no right is not
// checked. A refusal says "Usuário sem permissão para "<caption>"." and nothing is written.
#include <cstdint>
#include <string>

#include "common/data/DMClientDataSet.h"
#include "common/direitos/Direitos.h"
#include "common/kernel/ClassRegistry.h"

namespace host {

struct TnDireitoModulo {
  bool Controla = false;
  uint32_t Hash = 0;
  long long Tipo = 0;    // the governing action's right kind (tag)
  std::string Caption;   // the governing action's caption
};

// The right that governs a module class: its action for the host's module set (else for any
// module); a class that makes no action at all is governed by none.
TnDireitoModulo DireitoDaClasse(const fw::TnClass& AClasse);
// The right of the action of that name (any module); Controla false when no class makes it.
TnDireitoModulo DireitoDaAcao(const std::string& ANomeAcao);

void ChecarDireito(const fw::TnClass& AClasse, fw::TnOperacaoDireito AOperacao);
// The changes the module is about to write: each kind needs its right, and the class's
// AcaoDireitoAlteracao, when it names one, its update right.
void ChecarAlteracoes(fw::TnDMClientDataSet& AModulo);

}  // namespace host
