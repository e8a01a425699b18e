#pragma once
// Stands in for the accounting module's account-reservation process TnCtbDPGerarGruPessoaContaCtb,
// which the person registry runs after an import: it records each run with its parameters and its
// published property IgnoraPerguntas (common/kernel/Chamadas.h), nothing more.
#include "common/kernel/PowerParam.h"

class TnCtbDPGerarGruPessoaContaCtb : public fw::TnDMPowerParam {
  FW_CLASS(TnCtbDPGerarGruPessoaContaCtb, fw::TnDMPowerParam)
  void DataModuleCreate() override;
  void Executar() override;
  bool DefinirPropriedadePublicada(std::string_view ANome, const fw::Variant& AValor) override;
  bool IgnoraPerguntas() const { return FIgnoraPerguntas; }

 private:
  bool FIgnoraPerguntas = false;
};
