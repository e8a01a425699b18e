/*
 * Supplies the suite's main-menu actions from one constant table. A caller can ask PegarModulos
 * which product modules the table covers, then pass the set of modules it wants to
 * GerarPrincAction, which appends one action per matching row to the given list. The actions carry
 * only texts, numbers and the caller's handler; the classes named in the rows are not touched
 * here. Both methods read the same table, so a new menu entry needs only a new row.
 */
#include "host/suite/AcoesSuite_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnAcoesSuite)

namespace {

// By product module: the menu path, the class name after "act", the caption.
struct TnAcaoSuite {
  // Product module number the row belongs to; the rows use 0, 2 and 6. It filters the rows in
  // GerarPrincAction and is also copied to the action.
  int Modulo;
  // Levels are separated by one backslash, written doubled in the source: "01 Cadastros\\20
  // Contábeis" is two levels. A path without a backslash, such as "02 Funcionários", puts the
  // action directly under the first level. The numbers are part of the text and are passed on with
  // it.
  const char* Categoria;
  // The text that tells rows apart, different in every one. Some differ by a single letter, as
  // TnFpaDMFuncRateio and TnFpaDPFuncRateio do, and the letter case varies between "TnFpa" and
  // "Tnfpa"; it goes into the action's name exactly as written.
  const char* Nome;
  // Not unique: "Escalas" and "Quantidades" each appear under three different categories, so a
  // caption alone does not identify an action.
  const char* Caption;
};
// Row order matters, because GerarPrincAction numbers the actions in this order and sorts nothing.
// The modules come as 2, then 6, then 0, so moving a row changes the menu index of the rows around
// it. Being constexpr, the table is ready before any static object is constructed.
constexpr TnAcaoSuite kAcoesSuite[] = {
    {2, "01 Cadastros\\20 Contábeis", "TnFpaDMTabelaContabil", "Tabelas Contábeis"},
    {2, "01 Cadastros\\20 Contábeis", "TnCtbDMCentroCusto", "Centros de Custo"},
    {2, "01 Cadastros\\20 Contábeis", "TnCtbDMCfgCentroCusto", "Configuração de Centros de Custo"},
    {2, "01 Cadastros\\20 Contábeis", "TnCtbDMHistoricoCtb", "Históricos Contábeis"},
    {2, "01 Cadastros\\30 Configuração Demonstrativos Gerenciais", "TnFpaDMLayoutCustoIndFolha", "Layouts de Custos e Indicadores"},
    {2, "01 Cadastros\\30 Configuração Demonstrativos Gerenciais", "TnFpaDMGrupoTipoContrato", "Grupos de Tipos de Contrato"},
    {2, "01 Cadastros\\30 Configuração Demonstrativos Gerenciais", "TnFpaDMCFGLayoutCustoInd", "Configuração dos Layouts"},
    {2, "01 Cadastros\\40 Anuidades", "TnFpaDMEmpresaAnuidade", "Anuidades da Empresa"},
    {2, "01 Cadastros\\40 Anuidades", "TnFpaDMSindicatoAnuidade", "Anuidades do Sindicato"},
    {2, "01 Cadastros\\50 Lotações", "TnFpaDMLotacaoTributaria", "Lotações Tributárias"},
    {2, "01 Cadastros\\50 Lotações", "TnFpaDMLotacao", "Lotações"},
    {2, "01 Cadastros\\60 Cargos", "TnFpaDMCargoReqOrgan", "Requisitos do Cargo"},
    {2, "01 Cadastros\\60 Cargos", "TnFpaDMCargoOrganAtiv", "Atividades do Cargo"},
    {2, "01 Cadastros\\70 eSocial", "TnFpaDMeSocialIsentas", "Entidades Isentas"},
    {2, "02 Funcionários\\10 Professores", "TnFpaDMFuncAula", "Aulas"},
    {2, "02 Funcionários\\10 Professores", "TnFpaDMFuncHorProf", "Horários dos Professores"},
    {2, "02 Funcionários\\20 Estrutura", "TnFpaDMEstrutSalarial", "Estrutura Salarial"},
    {2, "02 Funcionários\\20 Estrutura", "TnFpaDMTabelaSalarial", "Tabela Salarial"},
    {2, "02 Funcionários\\20 Estrutura", "TnfpaDPTabelaSalManut", "Manutenção da Tabela Salarial"},
    {2, "02 Funcionários\\30 Vale Transporte", "TnFpaDMMeioTransp", "Meios de Transporte"},
    {2, "02 Funcionários\\30 Vale Transporte", "TnFpaDMLinhaTransp", "Linhas"},
    {2, "02 Funcionários\\30 Vale Transporte", "TnFpaDMEscalaVT", "Escalas"},
    {2, "02 Funcionários\\30 Vale Transporte", "TnFpaDMQtdeVTransp", "Quantidades"},
    {2, "02 Funcionários\\30 Vale Transporte", "TnfpaDPCalculoVtNP", "Cálculo do Vale Transporte"},
    {2, "02 Funcionários\\40 Refeições", "TnFpaDMRefeicaoTipo", "Tipos de Refeição"},
    {2, "02 Funcionários\\40 Refeições", "TnFpaDMRefeicaoValorOutEmp", "Valores em Outras Empresas"},
    {2, "02 Funcionários\\40 Refeições", "TnFpaDMRefeicaoEscala", "Escalas"},
    {2, "02 Funcionários\\40 Refeições", "TnFpaDMRefeicaoQtde", "Quantidades"},
    {2, "02 Funcionários\\40 Refeições", "TnFpaDPCalculoRefeicao", "Cálculo das Refeições"},
    {2, "02 Funcionários\\50 Benefícios", "TnFpaDMBeneficioEscala", "Escalas"},
    {2, "02 Funcionários\\50 Benefícios", "TnFpaDMCfgBeneficio", "Configuração"},
    {2, "02 Funcionários\\50 Benefícios", "TnFpaDPCalculoBeneficio", "Cálculo dos Benefícios"},
    {2, "02 Funcionários\\50 Benefícios", "TnFpaDMBeneficioQtde", "Quantidades"},
    {2, "02 Funcionários\\50 Benefícios", "TnFpaDPLancHistBeneficio", "Lançamento no Histórico"},
    {2, "02 Funcionários\\50 Benefícios", "TnFpaDMFuncBeneficio", "Benefícios do Funcionário"},
    {2, "02 Funcionários\\60 Provisões", "TnfpaDPCalculoProvFerias", "Cálculo da Provisão de Férias (antiga)"},
    {2, "02 Funcionários\\60 Provisões", "TnFpaDMProvisaoFerias", "Provisão de Férias (antiga)"},
    {2, "02 Funcionários\\60 Provisões", "TnFpaDPCalculoProvisaoFeriasEmDias", "Cálculo da Provisão de Férias"},
    {2, "02 Funcionários\\60 Provisões", "TnFpaDMProvisaoFeriasEmDias", "Provisão de Férias"},
    {2, "02 Funcionários\\60 Provisões", "TnfpaDPCalculoProv13", "Cálculo da Provisão de 13º"},
    {2, "02 Funcionários\\60 Provisões", "TnFpaDMProvisao13", "Provisão de 13º"},
    {2, "02 Funcionários\\70 Previdência Privada", "TnFpaDMFuncPrevPrivada", "Previdência Privada"},
    {2, "02 Funcionários\\70 Previdência Privada", "TnFpaDPExportarPrevPriv", "Exportar Previdência Privada"},
    {2, "02 Funcionários\\70 Previdência Privada", "TnFpaDMFuncPrevPrivadaVar", "Valores Variáveis"},
    {2, "02 Funcionários", "TnFpaDMFuncAnuidade", "Anuidades"},
    {2, "02 Funcionários", "TnFpaDMFuncHistAnuidade", "Histórico de Anuidades"},
    {2, "02 Funcionários", "TnFpaDMFuncLegais", "Atividades Legais"},
    {2, "02 Funcionários", "TnFpaDPFuncCNAE", "CNAE dos Funcionários"},
    {2, "02 Funcionários", "TnFpaDMFuncOutraEmp", "Funcionários de Outras Empresas"},
    {2, "02 Funcionários", "TnFpaDPAlocacaoMaoObra", "Alocação de Mão de Obra"},
    {2, "02 Funcionários", "TnFpaDMFuncRateio", "Rateio por Obra"},
    {2, "03 Configurações\\10 PPP", "TnFpaDMLaudoMedico", "Laudos Médicos"},
    {2, "03 Configurações\\20 Local Contábil", "TnFpaDMLocalContabil", "Locais Contábeis"},
    {2, "03 Configurações\\30 Contas Contábeis", "TnFpaDMTabCtbEmp", "Contas da Empresa"},
    {2, "03 Configurações\\30 Contas Contábeis", "TnFpaDMTabCtbEmpGrid", "Contas da Empresa (grade)"},
    {2, "03 Configurações\\30 Contas Contábeis", "TnFpaDMTabCtbLocalCtb", "Contas do Local Contábil"},
    {2, "03 Configurações\\30 Contas Contábeis", "TnFpaDMTabCtbLocalCtbGrid", "Contas do Local Contábil (grade)"},
    {2, "03 Configurações\\30 Contas Contábeis", "TnfpaDPTabCtbLocalCtbDupl", "Duplicar Contas do Local Contábil"},
    {2, "03 Configurações\\30 Contas Contábeis", "TnFpaDMTabCtbFunc", "Contas do Funcionário"},
    {2, "03 Configurações\\30 Contas Contábeis", "TnFpaDMTabCtbTerc", "Contas de Terceiros"},
    {2, "03 Configurações\\30 Contas Contábeis", "TnFpaDMTabCtbOutraEmp", "Contas de Outras Empresas"},
    {2, "03 Configurações", "TnFpaDMINSSReceita", "Receitas Desoneração Folha Pagamento"},
    {2, "03 Configurações", "TnFpaDMGPSRECEITASIMPLES", "Receitas Atividade Simples Concomitante"},
    {2, "04 Cálculo\\10 Rateios", "TnFpaDPFuncRateio", "Rateio dos Funcionários"},
    {2, "04 Cálculo\\10 Rateios", "TnFpaDMFuncExcecao", "Exceções do Rateio"},
    {2, "04 Cálculo\\10 Rateios", "TnFpaDPFichaFinancRateio", "Ficha Financeira do Rateio"},
    {2, "04 Cálculo\\10 Rateios", "TnFpaDPCorrecaoFichaRat", "Correção da Ficha do Rateio"},
    {2, "04 Cálculo\\20 Apuração Ponto", "TnFpaDMEventoVariavelKAOVA", "Eventos Variáveis"},
    {2, "04 Cálculo\\20 Apuração Ponto", "TnFpaDMDependenteKaova", "Dependentes"},
    {2, "04 Cálculo\\20 Apuração Ponto", "TnFpaDMPensaoJudKaova", "Pensões Judiciais"},
    {2, "04 Cálculo\\20 Apuração Ponto", "TnFpaDMFuncComplKaova", "Complementos do Funcionário"},
    {2, "04 Cálculo\\20 Apuração Ponto", "TnFpaDMFuncContrAntKaova", "Contratos Anteriores"},
    {2, "04 Cálculo\\20 Apuração Ponto", "TnFpaDMEventoIntermitenteVar", "Eventos Intermitentes"},
    {2, "04 Cálculo", "TnFpaDPAjusteOrdemCalculo", "Ajuste da Ordem de Cálculo"},
    {2, "04 Cálculo", "TnFpaDMINSSCompCruz", "Compensação Cruzada do INSS"},
    {2, "05 Históricos\\10 Faixa de Remuneração", "TnFpaDMFaixaRemun", "Faixas de Remuneração"},
    {2, "05 Históricos\\10 Faixa de Remuneração", "TnfpaDPLancamentoFaixaRemun", "Lançamento das Faixas"},
    {2, "05 Históricos\\20 Mudança de CPF", "TnfpaDPMudancaCPF", "Mudança de CPF"},
    {2, "05 Históricos\\20 Mudança de CPF", "TnFpaDMFuncMudancaCPF", "Mudanças de CPF do Funcionário"},
    {2, "06 Consultas\\10 Demonstrativos Gerenciais", "TnfpaDPConsultaCustoIndFolha", "Custos e Indicadores da Folha"},
    {2, "07 Relatórios", "nfpaRREnvelPgtoGraficoRat", "Envelope de Pagamento Gráfico do Rateio"},
    {2, "09 Utilitários\\10 Correção", "TnFpaDPReiniciarAmbienteESocial", "Limpar Transações Ambiente de Testes - Brevant"},
    {6, "01 Cadastros\\30 Folha de Pagamento", "TnCtrDMDebitoFolha", "Débitos da Folha"},
    {6, "01 Cadastros\\30 Folha de Pagamento", "TnCtrDMCreditoFolha", "Créditos da Folha"},
    {0, "07 Controle Organizacional", "TnOrgDPGerarApontamentosModulos", "Gerar Apontamentos dos Módulos"},
    {0, "07 Controle Organizacional", "TnOrgDPCalculoApontamentoModulo", "Cálculo dos Apontamentos"},
    {0, "07 Controle Organizacional", "TnOrgDMControleModulo", "Controle de Módulos"},
    {0, "01 Cadastros\\10 Empresas e Filiais", "ConsultaEmpresa", "Consulta de Empresas"},
    {0, "08 Integrações\\10 Ledgra", "TnVevDPWizardIntegraLedgra", "Assistente da Integração"},
    {0, "08 Integrações\\10 Ledgra", "TnVevDPIntegracaoLedgraVisual", "Integração Visual"},
    {0, "08 Integrações\\10 Ledgra", "TnVevDPCustoProdutividade", "Custo e Produtividade"},
    {0, "08 Integrações\\20 Usuários", "TnVevDPIntegrarUsuariosIdentity", "Integrar Usuários ao Identity"},
    {0, "06 Portal\\10 Documentos", "TnVevDMNovoLumbraCategoria", "Categorias de Documentos"},
};

}  // namespace

