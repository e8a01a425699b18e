#include "host/suite/RefreshTargets.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDCEmpresa)
FW_IMPLEMENT_CLASS(TnVevDMSocio)
FW_IMPLEMENT_CLASS(TnVevDCSocio)
FW_IMPLEMENT_CLASS(TnVevDMProduto)

static TnUnitRegistrar gRegistro{&TnVevDCEmpresa::ClassType(), &TnVevDMSocio::ClassType(),
                                 &TnVevDCSocio::ClassType(), &TnVevDMProduto::ClassType()};
