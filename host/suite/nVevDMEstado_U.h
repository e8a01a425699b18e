#pragma once
// Stand in for the host suite's state and municipality registries and lookups (tables ESTADO and
// MUNICIPIO), which the person and branch forms name as the lookups of SIGLAESTADO and CODIGOMUNIC:
// the list and the key, nothing more.
#include "common/data/DMClientDataSet.h"

class TnVevDMEstado : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    std::string ChavePrimaria() const override { return "SIGLAESTADO"; }
    const fw::TnRecursoForm* RecursoForm() const override;
  };
  FW_CLASS(TnVevDMEstado, fw::TnDMClientDataSet)
};

class TnVevDCEstado : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    int PegarTipoObjeto() const override { return fw::ntoConsulta; }
    std::string ChavePrimaria() const override { return "SIGLAESTADO"; }
    const fw::TnRecursoForm* RecursoForm() const override;
  };
  FW_CLASS(TnVevDCEstado, fw::TnDMClientDataSet)
};

class TnVevDMMunicipio : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    std::string ChavePrimaria() const override { return "SIGLAESTADO;CODIGOMUNIC"; }
    const fw::TnRecursoForm* RecursoForm() const override;
  };
  FW_CLASS(TnVevDMMunicipio, fw::TnDMClientDataSet)
};

class TnVevDCMunicipio : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    int PegarTipoObjeto() const override { return fw::ntoConsulta; }
    std::string ChavePrimaria() const override { return "SIGLAESTADO;CODIGOMUNIC"; }
    const fw::TnRecursoForm* RecursoForm() const override;
  };
  FW_CLASS(TnVevDCMunicipio, fw::TnDMClientDataSet)
};
