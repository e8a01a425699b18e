#pragma once
// Stand in for the host suite's lookup processes of the person form, on the company-data service
// (ServicoNorvalt.h): the federal-revenue lookup TnVevDPPegarDadosRFB (fills the registry record it
// is run on), the company-data lookup TnVevDPConsultaDadosReceita (shows the data; fills the person
// being inserted when "pInserindoDesktop" reads "S", and leaves it so) and the company-data page
// TnVevDPMostrarDadosPessoaNorvalt (the data as HTML through InDadosPessoaRFBHolder).
#include <string>

#include "common/kernel/Norvalt.h"
#include "common/kernel/PowerParam.h"

class TnVevDPPegarDadosRFB : public fw::TnDMPowerParam {
  FW_CLASS(TnVevDPPegarDadosRFB, fw::TnDMPowerParam)
  void DataModuleCreate() override;
  void Executar() override;
};

class TnVevDPConsultaDadosReceita : public fw::TnDMPowerParam {
  FW_CLASS(TnVevDPConsultaDadosReceita, fw::TnDMPowerParam)
  void DataModuleCreate() override;
  void Executar() override;
};

class TnVevDPMostrarDadosPessoaNorvalt : public fw::TnDMPowerParam, public fw::InDadosPessoaRFBHolder {
  FW_CLASS(TnVevDPMostrarDadosPessoaNorvalt, fw::TnDMPowerParam)
  void DataModuleCreate() override;
  std::string GetHTML() override;
  bool Supports(std::string_view AName) const override {
    return fw::SameInterface(AName, fw::InDadosPessoaRFBHolder::NomeInterface) || fw::TnDMPowerParam::Supports(AName);
  }
};
