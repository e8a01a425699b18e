/*
 * Holds the company and branch of a request and switches a fixed table of actions by the
 * installation's settings. SetarParametros stores the two codes from the document;
 * ValidarParametros checks the document itself but takes the displayed text from the stored
 * values, so the codes have to be stored before that text is built. Validation, dialog closing and
 * confirmation all end in HabilitarActionsMenu, which reads the settings again on each run and
 * applies the table row by row.
 */
#include "zelbrin/nVevDMSelecao_U.h"

#include <functional>

#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/kernel/Action.h"
#include "common/kernel/Environment.h"
#include "common/kernel/MenuPrincipal.h"
#include "common/text/Formatacao.h"
#include "common/text/TextUtil.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMSelecao)

namespace {

// The accounting hub's settings, read once per run.
struct TnEntradasVev {
  bool MenuOrgNoVev = false;
  // Stays 0 when the settings row is missing, Null or not a number.
  int AceiteTermo = 0;
  std::string UrlEnvioDados;
};

// One action with the rule that decides its state; the two flags go unchanged to EnabledAction.
struct TnPassoVev {
  const char* Acao;
  std::function<bool(const TnEntradasVev&)> Habilitada;
  bool Flag1;
  bool Flag2;
  bool SoSemMenuOrg = false;  // steps 1 to 3 run only while the organisation menu is not here
};

// The table is built once, on the first call, but its rules run at each switching, so a changed
// setting takes effect the next time. With AceiteTermo 0 the wizard action is enabled and the next
// two are disabled; with 1 it is the reverse.
const std::vector<TnPassoVev>& PassosVev() {
  static const std::vector<TnPassoVev> passos = {
      {"actTnOrgDPGerarApontamentosModulos", [](const TnEntradasVev&) { return false; }, true, false, true},
      {"actTnOrgDPCalculoApontamentoModulo", [](const TnEntradasVev&) { return false; }, true, false, true},
      {"actTnOrgDMControleModulo", [](const TnEntradasVev&) { return false; }, true, false, true},
      {"actTnVevDPConfigPublicacaoDoc", [](const TnEntradasVev&) { return nConfig().GetPortalDocumentos() || EhCloud(); },
       true, false},
      {"actTnVevDMNovoLumbraCategoria",
       [](const TnEntradasVev&) { return nConfig().GetPortalDocumentos() || EhCloud(); }, true, false},
      {"actTnVevDMGrupoUsuario", [](const TnEntradasVev&) { return nConfig().GetHabilitaDireitosUsuarioAntigo(); },
       true, false},
      {"actConsultaEmpresa", [](const TnEntradasVev&) { return !EhHttpExe(); }, true, true},
      {"actTnVevDPIntegrarUsuariosIdentity", [](const TnEntradasVev&) { return nConfig().GetHabilitarPoliticasSenhas(); },
       true, false},
      {"actTnVevDPWizardIntegraLedgra", [](const TnEntradasVev& E) { return E.AceiteTermo == 0; }, true, true},
      {"actTnVevDMCfgIntegracaoLedgra", [](const TnEntradasVev& E) { return E.AceiteTermo != 0; }, true, true},
      {"actTnVevDPIntegracaoLedgraVisual", [](const TnEntradasVev& E) { return E.AceiteTermo != 0; }, true, true},
      {"actTnVevDPCustoProdutividade", [](const TnEntradasVev& E) { return !E.UrlEnvioDados.empty(); }, true, true},
  };
  return passos;
}

}  // namespace

void TnVevDMSelecao::DataModuleCreate() {
  TnDMSelecao::DataModuleCreate();
  DeclararParametro("CodigoEmpresa", TFieldType::ftInteger);
  DeclararParametro("CodigoEstab", TFieldType::ftInteger);
}

void TnVevDMSelecao::FormCloseQuery(TnFrmDlgScrollBox& ADialogo, bool& APodeFechar) {
  TnDMSelecao::FormCloseQuery(ADialogo, APodeFechar);
  // Runs whatever the base decided about closing, so the actions are refreshed even when the
  // dialog stays open.
  HabilitarActionsMenu(ActionListFrmMenu());
}

