#pragma once
// The registry of municipal activities (ATIVMUNIC) with their service-tax rate: each code follows
// its municipality's mask (MUNICIPIO.MASCATIVMUNIC).
#include <string>

#include "common/core/Variant.h"
#include "common/data/DMClientDataSet.h"

class TnVevDMAtivMunic : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    fw::TnPerModulos PegarModulos() const override { return {fw::npmnVev}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoCadastro; }
    std::string ChavePrimaria() const override { return "SIGLAESTADO;CODIGOMUNIC;CODIGOATIVMUNIC"; }
  };
  FW_CLASS(TnVevDMAtivMunic, fw::TnDMClientDataSet)

  void DataModuleCreate() override;
  // The code's edit mask from the municipality's, read again only when state or municipality change
  // (FChaveConfig holds both, joined).
  void ConfigurarAutoFormato(fw::TnField& AField) override;
  void ValidarDado() override;
  void nClientDataSetAfterScroll(fw::TnClientDataSet& ADataSet) override;
  void nClientDataSetSIGLAESTADOChange(fw::TnField& ASender);
  void nClientDataSetCODIGOMUNICChange(fw::TnField& ASender);
  // The mask last read; Null when the municipality has none.
  const fw::Variant& Mascara() const { return FMascara; }

 private:
  void FormatarDeNovo(fw::TnField& ASender);
  fw::Variant FMascara;
};
