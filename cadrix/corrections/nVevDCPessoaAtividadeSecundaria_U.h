#pragma once
// The lookup of the suppliers' and customers' secondary federal activities (PESSOAATIVIDADESECUNDARIA);
// the person-activity registry names it as its twin.
#include "common/data/DMClientDataSet.h"

class TnVevDCPessoaAtividadeSecundaria : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    fw::TnPerModulos PegarModulos() const override { return {fw::npmnVev}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoConsulta; }
    std::string ChavePrimaria() const override { return "CODIGOPESSOA;CODIGOATIVFEDERAL"; }
  };
  FW_CLASS(TnVevDCPessoaAtividadeSecundaria, fw::TnDMClientDataSet)
  void DataModuleCreate() override;
};
