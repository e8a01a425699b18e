#pragma once
// "Módulos": a page form over the company list whose pages are the per-company settings of the
// suite's product modules (accounting, fixed assets, protocol, inventory, organisational control,
// tax books, tax control, payroll), made by class name. It keeps no data of its own and neither
// inserts nor deletes companies; a company must be selected before it opens.
#include "common/data/DMClientDataSet.h"

class TnVevDMCfgEmpresaModulo : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    const fw::TnTabelaDetalhes* TabelaDetalhes() const override;
    fw::TnPerModulos PegarModulos() const override { return {fw::npmnVev}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    std::string PegarVerificaSelecao() const override { return "CODIGOEMPRESA"; }
    int PegarTipoObjeto() const override { return fw::ntoCadastro; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA"; }
  };
  FW_CLASS(TnVevDMCfgEmpresaModulo, fw::TnDMClientDataSet)

  void DataModuleCreate() override;
  void AntesConfigurar(fw::TnForm* AForm) override;
  void DepoisConfigurar(fw::TnForm* AForm) override;
  void LimparChaveConfig() override;
};
