#pragma once
// "Baixar Sócios": ends or resumes the partners of companies by their end date (SOCIO.DATAFIMSOCIO).
// A page of the company form; its right is the company module's.
#include "cadrix/maintenance/nVevDPBaixaDatas.h"

class TnVevDPBaixarSocio : public TnVevDPBaixaDatas {
 public:
  struct TClass : TnVevDPBaixaDatas::TClass {
    fw::TnPerModulos PegarModulos() const override { return {fw::npmnVev}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
  };
  FW_CLASS(TnVevDPBaixarSocio, TnVevDPBaixaDatas)

  void actGravarExecute() override;

 protected:
  const TnCamposBaixa& Campos() const override;
};
