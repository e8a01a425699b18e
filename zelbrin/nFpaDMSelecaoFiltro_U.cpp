/*
 * Holds the payroll selection (company, calculation period and competence range), lets the user
 * change it and publishes it as external variables that the menus and other modules read.
 * ShowSelecionar shortens the parameter list for the dialog and keeps full copies in FParams and
 * FParamsOriginais; after confirmation the full list returns, the other date filters are derived
 * from the range, and everything is published. Web requests skip the dialog and enter through
 * ValidarParametros and SetarParametros. SetCodigoPerCalculo loads the period row for the active
 * company, so the company must be published before it, and the menus are switched last.
 */
#include "zelbrin/nFpaDMSelecaoFiltro_U.h"

#include <algorithm>

#include "common/core/Exceptions.h"
#include "common/data/DMClientDataSet.h"
#include "common/db/ConsultasArmazenadas.h"
#include "common/db/SqlServices.h"
#include "common/db/Utilitarios.h"
#include "common/kernel/Dialogs.h"
#include "common/kernel/DlgSelecao.h"
#include "common/kernel/Environment.h"
#include "common/kernel/Kxconsts.h"
#include "common/kernel/MenuPrincipal.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/PowerParam.h"
#include "common/kernel/ServicosFpa.h"
#include "common/text/Formatacao.h"
#include "common/text/TextUtil.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnFpaDMSelecaoFiltro)

namespace {

// These two parameters are kept out of the dialog and of the date derivation: ShowSelecionar
// removes them while it works and AdicionarExtras puts them back.
constexpr const char* kExtra1 = "CODIGOFUNCCONTR";
constexpr const char* kExtra2 = "COMPLEMENTAR";

// The form's parameter list, in order: the selection addresses parameters by position.
struct TnParamDeclarado {
  const char* Nome;
  TFieldType Tipo;
};
// Position carries meaning: 0 is the company, 1 the period, 2 and 3 the competence range, 4 to 9
// alternate between range start and range end, and from 10 on each filter takes the first day of
// the year. Inserting an entry before position 10 would shift that pattern in DerivarDatas, so new
// filters go at the end.
constexpr TnParamDeclarado kParametros[] = {
    {"CodigoEmpresa", TFieldType::ftSmallint},
    {"CodigoPerCalculo", TFieldType::ftSmallint},
    {"Compet_MAIORIGUAL", TFieldType::ftDate},
    {"Compet_MENORIGUAL", TFieldType::ftDate},
    {"DataLctoCtr_MAIORIGUAL", TFieldType::ftDate},
    {"DataLctoCtr_MENORIGUAL", TFieldType::ftDate},
    {"CompetRefeicao_MAIORIGUAL", TFieldType::ftDate},
    {"CompetRefeicao_MENORIGUAL", TFieldType::ftDate},
    {"DataPgto_MAIORIGUAL", TFieldType::ftDate},
    {"DataPgto_MENORIGUAL", TFieldType::ftDate},
    {"DataAnot_MAIORIGUAL", TFieldType::ftDate},
    {"DataEmissao_MAIORIGUAL", TFieldType::ftDate},
    {"DataVale_MAIORIGUAL", TFieldType::ftDate},
    {"CompetFinal_MAIORIGUAL", TFieldType::ftDate},
    {"DataAlter_MAIORIGUAL", TFieldType::ftDate},
    {"DataAfast_MAIORIGUAL", TFieldType::ftDate},
    {"DataFinal_MAIORIGUAL", TFieldType::ftDate},
    {"DataExame_MAIORIGUAL", TFieldType::ftDate},
    {"DataFinalFerias_MAIORIGUAL", TFieldType::ftDate},
    {"DataInicialFerias_MAIORIGUAL", TFieldType::ftDate},
    {"AnoBase_MAIORIGUAL", TFieldType::ftDate},
    {"DataSaldo_MAIORIGUAL", TFieldType::ftDate},
    {"DataSaque_MAIORIGUAL", TFieldType::ftDate},
    {"DataDem_MAIORIGUAL", TFieldType::ftDate},
    {"DataTermino_MAIORIGUAL", TFieldType::ftDate},
    {"DataPrevTermino_MAIORIGUAL", TFieldType::ftDate},
    {"DataAdto_MAIORIGUAL", TFieldType::ftDate},
    {"FimProgFerias_MAIORIGUAL", TFieldType::ftDate},
    {"CompetFinal_MAIORIGUAL", TFieldType::ftDate},
    {"DataResc_MAIORIGUAL", TFieldType::ftDate},
    {"COMPETCOMP_MAIORIGUAL", TFieldType::ftDate},
    {"inicioAnuidade_MAIORIGUAL", TFieldType::ftDate},
    {"DataTransf_MAIORIGUAL", TFieldType::ftDate},
    {"DataInicial_MAIORIGUAL", TFieldType::ftDate},
};

// The period names that go with a period, written by the period selection.
constexpr const char* kNomesCodigoPeriodo[] = {"gCodigoPerCalculo", "pCodigoPerCalculo", "CodigoPerCalculo"};
// The action steps read gCompetCalculo from here, so clearing these names also changes what the
// menus see.
constexpr const char* kNomesDatasPeriodo[] = {"gDataIniCalc", "gDataFinCalc", "gCompetCalculo"};

bool EhExtra(std::string_view ANome) { return ktext::SameText(ANome, kExtra1) || ktext::SameText(ANome, kExtra2); }

// Reads the published variable, not the parameter, so PublicarSete must run first for a new
// company to show up here. Blank or non-numeric text gives 0.
int EmpresaAtiva() { return StrToIntDef(Trim(ExternalVar("gCodigoEmpresaAtiva")), 0); }

std::string TextoData(const TnSQLField& AField) { return AField.IsNull() ? "" : DateToStr(AField.AsDateTime()); }

// Null and text that is not a number both become 0, which SetCodigoPerCalculo takes as no period.
// Exceptions other than a conversion error still reach the caller.
int ComoInteiro(const Variant& AValor) {
  if (AValor.IsNull()) return 0;
  try {
    return AValor.AsInteger();
  } catch (const EConvertError&) {
    return 0;
  }
}

// Keeps a semicolon-separated list free of repeats, ignoring case and surrounding blanks: adding
// "Compet" to "codigoempresa; compet" changes nothing, while adding it to an empty list gives
// "Compet" with no leading separator.
void AdicionarNome(std::string& ALista, const std::string& ANome) {
  for (const std::string& n : StrToStrArray(ALista, ";"))
    if (ktext::SameText(Trim(n), ANome)) return;
  ALista += (ALista.empty() ? "" : ";") + ANome;
}

}  // namespace

