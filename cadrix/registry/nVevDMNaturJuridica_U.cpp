/*
 * Registers legal nature codes with their descriptions and accepts only codes of four characters.
 * The class description supplies the query, fields and menu action; each instance then adjusts the
 * code's display for the cloud and checks the code in ValidarDado.
 */
#include "cadrix/registry/nVevDMNaturJuridica_U.h"

#include "common/core/Exceptions.h"
#include "common/kernel/Environment.h"
#include "common/kernel/Kxconsts.h"
#include "common/text/TextUtil.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMNaturJuridica)

void TnVevDMNaturJuridica::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                    const TnPerModulos& AModulos) const {
  if (!AModulos.Contains(npmnVev)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "01 Cadastros\\80 Federais, Estaduais e Municipais";
  a->Caption = "Naturezas Jurídicas";
  a->MenuIndex = 20;
  a->CriarHTTP = true;
}

const TnRecursoForm* TnVevDMNaturJuridica::TClass::RecursoForm() const {
  // One shared description, built on first use; its address stays valid until the program ends.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGONATURJURID,t_t.DESCRNATURJURID from NATURJURIDICA t_t "
                     "ORDER BY T_T.CODIGONATURJURID",
      .Campos = {{"TnSmallIntField", "CODIGONATURJURID", 0, 0, pfDefault,
                  {.Dicionario = "CODIGONATURJURID", .DicListaProperty = "DisplayLabel", .DisplayLabel = "Código",
                   .DisplayFormat = "###'.'#", .Alignment = TnAlignment::taLeftJustify, .Required = true,
                   .MinValue = 1, .MaxValue = 32767,
                   .ConstraintErrorMessage = "Código da natureza jurídica inválido!"}},
                 {"TnStringField", "DESCRNATURJURID", 100, 0, pfDefault, {.DisplayLabel = "Descrição", .Required = true}}},
      .TipoForm = ntfCadScrollBox,
      .Caption = "Naturezas Jurídicas",
      .CadCons = "nVevDCNaturJuridica",
      .Relatorios = {"nVevRRNaturezaJuridica"},
      .PodeAlterarChave = false,
      .Ordem = "CODIGONATURJURID"};
  return &r;
}

void TnVevDMNaturJuridica::AntesConfigurar(TnForm* AForm) {
  TnDMClientDataSet::AntesConfigurar(AForm);
  // Elsewhere the display format from the resource stays in force.
  if (!EhCloud()) return;
  TnFieldDefinicao& d = nClientDataSet().FieldByName("CODIGONATURJURID").Definicao();
  // Appends to the list instead of replacing it, so "DisplayLabel" becomes
  // "DisplayLabel;DisplayFormat"; the separator is left out when the list is empty.
  d.DicListaProperty = d.DicListaProperty().empty() ? std::string("DisplayFormat") : d.DicListaProperty() + ";DisplayFormat";
  d.DisplayFormat = "900,0";
}

void TnVevDMNaturJuridica::ValidarDado() {
  TnDMClientDataSet::ValidarDado();
  TnField& codigo = nClientDataSet().FieldByName("CODIGONATURJURID");
  // Narrower than the field's range of 1 to 32767: 2062 passes, while 206 and 20620 are refused. A
  // null code becomes an empty text and is refused too.
  if (Trim(codigo.IsNull() ? std::string() : std::to_string(codigo.AsInteger())).size() != 4)
    throw EnField("CODIGONATURJURID", KxTexto(Kxconsts::nVevSCodigoNaturezaJurInvalido));
}

static TnUnitRegistrar gRegistro{&TnVevDMNaturJuridica::ClassType()};
