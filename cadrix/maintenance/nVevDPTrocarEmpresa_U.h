#pragma once
// "Trocar Código Empresa": gives a company a new code in every table that carries it.
#include <memory>
#include <string>

#include "common/db/CopiarTabelas.h"
#include "common/kernel/PowerParam.h"

class TnVevDPTrocarEmpresa : public fw::TnDMPowerParam {
 public:
  struct TClass : fw::TnDMPowerParam::TClass {
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
  };
  FW_CLASS(TnVevDPTrocarEmpresa, fw::TnDMPowerParam)

  void DataModuleCreate() override;
  void DataModuleDestroy() override;
  void DepoisConfigurar(fw::TnForm* AForm) override;
  void Executar() override;

  // The copier's before-table event: the calculation periods are read in company and
  // complementary-period order.
  void onAntesdeCopiarTabela(fw::TnCopiarTabelas& ACopiador, fw::TnEntidadeCopia& AEntidade);

  fw::TnCopiarTabelas& Copiador() { return *FEC; }
  const std::string& FiltroModulosAviso() const { return FFiltroMdulosAviso; }

 private:
  void Trocar();
  void SetarValores(long long AOrigem, long long ADestino);
  std::unique_ptr<fw::TnCopiarTabelas> FEC;
  std::string FFiltroMdulosAviso;
};