TnFpaDMSelecaoFiltro::TnFpaDMSelecaoFiltro() = default;
TnFpaDMSelecaoFiltro::~TnFpaDMSelecaoFiltro() {
  // The registration was given the address of the FcurPeriodoCalculo member, so it must not
  // outlive this object, even if DataModuleDestroy did not run.
  if (FDonoPeriodo) DesRegistrarUtilitarios(FDonoPeriodo.get());
}

void TnFpaDMSelecaoFiltro::DataModuleCreate() {
  TnDMSelecao::DataModuleCreate();
  // Declared in table order, because the rest of the class addresses parameters by index.
  for (const auto& p : kParametros) DeclararParametro(p.Nome, p.Tipo);
}

void TnFpaDMSelecaoFiltro::DataModuleDestroy() {
  // Unregisters before the cursor is destroyed, so the registration does not refer to a cursor
  // that is already gone.
  if (FDonoPeriodo) DesRegistrarUtilitarios(FDonoPeriodo.get());
  DestruirSQL(FcurPeriodoCalculo);
  TnDMSelecao::DataModuleDestroy();
}

// Answers to either the interface's name or its Guid, and leaves other interfaces to the base
// class.
bool TnFpaDMSelecaoFiltro::Supports(std::string_view AInterfaceName) const {
  return SameInterface(AInterfaceName, IPeriodoSelecaoFiltro::NomeInterface) ||
         SameInterface(AInterfaceName, IPeriodoSelecaoFiltro::Guid) || TnDMSelecao::Supports(AInterfaceName);
}

// Adds only what is missing, so it can be called repeatedly. Adding at the end keeps the positions
// of the company, period and range intact.
void TnFpaDMSelecaoFiltro::AdicionarExtras(TnParamsSelecao& AParams) {
  for (const char* n : {kExtra1, kExtra2})
    if (!AParams.FindParam(n)) AParams.Add(n, TFieldType::ftString, Variant(""));
}

// With a range of 01/03/2024 to 31/05/2024, positions 4, 6 and 8 get 01/03/2024, positions 5, 7
// and 9 get 31/05/2024, and those from 10 on get 01/01/2024. A Null start makes the year filters
// Null as well, so no date of an earlier selection survives. A list with fewer than four
// parameters has no range and is left alone.
void TnFpaDMSelecaoFiltro::DerivarDatas(TnParamsSelecao& AParams) {
  if (AParams.Count() < 4) return;
  const Variant inicio = AParams[2].Valor;
  const Variant fim = AParams[3].Valor;
  Variant ano;
  if (!inicio.IsNull()) ano = Variant::DateValue(EncodeDate(inicio.AsDateTime().Year(), 1, 1));
  for (std::size_t i = 4; i < AParams.Count(); ++i) {
    TnParamSelecao& p = AParams[i];
    // The extras are text parameters, so no date may be written into them.
    if (EhExtra(p.Nome)) continue;
    if (i < 10) p.SetValor(i % 2 == 0 ? inicio : fim);
    else p.SetValor(ano);
  }
}

