#pragma once
// The publication list of the document-publishing settings (connections work area).
#include "common/kernel/PowerParam.h"

class TnVevDPConfigPublicacaoDoc : public fw::TnDMPowerParam {
 public:
  struct TClass : fw::TnDMPowerParam::TClass {
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
  };
  FW_CLASS(TnVevDPConfigPublicacaoDoc, fw::TnDMPowerParam)
};
