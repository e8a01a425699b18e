#pragma once
// Stands in for the host suite's branch-activity registry TnVevDMCnaeEstab (table CNAEESTAB): the page
// "CNAE Matriz/Filiais" of the company form. Each branch's CNAE codes, dated; one main activity
// (TIPOATIVIDADE 1) per branch and start date.
#include "common/data/DMClientDataSet.h"

class TnVevDMCnaeEstab : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOESTAB;CODIGOATIVFEDERAL;DATAINICIAL"; }
  };
  FW_CLASS(TnVevDMCnaeEstab, fw::TnDMClientDataSet)
  void ConfigurarAutoValor(fw::TnClientDataSet& ASender) override;
  void ValidarDado() override;
};
