#pragma once
// The registry of the accounting office's client companies (EMPRESA). Its page form is the frame of
// every company detail: branches, partners, general configuration, the tracking registries, module
// control and certificates, built by class name. The right of its menu action, "actTnVevDMEmpresa",
// also governs the company detail modules.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/DMClientDataSet.h"
#include "common/kernel/Forms.h"

class TnVevDMEmpresa : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    // Its details: the desktop pages and the web routes.
    const fw::TnTabelaDetalhes* TabelaDetalhes() const override;
    fw::TnPerModulos PegarModulos() const override { return {fw::npmnVev}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoCadastro; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA"; }
  };
  FW_CLASS(TnVevDMEmpresa, fw::TnDMClientDataSet)

  TnVevDMEmpresa();
  ~TnVevDMEmpresa() override;

  void DataModuleCreate() override;
  void DataModuleDestroy() override;
  void DepoisConfigurar(fw::TnForm* AForm) override;
  void ConfigurarTabela() override;

  // The form's secondary actions (module actions: the form shows these very objects).
  fw::TnActAbrirCadastro& nActAbrirCfgInteligente() const { return *FActAbrirCfgInteligente; }
  fw::TnActAbrirProcesso& nActCadastrarEstabelecimentosEmLote() const { return *FActCadastrarEstabEmLote; }
  fw::TnActAbrirProcesso& nActEnviaDadosKV() const { return *FActEnviaDadosKV; }

 private:
  void nActAbrirCfgInteligenteExecute(fw::TnAction& ASender);
  void nActCadastrarEstabelecimentosEmLoteExecute(fw::TnAction& ASender);
  void nActEnviaDadosKVExecute(fw::TnAction& ASender);

  // The module goes before its form (declared in reverse).
  struct TnModuloAberto {
    std::unique_ptr<fw::TnForm> Form;
    fw::TnDMPtr<> Modulo;
  };
  TnModuloAberto* Aberto(std::string_view AClasse);
  TnModuloAberto& Abrir(const fw::TnActAbrir& AAcao);
  void FecharAbertos();

  fw::TnActAbrirCadastro* FActAbrirCfgInteligente = nullptr;
  fw::TnActAbrirProcesso* FActCadastrarEstabEmLote = nullptr;
  fw::TnActAbrirProcesso* FActEnviaDadosKV = nullptr;
  std::vector<TnModuloAberto> FAbertos;
};
