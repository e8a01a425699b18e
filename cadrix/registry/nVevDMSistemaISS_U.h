#pragma once
// The catalogue of municipal service-tax layouts, by system (SISTEMAISS): its form shows the system
// with its versions, the selected version's fields and the selected field's valid values. Systems,
// versions and fields are written only in internal-use mode.
#include <string>

#include "common/data/DMClientDataSet.h"

class TnFraPanelISS;

class TnVevDMSistemaISS : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    fw::TnPerModulos PegarModulos() const override { return {fw::npmnVev}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoCadastro; }
  };
  FW_CLASS(TnVevDMSistemaISS, fw::TnDMClientDataSet)

  // Builds the three-level view in the frame.
  void DepoisConfigurar(fw::TnForm* AForm) override;
  void nClientDataSetBeforeInsert(fw::TnClientDataSet& ADataSet) override;
  void nClientDataSetBeforeEdit(fw::TnClientDataSet& ADataSet) override;
  void nClientDataSetBeforeDelete(fw::TnClientDataSet& ADataSet) override;

  TnFraPanelISS* Frame() const { return FFrame; }

 private:
  TnFraPanelISS* FFrame = nullptr;
};
