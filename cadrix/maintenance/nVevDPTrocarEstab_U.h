#pragma once
// "Trocar Código Filial": gives one branch of a company a new code in every table that carries it.
#include <memory>
#include <string>

#include "common/db/CopiarTabelas.h"
#include "common/kernel/PowerParam.h"

class TnVevDPTrocarEstab : public fw::TnDMPowerParam {
 public:
  struct TClass : fw::TnDMPowerParam::TClass {
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
  };
  FW_CLASS(TnVevDPTrocarEstab, fw::TnDMPowerParam)

  void DataModuleCreate() override;
  void DataModuleDestroy() override;
  void DepoisConfigurar(fw::TnForm* AForm) override;
  void Executar() override;

  // The notices' where text: only the modules whose notices are keyed by branch.
  void DoOnGerarWhereAviso(fw::TnEntidadeCopia& AEntidade, std::string& AWhere, bool& AIgnorar);

  fw::TnCopiarTabelas& Copiador() { return *FEC; }
  const std::string& FiltroModulosAviso() const { return FFiltroMdulosAviso; }

 private:
  void SetarValores();
  std::unique_ptr<fw::TnCopiarTabelas> FEC;
  std::string FFiltroMdulosAviso;
};
