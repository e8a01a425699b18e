#pragma once
// "Gerar Direitos de Usuários": for the chosen user groups, the right of each catalogued action as
// one row per group and action with a column per rights level, and the users of each group.
#include <memory>
#include <vector>

#include "common/data/ClientDataSet.h"
#include "common/data/DMClientDataSet.h"
#include "common/db/nSQLDataSet.h"
#include "common/kernel/PowerParam.h"

class TnVevDPGerarDireitoUsuario : public fw::TnDMPowerParamGrid {
 public:
  struct TClass : fw::TnDMPowerParamGrid::TClass {
    fw::TnPerModulos PegarModulos() const override { return {0}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
  };
  FW_CLASS(TnVevDPGerarDireitoUsuario, fw::TnDMPowerParamGrid)

  TnVevDPGerarDireitoUsuario();
  ~TnVevDPGerarDireitoUsuario() override;
  void DataModuleCreate() override;
  void Executar() override;
  std::vector<fw::TnClientDataSet*> DataSetsAdicionais() override { return {&cdsUsuarios()}; }

  fw::TnClientDataSet& cdsUsuarios() { return *FUsuarios; }

 private:
  void LinhasDoGrupo(const fw::TnSQLDataSet& AGrupo);
  void UsuariosDoGrupo(int ACodigoGrupo);

  std::unique_ptr<fw::TnClientDataSet> FUsuarios;
  std::unique_ptr<fw::TnSQLDataSet> curGrupoUsuario;
  fw::TnDMClientDataSet* FDMConsultaLegenda = nullptr;
};
