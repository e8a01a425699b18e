#include "host/suite/RefreshTargets.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMProduto)

static TnUnitRegistrar gRegistro{&TnVevDMProduto::ClassType()};