// The selection's own parameters win; otherwise the loaded period row answers, through a column
// named with the suffix "Folha": "DataInicial" reads DataInicialFolha. A column that exists but is
// Null still returns true, with a Null value.
bool TnFpaDMSelecaoFiltro::PegarValor(std::string_view ANome, Variant& AValor) {
  if (TnDMSelecao::PegarValor(ANome, AValor)) return true;
  if (!FcurPeriodoCalculo || FcurPeriodoCalculo->IsEmpty()) return false;
  const TnSQLField* f = FcurPeriodoCalculo->FindField(std::string(ANome) + "Folha");
  if (!f) return false;
  AValor = f->Value();
  return true;
}

// Copies up to four leading values from the shown list into the full copy, derives the filters
// there and makes the full copy the current list. The loop stops at the shorter list, so a range
// the dialog did not show keeps its earlier values. Without FParams there is nothing to complete.
void TnFpaDMSelecaoFiltro::CompletarListaMostrada() {
  if (!FParams) return;
  for (std::size_t i = 0; i < 4 && i < FParams->Count() && i < Params().Count(); ++i)
    (*FParams)[i].Valor = Params()[i].Valor;
  DerivarDatas(*FParams);
  Params() = *FParams;
}

// ANomes lists the changed parameters, separated by semicolons. The full list is put back before
// the base class refreshes, so that the added names can be found in it.
bool TnFpaDMSelecaoFiltro::Atualizar(TnFrmDlgScrollBox& ADialogo, std::string_view ANomes) {
  AdicionarExtras(Params());
  std::string nomes(ANomes);
  if (FParams) {
    for (const std::string& n : StrToStrArray(std::string(ANomes), ";")) {
      int i = FParams->IndexOf(Trim(n));
      if (i == 0) AdicionarNome(nomes, (*FParams)[0].Nome);
      // When the end of the range changes, every later parameter is named too, since their values
      // are derived from the range.
      if (i == 3)
        for (std::size_t k = 3; k < FParams->Count(); ++k) AdicionarNome(nomes, (*FParams)[k].Nome);
    }
    CompletarListaMostrada();
  }
  return TnDMSelecao::Atualizar(ADialogo, nomes);
}

void TnFpaDMSelecaoFiltro::FormCloseQuery(TnFrmDlgScrollBox& ADialogo, bool& APodeFechar) {
  if (APodeFechar) {
    // ShowSelecionar normally made this copy already; a dialog opened another way gets one here,
    // so the code below and DepoisConfirmacao can rely on it.
    if (!FParams) FParams = std::make_unique<TnParamsSelecao>(Params());
    // Cancelling brings back the values from before the dialog and skips the base class's closing
    // step and the range check.
    if (ADialogo.ModalResult == mrCancel) {
      Params() = FParamsOriginais ? *FParamsOriginais : *FParams;
      return;
    }
  }
  TnDMSelecao::FormCloseQuery(ADialogo, APodeFechar);
  // The base class may have refused to close, and a result other than OK does not need a valid
  // range.
  if (!APodeFechar || ADialogo.ModalResult != mrOk) return;
  std::vector<TnFraControle*> controles = ADialogo.Controles();
  if (controles.size() < 4) return;
  // Controls are taken by position, matching the parameter order: 2 is the range start and 3 the
  // range end. A dialog with fewer than four controls has no range to check.
  TnFraControle* inicio = controles[2];
  TnFraControle* fim = controles[3];
  // Half a range counts as none: with one end empty, both are cleared and the dialog may close.
  if (inicio->Text().empty() || fim->Text().empty()) {
    inicio->SetText("");
    fim->SetText("");
    return;
  }
  // Equal dates pass, so a range of a single day is valid. The focus moves first, so the user is
  // on the start date when the error appears.
  if (inicio->Valor().AsDateTime() > fim->Valor().AsDateTime()) {
    if (inicio->CanFocus()) inicio->SetFocus();
    KxLevantar(Kxconsts::nCtbSPeriodoSelecaoInvalido);
  }
}

