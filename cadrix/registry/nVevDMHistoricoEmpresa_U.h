#pragma once
// The dated situation events of a company and of each of its branches (HISTORICOEMPRESA):
// constitution, contract changes, transfer of the accounting office, closing of activities and the
// like. Saving a transfer (3) or a closing (4) queues in the eSocial service the closing of every
// eSocial table record the company or branch keeps open. Closings are not typed: the branch-closing
// process writes them through a private instance of this module.
#include <memory>
#include <string>

#include "common/data/DMClientDataSet.h"
#include "common/kernel/Forms.h"

class TnVevDMHistoricoEmpresa : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    fw::TnPerModulos PegarModulos() const override { return {fw::npmnVev}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoCadastro; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOESTAB;SEQ"; }
  };
  FW_CLASS(TnVevDMHistoricoEmpresa, fw::TnDMClientDataSet)

  TnVevDMHistoricoEmpresa();
  ~TnVevDMHistoricoEmpresa() override;

  void DataModuleCreate() override;
  void DataModuleDestroy() override;
  void AntesConfigurar(fw::TnForm* AForm) override;
  void DepoisConfigurar(fw::TnForm* AForm) override;
  void ValidarDado() override;
  void nClientDataSetAfterInsert(fw::TnClientDataSet& ADataSet) override;
  void nClientDataSetBeforePost(fw::TnClientDataSet& ADataSet) override;
  void nDataSetProviderAfterUpdateRecord(fw::TnChangeRecord& ADelta, fw::TnUpdateKind AUpdateKind) override;

  // Opens the branch-closing process (hidden on the form).
  fw::TnActAbrirProcesso& nActAbrirBaixarMatriz() const { return *FActAbrirBaixarMatriz; }

 private:
  void nActAbrirBaixarMatrizExecute(fw::TnAction& ASender);
  void CarimbarDataHora();
  void FecharProcesso();

  fw::TnActAbrirProcesso* FActAbrirBaixarMatriz = nullptr;
  // The process the action opened, before its form.
  std::unique_ptr<fw::TnForm> FFormProcesso;
  fw::TnDMPtr<> FProcesso;
};
