#include "host/suite/nVevDMEstab_U.h"

#include "common/core/DateTime.h"
#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/text/InscrFederal.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMEstab)
FW_IMPLEMENT_CLASS(TnVevDCEstab)

const TnRecursoForm& TnVevDMEstab::RecursoForm() const {
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,t_t.NOMEESTAB,t_t.INSCRFEDERAL,t_t.DATAENCERATIV "
                     "from ESTAB t_t ORDER BY T_T.CODIGOEMPRESA,T_T.CODIGOESTAB",
      .TipoForm = ntfCadGrid,
      .Caption = "Estabelecimentos",
      .CadCons = "nVevDCEstab",
      .PodeAlterarChave = false,
      .OnLine = true,
      .Ordem = "CODIGOEMPRESA;CODIGOESTAB",
      .DefAdic = "*",
      .Campos = {
          {"CODIGOEMPRESA", "TnSmallIntField", 0,
           {{"Required", "1"}, {"DisplayLabel", "Empresa"}, {"LinkLookupDataSetNome", "TnVevDCEmpresa"}}},
          {"CODIGOESTAB", "TnSmallIntField", 0,
           {{"Required", "1"}, {"DisplayLabel", "Estabelecimento"}, {"AutoIncrementar", "1"}, {"MinValue", "1"},
            {"MaxValue", "9999"}}},
          {"NOMEESTAB", "TnStringField", 100, {{"Required", "1"}, {"DisplayLabel", "Nome"}}},
          {"INSCRFEDERAL", "TnStringField", 18, {{"DisplayLabel", "CNPJ/CPF"}}},
          {"DATAENCERATIV", "TnDateField", 0, {{"DisplayLabel", "Data Encerramento Atividade"}}},
      },
      .Colunas = {{"CODIGOEMPRESA", 60}, {"CODIGOESTAB", 60}, {"NOMEESTAB", 300}, {"INSCRFEDERAL", 120}}};
  return r;
}

void TnVevDMEstab::ConfigurarAutoValor(TnClientDataSet& ASender) {
  TnDMClientDataSet::ConfigurarAutoValor(ASender);
  // Still open.
  ASender.FieldByName("DATAENCERATIV").SetAsDateTime(EncodeDate(2100, 12, 31));
}

void TnVevDMEstab::ValidarDado(TnClientDataSet& ADataSet) {
  TnDMClientDataSet::ValidarDado(ADataSet);
  TnField& empresa = ADataSet.FieldByName("CODIGOEMPRESA");
  if (!empresa.IsNull() && !PegarTemRegistro("EMPRESA", "CODIGOEMPRESA", ValorParaSQL(empresa, "=", true)))
    throw EnField("CODIGOEMPRESA", "Empresa " + empresa.AsString() + " não cadastrada.");
  TnField& inscr = ADataSet.FieldByName("INSCRFEDERAL");
  if (inscr.IsNull() || inscr.AsString().empty()) return;
  std::string digitos;
  for (char c : inscr.AsString())
    if (c >= '0' && c <= '9') digitos += c;
  bool valida = digitos.size() == 14 ? ValidarCNPJ(digitos) : digitos.size() == 11 ? ValidarCPF(digitos) : false;
  if (!valida) throw EnField("INSCRFEDERAL", "CNPJ/CPF inválido!");
}

const TnRecursoForm& TnVevDCEstab::RecursoForm() const {
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,t_t.NOMEESTAB from ESTAB t_t "
                     "ORDER BY T_T.CODIGOEMPRESA,T_T.CODIGOESTAB",
      .TipoForm = ntfConGrid,
      .Caption = "Consulta de Estabelecimentos",
      .CadCons = "nVevDMEstab",
      .Ordem = "CODIGOEMPRESA;CODIGOESTAB",
      .Campos = {
          {"CODIGOEMPRESA", "TnSmallIntField", 0, {{"DisplayLabel", "Empresa"}}},
          {"CODIGOESTAB", "TnSmallIntField", 0, {{"DisplayLabel", "Estabelecimento"}}},
          {"NOMEESTAB", "TnStringField", 100, {{"DisplayLabel", "Nome"}}},
      }};
  return r;
}

static TnUnitRegistrar gRegistro{&TnVevDMEstab::ClassType(), &TnVevDCEstab::ClassType()};
