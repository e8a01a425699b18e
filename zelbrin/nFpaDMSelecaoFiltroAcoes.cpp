// The payroll action enabler: one table of steps, each computing its value from the active company's
// payroll configuration and then switching its actions and menu entries.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/db/SqlServices.h"
#include "common/kernel/Action.h"
#include "common/kernel/DireitoUsuario.h"
#include "common/kernel/Environment.h"
#include "common/kernel/MenuPrincipal.h"
#include "common/kernel/ServicosFpa.h"
#include "common/text/Formatacao.h"
#include "common/text/TextUtil.h"
#include "zelbrin/nFpaDMSelecaoFiltro_U.h"

using namespace fw;

namespace {

// What the steps read, each value asked for once.
class TnEntradasFpa {
 public:
  // Reads the external variable anew on each call, so a step sees the value last published. The
  // eSocial configuration is the one answer this class keeps.
  std::string Var(std::string_view ANome) const { return ExternalVar(ANome); }
  // Exact text comparison: "1" is true, while an empty value, "01" or "1 " is false.
  bool Um(std::string_view ANome) const { return Var(ANome) == "1"; }
  // Yields 0 when the active company is blank or not a number, which includes the single space
  // LimparSelecao publishes. Both rows of step 14 take 0 as no company and are then skipped.
  int Empresa() const { return StrToIntDef(Trim(Var("gCodigoEmpresaAtiva")), 0); }
  // Text that does not parse as a date, such as the empty text RemoverPeriodo leaves in
  // gCompetCalculo, gives a default TDateTime instead of an error. Step 24 passes that value on as
  // it is.
  TDateTime Competencia() const {
    TDateTime d;
    return TryStrToDate(Var("gCompetCalculo"), d) ? d : TDateTime();
  }
  // Not const, because the first call fills FESocial; later calls return the same object, so steps
  // 2, 15 and 21 share one lookup. The company is read at that first call, so the answer holds
  // only while the active company stays the same.
  const TnCfgEmpresaESocial& ESocial() {
    if (!FESocial) FESocial = eSocialFpa().PegarCFGEmpresa(Empresa(), true);
    return *FESocial;
  }
  // A row of the table for the company (and condition): its CODIGOEMPRESA neither Null nor 0.
  bool TemLinha(std::string_view ATabela, std::string_view ACondicao) const {
    std::string cond = "CODIGOEMPRESA = " + ValorParaSQL(Variant(Empresa()));
    // The condition is appended as it stands, so one that contains OR needs its own parentheses,
    // because AND binds tighter. Step 14 asks for the company and DESNONERAFOLHA = 1 this way;
    // step 18 passes an empty condition and tests the company alone.
    if (!ACondicao.empty()) cond += " AND " + std::string(ACondicao);
    Variant v = PegarValorCampo(ATabela, "CODIGOEMPRESA", cond);
    // The order matters: the short circuit keeps AsInt64 from being called on a Null.
    return !v.IsNull() && v.AsInt64() != 0;
  }
  // Compares the text as stored, so "2" counts and "2 " does not, although ContabilizaAparado
  // accepts both. Step 4 uses this form and steps 9 and 10 the trimmed one, so a padded value
  // switches them differently.
  bool ContabilizaComoGravado() const { return Var("gContabiliza") == "1" || Var("gContabiliza") == "2"; }
  bool ContabilizaAparado() const {
    std::string c = Trim(Var("gContabiliza"));
    return c == "1" || c == "2";
  }

