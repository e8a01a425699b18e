/*
 * Records which model company a company takes its configuration from, and which parts are to be
 * copied. The code here only stores and checks that choice; it copies no configuration itself.
 * ConfigurarAutoValor proposes both copy flags, and ValidarDado refuses a record with an unfit
 * company before the audit stamp is applied.
 */
#include "host/suite/nVevDMConfiguradorInteligenteOutrasEmpresas_U.h"

#include "common/core/Exceptions.h"
#include "common/dmcadastro/Cadastro.h"
#include "host/suite/CadastroSuite.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMConfiguradorInteligenteOutrasEmpresas)

const TnRecursoForm* TnVevDMConfiguradorInteligenteOutrasEmpresas::TClass::RecursoForm() const {
  // CODIGOEMPRESA alone is the key, so a company has at most one record and therefore one model.
  // Its field is disabled, so the value is not typed in this form. The last two columns are
  // selected but hidden.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOEMPRESAMODELO,t_t.COPIARCFGGERAL,t_t.COPIARSITUACAOMODULO,"
                     "t_t.DATAHORALCTO,t_t.CODIGOUSUARIO from CFGINTELIGENTEEMPRESA t_t ORDER BY T_T.CODIGOEMPRESA",
      .Campos = {
          {"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault, {.DisplayLabel = "Empresa", .Required = true,
                                                                 .Enabled = false}},
          {"TnSmallIntField", "CODIGOEMPRESAMODELO", 0, 0, pfDefault,
           {.DisplayLabel = "Empresa Modelo", .Required = true, .LinkLookupDataSetNome = "nVevDCEmpresa",
            .LinkLookupKeyFields = "CODIGOEMPRESA"}},
          {"TnStringField", "COPIARCFGGERAL", 1, 0, pfDefault,
           {.DisplayLabel = "Copiar Configurações Gerais", .Required = true,
            .TipoControle = TnTipoControle::ntcCheckBox}},
          {"TnStringField", "COPIARSITUACAOMODULO", 1, 0, pfDefault,
           {.DisplayLabel = "Copiar Controle de Módulos", .Required = true,
            .TipoControle = TnTipoControle::ntcCheckBox}},
          {"TnSQLTimeStampField", "DATAHORALCTO", 0, 0, pfDefault, {.Visible = false}},
          {"TnSmallIntField", "CODIGOUSUARIO", 0, 0, pfDefault, {.Visible = false}},
      },
      .TipoForm = ntfCadScrollBox,
      .Caption = "Configurador Inteligente",
      .PodeAlterarChave = false,
      .Ordem = "CODIGOEMPRESA"};
  return &r;
}

void TnVevDMConfiguradorInteligenteOutrasEmpresas::ConfigurarAutoValor(TnClientDataSet& ASender) {
  TnDMClientDataSet::ConfigurarAutoValor(ASender);
  // Both flags are one-character string fields, so the default is the text "1" and not a number or
  // a boolean.
  ASender.FieldByName("COPIARCFGGERAL").SetAsString("1");
  ASender.FieldByName("COPIARSITUACAOMODULO").SetAsString("1");
}

void TnVevDMConfiguradorInteligenteOutrasEmpresas::ValidarDado() {
  TnDMClientDataSet::ValidarDado();
  TnClientDataSet& ADataSet = nClientDataSet();
  suite::ChecarEmpresa(ADataSet);
  suite::ChecarEmpresa(ADataSet, "CODIGOEMPRESAMODELO");
  TnField& modelo = ADataSet.FieldByName("CODIGOEMPRESAMODELO");
  // A company cannot be its own model: company 5 with model 5 is refused, 5 with model 3 passes.
  // An empty model skips the comparison and is left to the field's Required setting.
  if (!modelo.IsNull() && modelo.AsInteger() == ADataSet.FieldByName("CODIGOEMPRESA").AsInteger())
    throw EnField("CODIGOEMPRESAMODELO", "A empresa modelo deve ser outra empresa.");
  // Stamped last, so a record refused by one of the checks above is left without a stamp.
  CarimbarAuditoria(ADataSet);
}

static TnUnitRegistrar gRegistro{&TnVevDMConfiguradorInteligenteOutrasEmpresas::ClassType()};
