/*
 * Serves table SOCIO through a registry for editing partners and a lookup for viewing them. The
 * registry supplies defaults for a new partner and validates company and registration number after
 * the inherited checks, while the lookup adds no defaults or checks of its own. Both sort by
 * company and partner code, use that pair as their key and switch refresh on when they are
 * created.
 */
#include "host/suite/nVevDMSocio_U.h"

#include "common/core/DateTime.h"
#include "host/suite/CadastroSuite.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMSocio)
FW_IMPLEMENT_CLASS(TnVevDCSocio)

const TnRecursoForm* TnVevDMSocio::TClass::RecursoForm() const {
  // CODIGOEMPRESA takes its lookup from nVevDCEmpresa, and CODIGOSOCIO is numbered automatically
  // within the accepted range 1 to 32767, the top of a signed 16-bit field.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOSOCIO,t_t.NOMESOCIO,t_t.TIPOINSCR,t_t.INSCRFEDERAL,t_t.DATAFIMSOCIO "
                     "from SOCIO t_t ORDER BY T_T.CODIGOEMPRESA,T_T.CODIGOSOCIO",
      .Campos = {
          {"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault,
           {.DisplayLabel = "Empresa", .Required = true, .LinkLookupDataSetNome = "nVevDCEmpresa"}},
          {"TnSmallIntField", "CODIGOSOCIO", 0, 0, pfDefault,
           {.DisplayLabel = "Sócio", .Required = true, .MinValue = 1, .MaxValue = 32767,
            .ConstraintErrorMessage = "Código do sócio inválido!", .AutoIncrementar = true}},
          {"TnStringField", "NOMESOCIO", 100, 0, pfDefault, {.DisplayLabel = "Nome", .Required = true}},
          {"TnSmallIntField", "TIPOINSCR", 0, 0, pfDefault,
           {.DisplayLabel = "Tipo Inscrição", .Required = true, .TipoControle = TnTipoControle::ntcComboBox,
            .NomesValores = TnNomesValores{{"CPF", "1"}, {"CNPJ", "2"}}}},
          {"TnStringField", "INSCRFEDERAL", 18, 0, pfDefault, {.DisplayLabel = "CPF/CNPJ"}},
          {"TnDateField", "DATAFIMSOCIO", 0, 0, pfDefault, {.DisplayLabel = "Data Fim Sócio"}},
      },
      .TipoForm = ntfCadGrid,
      .Caption = "Sócios",
      .CadCons = "nVevDCSocio",
      .PodeAlterarChave = false,
      .OnLine = true,
      .Ordem = "CODIGOEMPRESA;CODIGOSOCIO"};
  return &r;
}

void TnVevDMSocio::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  // The inherited creation runs first, so its setup cannot overwrite this setting.
  SetPodeRefresh(true);
}

void TnVevDMSocio::ConfigurarAutoValor(TnClientDataSet& ASender) {
  TnDMClientDataSet::ConfigurarAutoValor(ASender);
  // 1 is the CPF pair of the combo box, which fills the required field from the start.
  ASender.FieldByName("TIPOINSCR").SetAsInteger(1);
  // A current partner holds a real date instead of null, so a test for an end date after a given
  // day also matches partners still in the company, with no separate null case.
  ASender.FieldByName("DATAFIMSOCIO").SetAsDateTime(EncodeDate(2100, 12, 31));
}

void TnVevDMSocio::ValidarDado() {
  TnDMClientDataSet::ValidarDado();
  TnClientDataSet& ADataSet = nClientDataSet();
  suite::ChecarEmpresa(ADataSet);
  suite::ChecarInscricao(ADataSet, "TIPOINSCR", "INSCRFEDERAL");
}

const TnRecursoForm* TnVevDCSocio::TClass::RecursoForm() const {
  // The lookup leaves out TIPOINSCR and INSCRFEDERAL, so code that needs the registration number
  // cannot get it from this module.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOSOCIO,t_t.NOMESOCIO,t_t.DATAFIMSOCIO from SOCIO t_t "
                     "ORDER BY T_T.CODIGOEMPRESA,T_T.CODIGOSOCIO",
      .Campos = {
          {"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault, {.DisplayLabel = "Empresa"}},
          {"TnSmallIntField", "CODIGOSOCIO", 0, 0, pfDefault, {.DisplayLabel = "Sócio"}},
          {"TnStringField", "NOMESOCIO", 100, 0, pfDefault, {.DisplayLabel = "Nome"}},
          {"TnDateField", "DATAFIMSOCIO", 0, 0, pfDefault, {.DisplayLabel = "Data Fim Sócio"}},
      },
      .TipoForm = ntfConGrid,
      .Caption = "Consulta de Sócios",
      .CadCons = "nVevDMSocio",
      .PodeAlterarChave = false,
      .Ordem = "CODIGOEMPRESA;CODIGOSOCIO"};
  return &r;
}

void TnVevDCSocio::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  SetPodeRefresh(true);
}

static TnUnitRegistrar gRegistro{&TnVevDMSocio::ClassType(), &TnVevDCSocio::ClassType()};
