/*
 * Supplies the form descriptions of five lookups over fiscal reference tables and of one registry
 * grid, the predominant CNAE periods. Each RecursoForm builds its description on the first call
 * and returns a pointer to that same object from then on, so callers share it. Within a
 * description the select list, the field list and the sort order name the same columns and have to
 * be changed together. The class types are handed to the registrar at the end.
 */
#include "host/suite/nVevDCReferenciasFiscais_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDCNaturJuridica)
FW_IMPLEMENT_CLASS(TnVevDCAtivFederal)
FW_IMPLEMENT_CLASS(TnVevDCAtivEstadual)
FW_IMPLEMENT_CLASS(TnVevDCAtivMunic)
FW_IMPLEMENT_CLASS(TnVevDCServicoMunicipal)
FW_IMPLEMENT_CLASS(TnVevDMCNAEESTABPREPOND)

const TnRecursoForm* TnVevDCNaturJuridica::TClass::RecursoForm() const {
  // The local static lives until the program ends, so the returned pointer stays valid after the
  // call. Designated initializers must follow the order in which TnRecursoForm declares its
  // members; a member left out, such as PodeAlterarChave here, keeps its default.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGONATURJURID,t_t.DESCRNATURJURID from NATURJURIDICA t_t ORDER BY T_T.CODIGONATURJURID",
      .Campos = {{"TnSmallIntField", "CODIGONATURJURID", 0, 0, pfDefault, {.DisplayLabel = "Código"}},
                 {"TnStringField", "DESCRNATURJURID", 100, 0, pfDefault, {.DisplayLabel = "Descrição"}}},
      .TipoForm = ntfConGrid,
      .Caption = "Naturezas Jurídicas",
      .CadCons = "nVevDMNaturJuridica",
      .Ordem = "CODIGONATURJURID",
      .LogChanges = false};
  return &r;
}

const TnRecursoForm* TnVevDCAtivFederal::TClass::RecursoForm() const {
  // The two dates are shown but do not filter: the query has no WHERE, so activities whose final
  // date has passed are listed as well.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOATIVFEDERAL,t_t.DESCRATIVFEDERAL,t_t.DATAINICIAL,t_t.DATAFINAL from ATIVFEDERAL t_t "
                     "ORDER BY T_T.CODIGOATIVFEDERAL",
      .Campos = {{"TnStringField", "CODIGOATIVFEDERAL", 9, 0, pfDefault, {.DisplayLabel = "Atividade Federal"}},
                 {"TnStringField", "DESCRATIVFEDERAL", 170, 0, pfDefault, {.DisplayLabel = "Descrição"}},
                 {"TnDateField", "DATAINICIAL", 0, 0, pfDefault, {.DisplayLabel = "Data Inicial"}},
                 {"TnDateField", "DATAFINAL", 0, 0, pfDefault, {.DisplayLabel = "Data Final"}}},
      .TipoForm = ntfConGrid,
      .Caption = "Atividades Federais",
      .CadCons = "nVevDMAtivFederal",
      .Ordem = "CODIGOATIVFEDERAL",
      .LogChanges = false};
  return &r;
}

const TnRecursoForm* TnVevDCAtivEstadual::TClass::RecursoForm() const {
  // The state leads the sort order because an activity code identifies a row only together with
  // its state: code 10 of PR comes before code 5 of SP.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.SIGLAESTADO,t_t.CODIGOATIVESTAD,t_t.DESCRATIVESTAD from ATIVESTADUAL t_t "
                     "ORDER BY T_T.SIGLAESTADO,T_T.CODIGOATIVESTAD",
      .Campos = {{"TnStringField", "SIGLAESTADO", 2, 0, pfDefault, {.DisplayLabel = "Estado"}},
                 {"TnStringField", "CODIGOATIVESTAD", 25, 0, pfDefault, {.DisplayLabel = "Atividade Estadual"}},
                 {"TnStringField", "DESCRATIVESTAD", 100, 0, pfDefault, {.DisplayLabel = "Descrição"}}},
      .TipoForm = ntfConGrid,
      .Caption = "Atividades Estaduais",
      .CadCons = "nVevDMAtivEstadual",
      .Ordem = "SIGLAESTADO;CODIGOATIVESTAD",
      .LogChanges = false};
  return &r;
}

