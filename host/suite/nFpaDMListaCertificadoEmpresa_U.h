#pragma once
// Stands in for the host suite's list of a company's digital certificates TnFpaDMListaCertificadoEmpresa
// (table CERTIFICADOEMPRESA): the page "Certificados (&6)" of the company form. The certificate's
// password is never kept.
#include "common/data/DMClientDataSet.h"

class TnFpaDMListaCertificadoEmpresa : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOCERTIFICADO"; }
  };
  FW_CLASS(TnFpaDMListaCertificadoEmpresa, fw::TnDMClientDataSet)
  void DataModuleCreate() override;
  void ConfigurarAutoValor(fw::TnClientDataSet& ASender) override;
  void ValidarDado() override;
};
