#pragma once
// The versions of a service-tax system (VERSAOISS), a detail of the catalogue's form: version numbers
// count per system, version codes over the whole table.
#include <string>

#include "common/data/DMClientDataSet.h"

class TnVevDMVersaoISS : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    fw::TnPerModulos PegarModulos() const override { return {fw::npmnVev}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoCadastro; }
  };
  FW_CLASS(TnVevDMVersaoISS, fw::TnDMClientDataSet)

  void DataModuleCreate() override;
  void DepoisConfigurar(fw::TnForm* AForm) override;
  // A new version's code and number are set before the inherited check.
  void ValidarDado() override;
  void nClientDataSetBeforeInsert(fw::TnClientDataSet& ADataSet) override;
  void nClientDataSetBeforeEdit(fw::TnClientDataSet& ADataSet) override;
  void nClientDataSetBeforeDelete(fw::TnClientDataSet& ADataSet) override;
};
