/*
 * Declares a consultation whose rows are made in code. The nested TClass answers the framework's
 * questions about the class without needing an instance, while the instance fills its own dataset
 * through Preencher, which DataModuleCreate ties to the opening.
 */
#pragma once
// The product-module codes and names, in memory ("Códigos para Módulos Brevant").
#include "common/data/DMClientDataSet.h"

class TnVevDCModulo : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    fw::TnPerModulos PegarModulos() const override { return {0, 3, 4, 9, 12}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoConsulta; }
    std::string ChavePrimaria() const override { return "CODIGOMODULOINT"; }
  };
  FW_CLASS(TnVevDCModulo, fw::TnDMClientDataSet)
  void DataModuleCreate() override;

 private:
  void Preencher(fw::TnClientDataSet& ADataSet);
};
