#pragma once
// Stands in for the host suite's person report nVevRRPessoa, which the person form names: it prints
// nothing; each opening and print request is recorded (TnRRSuite).
#include "host/suite/nVevRREmpresa_U.h"

class TnVevRRPessoa : public TnRRSuite {
  FW_CLASS(TnVevRRPessoa, TnRRSuite)
};
