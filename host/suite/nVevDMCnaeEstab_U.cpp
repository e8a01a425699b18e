/*
 * Keeps the dated CNAE codes of each branch in an editable grid. RecursoForm describes the
 * columns, ConfigurarAutoValor proposes the activity type, and ValidarDado checks the branch and
 * the date range, throwing to refuse the record.
 */
#include "host/suite/nVevDMCnaeEstab_U.h"

#include "common/core/Exceptions.h"
#include "host/suite/CadastroSuite.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMCnaeEstab)

const TnRecursoForm* TnVevDMCnaeEstab::TClass::RecursoForm() const {
  // The company is required but hidden, so its value has to come from somewhere other than the
  // user's typing. The branch lookup links on company and branch together, since a branch code
  // repeats between companies. The CNAE mask holds seven digits and two separators, nine
  // characters, which is exactly the field's size.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,t_t.CODIGOATIVFEDERAL,t_t.DATAINICIAL,t_t.DATAFINAL,"
                     "t_t.TIPOATIVIDADE from CNAEESTAB t_t "
                     "ORDER BY T_T.CODIGOEMPRESA,T_T.CODIGOESTAB,T_T.CODIGOATIVFEDERAL,T_T.DATAINICIAL",
      .Campos = {
          {"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault, {.Required = true, .Visible = false}},
          {"TnSmallIntField", "CODIGOESTAB", 0, 0, pfDefault,
           {.DisplayLabel = "Estabelecimento", .Required = true, .LinkKeyFields = "CODIGOEMPRESA;CODIGOESTAB",
            .LinkLookupDataSetNome = "nVevDCEstab"}},
          {"TnStringField", "CODIGOATIVFEDERAL", 9, 0, pfDefault,
           {.DisplayLabel = "CNAE", .EditMask = "9999-9/99;1; ", .Required = true}},
          {"TnDateField", "DATAINICIAL", 0, 0, pfDefault, {.DisplayLabel = "Data Inicial", .Required = true}},
          {"TnDateField", "DATAFINAL", 0, 0, pfDefault, {.DisplayLabel = "Data Final"}},
          {"TnSmallIntField", "TIPOATIVIDADE", 0, 0, pfDefault,
           {.DisplayLabel = "Tipo", .Required = true, .TipoControle = TnTipoControle::ntcComboBox,
            .NomesValores = TnNomesValores{{"Principal", "1"}, {"Secundária", "2"}}}},
      },
      .TipoForm = ntfCadGrid,
      .Caption = "CNAE Matriz/Filiais",
      .PodeAlterarChave = false,
      .Ordem = "CODIGOEMPRESA;CODIGOESTAB;CODIGOATIVFEDERAL;DATAINICIAL"};
  return &r;
}

void TnVevDMCnaeEstab::ConfigurarAutoValor(TnClientDataSet& ASender) {
  TnDMClientDataSet::ConfigurarAutoValor(ASender);
  // 1 is "Principal" in the list of values above. Set after the base call, it replaces whatever
  // that call left in the field.
  ASender.FieldByName("TIPOATIVIDADE").SetAsInteger(1);
}

void TnVevDMCnaeEstab::ValidarDado() {
  TnDMClientDataSet::ValidarDado();
  TnClientDataSet& ADataSet = nClientDataSet();
  suite::ChecarEstab(ADataSet, "CODIGOESTAB");
  TnField& ini = ADataSet.FieldByName("DATAINICIAL");
  TnField& fim = ADataSet.FieldByName("DATAFINAL");
  // An empty final date leaves the activity open and passes. Equal dates pass too: a start on 10
  // March accepts an end on 10 March but not on 9 March.
  if (!ini.IsNull() && !fim.IsNull() && fim.AsDateTime() < ini.AsDateTime())
    throw EnField("DATAFINAL", "A data final não pode ser anterior à data inicial.");
}

static TnUnitRegistrar gRegistro{&TnVevDMCnaeEstab::ClassType()};