 private:
  std::optional<TnCfgEmpresaESocial> FESocial;
};

// Enabling and showing are separate switches, so a target that needs both is listed twice in its
// step, once for each operation.
enum TnOperacaoFpa { opHabilitar, opMostrar, opHabilitarMenu, opMostrarMenu };

// The table writes these items positionally, so the field order is part of its format:
// {opHabilitar, "TnFpaDMLaudoMedico", {}, false, true} would leave Pai empty and Negar off just to
// reach ForaDoHost. A new field belongs at the end, with a default.
struct TnItemPassoFpa {
  TnOperacaoFpa Op;
  std::string_view Nome;  // the class name after "act", or the menu caption
  // Caption of the parent entry, used by the two menu operations; Aplicar ignores it for actions.
  std::string_view Pai = {};
  // Lets one step drive two alternatives: in step 16 TnFpaDMLotacaoTributaria takes the value and
  // TnFpaDMLotacao its opposite, so one is on while the other is off.
  bool Negar = false;        // takes the step's value negated
  bool ForaDoHost = false;   // only outside the HTTP host
};

// The conditions are plain function pointers, so the lambdas in the table cannot capture anything.
// What they need comes from the TnEntradasFpa argument or from global services.
struct TnPassoFpa {
  std::string_view Passo;
  // A false result skips the step and leaves its items in the state they had. That differs from
  // Valor returning false, which switches them off, or on where Negar is set.
  bool (*Aplica)(TnEntradasFpa&);  // nullptr: always
  bool (*Valor)(TnEntradasFpa&);
  std::vector<TnItemPassoFpa> Itens;
};

bool Sempre(TnEntradasFpa&) { return true; }

// Steps run in table order and a later one overwrites an earlier one on the same action. With
// gSistemaAnuidade "3" the first step computes false, which disables TnFpaDMFuncHistAnuidade and,
// negated, enables TnFpaDMFuncAnuidade and TnFpaDMEmpresaAnuidade; the second step then disables
// all three. Swapping the two steps would leave the negated ones enabled.
const std::vector<TnPassoFpa>& Passos() {
  // Built on the first call and kept until the program ends. The string_view fields point at
  // literals, which live as long as the table; a name composed at run time would leave them
  // dangling.
  static const std::vector<TnPassoFpa> passos = {
      {"1 anuidades", nullptr, [](TnEntradasFpa& E) { return E.Var("gSistemaAnuidade") == "1"; },
       {{opHabilitar, "TnFpaDMFuncHistAnuidade"},
        {opHabilitar, "TnFpaDMFuncAnuidade", {}, true},
        {opHabilitar, "TnFpaDMEmpresaAnuidade", {}, true},
        {opHabilitar, "TnFpaDMSindicatoAnuidade", {}, true, true},
        {opMostrar, "TnFpaDMFuncHistAnuidade"},
        {opMostrar, "TnFpaDMFuncAnuidade", {}, true}}},
      {"1 anuidades (sistema 3)", [](TnEntradasFpa& E) { return E.Var("gSistemaAnuidade") == "3"; },
       [](TnEntradasFpa&) { return false; },
       {{opHabilitar, "TnFpaDMFuncHistAnuidade"},
        {opMostrar, "TnFpaDMFuncHistAnuidade"},
        {opHabilitar, "TnFpaDMFuncAnuidade"},
        {opMostrar, "TnFpaDMFuncAnuidade"},
        {opHabilitar, "TnFpaDMEmpresaAnuidade"}}},
      {"2 saúde ocupacional", nullptr, [](TnEntradasFpa& E) { return E.ESocial().UsaSST == 1; },
       {{opHabilitar, "TnFpaDMCargoReqOrgan", {}, false, true},
        {opHabilitar, "TnFpaDMCargoOrganAtiv", {}, false, true},
        {opHabilitar, "TnFpaDMLaudoMedico"},
        {opHabilitarMenu, "PPP", "Configurações"}}},
      {"3 professores", nullptr, [](TnEntradasFpa& E) { return E.Um("gUtilCalcProf"); },
       {{opMostrar, "TnFpaDMFuncAula"},
        {opMostrar, "TnFpaDMFuncHorProf"},
        {opMostrarMenu, "Professores", "Funcionários"},
        {opHabilitar, "TnFpaDMFuncAula"},
        {opHabilitar, "TnFpaDMFuncHorProf"},
        {opHabilitarMenu, "Professores", "Funcionários"}}},
      {"4 cadastros contábeis", nullptr, [](TnEntradasFpa& E) { return E.ContabilizaComoGravado(); },
       {{opHabilitar, "TnFpaDMTabelaContabil"},
        {opHabilitar, "TnCtbDMCentroCusto"},
        {opHabilitar, "TnCtbDMCfgCentroCusto"},
        {opHabilitar, "TnCtbDMHistoricoCtb"},
        {opHabilitarMenu, "Contábeis", "Cadastros"}}},
      {"5 estrutura salarial", nullptr, [](TnEntradasFpa& E) { return E.Um("gUtilEstrutSal"); },
       {{opMostrar, "TnFpaDMEstrutSalarial"},
        {opMostrar, "TnFpaDMTabelaSalarial"},
        {opMostrar, "TnfpaDPTabelaSalManut"},
        {opMostrarMenu, "Estrutura", "Funcionários"},
        {opHabilitar, "TnFpaDMEstrutSalarial"},
        {opHabilitar, "TnFpaDMTabelaSalarial"},
        {opHabilitar, "TnfpaDPTabelaSalManut"},
        {opHabilitarMenu, "Estrutura", "Funcionários"}}},
      // "1" switches these groups off.
      {"6 vale transporte", nullptr, [](TnEntradasFpa& E) { return !E.Um("gUtilValeTransp"); },
       {{opHabilitar, "TnFpaDMMeioTransp"},
        {opHabilitar, "TnFpaDMLinhaTransp"},
        {opHabilitar, "TnFpaDMEscalaVT"},
        {opHabilitar, "TnFpaDMQtdeVTransp"},
        {opHabilitar, "TnfpaDPCalculoVtNP"},
        {opHabilitarMenu, "Vale Transporte", "Funcionários"}}},
      {"7 refeições", nullptr, [](TnEntradasFpa& E) { return !E.Um("gUtilRefeicao"); },
       {{opHabilitar, "TnFpaDMRefeicaoTipo"},
        {opHabilitar, "TnFpaDMRefeicaoValorOutEmp"},
        {opHabilitar, "TnFpaDMRefeicaoEscala"},
        {opHabilitar, "TnFpaDMRefeicaoQtde"},
        {opHabilitar, "TnFpaDPCalculoRefeicao"},
        {opHabilitarMenu, "Refeições", "Funcionários"}}},
      {"8 benefícios", nullptr, [](TnEntradasFpa& E) { return !E.Um("gUtilBeneficio"); },
       {{opHabilitar, "TnFpaDMBeneficioEscala"},
        {opHabilitar, "TnFpaDMCfgBeneficio"},
        {opHabilitar, "TnFpaDPCalculoBeneficio"},
        {opHabilitar, "TnFpaDMBeneficioQtde"},
        {opHabilitar, "TnFpaDPLancHistBeneficio"},
        {opHabilitar, "TnFpaDMFuncBeneficio"},
        {opHabilitarMenu, "Benefícios", "Funcionários"}}},
      {"9 provisões (antigas)", [](TnEntradasFpa&) { return nConfig().GetUsarProvisaoFeriasAntiga(); },
       [](TnEntradasFpa& E) { return E.ContabilizaAparado(); },
       {{opHabilitar, "TnfpaDPCalculoProvFerias"}, {opHabilitar, "TnFpaDMProvisaoFerias"}}},
      {"9 provisões", nullptr, [](TnEntradasFpa& E) { return E.ContabilizaAparado(); },
       {{opHabilitar, "TnFpaDPCalculoProvisaoFeriasEmDias"},
        {opHabilitar, "TnFpaDMProvisaoFeriasEmDias"},
        {opHabilitar, "TnfpaDPCalculoProv13"},
        {opHabilitar, "TnFpaDMProvisao13"},
        {opHabilitarMenu, "Provisões", "Funcionários"}}},
      {"10 locais e contas contábeis", nullptr, [](TnEntradasFpa& E) { return E.ContabilizaAparado(); },
       {{opHabilitar, "TnFpaDMLocalContabil"},
        {opHabilitarMenu, "Local Contábil", "Configurações"},
        {opHabilitar, "TnFpaDMTabCtbEmp"},
        {opHabilitar, "TnFpaDMTabCtbEmpGrid"},
        {opHabilitar, "TnFpaDMTabCtbLocalCtb"},
        {opHabilitar, "TnFpaDMTabCtbLocalCtbGrid"},
        {opHabilitar, "TnfpaDPTabCtbLocalCtbDupl"},
        {opHabilitar, "TnFpaDMTabCtbFunc"},
        {opHabilitar, "TnFpaDMTabCtbTerc"},
        {opHabilitar, "TnFpaDMTabCtbOutraEmp"},
        {opHabilitarMenu, "Contas Contábeis", "Configurações"}}},
      {"11 rateio por obra", nullptr, [](TnEntradasFpa& E) { return E.Var("gUtilObraTomadorTabFeriado") == "0"; },
       {{opHabilitar, "TnFpaDMFuncRateio"}}},
      {"11 rateios", nullptr, [](TnEntradasFpa& E) { return E.Um("gUtilRateio") || E.Um("gRateioGerencial"); },
       {{opHabilitar, "TnFpaDPFuncRateio"},
        {opHabilitar, "TnFpaDMFuncExcecao"},
        {opHabilitarMenu, "Rateios", "Cálculo"},
        {opHabilitar, "TnFpaDPFichaFinancRateio"},
        {opHabilitar, "TnFpaDPCorrecaoFichaRat"}}},
      {"12 diversas atividades", nullptr, [](TnEntradasFpa& E) { return E.Um("gDIVERSASATIVCNAE"); },
       {{opHabilitar, "TnFpaDMFuncLegais"},
        {opHabilitar, "TnFpaDPFuncCNAE"},
        {opMostrar, "TnFpaDMFuncLegais"},
        {opMostrar, "TnFpaDPFuncCNAE"}}},
      {"13 empregados de outras empresas", nullptr, [](TnEntradasFpa& E) { return E.Um("gUtilRateio"); },
       {{opHabilitar, "TnFpaDMFuncOutraEmp"}, {opHabilitar, "TnFpaDPAlocacaoMaoObra"}}},
      {"14 receitas da desoneração", [](TnEntradasFpa& E) { return E.Empresa() != 0; },
       [](TnEntradasFpa& E) { return E.TemLinha("ESOCIALCFG", "DESNONERAFOLHA = 1"); },
       {{opMostrar, "TnFpaDMINSSReceita"},
        {opHabilitar, "TnFpaDMINSSReceita"},
        {opHabilitarMenu, "Receitas Desoneração Folha Pagamento", "Configurações"}}},
      {"14 receitas do simples concomitante", [](TnEntradasFpa& E) { return E.Empresa() != 0; },
       [](TnEntradasFpa& E) { return E.TemLinha("ESOCIALCFG", "CLASSIFTRIB = 3"); },
       {{opMostrar, "TnFpaDMGPSRECEITASIMPLES"},
        {opHabilitar, "TnFpaDMGPSRECEITASIMPLES"},
        {opHabilitarMenu, "Receitas Atividade Simples Concomitante", "Configurações"}}},
      {"15 entidades isentas", nullptr, [](TnEntradasFpa& E) { return E.ESocial().ClassifTrib == 80; },
       {{opHabilitar, "TnFpaDMeSocialIsentas"}}},
      {"16 lotação tributária", nullptr,
       [](TnEntradasFpa& E) { return nSingletonCursorCfgEmpresaFpa().UsarCalculoPatronaleSocial(E.Empresa(), TDateTime()); },
       {{opHabilitar, "TnFpaDMLotacaoTributaria"},
        {opMostrar, "TnFpaDMLotacaoTributaria"},
        {opHabilitar, "TnFpaDMLotacao", {}, true},
        {opMostrar, "TnFpaDMLotacao", {}, true}}},
      {"17 débito da folha", nullptr, [](TnEntradasFpa& E) { return E.Um("gGerarDebitoFolhaCtr"); },
       {{opHabilitar, "TnCtrDMDebitoFolha"}, {opHabilitar, "TnCtrDMCreditoFolha"}}},
      {"18 previdência privada", nullptr, [](TnEntradasFpa& E) { return E.TemLinha("CFGPREVPRIVADA", ""); },
       {{opHabilitar, "TnFpaDMFuncPrevPrivada"},
        {opHabilitar, "TnFpaDPExportarPrevPriv"},
        {opHabilitar, "TnFpaDMFuncPrevPrivadaVar"},
        {opMostrar, "TnFpaDMFuncPrevPrivada"},
        {opMostrar, "TnFpaDPExportarPrevPriv"},
        {opMostrar, "TnFpaDMFuncPrevPrivadaVar"}}},
      {"19 ferramentas internas", nullptr, [](TnEntradasFpa&) { return EhUsoInterno(); },
       {{opHabilitar, "TnFpaDMEventoVariavelKAOVA"},
        {opHabilitar, "TnFpaDMDependenteKaova"},
        {opHabilitar, "TnFpaDMPensaoJudKaova"},
        {opHabilitar, "TnFpaDMFuncComplKaova"},
        {opHabilitar, "TnFpaDMFuncContrAntKaova"},
        {opHabilitar, "TnFpaDMEventoIntermitenteVar"},
        {opMostrarMenu, "Apuração Ponto", "Cálculo"},
        {opMostrar, "TnFpaDPAjusteOrdemCalculo"}}},
      {"20 faixas de remuneração", nullptr, [](TnEntradasFpa& E) { return E.Um("gUTILFAIXAREMUN"); },
       {{opHabilitar, "TnFpaDMFaixaRemun"},
        {opHabilitar, "TnfpaDPLancamentoFaixaRemun"},
        {opMostrarMenu, "Faixa de Remuneração", "Históricos"}}},
      {"21 ambiente de testes do eSocial", nullptr,
       [](TnEntradasFpa& E) {
         // Outside production the value is true for any user. In production both conditions of the
         // next line must hold, otherwise the reset action is disabled and its menu entry hidden.
         if (!E.ESocial().GetEmProducao()) return true;
         return nDMDireitoUsuario().EhUsuarioInterno() && EhUsoInterno();
       },
       {{opHabilitar, "TnFpaDPReiniciarAmbienteESocial"},
        {opMostrarMenu, "Limpar Transações Ambiente de Testes - Brevant", "Correção"}}},
      {"22 mudança de CPF", nullptr, &Sempre,
       {{opHabilitarMenu, "Mudança de CPF", "Históricos"},
        {opHabilitar, "TnfpaDPMudancaCPF"},
        {opHabilitar, "TnFpaDMFuncMudancaCPF"}}},
      {"23 demonstrativos gerenciais", nullptr,
       [](TnEntradasFpa&) { return nConfig().GetHabilitarConsultaCustoIndicadoresFolha(); },
       {{opMostrarMenu, "Configuração Demonstrativos Gerenciais", "Cadastros"},
        {opMostrarMenu, "Demonstrativos Gerenciais", "Consultas"},
        {opMostrar, "TnfpaDPConsultaCustoIndFolha"},
        {opMostrar, "TnFpaDMLayoutCustoIndFolha"},
        {opMostrar, "TnFpaDMGrupoTipoContrato"},
        {opMostrar, "TnFpaDMCFGLayoutCustoInd"}}},
      {"24 compensação cruzada", nullptr,
       [](TnEntradasFpa& E) { return EmpresaConfigParaCompCruzada(E.Competencia()); },
       {{opHabilitar, "TnFpaDMINSSCompCruz"}}},
  };
  return passos;
}

// A target that is not found is no error: an empty FindActions result or an absent main menu just
// leaves the item without effect.
void Aplicar(TnActionList& AList, const TnItemPassoFpa& AItem, bool AValor) {
  const bool v = AItem.Negar ? !AValor : AValor;
  // "TnFpaDMFuncAula" becomes "actTnFpaDMFuncAula"; menu items do not use this name, since they
  // are addressed by caption.
  const std::string nome = "act" + std::string(AItem.Nome);
  switch (AItem.Op) {
    case opHabilitar:
      for (TnAction* a : AList.FindActions(nome)) {
        a->Enabled = v;
        // In these two HTTP modes a disabled action is hidden as well, and an enabled one shown.
        // Where a step also has an opMostrar item for the same action, both carry the same
        // negation, so their order does not change the result. Keep that when adding rows.
        if (EhHttp() || EhHttpExe()) a->Visible = v;
      }
      break;
    case opMostrar:
      for (TnAction* a : AList.FindActions(nome)) a->Visible = v;
      break;
    case opHabilitarMenu:
      // The entry is addressed by its caption together with its parent's, as in "Professores"
      // under "Funcionários", so renaming a menu caption means changing the table too.
      if (TnFrmMenu* m = FrmMenu()) m->EdEnabledMenu(AItem.Nome, v, AItem.Pai);
      break;
    case opMostrarMenu:
      if (TnFrmMenu* m = FrmMenu()) m->EdVisibleMenu(AItem.Nome, v, AItem.Pai);
      break;
  }
}

}  // namespace

