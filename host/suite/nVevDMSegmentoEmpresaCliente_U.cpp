/*
 * Serves table SEGMENTOEMPRESACLIENTE through two modules, a registry that edits the segments and
 * a lookup that shows them. Both run the same query and take their fields from one helper. Each
 * resource names the other module in CadCons, so a change of name has to be made on both sides.
 */
#include "host/suite/nVevDMSegmentoEmpresaCliente_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMSegmentoEmpresaCliente)
FW_IMPLEMENT_CLASS(TnVevDCSegmentoEmpresaCliente)

namespace {

// The flag is the one difference between the two field lists: true makes code and description
// required and numbers the code automatically, false leaves the lookup's fields without these
// rules. ORDEMSEGMENTO stays optional in both.
std::vector<TnCampoRecurso> Campos(bool ARegistro) {
  return {{"TnIntegerField", "CODIGOSEGMENTO", 0, 0, pfDefault,
           {.DisplayLabel = "Segmentação", .Required = ARegistro, .AutoIncrementar = ARegistro}},
          {"TnStringField", "DESCRSEGMENTO", 100, 0, pfDefault, {.DisplayLabel = "Descrição", .Required = ARegistro}},
          {"TnSmallIntField", "ORDEMSEGMENTO", 0, 0, pfDefault, {.DisplayLabel = "Ordem"}}};
}

}  // namespace

const TnRecursoForm* TnVevDMSegmentoEmpresaCliente::TClass::RecursoForm() const {
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOSEGMENTO,t_t.DESCRSEGMENTO,t_t.ORDEMSEGMENTO from SEGMENTOEMPRESACLIENTE t_t "
                     "ORDER BY T_T.CODIGOSEGMENTO",
      .Campos = Campos(true),
      .TipoForm = ntfCadGrid,
      .Caption = "Segmentação de Empresas Clientes",
      .CadCons = "nVevDCSegmentoEmpresaCliente",
      .PodeAlterarChave = false,
      .Ordem = "CODIGOSEGMENTO"};
  return &r;
}

const TnRecursoForm* TnVevDCSegmentoEmpresaCliente::TClass::RecursoForm() const {
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOSEGMENTO,t_t.DESCRSEGMENTO,t_t.ORDEMSEGMENTO from SEGMENTOEMPRESACLIENTE t_t "
                     "ORDER BY T_T.CODIGOSEGMENTO",
      .Campos = Campos(false),
      .TipoForm = ntfConGrid,
      .Caption = "Consulta de Segmentação de Empresas Clientes",
      .CadCons = "nVevDMSegmentoEmpresaCliente",
      .Ordem = "CODIGOSEGMENTO",
      .LogChanges = false};
  return &r;
}

static TnUnitRegistrar gRegistro{&TnVevDMSegmentoEmpresaCliente::ClassType(),
                                 &TnVevDCSegmentoEmpresaCliente::ClassType()};
