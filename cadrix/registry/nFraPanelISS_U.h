#pragma once
// The frame of the service-tax catalogue's form: the system's record on top, and below it the
// versions on the left and, on the right, the version's fields over the field's valid values.
#include "common/kernel/Forms.h"

class TnFraPanelISS : public fw::TnFrame {
 public:
  TnFraPanelISS();
  const char* ControlClass() const override { return "TnFraPanelISS"; }

  fw::TnPanel* nPanelCentral() const { return FPanelCentral; }
  fw::TnPanel* nPanelBaixo() const { return FPanelBaixo; }
  fw::TnPanel* nPanelVersao() const { return FPanelVersao; }
  fw::TnPanel* nPanelRigth() const { return FPanelRigth; }
  fw::TnPanel* nPanelCampos() const { return FPanelCampos; }
  fw::TnPanel* nPanelValores() const { return FPanelValores; }

 private:
  fw::TnPanel* FPanelCentral;
  fw::TnPanel* FPanelBaixo;
  fw::TnPanel* FPanelVersao;
  fw::TnPanel* FPanelRigth;
  fw::TnPanel* FPanelCampos;
  fw::TnPanel* FPanelValores;
};
