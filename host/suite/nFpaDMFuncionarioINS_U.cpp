/*
 * Describes a dataset of three columns with no Select behind it and registers its class. Company
 * and contract, which together form the primary key, are required; the employee's name may stay
 * empty.
 */
#include "host/suite/nFpaDMFuncionarioINS_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnFpaDMFuncionarioINS)

const TnRecursoForm* TnFpaDMFuncionarioINS::TClass::RecursoForm() const {
  static const TnRecursoForm r{
      .Campos = {
          {"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault, {.DisplayLabel = "Empresa", .Required = true}},
          {"TnIntegerField", "CODIGOFUNCCONTR", 0, 0, pfDefault, {.DisplayLabel = "Contrato", .Required = true}},
          {"TnStringField", "NOMEFUNC", 60, 0, pfDefault, {.DisplayLabel = "Empregado"}},
      },
      .TipoForm = ntfCadScrollBox,
      .Caption = "INSS do Funcionário"};
  return &r;
}

static TnUnitRegistrar gRegistro{&TnFpaDMFuncionarioINS::ClassType()};
