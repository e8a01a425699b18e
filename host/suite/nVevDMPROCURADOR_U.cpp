/*
 * Describes table PROCURADOR to the framework as a grid registry: the class object returns a
 * static resource holding the query, the fields and the form settings. A new record gets its
 * default in ConfigurarAutoValor, and ValidarDado checks the record's data. Both overrides run the
 * inherited step first and then add their own rules on the dataset.
 */
#include "host/suite/nVevDMPROCURADOR_U.h"

#include "common/core/Exceptions.h"
#include "host/suite/CadastroSuite.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMPROCURADOR)

const TnRecursoForm* TnVevDMPROCURADOR::TClass::RecursoForm() const {
  // Built on the first call and kept for the life of the program, so the returned pointer stays
  // valid.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOPROCURADOR,t_t.NOMEPROCURADOR,t_t.TIPOINSCR,t_t.INSCRFEDERAL,"
                     "t_t.EMAILPROCURADOR,t_t.INICIOVIGENCIA,t_t.FINALVIGENCIA from PROCURADOR t_t "
                     "ORDER BY T_T.CODIGOEMPRESA,T_T.CODIGOPROCURADOR",
      .Campos = {
          {"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault, {.Required = true, .Visible = false}},
          {"TnSmallIntField", "CODIGOPROCURADOR", 0, 0, pfDefault,
           {.DisplayLabel = "Procurador", .Required = true, .MinValue = 1, .MaxValue = 32767,
            .ConstraintErrorMessage = "Código do procurador inválido!", .AutoIncrementar = true}},
          {"TnStringField", "NOMEPROCURADOR", 100, 0, pfDefault, {.DisplayLabel = "Nome", .Required = true}},
          {"TnSmallIntField", "TIPOINSCR", 0, 0, pfDefault,
           {.DisplayLabel = "Tipo Inscrição", .Required = true, .TipoControle = TnTipoControle::ntcComboBox,
            .NomesValores = TnNomesValores{{"CPF", "1"}, {"CNPJ", "2"}}}},
          {"TnStringField", "INSCRFEDERAL", 18, 0, pfDefault, {.DisplayLabel = "CPF/CNPJ"}},
          {"TnStringField", "EMAILPROCURADOR", 100, 0, pfDefault, {.DisplayLabel = "E-mail"}},
          {"TnDateField", "INICIOVIGENCIA", 0, 0, pfDefault, {.DisplayLabel = "Início Vigência"}},
          {"TnDateField", "FINALVIGENCIA", 0, 0, pfDefault, {.DisplayLabel = "Final Vigência"}},
      },
      .TipoForm = ntfCadGrid,
      .Caption = "Procurador",
      .PodeAlterarChave = false,
      .Ordem = "CODIGOEMPRESA;CODIGOPROCURADOR"};
  return &r;
}

void TnVevDMPROCURADOR::ConfigurarAutoValor(TnClientDataSet& ASender) {
  TnDMClientDataSet::ConfigurarAutoValor(ASender);
  // The combo box pairs CPF with 1, so a new record starts as CPF and the required field is not
  // left empty.
  ASender.FieldByName("TIPOINSCR").SetAsInteger(1);
}

void TnVevDMPROCURADOR::ValidarDado() {
  TnDMClientDataSet::ValidarDado();
  TnClientDataSet& ADataSet = nClientDataSet();
  suite::ChecarEmpresa(ADataSet);
  suite::ChecarInscricao(ADataSet, "TIPOINSCR", "INSCRFEDERAL");
  TnField& ini = ADataSet.FieldByName("INICIOVIGENCIA");
  TnField& fim = ADataSet.FieldByName("FINALVIGENCIA");
  // Either end may be null, which leaves the period open on that side and skips the comparison.
  // The test is strict, so a period from 10/03 to 10/03 passes, while 10/03 to 09/03 of the same
  // year is rejected on FINALVIGENCIA.
  if (!ini.IsNull() && !fim.IsNull() && fim.AsDateTime() < ini.AsDateTime())
    throw EnField("FINALVIGENCIA", "O final da vigência não pode ser anterior ao início.");
}

static TnUnitRegistrar gRegistro{&TnVevDMPROCURADOR::ClassType()};
