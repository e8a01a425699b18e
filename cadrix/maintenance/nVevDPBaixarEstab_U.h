#pragma once
// "Baixar Matriz / Filiais": closes or reopens branches by their closing date (ESTAB.DATAENCERATIV),
// recording each closing as an event of the company history, whose saving queues the eSocial
// closings. A page of the company form; its right is the company module's.
#include "cadrix/maintenance/nVevDPBaixaDatas.h"

class TnVevDPBaixarEstab : public TnVevDPBaixaDatas {
 public:
  struct TClass : TnVevDPBaixaDatas::TClass {
    fw::TnPerModulos PegarModulos() const override { return {fw::npmnVev}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
  };
  FW_CLASS(TnVevDPBaixarEstab, TnVevDPBaixaDatas)

  void actGravarExecute() override;

 protected:
  const TnCamposBaixa& Campos() const override;
};
