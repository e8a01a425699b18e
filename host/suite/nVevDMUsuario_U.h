#pragma once
// Stands in for the host suite's user registry TnVevDMUsuario and its lookup TnVevDCUsuario (table
// USUARIO): the names that the audit columns of the plug-ins' forms show, nothing more.
#include <string>

#include "common/data/DMClientDataSet.h"

class TnVevDMUsuario : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    std::string ChavePrimaria() const override { return "CODIGOUSUARIO"; }
    const fw::TnRecursoForm* RecursoForm() const override;
  };
  FW_CLASS(TnVevDMUsuario, fw::TnDMClientDataSet)
};

class TnVevDCUsuario : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    int PegarTipoObjeto() const override { return fw::ntoConsulta; }
    std::string ChavePrimaria() const override { return "CODIGOUSUARIO"; }
    const fw::TnRecursoForm* RecursoForm() const override;
  };
  FW_CLASS(TnVevDCUsuario, fw::TnDMClientDataSet)
};
