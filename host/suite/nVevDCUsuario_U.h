#pragma once
// Stands in for the host suite's user lookup TnVevDCUsuario (table USUARIO): the names the
// registries show for a user's code.
#include "common/data/DMClientDataSet.h"

class TnVevDCUsuario : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    int PegarTipoObjeto() const override { return fw::ntoConsulta; }
    std::string ChavePrimaria() const override { return "CODIGOUSUARIO"; }
    const fw::TnRecursoForm* RecursoForm() const override;
  };
  FW_CLASS(TnVevDCUsuario, fw::TnDMClientDataSet)
};
