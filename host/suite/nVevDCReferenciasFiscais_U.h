#pragma once
// Stand in for the host suite's lookups of the fiscal reference registries, which the plug-ins'
// registries name as their twins: nVevDCNaturJuridica, nVevDCAtivFederal, nVevDCAtivEstadual,
// nVevDCAtivMunic and nVevDCServicoMunicipal; and for the registry of the predominant CNAE periods,
// nVevDMCNAEESTABPREPOND. They list their tables, nothing more.
#include <string>

#include "common/data/DMClientDataSet.h"

#define SUITE_CONSULTA_REFERENCIA(Classe_, Chave_)                                           \
  class Classe_ : public fw::TnDMClientDataSet {                                             \
   public:                                                                                   \
    struct TClass : fw::TnDMClientDataSet::TClass {                                          \
      int PegarTipoObjeto() const override { return fw::ntoConsulta; }                       \
      std::string ChavePrimaria() const override { return Chave_; }                          \
      const fw::TnRecursoForm* RecursoForm() const override;                                 \
    };                                                                                       \
    FW_CLASS(Classe_, fw::TnDMClientDataSet)                                                 \
  };

SUITE_CONSULTA_REFERENCIA(TnVevDCNaturJuridica, "CODIGONATURJURID")
SUITE_CONSULTA_REFERENCIA(TnVevDCAtivFederal, "CODIGOATIVFEDERAL")
SUITE_CONSULTA_REFERENCIA(TnVevDCAtivEstadual, "SIGLAESTADO;CODIGOATIVESTAD")
SUITE_CONSULTA_REFERENCIA(TnVevDCAtivMunic, "SIGLAESTADO;CODIGOMUNIC;CODIGOATIVMUNIC")
SUITE_CONSULTA_REFERENCIA(TnVevDCServicoMunicipal, "ID;TIPO")
#undef SUITE_CONSULTA_REFERENCIA

class TnVevDMCNAEESTABPREPOND : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    std::string ChavePrimaria() const override {
      return "CODIGOEMPRESA;CODIGOESTAB;CODIGOATIVFEDERAL;DATAINICIAL;DATAINIPREPOND";
    }
    const fw::TnRecursoForm* RecursoForm() const override;
  };
  FW_CLASS(TnVevDMCNAEESTABPREPOND, fw::TnDMClientDataSet)
};
