#pragma once
// The transaction guard and the provider seam of a process run's transaction belong to the
// connection module (common/db/nDMConexao.h); the kernel's name for the guard is the same class.
#include "common/db/nDMConexao.h"

namespace fw {

using TnTransacao = TTransacao;

}  // namespace fw
