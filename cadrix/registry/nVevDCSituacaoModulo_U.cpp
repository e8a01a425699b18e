/*
 * Describes a read of SITUACAOMODULO, where a row gives the state of one product module for one
 * branch of one company. The action method decides whether the consultation is offered, and the
 * form description turns the stored module and state codes into captions through fixed lists.
 * Nothing is computed at run time: a new module or state needs a new pair in those lists.
 */
#include "cadrix/registry/nVevDCSituacaoModulo_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDCSituacaoModulo)

void TnVevDCSituacaoModulo::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                     const TnPerModulos& AModulos) const {
  // The action exists only for a requested set that holds this module; otherwise the list is left
  // as it was.
  if (!AModulos.Contains(npmnVev)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  // The backslash, doubled for C++, parts the levels of the menu path.
  a->Category = "01 Cadastros\\000 Consulta";
  a->Caption = "Controle de Módulos do Sistema";
  a->CriarMenu = false;
  a->SetControlaDireito(false);
}

const TnRecursoForm* TnVevDCSituacaoModulo::TClass::RecursoForm() const {
  // The combo pairs hold the caption and then the stored code, and neither list is in numeric
  // order, so a code must never be worked out from its position. In SITUACAOMODULO the second
  // entry, "Com Restrições (Consultar)", is 3 and the third, "Bloqueada", is 2. The module list
  // also has gaps: 7 gives "Controle de Tributos", but 6 has no caption. The branch links by
  // company and branch together, because the branch code alone does not name a row. Ordem lists
  // the same three fields as the ORDER BY and the primary key.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,t_t.CODIGOMODULO,t_t.SITUACAOMODULO,t_t.MOTIVO,"
                     "t_t.ANOTACAO,t_t.DATAHORALCTO,t_t.CODIGOUSUARIO from SITUACAOMODULO t_t ORDER BY "
                     "t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,t_t.CODIGOMODULO",
      .Campos =
          {
              {"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault,
               {.Dicionario = "CODIGOEMPRESA", .DicListaProperty = "Required", .Required = true}},
              {"TnSmallIntField", "CODIGOESTAB", 0, 0, pfDefault,
               {.Dicionario = "CODIGOESTAB", .DicListaProperty = "DisplayLabel;Required;LinkKeyFields",
                .DisplayLabel = "Estabelecimento", .Required = true, .LinkKeyFields = "CODIGOEMPRESA;CODIGOESTAB"}},
              // The code is the product module's id plus one; shown in this order.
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
               {.DisplayLabel = "Data/Hora Alteração", .Required = true, .Visible = false}},
              {"TnSmallIntField", "CODIGOUSUARIO", 0, 0, pfDefault,
               {.Dicionario = "CODIGOUSUARIO", .DicListaProperty = "Required;Enabled", .Required = true,
                .Enabled = false}},
          },
      .TipoForm = ntfConGrid,
      .Caption = "Controle de Módulos do Sistema",
      .CadCons = "nVevDMSituacaoModulo",
      .PodeAlterarChave = false,
      .Ordem = "CODIGOEMPRESA;CODIGOESTAB;CODIGOMODULO",
      .LogChanges = false};
  return &r;
}

// Constructed during static initialisation, which is how the class reaches the registrar without a
// call from elsewhere in this unit.
static TnUnitRegistrar gRegistro{&TnVevDCSituacaoModulo::ClassType()};
