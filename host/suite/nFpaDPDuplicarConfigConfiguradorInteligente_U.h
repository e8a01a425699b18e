#pragma once
// Stands in for the host suite's TnFpaDPDuplicarConfigConfiguradorInteligente: duplicates a
// company's payroll configuration (its CFGEMPRESAFPA row, without the default period, which is the
// origin's own) into a company that has none. The payroll selection opens it with the destination
// filled in and shows its form modally.
#include "common/kernel/PowerParam.h"

class TnFpaDPDuplicarConfigConfiguradorInteligente : public fw::TnDMPowerParam {
  FW_CLASS(TnFpaDPDuplicarConfigConfiguradorInteligente, fw::TnDMPowerParam)
  void DataModuleCreate() override;
  void Executar() override;
};
