/*
 * Describes a read of CFGEMPRESAGEM that shows each company with its responsible accountant.
 * TClass supplies the action and the form description, and AntesConfigurar adjusts the label and
 * the form's order caption before the form is configured. The class is registered under its own
 * name and under an alias.
 */
#include "cadrix/registry/nVevDCcfgempresagem_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDCcfgempresagem)

void TnVevDCcfgempresagem::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                    const TnPerModulos& AModulos) const {
  if (!AModulos.Contains(npmnVev)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "10 Configurações\\00 Consultas";
  a->Caption = "Gerais da Empresa";
  a->MenuIndex = 10;
  a->CriarMenu = false;
  a->SetControlaDireito(false);
}

const TnRecursoForm* TnVevDCcfgempresagem::TClass::RecursoForm() const {
  // CONTADORRESPCNPJ borrows the dictionary entry CODIGOCONT, so its label is given here instead
  // of being that of the accountant code.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CONTADORRESPCNPJ from CFGEMPRESAGEM t_t ORDER BY t_t.CodigoEmpresa",
      .Campos = {{"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault,
                  {.Dicionario = "CODIGOEMPRESA", .DicListaProperty = "LinkLookupDataSetNome",
                   .LinkLookupDataSetNome = "nVevDCEmpresa"}},
                 {"TnSmallIntField", "CONTADORRESPCNPJ", 0, 0, pfDefault,
                  {.Dicionario = "CODIGOCONT", .DicListaProperty = "DisplayLabel",
                   .DisplayLabel = "Contador Responsável"}}},
      .TipoForm = ntfConGrid,
      .Caption = "Configurações Gerais da Empresa",
      .CadCons = "nVevDMCfgEmpresaVev",
      .Ordem = "CodigoEmpresa",
      .Atributos = "CODIGOEMPRESA, CONTADORRESPCNPJ",
      .LogChanges = false};
  return &r;
}

void TnVevDCcfgempresagem::AntesConfigurar(TnForm* AForm) {
  TnDMClientDataSet::AntesConfigurar(AForm);
  // Set on the live field after the base has run, with the same text as the description; the two
  // must be kept equal.
  nClientDataSet().FieldByName("CONTADORRESPCNPJ").SetDisplayLabel("Contador Responsável");
  // The form may be null, in which case only the field label is set.
  if (AForm) AForm->Propriedades["CaptionOrdem"] = "Empresa";
}

static TnUnitRegistrar gRegistro{&TnVevDCcfgempresagem::ClassType()};
// The name the registry's form gives its twin.
static TnAliasRegistrar gApelidos{{"TnVevDCCfgEmpresaVev", &TnVevDCcfgempresagem::ClassType()}};
