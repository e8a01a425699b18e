#pragma once
// The dated data of the head office and branches (ESTABHISTORICO), a page of the company form. Entries
// are not inserted here; only the latest entry of an establishment can be deleted, and one must stay.
#include <string>

#include "common/data/DMClientDataSet.h"

class TnVevDMEstabHistorico : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    fw::TnPerModulos PegarModulos() const override { return {fw::npmnVev}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoCadastro; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOESTAB;DATAHISTORICO"; }
  };
  FW_CLASS(TnVevDMEstabHistorico, fw::TnDMClientDataSet)

  void DataModuleCreate() override;
  void DepoisConfigurar(fw::TnForm* AForm) override;
  // INSCRESTAD is open only for establishments in "RS".
  void ConfigurarCampo(fw::TnField& AField) override;
  void nClientDataSetBeforeDelete(fw::TnClientDataSet& ADataSet) override;
  void nClientDataSetAfterScroll(fw::TnClientDataSet& ADataSet) override;
  void nClientDataSetSIGLAESTADOChange(fw::TnField& ASender);
};