// HabilitarDesabilitarMenus calls this after the base class has done its own switching. The steps
// read published external variables, so company, period and payroll configuration must be up to
// date before the call.
void TnFpaDMSelecaoFiltro::HabilitarDesabilitarActions(TnActionList* AActionList) {
  // Without a list nothing happens at all: the branch variables and the menu entries stay
  // untouched too.
  if (!AActionList) return;
  // Payroll has no branch selection.
  SetExternalVar("gCodigoEstab", "");
  SetExternalVar("gCodigoEstabAtiva", "");
  // A new object for each pass, so the eSocial configuration of a previously active company is not
  // reused.
  TnEntradasFpa entradas;
  for (const TnPassoFpa& p : Passos()) {
    if (p.Aplica && !p.Aplica(entradas)) continue;
    // Computed once, before any item is switched, so the whole step works from one value and a
    // table lookup such as TemLinha is not repeated for each item.
    const bool valor = p.Valor(entradas);
    for (const TnItemPassoFpa& item : p.Itens) {
      // Inside the HTTP host the item is left as it was, neither enabled nor disabled.
      if (item.ForaDoHost && EhHttpExe()) continue;
      Aplicar(*AActionList, item, valor);
    }
  }
  // Runs after the steps and does nothing if the main menu or the "Utilitários" entry is absent.
  if (TnFrmMenu* m = FrmMenu())
    if (TnEntradaMenu* utilitarios = m->FindMainMenu("Utilitários")) m->MoverMainMenu(utilitarios, 6);
  // Placed after the table, so this action ends each pass disabled whatever the steps computed.
  // Only Enabled is written here; visibility is not touched, even in the HTTP modes.
  for (TnAction* a : AActionList->FindActions("actnfpaRREnvelPgtoGraficoRat")) a->Enabled = false;
}
