#pragma once
// Stand in for the host suite's company reports nVevRREmpresa (company list), nVevRREstabObserv
// (branch notes) and nVevRREstabFicha (branch record card), which the company form names. They print
// nothing: each opening and each print request is recorded (also in the framework's call record,
// common/kernel/Chamadas.h), so callers can see what was asked.
#include <string>

#include "common/kernel/DataModule.h"

// The report base of the stand-ins: every instance created is recorded with its class and the
// working company; "Imprimir" records the request's parameters; "Chamadas" answers the record as a
// JSON array of {"Relatorio", "Evento", "CodigoEmpresa", "Parametros"}.
class TnRRSuite : public fw::TnDataModule {
 public:
  struct TClass : fw::TnDataModule::TClass {
   protected:
    void DeclararMetodosWeb(fw::TnMetodosWeb& AMetodos) const override;
  };
  FW_CLASS(TnRRSuite, fw::TnDataModule)
  void DataModuleCreate() override;
  // A request that is not a JSON object raises.
  std::string Imprimir(const std::string& AJson);
  std::string Chamadas(const std::string& AJson);
  static void LimparChamadas();
};

class TnVevRREmpresa : public TnRRSuite {
  FW_CLASS(TnVevRREmpresa, TnRRSuite)
};
class TnVevRREstabObserv : public TnRRSuite {
  FW_CLASS(TnVevRREstabObserv, TnRRSuite)
};
class TnVevRREstabFicha : public TnRRSuite {
  FW_CLASS(TnVevRREstabFicha, TnRRSuite)
};
