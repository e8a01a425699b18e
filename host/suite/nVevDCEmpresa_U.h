#pragma once
// Stands in for the host suite's company lookup TnVevDCEmpresa (table EMPRESA): the company list that
// the company form names as its twin and that the maintenance tools refresh by name.
#include "common/data/DMClientDataSet.h"

class TnVevDCEmpresa : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    int PegarTipoObjeto() const override { return fw::ntoConsulta; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA"; }
  };
  FW_CLASS(TnVevDCEmpresa, fw::TnDMClientDataSet)
  void DataModuleCreate() override;
};