// Builds the set from the rows on each call, giving modules 0, 2 and 6 at present. A row with a
// new module number is picked up without a change here.
TnPerModulos TnAcoesSuite::TClass::PegarModulos() const {
  TnPerModulos r;
  for (const auto& a : kAcoesSuite) r.Include(a.Modulo);
  return r;
}

// Appends to AActionList without clearing it, so a second call with the same list adds the actions
// again, numbered from 1 once more. An AModulos that holds none of the table's modules adds
// nothing.
void TnAcoesSuite::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                            const TnPerModulos& AModulos) const {
  // Counts the actions created, not the rows passed over, so the numbers have no gaps. With
  // modules 0 and 6, the two rows of module 6 get 1 and 2 and the first row of module 0 gets 3.
  int indice = 0;
  for (const auto& a : kAcoesSuite) {
    if (!AModulos.Contains(a.Modulo)) continue;
    // The list makes the action and hands back a pointer; this code only fills it in and does not
    // delete it.
    TnAction* acao = AActionList.NovaAction();
    // The std::string is needed because two C strings cannot be added. The row TnCtrDMDebitoFolha
    // yields "actTnCtrDMDebitoFolha"; code that wants the class name back has to drop the first
    // three characters.
    acao->Name = std::string("act") + a.Nome;
    acao->Category = a.Categoria;
    acao->Caption = a.Caption;
    // Every action gets the same handler, so the handler has to tell them apart by the action's
    // own data, such as its name.
    acao->OnExecute = AOnExecute;
    // Incremented before use, so the first action gets 1 and never 0.
    acao->MenuIndex = ++indice;
    acao->Modulo = a.Modulo;
  }
}

// A static object, so the class is handed to the registrar while the library's statics are
// initialized, with no explicit call.
static TnUnitRegistrar gRegistro{&TnAcoesSuite::ClassType()};
