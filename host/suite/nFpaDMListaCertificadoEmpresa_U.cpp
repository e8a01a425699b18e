/*
 * Maintains companies' certificates, rows of CERTIFICADOEMPRESA shown in a grid. RecursoForm sets
 * the columns and their limits, DataModuleCreate decides how the file column is loaded,
 * ConfigurarAutoValor supplies a default kind, and ValidarDado checks the company and the holder's
 * registration. The overrides call the base class before doing their own part.
 */
#include "host/suite/nFpaDMListaCertificadoEmpresa_U.h"

#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/text/InscrFederal.h"
#include "host/suite/CadastroSuite.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnFpaDMListaCertificadoEmpresa)

const TnRecursoForm* TnFpaDMListaCertificadoEmpresa::TClass::RecursoForm() const {
  // Certificate codes run from 1 to 32767, the largest signed 16-bit number, and cannot be altered
  // once given. The file column is part of the Select but hidden in the form.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOCERTIFICADO,t_t.DESCRCERTIFICADO,t_t.TIPOCERTIFICADO,"
                     "t_t.INSCRFEDERAL,t_t.DATAVALIDADE,t_t.ARQUIVOCERTIFICADO from CERTIFICADOEMPRESA t_t "
                     "ORDER BY T_T.CODIGOEMPRESA,T_T.CODIGOCERTIFICADO",
      .Campos = {
          {"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault, {.Required = true, .Visible = false}},
          {"TnSmallIntField", "CODIGOCERTIFICADO", 0, 0, pfDefault,
           {.DisplayLabel = "Certificado", .Required = true, .MinValue = 1, .MaxValue = 32767,
            .ConstraintErrorMessage = "Código do certificado inválido!", .AutoIncrementar = true}},
          {"TnStringField", "DESCRCERTIFICADO", 100, 0, pfDefault, {.DisplayLabel = "Descrição", .Required = true}},
          {"TnSmallIntField", "TIPOCERTIFICADO", 0, 0, pfDefault,
           {.DisplayLabel = "Tipo", .Required = true, .TipoControle = TnTipoControle::ntcComboBox,
            .NomesValores = TnNomesValores{{"A1", "1"}, {"A3", "3"}}}},
          {"TnStringField", "INSCRFEDERAL", 18, 0, pfDefault, {.DisplayLabel = "CNPJ/CPF do titular"}},
          {"TnDateField", "DATAVALIDADE", 0, 0, pfDefault, {.DisplayLabel = "Validade"}},
          {"TnBlobField", "ARQUIVOCERTIFICADO", 0, 0, pfDefault, {.DisplayLabel = "Arquivo", .Visible = false}},
      },
      .TipoForm = ntfCadGrid,
      .Caption = "Certificados",
      .PodeAlterarChave = false,
      .Ordem = "CODIGOEMPRESA;CODIGOCERTIFICADO"};
  return &r;
}

void TnFpaDMListaCertificadoEmpresa::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  // The certificate files are read for the record shown only.
  nDataSetProvider().BlobsSobDemanda = true;
}

void TnFpaDMListaCertificadoEmpresa::ConfigurarAutoValor(TnClientDataSet& ASender) {
  TnDMClientDataSet::ConfigurarAutoValor(ASender);
  // Proposes "A1", whose stored value in the column's list is 1; "A3" can still be chosen.
  ASender.FieldByName("TIPOCERTIFICADO").SetAsInteger(1);
}

void TnFpaDMListaCertificadoEmpresa::ValidarDado() {
  TnDMClientDataSet::ValidarDado();
  TnClientDataSet& ADataSet = nClientDataSet();
  suite::ChecarEmpresa(ADataSet);
  TnField& inscr = ADataSet.FieldByName("INSCRFEDERAL");
  // The holder's registration is optional, so null and empty text both pass.
  if (inscr.IsNull() || inscr.AsString().empty()) return;
  // No column says whether the text is a CNPJ or a CPF, so both are tried and it is refused only
  // when it fails as each. ChecarInscricao would need a kind field for this.
  if (!ValidarCNPJ(inscr.AsString()) && !ValidarCPF(inscr.AsString()))
    throw EnField("INSCRFEDERAL", "CNPJ/CPF inválido!");
}

static TnUnitRegistrar gRegistro{&TnFpaDMListaCertificadoEmpresa::ClassType()};
