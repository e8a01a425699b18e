/*
 * Implements and registers six report classes that add nothing to TnRRSuite; their openings and
 * print requests land in the same shared record as the company reports' entries.
 */
#include "host/suite/nVevRRReferencias_U.h"

FW_IMPLEMENT_CLASS(TnVevRROutorgado)
FW_IMPLEMENT_CLASS(TngemRRTestemunha)
FW_IMPLEMENT_CLASS(TnVevRRNaturezaJuridica)
FW_IMPLEMENT_CLASS(TngemRRAtivFederal)
FW_IMPLEMENT_CLASS(TngemRRAtivEstad)
FW_IMPLEMENT_CLASS(TngemRRAtivMunic)

static fw::TnUnitRegistrar gRegistro{&TnVevRROutorgado::ClassType(),   &TngemRRTestemunha::ClassType(),
                                     &TnVevRRNaturezaJuridica::ClassType(), &TngemRRAtivFederal::ClassType(),
                                     &TngemRRAtivEstad::ClassType(),   &TngemRRAtivMunic::ClassType()};
