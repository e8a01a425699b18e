/*
 * Registers the person report class, whose whole behaviour comes from TnRRSuite.
 */
#include "host/suite/nVevRRPessoa_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevRRPessoa)

static TnUnitRegistrar gRegistro{&TnVevRRPessoa::ClassType()};
