#pragma once
// Stands in for the menus of the host suite's product modules: the actions of the payroll,
// accounting, tax-control, organisational-control and company-management modules that the
// selections switch by name. No module stands behind them; the class only makes the actions, for
// the product modules asked, with their menu paths, so the menu window has their entries.
#include "common/kernel/DataModule.h"

class TnAcoesSuite : public fw::TnDataModule {
 public:
  struct TClass : fw::TnDataModule::TClass {
    fw::TnPerModulos PegarModulos() const override;
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
  };
  FW_CLASS(TnAcoesSuite, fw::TnDataModule)
  // Nothing to open: the actions' own modules are the host suite's.
  virtual void SemModulo() = 0;
};
