/*
 * Edits the payroll configuration of the active company, a row of CFGEMPRESAFPA. RecursoForm
 * describes the columns and the form, ConfigurarTabela narrows the fetch to the company in
 * gCodigoEmpresaAtiva, and ValidarDado checks the company and the calculation period against the
 * database. Both overrides let the base class do its part first.
 */
#include "host/suite/nFpaDMConfiguradorInteligente_U.h"

#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/kernel/Environment.h"
#include "common/text/Formatacao.h"
#include "host/suite/CadastroSuite.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnFpaDMConfiguradorInteligente)

namespace {
// Shape shared by the option columns: text of up to two characters, with neither a value list nor
// a limit, so their content is not checked here.
TnCampoRecurso Chave(const char* ANome, const char* ALabel) {
  return {"TnStringField", ANome, 2, 0, pfDefault, {.DisplayLabel = ALabel}};
}
}  // namespace

const TnRecursoForm* TnFpaDMConfiguradorInteligente::TClass::RecursoForm() const {
  // The Select and Campos name the same 18 columns in the same order; a new column has to be added
  // to both. The company is shown but disabled, and the key cannot be altered, so a configuration
  // stays with its company.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOPERCALCULO,t_t.SISTEMAANUIDADE,t_t.UTILCALCPROF,"
                     "t_t.UTILESTRUTSAL,t_t.UTILVALETRANSP,t_t.UTILREFEICAO,t_t.UTILBENEFICIO,t_t.UTILRATEIO,"
                     "t_t.RATEIOGERENCIAL,t_t.DIVERSASATIVCNAE,t_t.GERARDEBITOFOLHACTR,t_t.UTILFAIXAREMUN,"
                     "t_t.CONTABILIZA,t_t.UTILOBRATOMADORTABFERIADO,t_t.USACALCPATRONALESOCIAL,t_t.DATACOMPCRUZADA,"
                     "t_t.AVISARNOTIFICACOES from CFGEMPRESAFPA t_t ORDER BY T_T.CODIGOEMPRESA",
      .Campos = {
          {"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault, {.DisplayLabel = "Empresa", .Required = true,
                                                                 .Enabled = false}},
          {"TnIntegerField", "CODIGOPERCALCULO", 0, 0, pfDefault, {.DisplayLabel = "Período de Cálculo"}},
          Chave("SISTEMAANUIDADE", "Sistema de Anuidade"),
          Chave("UTILCALCPROF", "Cálculo de Professores"),
          Chave("UTILESTRUTSAL", "Estrutura Salarial"),
          Chave("UTILVALETRANSP", "Vale Transporte"),
          Chave("UTILREFEICAO", "Refeições"),
          Chave("UTILBENEFICIO", "Benefícios"),
          Chave("UTILRATEIO", "Rateio"),
          Chave("RATEIOGERENCIAL", "Rateio Gerencial"),
          Chave("DIVERSASATIVCNAE", "Diversas Atividades"),
          Chave("GERARDEBITOFOLHACTR", "Débito da Folha no Controle Fiscal"),
          Chave("UTILFAIXAREMUN", "Faixas de Remuneração"),
          Chave("CONTABILIZA", "Contabiliza"),
          Chave("UTILOBRATOMADORTABFERIADO", "Obra do Tomador com Feriados"),
          {"TnStringField", "USACALCPATRONALESOCIAL", 1, 0, pfDefault, {.DisplayLabel = "Cálculo Patronal eSocial"}},
          {"TnDateField", "DATACOMPCRUZADA", 0, 0, pfDefault, {.DisplayLabel = "Compensação Cruzada desde"}},
          {"TnStringField", "AVISARNOTIFICACOES", 1, 0, pfDefault, {.DisplayLabel = "Avisar Notificações"}},
      },
      .TipoForm = ntfCadScrollBox,
      .Caption = "Configurador Inteligente da Folha",
      .PodeAlterarChave = false,
      .Ordem = "CODIGOEMPRESA"};
  return &r;
}

void TnFpaDMConfiguradorInteligente::ConfigurarTabela() {
  TnDMClientDataSet::ConfigurarTabela();
  // A missing or non-numeric variable becomes 0, so the fetch below asks for company 0 instead of
  // running without a condition.
  const int empresa = StrToIntDef(ExternalVar("gCodigoEmpresaAtiva"), 0);
  // With company 5 active, only rows meeting CODIGOEMPRESA = 5 are fetched.
  FetchRegistros("CODIGOEMPRESA = " + ValorParaSQL(Variant(empresa)));
}

void TnFpaDMConfiguradorInteligente::ValidarDado() {
  TnDMClientDataSet::ValidarDado();
  TnClientDataSet& ADataSet = nClientDataSet();
  // The company comes first, so an unknown one is reported at its own field and not as a period
  // that cannot be found.
  suite::ChecarEmpresa(ADataSet);
  TnField& periodo = ADataSet.FieldByName("CODIGOPERCALCULO");
  // The period is optional; a configuration without one passes.
  if (periodo.IsNull()) return;
  // A period is looked up within its company: period 3 existing for company 5 does not make it
  // valid for company 6.
  std::string cond = "CODIGOEMPRESA = " + ValorParaSQL(Variant(ADataSet.FieldByName("CODIGOEMPRESA").AsInteger())) +
                     " AND CODIGOPERCALCULO = " + ValorParaSQL(Variant(periodo.AsInteger()));
  if (!PegarTemRegistro("PERIODOCALCULO", "CODIGOPERCALCULO", cond))
    throw EnField("CODIGOPERCALCULO", "Período de cálculo " + periodo.AsString() + " não cadastrado na empresa.");
}

static TnUnitRegistrar gRegistro{&TnFpaDMConfiguradorInteligente::ClassType()};
