#pragma once
// Stand in for the host suite's reports of the grants and of the fiscal reference registries, which
// their forms name: nVevRROutorgado, ngemRRTestemunha, nVevRRNaturezaJuridica, ngemRRAtivFederal,
// ngemRRAtivEstad and ngemRRAtivMunic. They print nothing; openings and print requests are recorded
// (TnRRSuite).
#include "host/suite/nVevRREmpresa_U.h"

class TnVevRROutorgado : public TnRRSuite {
  FW_CLASS(TnVevRROutorgado, TnRRSuite)
};
class TngemRRTestemunha : public TnRRSuite {
  FW_CLASS(TngemRRTestemunha, TnRRSuite)
};
class TnVevRRNaturezaJuridica : public TnRRSuite {
  FW_CLASS(TnVevRRNaturezaJuridica, TnRRSuite)
};
class TngemRRAtivFederal : public TnRRSuite {
  FW_CLASS(TngemRRAtivFederal, TnRRSuite)
};
class TngemRRAtivEstad : public TnRRSuite {
  FW_CLASS(TngemRRAtivEstad, TnRRSuite)
};
class TngemRRAtivMunic : public TnRRSuite {
  FW_CLASS(TngemRRAtivMunic, TnRRSuite)
};
