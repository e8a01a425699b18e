#include "zelbrin/nVevDMSelecao_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMSelecao)

namespace {

// The unit stores its class in the selection-class table at load; unloading leaves the entry.
struct Inicializacao {
  TnUnitRegistrar Registro{&TnVevDMSelecao::ClassType()};
  Inicializacao() { SetDMSelecaoClass(npmnVev, TnVevDMSelecao::ClassType().ClassName()); }
} gInicializacao;

}  // namespace
