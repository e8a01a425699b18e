/*
 * Shows the ISS layout catalogue as nested levels in one frame: the system, its versions, the
 * fields of a version and the valid values of a field. DepoisConfigurar creates each detail form
 * on the form of the level above, so a level exists only if its parent was made. Writing is
 * guarded twice, by switching off the form's actions outside internal use and by a check in the
 * dataset hooks.
 */
#include "cadrix/registry/nVevDMSistemaISS_U.h"

#include "cadrix/registry/CatalogoISS.h"
#include "cadrix/registry/nFraPanelISS_U.h"
#include "cadrix/registry/nVevDMCampoVersaoISS_U.h"
#include "common/dmcadastro/Cadastro.h"
#include "common/kernel/Environment.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMSistemaISS)

void TnVevDMSistemaISS::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                 const TnPerModulos& AModulos) const {
  if (!AModulos.Contains(npmnVev)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "01 Cadastros\\80 Federais, Estaduais e Municipais";
  a->Caption = "Configuração Sistemas ISS";
  a->MenuIndex = 90;
  a->MenuSeparador = true;
}

const TnRecursoForm* TnVevDMSistemaISS::TClass::RecursoForm() const {
  static const TnRecursoForm r{
      .CommandText = "select t_t.CODIGOSISTEMA, t_t.DESCRISAO from sistemaiss t_t order by 1",
      .Campos = {{"TnIntegerField", "CODIGOSISTEMA", 0, 0, pfDefault,
                  {.DisplayLabel = "Sistema ISS", .Required = true, .ReadOnly = true, .MinValue = 1,
                   .AutoIncrementar = true}},
                 {"TnStringField", "DESCRISAO", 73, 0, pfDefault, {.DisplayLabel = "Descrição", .Required = true}}},
      .TipoForm = ntfCadScrollBox,
      .Caption = "Sistema ISS",
      .CadCons = "nVevDCSistemaISS",
      .PodeAlterarChave = false,
      .Ordem = "CODIGOSISTEMA"};
  return &r;
}

void TnVevDMSistemaISS::DepoisConfigurar(TnForm* AForm) {
  TnDMClientDataSet::DepoisConfigurar(AForm);
  nClientDataSet().AutoInsert = false;
  // Without a form there is no view to build, and FFrame stays null, so callers of Frame() must
  // expect that.
  if (!AForm) return;
  AForm->BarraStatus = false;
  FFrame = AForm->CriarControle<TnFraPanelISS>("nFraPanelISS");
  FFrame->Align = "alClient";
  // The registry's own scroll box moves into the central panel of the frame. The comparison with
  // FFrame keeps the frame from being put inside its own panel.
  if (TnControl* registro = AForm->FindControl("nScrollBox"); registro && registro != FFrame)
    registro->SetParent(FFrame->nPanelCentral());
  // Each detail follows its master through the key fields named here: versions by CODIGOSISTEMA,
  // fields by CODIGOVERSAO, and values by CODIGOCAMPO and CODIGOVERSAO together.
  TnForm* versoes = CriarDetalhe("TnVevDMVersaoISS", "CODIGOSISTEMA", *AForm, "", FFrame->nPanelVersao());
  if (versoes) {
    versoes->Align = "alClient";
    versoes->BarraFerramentas = false;
    versoes->BarraStatus = false;
    TnForm* campos = CriarDetalhe("TnVevDMCampoVersaoISS", "CODIGOVERSAO", *versoes, "", FFrame->nPanelCampos());
    if (campos) {
      campos->BarraStatus = false;
      TnForm* valores = CriarDetalhe("TnVevDMCampoValoresISS", "CODIGOCAMPO;CODIGOVERSAO", *campos, "",
                                     FFrame->nPanelValores());
      if (valores) valores->BarraStatus = false;
      // The field module shows or hides the valid values by the field's kind: the module of the form
      // just made, which is this view's own (CriarDM would give the first of several open views).
      if (auto* m = dynamic_cast<TnVevDMCampoVersaoISS*>(campos->Modulo)) m->SetFormDetalhe(valores);
    }
  }
  // Disabled buttons only cover the form; the hooks below also cover inserts, edits and deletes
  // started from code.
  if (!EhUsoInterno()) ConfigurarActionForm(*AForm, {nActFInserir, nActFExcluir, nActFGravar, nActFAtualizar}, false);
}

void TnVevDMSistemaISS::nClientDataSetBeforeInsert(TnClientDataSet& ADataSet) {
  TnDMClientDataSet::nClientDataSetBeforeInsert(ADataSet);
  cadrix::ChecarUsoInternoISS();
}

void TnVevDMSistemaISS::nClientDataSetBeforeEdit(TnClientDataSet& ADataSet) {
  TnDMClientDataSet::nClientDataSetBeforeEdit(ADataSet);
  cadrix::ChecarUsoInternoISS();
}

void TnVevDMSistemaISS::nClientDataSetBeforeDelete(TnClientDataSet& ADataSet) {
  TnDMClientDataSet::nClientDataSetBeforeDelete(ADataSet);
  cadrix::ChecarUsoInternoISS();
}

static TnUnitRegistrar gRegistro{&TnVevDMSistemaISS::ClassType()};
