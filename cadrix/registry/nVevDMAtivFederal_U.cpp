/*
 * Puts the federal activity codes on the menu, describes their query and fields to the framework,
 * and guards the form of the code. The nested TClass supplies the action and the form's
 * description, while the module itself adjusts the field and checks the record. The two overrides
 * meet in the definition of CODIGOATIVFEDERAL: AntesConfigurar may replace its mask, and
 * ValidarDado strips whatever mask it finds there before counting characters.
 */
#include "cadrix/registry/nVevDMAtivFederal_U.h"

#include "common/core/Exceptions.h"
#include "common/kernel/Environment.h"
#include "common/kernel/Kxconsts.h"
#include "common/text/Mascara.h"
#include "common/text/Utf8.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMAtivFederal)

void TnVevDMAtivFederal::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                  const TnPerModulos& AModulos) const {
  if (!AModulos.Contains(npmnVev)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "01 Cadastros\\80 Federais, Estaduais e Municipais";
  a->Caption = "Atividades Federais";
  a->MenuIndex = 30;
  a->CriarHTTP = true;
}

const TnRecursoForm* TnVevDMAtivFederal::TClass::RecursoForm() const {
  static const TnRecursoForm r{
      .CommandText = "Select t_t.DATAINICIAL,t_t.CODIGOATIVFEDERAL,t_t.DESCRATIVFEDERAL,t_t.PERCPARTESAT,"
                     "t_t.DATAFINAL from ATIVFEDERAL t_t ORDER BY T_T.CODIGOATIVFEDERAL",
      .Campos =
          {
              {"TnDateField", "DATAINICIAL", 0, 0, pfDefault,
               {.Dicionario = "DATAINICIAL", .DicListaProperty = "DisplayLabel", .DisplayLabel = "Data Inicial",
                .Required = true}},
              // The registry of the codes themselves: no link to itself.
              {"TnStringField", "CODIGOATIVFEDERAL", 9, 0, pfDefault,
               {.Dicionario = "CODIGOATIVFEDERAL",
                .DicListaProperty = "TipoControle;LinkLookupCadastro;LinkLookupDataSetNome;LinkLookupResultField",
                .DisplayLabel = "Atividade Federal", .EditMask = "9999-9/99;1; ", .Required = true}},
              {"TnStringField", "DESCRATIVFEDERAL", 170, 0, pfDefault, {.DisplayLabel = "Descrição", .Required = true}},
              {"TnFMTBCDField", "PERCPARTESAT", 2, 18, pfDefault,
               {.DisplayLabel = "Percentual Parte RAT", .DisplayFormat = "#0.00"}},
              {"TnDateField", "DATAFINAL", 0, 0, pfDefault,
               {.Dicionario = "DATAFINAL", .DicListaProperty = "DisplayLabel", .DisplayLabel = "Data Final"}},
          },
      .TipoForm = ntfCadScrollBox,
      .Caption = "Atividades Federais",
      .CadCons = "nVevDCAtivFederal",
      .Relatorios = {"ngemRRAtivFederal"},
      .PodeAlterarChave = false,
      .Ordem = "CODIGOATIVFEDERAL"};
  return &r;
}

void TnVevDMAtivFederal::AntesConfigurar(TnForm* AForm) {
  TnDMClientDataSet::AntesConfigurar(AForm);
  if (!EhCloud()) return;
  TnFieldDefinicao& d = nClientDataSet().FieldByName("CODIGOATIVFEDERAL").Definicao();
  // The mask's name joins the list the field already carries, with a semicolon only when something
  // stands before it: the list from RecursoForm ends in "LinkLookupResultField;EditMask".
  // Assigning "EditMask" alone would drop the link properties named there.
  d.DicListaProperty = d.DicListaProperty().empty() ? std::string("EditMask") : d.DicListaProperty() + ";EditMask";
  d.EditMask = "9000-0/00";
}

void TnVevDMAtivFederal::ValidarDado() {
  TnDMClientDataSet::ValidarDado();
  TnField& codigo = nClientDataSet().FieldByName("CODIGOATIVFEDERAL");
  // The text can hold the mask's separators and blanks for positions left open, and neither may
  // count. "0111-3/01" comes down to 0111301, seven characters, and passes; "0111-3" comes down to
  // five and passes too. Six means a suffix typed by half and is refused, as is anything up to
  // four, an empty code included.
  std::string semMascara = RemoveEditFormat(codigo.AsString(), codigo.Definicao().EditMask());
  std::string significativos;
  for (char c : semMascara)
    if (c != ' ') significativos += c;
  size_t n = Utf8Length(significativos);
  if (n <= 4 || n == 6) throw EnField("CODIGOATIVFEDERAL", KxTexto(Kxconsts::nVevSCodAtivFederalInvalido));
}

static TnUnitRegistrar gRegistro{&TnVevDMAtivFederal::ClassType()};