// AUltimo is the index of the last field to use, inclusive. The dialog works on a shortened
// parameter list, and each way out of this method has to leave a complete one behind.
bool TnFpaDMSelecaoFiltro::ShowSelecionar(const std::vector<std::string>& ACampos, int AUltimo) {
  // The extras go before the copies are taken, so neither copy contains them; that is why
  // AdicionarExtras follows each restore.
  Params().Remove(kExtra1);
  Params().Remove(kExtra2);
  FParams = std::make_unique<TnParamsSelecao>(Params());
  // Two copies with different roles: FParams is updated while the dialog runs, and this one stays
  // unchanged for going back.
  FParamsOriginais = std::make_unique<TnParamsSelecao>(Params());
  // Whatever happens, the extra parameters come back and the full lists are dropped.
  struct TFim {
    TnFpaDMSelecaoFiltro& S;
    ~TFim() {
      AdicionarExtras(S.Params());
      S.FParams.reset();
      S.FParamsOriginais.reset();
    }
  } fim{*this};
  std::vector<std::string> nomes;
  for (int i = 0; i <= AUltimo && i < static_cast<int>(ACampos.size()); ++i) {
    std::string n = Trim(ACampos[i]);
    if (EhExtra(n)) continue;
    int indice = Params().IndexOf(n);
    // A derived filter cannot be edited by itself, so a request for one becomes a request for the
    // range start. CodigoEmpresa, DataPgto_MAIORIGUAL and DataAfast_MAIORIGUAL thus turn into
    // CodigoEmpresa and Compet_MAIORIGUAL, the repeat being dropped. A name the list does not know
    // has index -1 and passes unchanged.
    if (indice >= 4 && Params().Count() > 2) n = Params()[2].Nome;
    if (std::none_of(nomes.begin(), nomes.end(), [&](const std::string& A) { return ktext::SameText(A, n); }))
      nomes.push_back(n);
  }
  while (Params().Count() > static_cast<std::size_t>(QuantidadeDeParametrosMostrar())) Params().Delete(Params().Count() - 1);
  bool confirmado = false;
  try {
    // The last index is recomputed because the names may have shrunk; an empty list gives -1.
    confirmado = TnDMSelecao::ShowSelecionar(nomes, static_cast<int>(nomes.size()) - 1);
  } catch (...) {
    // A failure with the shortened list still open leaves every parameter as it was.
    if (FParams && Params().Count() < FParams->Count()) Params() = *FParamsOriginais;
    // If the list was already whole when the failure came, its values are kept; in both cases the
    // error goes on to the caller.
    throw;
  }
  if (!confirmado) Params() = *FParamsOriginais;
  AdicionarExtras(Params());
  // The menus are switched after a cancel too, using whatever is published at that moment.
  if (TnActionList* lista = ActionListFrmMenu()) HabilitarDesabilitarMenus(lista);
  if (confirmado) MostrarNotificacoes();
  return confirmado;
}

// Ties the two controls together: entering a company proposes that company's configured
// calculation period.
void TnFpaDMSelecaoFiltro::DepoisCriarControles(TnFrmDlgScrollBox& ADialogo) {
  TnDMSelecao::DepoisCriarControles(ADialogo);
  TnFraControle* empresa = ADialogo.Controle("CodigoEmpresa");
  if (!empresa) return;
  TnFrmDlgScrollBox* dialogo = &ADialogo;
  empresa->OnValorInformado = [this, dialogo](TnFraControle& AControle) {
    const std::string texto = AControle.Text();
    // Entering the same company again must not overwrite a period the user picked by hand.
    // FUltimaEmpresa is a member, so this also holds when the dialog is opened again.
    if (texto == FUltimaEmpresa || Trim(texto).empty()) return;
    FUltimaEmpresa = texto;
    Variant periodo = PegarValorCampo("CFGEMPRESAFPA", "CODIGOPERCALCULO",
                                      "CODIGOEMPRESA = " + ValorParaSQL(Variant(texto), TFieldType::ftInteger));
    // A company without a configured period empties the control, so the period of the previous
    // company does not remain.
    if (TnFraControle* p = dialogo->Controle("CodigoPerCalculo")) p->SetText(periodo.IsNull() ? "" : periodo.AsString());
  };
}

