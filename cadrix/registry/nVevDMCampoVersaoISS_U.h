#pragma once
// The fields of a service-tax layout version: the field itself (CAMPOISS, shared by the versions
// that use it) joined with its use in the version (CAMPOVERSAOISS), written by the module's own
// statements. A detail of the catalogue's form, under the versions.
#include <string>

#include "common/data/DMClientDataSet.h"

class TnVevDMCampoVersaoISS : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    fw::TnPerModulos PegarModulos() const override { return {fw::npmnVev}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoCadastro; }
    std::string ChavePrimaria() const override { return "CODIGOVERSAO;CODIGOCAMPO"; }
  };
  FW_CLASS(TnVevDMCampoVersaoISS, fw::TnDMClientDataSet)

  void DataModuleCreate() override;
  void DepoisConfigurar(fw::TnForm* AForm) override;
  // The valid values are shown only for the kinds "Consulta" (4) and "Combo" (5).
  void ConfigurarCampo(fw::TnField& AField) override;
  void ValidarDado() override;
  void nClientDataSetBeforeInsert(fw::TnClientDataSet& ADataSet) override;
  void nClientDataSetAfterInsert(fw::TnClientDataSet& ADataSet) override;
  void nClientDataSetBeforeEdit(fw::TnClientDataSet& ADataSet) override;
  void nClientDataSetBeforeDelete(fw::TnClientDataSet& ADataSet) override;
  void nClientDataSetAfterScroll(fw::TnClientDataSet& ADataSet) override;
  // Writes every change itself and marks it applied.
  void nDataSetProviderBeforeUpdateRecord(fw::TnChangeRecord& ADelta, fw::TnUpdateKind AUpdateKind) override;

  // The valid-values detail's form, set by the system module when it builds the view.
  void SetFormDetalhe(fw::TnForm* AForm);
  fw::TnForm* FormDetalhe() const { return FFormDetalhe; }
  // The tool button: the fields and valid values of the system's previous version into the selected
  // one, which must have no field yet; all or nothing.
  void DuplicarCamposVersaoAnterior();

 private:
  fw::TnForm* FFormDetalhe = nullptr;
};
