#pragma once
// The batch editor of the rural producers' tax option for one period.
#include "common/kernel/PowerParam.h"

class TnVevDPConfigurarOpcaoTributariaProdutorRural : public fw::TnDMPowerParamComGrid {
 public:
  struct TClass : fw::TnDMPowerParamComGrid::TClass {
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
  };
  FW_CLASS(TnVevDPConfigurarOpcaoTributariaProdutorRural, fw::TnDMPowerParamComGrid)
};
