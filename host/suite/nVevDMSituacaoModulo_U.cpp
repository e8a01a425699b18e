/*
 * Keeps the situation of a system module for a company and branch, with the three codes together
 * as the key. The resource describes the query and the combo boxes, ConfigurarAutoValor gives a
 * new row its starting situation, and ValidarDado checks the branch and then stamps the row. The
 * stamp is written to the same dataset that was checked, so it travels with the user's changes.
 */
#include "host/suite/nVevDMSituacaoModulo_U.h"

#include "common/dmcadastro/Cadastro.h"
#include "host/suite/CadastroSuite.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMSituacaoModulo)

const TnRecursoForm* TnVevDMSituacaoModulo::TClass::RecursoForm() const {
  // In both combo boxes the stored value is the number paired with the caption, not its place in
  // the list: Controle de Tributos is sixth and stores 7, Bloqueada is third and stores 2. Moving
  // a pair changes the display order, while changing its number changes the meaning of rows
  // already saved.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,t_t.CODIGOMODULO,t_t.SITUACAOMODULO,t_t.MOTIVO,t_t.ANOTACAO,"
                     "t_t.DATAHORALCTO,t_t.CODIGOUSUARIO from SITUACAOMODULO t_t "
                     "ORDER BY t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,t_t.CODIGOMODULO",
      .Campos = {
          {"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault, {.Required = true, .Visible = false}},
          {"TnSmallIntField", "CODIGOESTAB", 0, 0, pfDefault,
           {.DisplayLabel = "Estabelecimento", .Required = true, .LinkKeyFields = "CODIGOEMPRESA;CODIGOESTAB"}},
          {"TnSmallIntField", "CODIGOMODULO", 0, 0, pfDefault,
           {.DisplayLabel = "Módulo", .Required = true, .TipoControle = TnTipoControle::ntcComboBox,
            .NomesValores = TnNomesValores{{"Gerenciador de Empresas", "1"},
                                           {"Contabilidade", "2"},
                                           {"Folha de Pagamento", "3"},
                                           {"Inventário", "4"},
                                           {"Fiscal", "5"},
                                           {"Controle de Tributos", "7"},
                                           {"Controle Patrimonial", "13"},
                                           {"Arquivos Magnéticos", "10"},
                                           {"Financeiro", "8"}}}},
          {"TnSmallIntField", "SITUACAOMODULO", 0, 0, pfDefault,
           {.DisplayLabel = "Situação ", .Required = true, .TipoControle = TnTipoControle::ntcComboBox,
            .NomesValores =
                TnNomesValores{{"Liberada/Ativa", "1"}, {"Com Restrições (Consultar)", "3"}, {"Bloqueada", "2"}}}},
          {"TnStringField", "MOTIVO", 100, 0, pfDefault, {.DisplayLabel = "Motivo "}},
          {"TnStringField", "ANOTACAO", 500, 0, pfDefault, {.DisplayLabel = "Anotação"}},
          // Written, never part of the where clause.
          {"TnSQLTimeStampField", "DATAHORALCTO", 0, 0, pfInUpdate,
           {.DisplayLabel = "Data/Hora Alteração", .Visible = false}},
          {"TnSmallIntField", "CODIGOUSUARIO", 0, 0, pfDefault, {.DisplayLabel = "Usuário", .Enabled = false}},
      },
      .TipoForm = ntfCadGrid,
      .Caption = "Controle Módulos do Sistema",
      .CadCons = "nVevDCSituacaoModulo",
      .PodeAlterarChave = false,
      .Ordem = "CODIGOEMPRESA;CODIGOESTAB;CODIGOMODULO"};
  return &r;
}

void TnVevDMSituacaoModulo::ConfigurarAutoValor(TnClientDataSet& ASender) {
  TnDMClientDataSet::ConfigurarAutoValor(ASender);
  // A new row starts with 1, the pair Liberada/Ativa, so the module counts as released until the
  // user picks another situation.
  ASender.FieldByName("SITUACAOMODULO").SetAsInteger(1);
}

void TnVevDMSituacaoModulo::ValidarDado() {
  TnDMClientDataSet::ValidarDado();
  TnClientDataSet& ADataSet = nClientDataSet();
  suite::ChecarEstab(ADataSet, "CODIGOESTAB");
  // Stamping comes last, so an exception from the checks above leaves the row without a new user
  // and time.
  CarimbarAuditoria(ADataSet);
}

static TnUnitRegistrar gRegistro{&TnVevDMSituacaoModulo::ClassType()};