// Each parameter goes out under seven names: CodigoEmpresa gives gCodigoEmpresa, pCodigoEmpresa,
// pCodigoEmpresa_Pad, gCodigoEmpresaAtiva, CodigoEmpresa_Pad, CodigoEmpresaAtiva and
// CodigoEmpresa. LimparSelecao blanks the same set, so a name added here must be added there too.
void TnFpaDMSelecaoFiltro::PublicarSete() {
  for (std::size_t i = 0; i < Params().Count(); ++i) {
    const TnParamSelecao& p = Params()[i];
    const std::string v = p.AsString();
    const std::string& n = p.Nome;
    for (const std::string& nome : {"g" + n, "p" + n, "p" + n + "_Pad", "g" + n + "Ativa", n + "_Pad", n + "Ativa", n})
      SetExternalVar(nome, v);
    if (n == "CodigoEmpresa")
      for (const char* nome : {"Empresas_Pad", "Empresas", "pEmpresaAtiva", "pEmpresaAtiva_Pad"}) SetExternalVar(nome, v);
  }
}

// Turns confirmed values into the active selection: publish, check the company, load its
// configuration, then its period. ADialogo is null when SetarParametros calls it, and the list is
// then used as it stands.
void TnFpaDMSelecaoFiltro::DepoisConfirmacao(TnFrmDlgScrollBox* ADialogo) {
  TnDMSelecao::DepoisConfirmacao(ADialogo);
  // The confirmed values derive the filters: also when no refresh brought the whole list back (the
  // fields the dialog did not show would be lost) and when closing emptied the competence range.
  if (ADialogo && FParams) CompletarListaMostrada();
  if (TnDataModule* ins = FindGlobalDataModule("nFpaDMFuncionarioINS"); ins && ins->Form()) {
    if (auto* cad = dynamic_cast<TnDMClientDataSet*>(ins)) {
      // Only an unfinished insert is cancelled; a record being edited keeps its state, although
      // the form is hidden in both cases.
      if (cad->nClientDataSet().State() == TnDataSetState::dsInsert) cad->nClientDataSet().Cancel();
    }
    ins->Form()->Visible = false;
  }
  // The web edition derives its filters before it publishes them.
  if (EhCloud()) {
    AdicionarExtras(Params());
    DerivarDatas(Params());
  }
  PublicarSete();
  // Must follow PublicarSete, which has just written gCodigoEmpresaAtiva.
  const int c = EmpresaAtiva();
  auto refrescar = [] {
    if (!EhHttpExe()) AtualizarMainForm();
  };
  if (!ChecarConfiguracaoEmpresaVev(c)) {
    // The selection was already published, so it is blanked and the main form refreshed before the
    // exception leaves the method.
    LimparSelecao();
    refrescar();
    throw Exception(
        "Empresa não configurada no módulo Gerenciador de Empresas. É necessário fazer a Configuração Geral da "
        "Empresa, antes de prosseguir.");
  }
  auto periodoDaSelecao = [this] {
    TnParamSelecao* p = SelecaoCorrente().Params().FindParam("CodigoPerCalculo");
    return p ? p->Valor : Variant();
  };
  // On the web only the period code is published, as text. Elsewhere the current selection loads
  // the period row through SetCodigoPerCalculo, with 0 standing for a missing or unreadable code.
  auto levarPeriodo = [&] {
    if (EhWebOrHttp()) {
      TnParamSelecao* p = SelecaoCorrente().Params().FindParam("CodigoPerCalculo");
      SetExternalVar("CodigoPerCalculo", p ? p->AsString() : std::string());
      return;
    }
    if (auto* periodo = dynamic_cast<IPeriodoSelecaoFiltro*>(&SelecaoCorrente()))
      periodo->SetCodigoPerCalculo(ComoInteiro(periodoDaSelecao()));
  };
  if (ChecarConfiguracaoFpa(c)) {
    // Rewrites the code in plain decimal form, so "0012" becomes "12".
    SetExternalVar("gCodigoEmpresaAtiva", std::to_string(c));
    levarPeriodo();
  } else {
    SetarValor("CodigoEmpresa", Variant(c));
    SetExternalVar("gCodigoEmpresaAtiva", std::to_string(c));
    // A web request cannot open the configuration dialogs, so it goes on with the period alone.
    if (EhWebOrHttp()) {
      levarPeriodo();
    } else {
      OferecerConfiguracao(c);
      // OferecerConfiguracao returns no result, so the configuration is checked again: the user
      // may have declined or closed the form without saving.
      if (!ChecarConfiguracaoFpa(c)) {
        LimparSelecao();
        refrescar();
        // Comes after LimparSelecao, which wrote a single space into this same variable; here it
        // becomes truly empty.
        SetExternalVar("gCodigoEmpresaAtiva", "");
        KxLevantar(Kxconsts::nInvSCancelamentoSelecaoEmpresa);
      }
    }
  }
  // Needs gCodigoEmpresaAtiva, set in both branches above, and has to run before the period
  // selection.
  AtualizarConfiguracaoFpa();
  if (!EhHttp() && !EhHttpExe()) SelecionarPerCalculo(c, ComoInteiro(periodoDaSelecao()));
  if (!EhCloud()) AtualizarMainForm();
}

