#pragma once
// Stands in for the host suite's operation-log process TnVevDPConsultaLog: its parameter panel only.
#include "common/kernel/PowerParam.h"

class TnVevDPConsultaLog : public fw::TnDMPowerParam {
  FW_CLASS(TnVevDPConsultaLog, fw::TnDMPowerParam)
  void DataModuleCreate() override;
};
