#pragma once
// Stands in for the host suite's payroll notification lookup TnfpaDPConsultaNotificacao: the
// payroll selection runs it after a confirmation when the company has notifications. It records
// each run with its parameters.
#include "common/kernel/PowerParam.h"

class TnfpaDPConsultaNotificacao : public fw::TnDMPowerParam {
  FW_CLASS(TnfpaDPConsultaNotificacao, fw::TnDMPowerParam)
  void DataModuleCreate() override;
  void Executar() override;
};
