#pragma once
// The lookup of the ledger accounts of persons per company (PESSOACONTACTB); a company must be
// selected first.
#include <string>

#include "common/data/DMClientDataSet.h"

class TnVevDCPessoaContaCtb : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    fw::TnPerModulos PegarModulos() const override { return {fw::npmnVev}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    std::string PegarVerificaSelecao() const override { return "CodigoEmpresa"; }
    int PegarTipoObjeto() const override { return fw::ntoConsulta; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOPESSOA"; }
  };
  FW_CLASS(TnVevDCPessoaContaCtb, fw::TnDMClientDataSet)
};
