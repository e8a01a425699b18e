#pragma once
// The general configuration of a client company (CFGEMPRESAGEM, one row per company): the
// accountants and the partner who answer for it before the federal tax authority, its size class at
// the board of trade, how the books are printed, how suppliers and customers get their ledger
// accounts, and the masks of the product structure and of the fiscal classification. A page of the
// company form; its right is the company module's.
#include <map>
#include <memory>
#include <string>

#include "common/core/DateTime.h"
#include "common/core/Variant.h"
#include "common/data/DMClientDataSet.h"

namespace fw {
class TSocioHistoricoControle;
}

class TnVevDMCfgEmpresaVev : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    fw::TnPerModulos PegarModulos() const override { return {fw::npmnVev}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoCadastro; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA"; }

   protected:
    void DeclararMetodosWeb(fw::TnMetodosWeb& AMetodos) const override;
  };
  FW_CLASS(TnVevDMCfgEmpresaVev, fw::TnDMClientDataSet)

  TnVevDMCfgEmpresaVev();
  ~TnVevDMCfgEmpresaVev() override;

  void DataModuleCreate() override;
  void DataModuleDestroy() override;
  void DepoisConfigurar(fw::TnForm* AForm) override;
  void ConfigurarTabela() override;
  void ConfigurarCampo(fw::TnField& AField) override;
  void ConfigurarAutoValor(fw::TnClientDataSet& ASender) override;
  void ValidarDado() override;
  void LimparChaveConfig() override;
  void nDataSetProviderAfterUpdateRecord(fw::TnChangeRecord& ADelta, fw::TnUpdateKind AUpdateKind) override;
  void nClientDataSetUSAGRUPESSOAPADRAODefIntChange(fw::TnField& ASender);

  // Web entry points. The parameters text is a JSON object: "pCodigoEmpresa", "pCodigoSocio" and
  // "pDataHistorico" ("yyyy-mm-dd" or "dd/mm/yyyy"); writes one history row in a transaction of its
  // own and answers 1. Bad JSON, a missing or bad date, or a company or partner that does not exist
  // raise and write nothing.
  fw::Variant InserirDataHistoricoSocio(const std::string& AParametros);
  // Whether the company of the current record has a product group (asked once per company until the
  // configuration key is cleared).
  bool ExisteGrupoProduto();

  fw::TSocioHistoricoControle& EstabHistControle() const { return *FEstabHistControle; }

 private:
  struct THistoricoPendente {
    int CodigoSocio = 0;
    fw::TDateTime Data;
  };
  std::unique_ptr<fw::TSocioHistoricoControle> FEstabHistControle;
  bool FExisteGrupoProduto = false;
  // The partner history a checked record carries, by company: written with the record, in the
  // transaction that applies it.
  std::map<int, THistoricoPendente> FHistoricoPendente;
};
