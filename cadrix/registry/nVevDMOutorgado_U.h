#pragma once
// The grants of power of attorney of a company for electronic filings (OUTORGADO), a page of the
// company form: the groups of two grantees of the company may not overlap in time.
#include <string>

#include "common/core/DateTime.h"
#include "common/data/DMClientDataSet.h"

class TnVevDMOutorgado : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    fw::TnPerModulos PegarModulos() const override { return {fw::npmnVev}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoCadastro; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOCERTIFICADOOUTORGA"; }
  };
  FW_CLASS(TnVevDMOutorgado, fw::TnDMClientDataSet)

  void ValidarDado() override;
  void nDataSetProviderBeforeUpdateRecord(fw::TnChangeRecord& ADelta, fw::TnUpdateKind AUpdateKind) override;
  void nDataSetProviderAfterUpdateRecord(fw::TnChangeRecord& ADelta, fw::TnUpdateKind AUpdateKind) override;

 private:
  // Refuses (EnField on GRUPOS) a group that another grantee of the company holds in an overlapping
  // period, limits included.
  void ChecarGruposVigencia(const fw::Variant& AEmpresa, const fw::Variant& ACertificado, const fw::Variant& AInicio,
                            const fw::Variant& AFinal, const std::string& AGrupos);
};
