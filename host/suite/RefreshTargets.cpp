/*
 * Defines both classes and hands their ClassType to the unit registrar.
 */
#include "host/suite/RefreshTargets.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMProduto)
FW_IMPLEMENT_CLASS(TnFisDPTransfFilial)

static TnUnitRegistrar gRegistro{&TnVevDMProduto::ClassType(), &TnFisDPTransfFilial::ClassType()};