// The answer is the index of the button: 0 duplicates another company's configuration, 1 opens the
// manual form, and the remaining answers return without doing anything.
void TnFpaDMSelecaoFiltro::OferecerConfiguracao(int ACodigoEmpresa) {
  int r = nMessageDlg(
      "A empresa selecionada não está configurada no Módulo Folha de Pagamento.\r\nDeseja fazer a configuração agora?",
      ntdConfirmacao, {"Sim, Duplicar de Outra Empresa.", "Sim, Configurar Manual.", "Não, Cancelar."}, 2, 0, 0);
  if (r == 0) {
    TnDMPtr<> m = CriarDMNovo("TnFpaDPDuplicarConfigConfiguradorInteligente");
    auto* processo = dynamic_cast<TnDMPowerParam*>(m.get());
    if (!processo) throw Exception("O módulo " + m->ClassName() + " não é um processo.");
    std::unique_ptr<TnForm> form = ConfigurarProcesso(*processo);
    // Declared after the form, so it is destroyed first: the module lets go of its form while that
    // form still exists, also when an exception is thrown.
    struct TSoltar {
      TnDataModule* M;
      ~TSoltar() { M->SetForm(nullptr); }
    } soltar{processo};
    processo->npqPowerParam().SetValor("pCodigoEmpresaDestino", std::to_string(ACodigoEmpresa));
    processo->npqPowerParam().SetValor("pCodigoEstabDestino", "1");
    // The target is fixed to the selected company and branch 1, so both fields are locked against
    // editing.
    for (const char* alias : {"pCodigoEmpresaDestino", "pCodigoEstabDestino"}) processo->ParamItem(alias).Habilitado = false;
    ShowModal(*form);
    return;
  }
  if (r == 1) {
    TnDMPtr<> m = CriarDMNovo("TnFpaDMConfiguradorInteligente");
    auto* cad = dynamic_cast<TnDMClientDataSet*>(m.get());
    if (!cad) throw Exception("O módulo " + m->ClassName() + " não é um cadastro.");
    auto form = CriarFormPorTipo(cad->Recurso().TipoForm);
    struct TSoltar {
      TnDataModule* M;
      ~TSoltar() { M->SetForm(nullptr); }
    } soltar{cad};
    cad->Configurar(form.get());
    cad->nClientDataSet().Edit();
    // The company is filled in before the form opens, so the configuration starts out tied to the
    // selected company.
    cad->nClientDataSet().FieldByName("CODIGOEMPRESA").SetAsInteger(ACodigoEmpresa);
    form->Propriedades["WindowState"] = "wsNormal";
    form->Propriedades["FormStyle"] = "fsNormal";
    ShowModal(*form);
  }
}

// Runs the notification query for the selected company with today as both start and end date. A
// missing or unreadable company counts as 0.
void TnFpaDMSelecaoFiltro::MostrarNotificacoes() {
  TnParamSelecao* p = SelecaoCorrente().Params().FindParam("CodigoEmpresa");
  const int empresa = p ? ComoInteiro(p->Valor) : 0;
  if (!nUtilNotificacaoFpa().VerificarNotificacoes(empresa)) return;
  // Declared before the module is created, so the module is destroyed on every exit, including the
  // exception below. The class and instance names must match those given to CriarDM.
  struct TLiberar {
    ~TLiberar() { DestruirDM("TnfpaDPConsultaNotificacao", "SelecaoFiltro"); }
  } liberar;
  auto* processo = dynamic_cast<TnDMPowerParam*>(CriarDM("TnfpaDPConsultaNotificacao", nullptr, "SelecaoFiltro"));
  if (!processo) throw Exception("O módulo TnfpaDPConsultaNotificacao não é um processo.");
  const std::string hoje = DateToStr(Date());
  auto& painel = processo->npqPowerParam();
  painel.SetValor("pCodigoEmpresa", std::to_string(empresa));
  painel.SetValor("pDataInicial", hoje);
  painel.SetValor("pDataFinal", hoje);
  painel.SetValor("pEmpresas", std::to_string(empresa));
  processo->ExecutarProcesso();
}

