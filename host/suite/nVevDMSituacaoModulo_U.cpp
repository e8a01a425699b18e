#include "host/suite/nVevDMSituacaoModulo_U.h"

#include "common/dmcadastro/Cadastro.h"
#include "host/suite/CadastroSuite.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMSituacaoModulo)

const TnRecursoForm* TnVevDMSituacaoModulo::TClass::RecursoForm() const {
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,t_t.CODIGOMODULO,t_t.SITUACAOMODULO,t_t.MOTIVO,t_t.ANOTACAO,"
                     "t_t.DATAHORALCTO,t_t.CODIGOUSUARIO from SITUACAOMODULO t_t "
                     "ORDER BY t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,t_t.CODIGOMODULO",
      .Campos = {
          {"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault, {{"Required", "True"}, {"Visible", "False"}}},
          {"TnSmallIntField", "CODIGOESTAB", 0, 0, pfDefault,
           {{"Required", "True"}, {"DisplayLabel", "Estabelecimento"}, {"LinkKeyFields", "CODIGOEMPRESA;CODIGOESTAB"}}},
          {"TnSmallIntField", "CODIGOMODULO", 0, 0, pfDefault,
           {{"Required", "True"},
            {"DisplayLabel", "Módulo"},
            {"TipoControle", "ntcComboBox"},
            {"NomesValores", "Gerenciador de Empresas=1\nContabilidade=2\nFolha de Pagamento=3\nInventário=4\nFiscal=5\n"
                             "Controle de Tributos=7\nControle Patrimonial=13\nArquivos Magnéticos=10\nFinanceiro=8"}}},
          {"TnSmallIntField", "SITUACAOMODULO", 0, 0, pfDefault,
           {{"Required", "True"},
            {"DisplayLabel", "Situação "},
            {"TipoControle", "ntcComboBox"},
            {"NomesValores", "Liberada/Ativa=1\nCom Restrições (Consultar)=3\nBloqueada=2"}}},
          {"TnStringField", "MOTIVO", 100, 0, pfDefault, {{"DisplayLabel", "Motivo "}}},
          {"TnStringField", "ANOTACAO", 500, 0, pfDefault, {{"DisplayLabel", "Anotação"}}},
          // Written, never part of the where clause.
          {"TnSQLTimeStampField", "DATAHORALCTO", 0, 0, pfInUpdate,
           {{"DisplayLabel", "Data/Hora Alteração"}, {"Visible", "False"}}},
          {"TnSmallIntField", "CODIGOUSUARIO", 0, 0, pfDefault, {{"DisplayLabel", "Usuário"}, {"Enabled", "False"}}},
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
  ASender.FieldByName("SITUACAOMODULO").SetAsInteger(1);
}

void TnVevDMSituacaoModulo::ValidarDado() {
  TnDMClientDataSet::ValidarDado();
  TnClientDataSet& ADataSet = nClientDataSet();
  suite::ChecarEstab(ADataSet, "CODIGOESTAB");
  CarimbarAuditoria(ADataSet);
}

static TnUnitRegistrar gRegistro{&TnVevDMSituacaoModulo::ClassType()};
