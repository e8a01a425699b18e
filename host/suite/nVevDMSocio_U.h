#pragma once
// Stands in for the host suite's partner registry TnVevDMSocio and its lookup TnVevDCSocio (table
// SOCIO): the company form's partners page, refreshed by name after the partner closing. Partners
// keep their company, name, registration and end date (31/12/2100 while in the company).
#include "common/data/DMClientDataSet.h"

class TnVevDMSocio : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOSOCIO"; }
  };
  FW_CLASS(TnVevDMSocio, fw::TnDMClientDataSet)
  void DataModuleCreate() override;
  void ConfigurarAutoValor(fw::TnClientDataSet& ASender) override;
  void ValidarDado() override;
};

class TnVevDCSocio : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    int PegarTipoObjeto() const override { return fw::ntoConsulta; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOSOCIO"; }
  };
  FW_CLASS(TnVevDCSocio, fw::TnDMClientDataSet)
  void DataModuleCreate() override;
};