// Writes a single space, not empty text, into the names PublicarSete uses. Code that reads the
// company trims first and so gets 0; a direct comparison with "" would not see it as cleared.
void TnFpaDMSelecaoFiltro::LimparSelecao() {
  TnDMSelecao::LimparSelecao();
  for (std::size_t i = 0; i < Params().Count(); ++i) {
    const std::string& n = Params()[i].Nome;
    for (const std::string& nome : {"g" + n, "p" + n, "p" + n + "_Pad", "g" + n + "Ativa", n + "_Pad", n + "Ativa", n})
      SetExternalVar(nome, " ");
    if (n == "CodigoEmpresa")
      for (const char* nome : {"Empresas_Pad", "Empresas", "pEmpresaAtiva", "pEmpresaAtiva_Pad"}) SetExternalVar(nome, " ");
  }
}

// The base class goes first, so the payroll steps have the last word on the actions they both
// touch.
void TnFpaDMSelecaoFiltro::HabilitarDesabilitarMenus(TnActionList* AActionList) {
  TnDMSelecao::HabilitarDesabilitarMenus(AActionList);
  HabilitarDesabilitarActions(AActionList);
}

void TnFpaDMSelecaoFiltro::SetarParametros(const TnDocumentoSelecao& ADocumento) {
  if (ADocumento.IsNull()) return;
  // The argument is const, so the fallback dates are filled into a copy. A missing COMPET date
  // takes the matching DATALCTOFIS date, so callers may send either name.
  TnDocumentoSelecao d = ADocumento;
  if (d["COMPET_MAIORIGUAL"].IsNull()) d.Set("COMPET_MAIORIGUAL", d["DATALCTOFIS_MAIORIGUAL"]);
  if (d["COMPET_MENORIGUAL"].IsNull()) d.Set("COMPET_MENORIGUAL", d["DATALCTOFIS_MENORIGUAL"]);
  SetarValor("CODIGOEMPRESA", VarHtmlToVar(d["CODIGOEMPRESA"], TFieldType::ftInteger, 0, ""));
  SetarValor("CODIGOPERCALCULO", VarHtmlToVar(d["CODIGOPERCALCULO"], TFieldType::ftInteger, 0, ""));
  SetarValor("COMPET_MAIORIGUAL", VarHtmlToVar(d["COMPET_MAIORIGUAL"], TFieldType::ftDateTime, 0, ""));
  SetarValor("COMPET_MENORIGUAL", VarHtmlToVar(d["COMPET_MENORIGUAL"], TFieldType::ftDateTime, 0, ""));
  // No dialog exists here; the null argument skips the step that takes values from a shortened
  // list.
  DepoisConfirmacao(nullptr);
}

// Checks a web request and throws at the first problem, then prepares configuration, period, menus
// and display text. The fallback dates are written into ADocumento itself, so the caller sees them
// afterwards.
void TnFpaDMSelecaoFiltro::ValidarParametros(TnDocumentoSelecao& ADocumento, std::string& ATexto,
                                             TnActionList* AActionList) {
  TnDMSelecao::ValidarParametros(ADocumento, ATexto, AActionList);
  if (ADocumento.IsObject() || ADocumento.IsNull()) {
    if (ADocumento["COMPET_MAIORIGUAL"].IsNull())
      ADocumento.Set("COMPET_MAIORIGUAL", JsonValue(ADocumento["DATALCTOFIS_MAIORIGUAL"]));
    if (ADocumento["COMPET_MENORIGUAL"].IsNull())
      ADocumento.Set("COMPET_MENORIGUAL", JsonValue(ADocumento["DATALCTOFIS_MENORIGUAL"]));
  }
  const JsonValue empresa = ADocumento["CODIGOEMPRESA"];
  const JsonValue periodo = ADocumento["CODIGOPERCALCULO"];
  const JsonValue inicio = ADocumento["COMPET_MAIORIGUAL"];
  const JsonValue fim = ADocumento["COMPET_MENORIGUAL"];
  if (empresa.IsNull()) throw Exception("O campo Empresa é obrigatório");
  if (!periodo.IsNull()) {
    Variant e = VarHtmlToVar(empresa, TFieldType::ftInteger, 0, "");
    Variant p = VarHtmlToVar(periodo, TFieldType::ftInteger, 0, "");
    // The period must belong to the given company; the same code under another company is not
    // accepted.
    if (!PegarTemRegistro("PERIODOCALCULO", "CODIGOEMPRESA",
                          "CODIGOEMPRESA = " + ValorParaSQL(e, TFieldType::ftInteger) +
                              " AND CODIGOPERCALCULO = " + ValorParaSQL(p, TFieldType::ftInteger)))
      throw Exception("O Período de cálculo selecionado é inválido");
  }
  // In the cloud edition the competence range may be missing; elsewhere both ends are required.
  if (!EhCloud()) {
    if (inicio.IsNull()) throw Exception("O campo Competência Inicial é obrigatório");
    if (fim.IsNull()) throw Exception("O campo Competência Final é obrigatório");
  }
  const int c = VarHtmlToVar(empresa, TFieldType::ftInteger, 0, "").AsInteger();
  ValidarEmpresaSelecao(c);
  // Published before the configuration is refreshed and before SetCodigoPerCalculo, which reads
  // the company from this variable.
  if (c > 0) SetExternalVar("gCodigoEmpresaAtiva", std::to_string(c));
  AtualizarConfiguracaoFpa();
  DerivarDatas(Params());
  // Comes before the menus and the text: step 24 reads the competence published here, and
  // SelecaoTextoExibir shows the period text built here.
  if (!periodo.IsNull()) SetCodigoPerCalculo(VarHtmlToVar(periodo, TFieldType::ftInteger, 0, "").AsInteger());
  HabilitarDesabilitarMenus(AActionList);
  ATexto = SelecaoTextoExibir();
}