const TnRecursoForm* TnVevDCAtivMunic::TClass::RecursoForm() const {
  // Three columns identify a row here, since both the municipality code and the activity code
  // repeat: municipality 1 can exist in two states, and each municipality has its own activities
  // and ISS rate.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.SIGLAESTADO,t_t.CODIGOMUNIC,t_t.CODIGOATIVMUNIC,t_t.DESCRATIVMUNIC,t_t.PERCALIQISS "
                     "from ATIVMUNIC t_t ORDER BY T_T.SIGLAESTADO,T_T.CODIGOMUNIC,T_T.CODIGOATIVMUNIC",
      .Campos = {{"TnStringField", "SIGLAESTADO", 2, 0, pfDefault, {.DisplayLabel = "Estado"}},
                 {"TnSmallIntField", "CODIGOMUNIC", 0, 0, pfDefault, {.DisplayLabel = "Município"}},
                 {"TnStringField", "CODIGOATIVMUNIC", 25, 0, pfDefault, {.DisplayLabel = "Atividade Municipal"}},
                 {"TnStringField", "DESCRATIVMUNIC", 100, 0, pfDefault, {.DisplayLabel = "Descrição"}},
                 {"TnFMTBCDField", "PERCALIQISS", 2, 18, pfDefault, {.DisplayLabel = "Alíquota ISS (%)"}}},
      .TipoForm = ntfConGrid,
      .Caption = "Atividades Municipais",
      .CadCons = "nVevDMAtivMunic",
      .Ordem = "SIGLAESTADO;CODIGOMUNIC;CODIGOATIVMUNIC",
      .LogChanges = false};
  return &r;
}

const TnRecursoForm* TnVevDCServicoMunicipal::TClass::RecursoForm() const {
  // Sorting by TIPO before ID keeps the services of one ISS system together: TIPO 1 with ID 9
  // comes before TIPO 2 with ID 3. The key in the class names the same two columns in the other
  // order.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.ID,t_t.TIPO,t_t.CODIGO,t_t.DESCRICAO from SERVICOMUNICIPAL t_t ORDER BY T_T.TIPO,T_T.ID",
      .Campos = {{"TnSmallIntField", "ID", 0, 0, pfDefault, {.DisplayLabel = "Seq"}},
                 {"TnSmallIntField", "TIPO", 0, 0, pfDefault, {.DisplayLabel = "Sistema ISS"}},
                 {"TnStringField", "CODIGO", 15, 0, pfDefault, {.DisplayLabel = "Código"}},
                 {"TnStringField", "DESCRICAO", 250, 0, pfDefault, {.DisplayLabel = "Descrição"}}},
      .TipoForm = ntfConGrid,
      .Caption = "Serviços Municipais",
      .CadCons = "nVevDMServicoMunicipal",
      .Ordem = "TIPO;ID",
      .LogChanges = false};
  return &r;
}

const TnRecursoForm* TnVevDMCNAEESTABPREPOND::TClass::RecursoForm() const {
  // This one is a registry grid, not a lookup, so its key columns are required and
  // PodeAlterarChave is off. Two start dates belong to the key: DATAINICIAL says which dated CNAE
  // entry of the branch is meant, DATAINIPREPOND when its predominance begins, so one entry can
  // have several periods. DATAFIMPREPOND is not required, which leaves room for a period without
  // an end.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,t_t.CODIGOATIVFEDERAL,t_t.DATAINICIAL,"
                     "t_t.DATAINIPREPOND,t_t.DATAFIMPREPOND from CNAEESTABPREPOND t_t ORDER BY T_T.CODIGOEMPRESA,"
                     "T_T.CODIGOESTAB,T_T.CODIGOATIVFEDERAL,T_T.DATAINICIAL,T_T.DATAINIPREPOND",
      .Campos = {{"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault, {.DisplayLabel = "Empresa", .Required = true}},
                 {"TnSmallIntField", "CODIGOESTAB", 0, 0, pfDefault, {.DisplayLabel = "Filial", .Required = true}},
                 {"TnStringField", "CODIGOATIVFEDERAL", 9, 0, pfDefault,
                  {.DisplayLabel = "Atividade Federal", .Required = true}},
                 {"TnDateField", "DATAINICIAL", 0, 0, pfDefault, {.DisplayLabel = "Data Inicial CNAE", .Required = true}},
                 {"TnDateField", "DATAINIPREPOND", 0, 0, pfDefault, {.DisplayLabel = "Data Inicial", .Required = true}},
                 {"TnDateField", "DATAFIMPREPOND", 0, 0, pfDefault, {.DisplayLabel = "Data Final"}}},
      .TipoForm = ntfCadGrid,
      .Caption = "CNAE Preponderante",
      .CadCons = "nVevDCCNAEESTABPREPOND",
      .PodeAlterarChave = false,
      .Ordem = "CODIGOEMPRESA;CODIGOESTAB;CODIGOATIVFEDERAL;DATAINICIAL;DATAINIPREPOND"};
  return &r;
}

// A class added above needs its entry here too, or its type is not handed to the registrar with
// the others.
static TnUnitRegistrar gRegistro{&TnVevDCNaturJuridica::ClassType(), &TnVevDCAtivFederal::ClassType(),
                                 &TnVevDCAtivEstadual::ClassType(),  &TnVevDCAtivMunic::ClassType(),
                                 &TnVevDCServicoMunicipal::ClassType(), &TnVevDMCNAEESTABPREPOND::ClassType()};
