/*
 * Lists the companies by code and name in a consultation grid that names nVevDMEmpresa as its
 * counterpart, and allows the list to be refreshed.
 */
#include "host/suite/nVevDCEmpresa_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDCEmpresa)

const TnRecursoForm* TnVevDCEmpresa::TClass::RecursoForm() const {
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOEMPRESA,t_t.NOMEEMPRESA from EMPRESA t_t ORDER BY T_T.CODIGOEMPRESA",
      .Campos = {
          {"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault, {.DisplayLabel = "Código"}},
          {"TnStringField", "NOMEEMPRESA", 100, 0, pfDefault, {.DisplayLabel = "Razão Social"}},
      },
      .TipoForm = ntfConGrid,
      .Caption = "Consulta de Empresas",
      .CadCons = "nVevDMEmpresa",
      .PodeAlterarChave = false,
      .Ordem = "CODIGOEMPRESA"};
  return &r;
}

// The base call runs first, so the refresh setting made here is the one that stays.
void TnVevDCEmpresa::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  SetPodeRefresh(true);
}

static TnUnitRegistrar gRegistro{&TnVevDCEmpresa::ClassType()};