// The result is HTML, with company and period on separate lines. Without a loaded period it ends
// in the line break.
std::string TnFpaDMSelecaoFiltro::SelecaoTextoExibir() {
  Variant codigo;
  PegarValor("CodigoEmpresa", codigo);
  return TextoEmpresa(codigo) + "<br>" + FTextoPeriodo;
}

void TnFpaDMSelecaoFiltro::RemoverPeriodo() {
  for (const char* n : kNomesCodigoPeriodo) SetExternalVar(n, "");
  for (const char* n : kNomesDatasPeriodo) SetExternalVar(n, "");
}

// Loads the period row of the active company, publishes its dates and builds the display text.
// Passing 0 clears the period.
void TnFpaDMSelecaoFiltro::SetCodigoPerCalculo(int ACodigoPerCalculo) {
  const int c = EmpresaAtiva();
  const VariantArray valores{Variant(c), Variant(ACodigoPerCalculo)};
  // An open cursor is queried again with the new values instead of being replaced. Both calls take
  // the same array, company first and period second.
  if (FcurPeriodoCalculo) {
    RefreshSQL(*FcurPeriodoCalculo, valores, true);
  } else {
    FcurPeriodoCalculo = ExecutarSQL("PeriodoCalculo03", valores, true, false, -1, "", nullptr, true);
    // The owner is made once and reused if the cursor ever has to be opened again.
    if (!FDonoPeriodo) {
      FDonoPeriodo = std::make_unique<TnComponent>();
      FDonoPeriodo->SetName("Util_nFpaDmSelecaoFiltro_FcurPeriodoCalculo");
    }
    RegistrarUtilitarios(FDonoPeriodo.get(), &FcurPeriodoCalculo);
  }
  TnSQLDataSet& ds = *FcurPeriodoCalculo;
  ds.First();
  // No period (0) or no row: nothing of an earlier period stays published.
  if (ds.Eof() || ACodigoPerCalculo == 0) {
    FTextoPeriodo.clear();
    FCodigoPerCalculo = 0;
    RemoverPeriodo();
    return;
  }
  const std::string inicio = TextoData(ds.FieldByName("DataInicialFolha"));
  const std::string final = TextoData(ds.FieldByName("DataFinalFolha"));
  SetExternalVar("gDataIniCalc", inicio);
  SetExternalVar("gDataFinCalc", final);
  SetExternalVar("gCompetCalculo", TextoData(ds.FieldByName("Compet")));
  const TnSQLField& tipo = ds.FieldByName("CodigoTipoCalc");
  // Period 7 of calculation type 2 starts as "007 - 02 - ", followed by the start and end dates.
  // The zeros only pad, so period 1234 is shown in full; a Null type appears as 00.
  FTextoPeriodo = FormatFloat("000", ACodigoPerCalculo) + " - " +
                  FormatFloat("00", tipo.IsNull() ? 0 : tipo.AsInteger()) + " - " + inicio + " - " + final;
  CarregarDataPeridoAtivo(inicio);
  for (const char* n : kNomesCodigoPeriodo) SetExternalVar(n, std::to_string(ACodigoPerCalculo));
  if (!EhHttp() && !EhHttpExe()) AtualizarMainForm();
  FCodigoPerCalculo = ACodigoPerCalculo;
}

namespace {

// The unit stores its class in the selection-class table at load; unloading leaves the entry.
struct Inicializacao {
  // As a member it is initialised before the constructor body runs, so the class is registered
  // before its name enters the selection table.
  TnUnitRegistrar Registro{&TnFpaDMSelecaoFiltro::ClassType()};
  Inicializacao() { SetDMSelecaoClass(npmnFpa, TnFpaDMSelecaoFiltro::ClassType().ClassName()); }
} gInicializacao;

}  // namespace
