/*
 * Registers the form module for the rows of VERSAOISS and decides who may change them. The class
 * side supplies the menu action and the form resource; the instance side reacts to the data set's
 * events. Users who are not internal get a form passed through FormSomenteLeituraISS, and each
 * insert, edit and delete also runs ChecarUsoInternoISS, so the rule does not rest on the form
 * alone. Codes are assigned in ValidarDado, not when the row is opened.
 */
#include "cadrix/registry/nVevDMVersaoISS_U.h"

#include "cadrix/registry/CatalogoISS.h"
#include "common/db/SqlServices.h"
#include "common/kernel/Environment.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMVersaoISS)

void TnVevDMVersaoISS::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                const TnPerModulos& AModulos) const {
  if (!AModulos.Contains(npmnVev)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "Cadastros";
  a->Caption = "Versões de Sistemas ISS";
  a->CriarMenu = false;
  a->IgnorarAbreFecha = true;
  a->UsarDireitoDe("actTnVevDMSistemaISS");
}

const TnRecursoForm* TnVevDMVersaoISS::TClass::RecursoForm() const {
  static const TnRecursoForm r{
      .CommandText = "select t_t.CODIGOVERSAO, t_t.CODIGOSISTEMA, t_t.VERSAO, t_t.DESCRISAO from versaoiss t_t "
                     "order by 3,2,1",
      .Campos = {{"TnIntegerField", "CODIGOVERSAO", 0, 0, pfDefault, {.DisplayLabel = "Cód. Versão", .Visible = false}},
                 {"TnIntegerField", "CODIGOSISTEMA", 0, 0, pfDefault,
                  {.DisplayLabel = "Cód Sistema", .Required = true, .Visible = false}},
                 {"TnIntegerField", "VERSAO", 0, 0, pfDefault, {.DisplayLabel = "Versão"}},
                 {"TnStringField", "DESCRISAO", 73, 0, pfDefault, {.DisplayLabel = "Descrição", .Required = true}}},
      .TipoForm = ntfCadGrid,
      .Caption = "Versao ISS",
      .PodeAlterarChave = false,
      .Ordem = "CODIGOSISTEMA;CODIGOVERSAO"};
  return &r;
}

void TnVevDMVersaoISS::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  // The code is shown to the maker's own staff only.
  nClientDataSet().FieldByName("CODIGOVERSAO").SetVisible(EhUsoInterno());
}

void TnVevDMVersaoISS::DepoisConfigurar(TnForm* AForm) {
  TnDMClientDataSet::DepoisConfigurar(AForm);
  // AForm can be null, so the form is touched only when there is one.
  if (AForm && !EhUsoInterno()) cadrix::FormSomenteLeituraISS(*AForm);
}

void TnVevDMVersaoISS::ValidarDado() {
  TnClientDataSet& ds = nClientDataSet();
  // Only a new row gets its numbers here; an edited row keeps the ones it has.
  if (ds.State() == TnDataSetState::dsInsert) {
    const Variant sistema = ds.FieldByName("CODIGOSISTEMA").Value();
    ds.FieldByName("CODIGOVERSAO").SetAsInteger(cadrix::ProximoCodigoISS(ds, "VERSAOISS", "CODIGOVERSAO", ""));
    // The condition limits the numbering to the row's own system: with CODIGOSISTEMA 7 it reads
    // "CODIGOSISTEMA = 7". The code above passes an empty condition, as it counts over the whole
    // table.
    ds.FieldByName("VERSAO").SetAsInteger(cadrix::ProximoCodigoISS(
        ds, "VERSAOISS", "VERSAO", "CODIGOSISTEMA = " + ValorParaSQL(sistema, TFieldType::ftInteger), "CODIGOSISTEMA",
        sistema));
  }
  // Runs last, so the inherited check sees the row with both numbers filled in.
  TnDMClientDataSet::ValidarDado();
}

void TnVevDMVersaoISS::nClientDataSetBeforeInsert(TnClientDataSet& ADataSet) {
  TnDMClientDataSet::nClientDataSetBeforeInsert(ADataSet);
  cadrix::ChecarUsoInternoISS();
}

void TnVevDMVersaoISS::nClientDataSetBeforeEdit(TnClientDataSet& ADataSet) {
  TnDMClientDataSet::nClientDataSetBeforeEdit(ADataSet);
  cadrix::ChecarUsoInternoISS();
}

void TnVevDMVersaoISS::nClientDataSetBeforeDelete(TnClientDataSet& ADataSet) {
  TnDMClientDataSet::nClientDataSetBeforeDelete(ADataSet);
  cadrix::ChecarUsoInternoISS();
}

static TnUnitRegistrar gRegistro{&TnVevDMVersaoISS::ClassType()};
