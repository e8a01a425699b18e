/*
 * Holds the branch registry and its lookup, two views of table ESTAB that name each other through
 * CadCons. The registry proposes a closing date and checks company and CNPJ/CPF before a record is
 * accepted; the lookup only lists company, code and name.
 */
#include "host/suite/nVevDMEstab_U.h"

#include "common/core/DateTime.h"
#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/text/InscrFederal.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMEstab)
FW_IMPLEMENT_CLASS(TnVevDCEstab)

const TnRecursoForm* TnVevDMEstab::TClass::RecursoForm() const {
  // Branch codes run from 1 to 9999 and are marked for automatic numbering. INSCRFEDERAL has 18
  // characters because a CNPJ with its punctuation needs them: 14 digits and 4 separators.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,t_t.NOMEESTAB,t_t.INSCRFEDERAL,t_t.DATAENCERATIV "
                     "from ESTAB t_t ORDER BY T_T.CODIGOEMPRESA,T_T.CODIGOESTAB",
      .Campos = {{"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault,
                  {.DisplayLabel = "Empresa", .DisplayWidth = 60, .Required = true,
                   .LinkLookupDataSetNome = "TnVevDCEmpresa"}},
                 {"TnSmallIntField", "CODIGOESTAB", 0, 0, pfDefault,
                  {.DisplayLabel = "Estabelecimento", .DisplayWidth = 60, .Required = true, .MinValue = 1,
                   .MaxValue = 9999, .AutoIncrementar = true}},
                 {"TnStringField", "NOMEESTAB", 100, 0, pfDefault,
                  {.DisplayLabel = "Nome", .DisplayWidth = 300, .Required = true}},
                 {"TnStringField", "INSCRFEDERAL", 18, 0, pfDefault, {.DisplayLabel = "CNPJ/CPF", .DisplayWidth = 120}},
                 {"TnDateField", "DATAENCERATIV", 0, 0, pfDefault, {.DisplayLabel = "Data Encerramento Atividade"}}},
      .TipoForm = ntfCadGrid,
      .Caption = "Estabelecimentos",
      .CadCons = "nVevDCEstab",
      .PodeAlterarChave = false,
      .OnLine = true,
      .Ordem = "CODIGOEMPRESA;CODIGOESTAB"};
  return &r;
}

void TnVevDMEstab::ConfigurarAutoValor(TnClientDataSet& ASender) {
  TnDMClientDataSet::ConfigurarAutoValor(ASender);
  // Still open.
  TnField& enc = ASender.FieldByName("DATAENCERATIV");
  // The distant date stands for no closing, so a comparison such as "closes after day X" holds for
  // an open branch without a separate null case. A date already in the field is kept.
  if (enc.IsNull()) enc.SetAsDateTime(EncodeDate(2100, 12, 31));
}

void TnVevDMEstab::ValidarDado() {
  TnDMClientDataSet::ValidarDado();
  TnClientDataSet& ds = nClientDataSet();
  TnField& empresa = ds.FieldByName("CODIGOEMPRESA");
  if (!empresa.IsNull() && !PegarTemRegistro("EMPRESA", "CODIGOEMPRESA", ValorParaSQL(empresa, "=", true)))
    throw EnField("CODIGOEMPRESA", "Empresa " + empresa.AsString() + " não cadastrada.");
  TnField& inscr = ds.FieldByName("INSCRFEDERAL");
  // The number is optional. This return ends the whole validation, so a check on another field has
  // to be placed above it, or it will be skipped for branches without a number.
  if (inscr.IsNull() || inscr.AsString().empty()) return;
  std::string digitos;
  // Only the digits are kept for the test, while the field itself stays as typed:
  // 12.345.678/0001-95 becomes 12345678000195.
  for (char c : inscr.AsString())
    if (c >= '0' && c <= '9') digitos += c;
  // The digit count chooses the test: 14 digits go to the CNPJ check, 11 to the CPF check. With
  // any other length, say 12, the second branch is false without calling ValidarCPF.
  bool valida = digitos.size() == 14 ? ValidarCNPJ(digitos) : digitos.size() == 11 && ValidarCPF(digitos);
  if (!valida) throw EnField("INSCRFEDERAL", "CNPJ/CPF inválido!");
}

const TnRecursoForm* TnVevDCEstab::TClass::RecursoForm() const {
  // Sorted like the registry, by company and then branch, so both show the rows in the same
  // sequence.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,t_t.NOMEESTAB from ESTAB t_t "
                     "ORDER BY T_T.CODIGOEMPRESA,T_T.CODIGOESTAB",
      .Campos = {{"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault, {.DisplayLabel = "Empresa"}},
                 {"TnSmallIntField", "CODIGOESTAB", 0, 0, pfDefault, {.DisplayLabel = "Estabelecimento"}},
                 {"TnStringField", "NOMEESTAB", 100, 0, pfDefault, {.DisplayLabel = "Nome"}}},
      .TipoForm = ntfConGrid,
      .Caption = "Consulta de Estabelecimentos",
      .CadCons = "nVevDMEstab",
      .Ordem = "CODIGOEMPRESA;CODIGOESTAB"};
  return &r;
}

static TnUnitRegistrar gRegistro{&TnVevDMEstab::ClassType(), &TnVevDCEstab::ClassType()};
