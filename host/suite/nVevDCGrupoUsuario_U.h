#pragma once
// Stands in for the host suite's user-group lookup TnVevDCGrupoUsuario (table GRUPOUSUARIO): the group
// list that the group registry and the access profiles name as their twin.
#include "common/data/DMClientDataSet.h"

class TnVevDCGrupoUsuario : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    int PegarTipoObjeto() const override { return fw::ntoConsulta; }
    std::string ChavePrimaria() const override { return "CODIGOGRUPOUSUARIO"; }
  };
  FW_CLASS(TnVevDCGrupoUsuario, fw::TnDMClientDataSet)
  void DataModuleCreate() override;
};
