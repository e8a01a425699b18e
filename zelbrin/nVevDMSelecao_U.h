#pragma once
// The company-management selection: the working context of product module 0.
#include "common/kernel/Selecao.h"

class TnVevDMSelecao : public fw::TnDMSelecao {
  FW_CLASS(TnVevDMSelecao, fw::TnDMSelecao)
};
