#pragma once
// Stand in for the host suite's per-company settings registries of the product modules, which the
// "Módulos" form shows as its pages: accounting (TnCtbDMCfgEmpresaCtb, CFGEMPRESACTB), fixed assets
// (TnPatDMCfgEmpresaPat, CFGEMPRESAPAT), protocol (TnProDMCfgEstabPro, CFGESTABPRO), inventory
// (TnInvDMCfgEmpresaInv, CFGEMPRESAINV), organisational control (TnOrgDMCfgEmpresaOrg,
// CFGEMPRESAORG), tax books (TnFisDMCfgEmpresaFis, CFGEMPRESAFIS), tax control
// (TnCtrDMCfgEmpresaCtr, CFGEMPRESACTR) and payroll options (TnFpaDMCfgEmpresaFpaOpcaoVev,
// CFGEMPRESAFPAOPCAO). Each keeps its table's rows and no more: a page follows the company shown.
#include "common/data/DMClientDataSet.h"

#define SUITE_CFG_MODULO(Classe_, Chave_)                                     \
  class Classe_ : public fw::TnDMClientDataSet {                             \
   public:                                                                   \
    struct TClass : fw::TnDMClientDataSet::TClass {                          \
      const fw::TnRecursoForm* RecursoForm() const override;                 \
      std::string ChavePrimaria() const override { return Chave_; }          \
    };                                                                       \
    FW_CLASS(Classe_, fw::TnDMClientDataSet)                                 \
  };

SUITE_CFG_MODULO(TnCtbDMCfgEmpresaCtb, "CODIGOEMPRESA")
SUITE_CFG_MODULO(TnPatDMCfgEmpresaPat, "CODIGOEMPRESA")
SUITE_CFG_MODULO(TnProDMCfgEstabPro, "CODIGOEMPRESA;CODIGOESTAB")
SUITE_CFG_MODULO(TnInvDMCfgEmpresaInv, "CODIGOEMPRESA")
SUITE_CFG_MODULO(TnOrgDMCfgEmpresaOrg, "CODIGOEMPRESA")
SUITE_CFG_MODULO(TnFisDMCfgEmpresaFis, "CODIGOEMPRESA")
SUITE_CFG_MODULO(TnCtrDMCfgEmpresaCtr, "CODIGOEMPRESA")
SUITE_CFG_MODULO(TnFpaDMCfgEmpresaFpaOpcaoVev, "CODIGOEMPRESA")

#undef SUITE_CFG_MODULO
