#pragma once
// Stands in for the host suite's TnVevDPIntegraLedgraAtualizarHistorico: the method "AtualizarHistorico"
// called by name with '{"pIMPORTARHISTORICO":…,"pDATAINTEGRACAO":…}'. It records each call.
#include <string>
#include <vector>

#include "common/kernel/PowerParam.h"

class TnVevDPIntegraLedgraAtualizarHistorico : public fw::TnDMPowerParam {
 public:
  struct TClass : fw::TnDMPowerParam::TClass {
   protected:
    void DeclararMetodosWeb(fw::TnMetodosWeb& AMetodos) const override;
  };
  FW_CLASS(TnVevDPIntegraLedgraAtualizarHistorico, fw::TnDMPowerParam)
  // Answers the values it took, as JSON; a request that is not a JSON object raises.
  std::string AtualizarHistorico(const std::string& AJson);
  const std::vector<std::string>& Chamadas() const { return FChamadas; }

 private:
  std::vector<std::string> FChamadas;
};
