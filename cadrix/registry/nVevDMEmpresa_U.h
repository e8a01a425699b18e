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

  // The form's secondary actions; the form shows copies of them.
  fw::TnActAbrirCadastro& nActAbrirCfgInteligente() const { return *FActAbrirCfgInteligente; }
  fw::TnActAbrirProcesso& nActCadastrarEstabelecimentosEmLote() const { return *FActCadastrarEstabEmLote; }
  fw::TnActAbrirProcesso& nActEnviaDadosKV() const { return *FActEnviaDadosKV; }
  const fw::TnActionList& AcoesModulo() const { return FAcoes; }
  // The web detail routes declared at creation (web edition only); the form receives them.
  const std::vector<fw::TnRotaDetalhe>& RotasDetalhe() const { return FRotas; }

 private:
  void AddInfoDetalhe(std::string AClasse, std::string ARota, std::string ACaption);
  void PublicarNoForm(fw::TnForm& AForm);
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

  fw::TnActionList FAcoes;
  fw::TnActAbrirCadastro* FActAbrirCfgInteligente = nullptr;
  fw::TnActAbrirProcesso* FActCadastrarEstabEmLote = nullptr;
  fw::TnActAbrirProcesso* FActEnviaDadosKV = nullptr;
  std::vector<fw::TnRotaDetalhe> FRotas;
  std::vector<TnModuloAberto> FAbertos;
};
