/*
 * Describes and registers a grid query over EMPRESASEGMENTO, which records from what date a
 * company belongs to a segment. The action is kept off the menu and the form resource holds the
 * whole definition.
 */
#include "cadrix/registry/nVevDCEmpresaSegmento_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDCEmpresaSegmento)

void TnVevDCEmpresaSegmento::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                      const TnPerModulos& AModulos) const {
  if (!AModulos.Contains(npmnVev)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "01 Cadastros\\10 Empresas e Filiais";
  a->Caption = "Segmentação de Clientes";
  a->MenuIndex = 1;
  a->CriarMenu = false;
  a->SetControlaDireito(false);
}

const TnRecursoForm* TnVevDCEmpresaSegmento::TClass::RecursoForm() const {
  // The three columns are repeated in the SELECT, in Campos and in Atributos, so a new column has
  // to be added to each. Rows are ordered by company and start date, which puts a company's latest
  // segment last among its rows.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOEMPRESA,t_t.DATAINICIOSEGMENTO,t_t.CODIGOSEGMENTO from EMPRESASEGMENTO t_t "
                     "ORDER BY t_t.CodigoEmpresa,t_t.DataInicioSegmento",
      .Campos = {{"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault, {.Dicionario = "CODIGOEMPRESA"}},
                 {"TnDateField", "DATAINICIOSEGMENTO", 0, 0, pfDefault, {.DisplayLabel = "Data Início Segmentação"}},
                 {"TnIntegerField", "CODIGOSEGMENTO", 0, 0, pfDefault, {.DisplayLabel = "Segmentação"}}},
      .TipoForm = ntfConGrid,
      .Caption = "Segmentação de Clientes",
      .CadCons = "nVevDMEmpresaSegmento",
      .PodeAlterarChave = false,
      .Ordem = "CodigoEmpresa;DataInicioSegmento",
      .Atributos = "CODIGOEMPRESA,DATAINICIOSEGMENTO,CODIGOSEGMENTO",
      .LogChanges = false};
  return &r;
}

static TnUnitRegistrar gRegistro{&TnVevDCEmpresaSegmento::ClassType()};
