#pragma once
// The client segmentation of a company by date (EMPRESASEGMENTO), a page of the company form. A save
// can be carried over to the segmentation of every customer of the company (PESSOAFINCLIENTESEGMENTO).
#include <string>

#include "common/data/DMClientDataSet.h"

class TnVevDMEmpresaSegmento : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    fw::TnPerModulos PegarModulos() const override { return {fw::npmnVev}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoCadastro; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;DATAINICIOSEGMENTO;SEQ"; }
  };
  FW_CLASS(TnVevDMEmpresaSegmento, fw::TnDMClientDataSet)

  void DataModuleCreate() override;
  void DepoisConfigurar(fw::TnForm* AForm) override;
  void ValidarDado() override;
  void nDataSetProviderAfterUpdateRecord(fw::TnChangeRecord& ADelta, fw::TnUpdateKind AUpdateKind) override;
  // Columns 7 to 9 (user, user's name, time of the change) take no typing.
  void DBGridKeyPress(fw::TnDBGrid& AGrid, char& AKey);

 private:
  std::function<void(fw::TnDBGrid&, char&)> FDBGridKeyPress;
};
