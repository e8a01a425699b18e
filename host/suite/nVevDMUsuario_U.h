#pragma once
// Stand in for the host suite's user registry TnVevDMUsuario and its lookup TnVevDCUsuario (table
// USUARIO), which the dictionary's CODIGOUSUARIO entry names. The users are the host suite's: both
// only show them.
#include "common/data/DMClientDataSet.h"

class TnVevDMUsuario : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    int PegarTipoObjeto() const override { return fw::ntoCadastro; }
    std::string ChavePrimaria() const override { return "CODIGOUSUARIO"; }
  };
  FW_CLASS(TnVevDMUsuario, fw::TnDMClientDataSet)
};

class TnVevDCUsuario : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    int PegarTipoObjeto() const override { return fw::ntoConsulta; }
    std::string ChavePrimaria() const override { return "CODIGOUSUARIO"; }
  };
  FW_CLASS(TnVevDCUsuario, fw::TnDMClientDataSet)
  void DataModuleCreate() override;
};
