#pragma once
// The registry of state activities (ATIVESTADUAL): each code follows its state's mask (MASCATIVESTAD
// of the state records).
#include <string>

#include "common/data/DMClientDataSet.h"

class TnVevDMAtivEstadual : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    fw::TnPerModulos PegarModulos() const override { return {fw::npmnVev}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoCadastro; }
    std::string ChavePrimaria() const override { return "SIGLAESTADO;CODIGOATIVESTAD"; }
  };
  FW_CLASS(TnVevDMAtivEstadual, fw::TnDMClientDataSet)

  void DataModuleCreate() override;
  // The code's edit mask from the state's, read again only when the state changes (FChaveConfig).
  void ConfigurarAutoFormato(fw::TnField& AField) override;
  void ValidarDado() override;
  void nClientDataSetAfterScroll(fw::TnClientDataSet& ADataSet) override;
  void nClientDataSetSIGLAESTADOChange(fw::TnField& ASender);
  void CODIGOATIVESTADEnter(fw::TnField& ASender);
};