void TnVevDMSelecao::DepoisConfirmacao(TnFrmDlgScrollBox* ADialogo) {
  TnDMSelecao::DepoisConfirmacao(ADialogo);
  PublicarParametros();
  // The HTTP executable skips the main window's refresh; publishing and switching happen in both
  // kinds of host.
  if (!EhHttpExe()) AtualizarMainForm();
  HabilitarActionsMenu(ActionListFrmMenu());
}

void TnVevDMSelecao::SetarParametros(const TnDocumentoSelecao& ADocumento) {
  TnDMSelecao::SetarParametros(ADocumento);
  if (ADocumento.IsNull()) return;
  SetarValor("CodigoEmpresa", VarHtmlToVar(ADocumento["CODIGOEMPRESA"], TFieldType::ftInteger, 0, ""));
  SetarValor("CodigoEstab", VarHtmlToVar(ADocumento["CODIGOESTAB"], TFieldType::ftInteger, 0, ""));
}

void TnVevDMSelecao::ValidarParametros(TnDocumentoSelecao& ADocumento, std::string& ATexto, TnActionList* AActionList) {
  TnDMSelecao::ValidarParametros(ADocumento, ATexto, AActionList);
  // The members are looked up in a copy, which must outlive the two references taken from it
  // below.
  TnDocumentoSelecao copia = ADocumento;
  const JsonValue& empresa = copia["CODIGOEMPRESA"];
  const JsonValue& estab = copia["CODIGOESTAB"];
  if (empresa.IsNull()) throw Exception("O campo Empresa é obrigatório");
  // In the cloud a missing branch is accepted and reaches the check below as 0.
  if (!EhCloud() && estab.IsNull()) throw Exception("O campo Filial é obrigatório");
  // Accepts numbers and text: " 12 " is trimmed and gives 12, while text that is no integer, or a
  // number that does not convert, gives 0.
  auto inteiro = [](const JsonValue& A) {
    if (A.IsNull()) return 0;
    if (A.IsNumber()) {
      try {
        return A.AsInteger();
      } catch (const EConvertError&) {
        return 0;
      }
    }
    return StrToIntDef(Trim(A.AsString()), 0);
  };
  ValidarEmpresaFilialSelecao(inteiro(empresa), inteiro(estab));
  ATexto = SelecaoTextoExibir();
  HabilitarActionsMenu(AActionList);
}

std::string TnVevDMSelecao::SelecaoTextoExibir() {
  Variant codigo;
  PegarValor("CodigoEmpresa", codigo);
  return TextoEmpresa(codigo);
}

void TnVevDMSelecao::HabilitarActionsMenu(TnActionList* AActionList) {
  if (!AActionList) return;
  TnEntradasVev e;
  e.MenuOrgNoVev = nConfig().GetMenuOrgNoVev();
  TValorCampo hub = PegarValorCampo("CFGINTEGRACAOLEDGRA", "ACEITETERMO,URLENVIODADOS", "CHAVE = '1'");
  // The count is tested before each index, so a missing settings row gives Null values instead of
  // reading past the end.
  const Variant aceite = hub.Count() > 0 ? hub[0] : Variant();
  const Variant url = hub.Count() > 1 ? hub[1] : Variant();
  try {
    e.AceiteTermo = aceite.IsNull() ? 0 : aceite.AsInteger();
  } catch (const EConvertError&) {
    e.AceiteTermo = 0;
  }
  e.UrlEnvioDados = url.IsNull() ? "" : url.AsString();
  for (const TnPassoVev& p : PassosVev()) {
    // Skipped means left as it is, not disabled: with the organisation menu here, the first three
    // actions keep their current state.
    if (p.SoSemMenuOrg && e.MenuOrgNoVev) continue;
    EnabledAction(AActionList, p.Acao, p.Habilitada(e), p.Flag1, p.Flag2);
  }
  // Without the organisation menu its control has no menu entry either.
  if (e.MenuOrgNoVev || !AActionList->FindAction("actTnOrgDMControleModulo")) return;
  OcultarMenu(GetMenuItemAction(FindAction("actTnOrgDMControleModulo")), false);
}

namespace {

// The unit stores its class in the selection-class table at load; unloading leaves the entry.
struct Inicializacao {
  TnUnitRegistrar Registro{&TnVevDMSelecao::ClassType()};
  Inicializacao() { SetDMSelecaoClass(npmnVev, TnVevDMSelecao::ClassType().ClassName()); }
} gInicializacao;

}  // namespace
