#pragma once
// Stands in for the host suite's registry TnVevDMVELUESTABEXCECAO (table VELUESTABEXCECAO): the page
// "Velu - Exceção de publicação de obrigação" of the company form, the registry twin of the lookup
// TnVevDCVELUESTABEXCECAO. A branch's obligation of a search goes to another branch of its company.
#include "common/data/DMClientDataSet.h"

class TnVevDMVELUESTABEXCECAO : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOESTAB;CODIGOPESQUISA"; }
  };
  FW_CLASS(TnVevDMVELUESTABEXCECAO, fw::TnDMClientDataSet)
  void ValidarDado() override;
};
