#pragma once
// Stands in for the host suite's registry of client segments TnVevDMSegmentoEmpresaCliente and its
// lookup TnVevDCSegmentoEmpresaCliente (table SEGMENTOEMPRESACLIENTE): the segment names that the
// company segmentation shows, nothing more.
#include <string>

#include "common/data/DMClientDataSet.h"

class TnVevDMSegmentoEmpresaCliente : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    std::string ChavePrimaria() const override { return "CODIGOSEGMENTO"; }
    const fw::TnRecursoForm* RecursoForm() const override;
  };
  FW_CLASS(TnVevDMSegmentoEmpresaCliente, fw::TnDMClientDataSet)
};

class TnVevDCSegmentoEmpresaCliente : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    int PegarTipoObjeto() const override { return fw::ntoConsulta; }
    std::string ChavePrimaria() const override { return "CODIGOSEGMENTO"; }
    const fw::TnRecursoForm* RecursoForm() const override;
  };
  FW_CLASS(TnVevDCSegmentoEmpresaCliente, fw::TnDMClientDataSet)
};
