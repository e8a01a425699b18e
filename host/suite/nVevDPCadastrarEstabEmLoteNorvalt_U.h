#pragma once
// Stands in for the host suite's batch branch registration TnVevDPCadastrarEstabEmLoteNorvalt, opened
// by the company form's action "Cadastro de Estab. em Lote": it adds to a company one branch per CNPJ
// of a list, with the next free branch codes, all or nothing.
#include "common/kernel/PowerParam.h"

class TnVevDPCadastrarEstabEmLoteNorvalt : public fw::TnDMPowerParam {
  FW_CLASS(TnVevDPCadastrarEstabEmLoteNorvalt, fw::TnDMPowerParam)
  void DataModuleCreate() override;
  void Executar() override;
};
