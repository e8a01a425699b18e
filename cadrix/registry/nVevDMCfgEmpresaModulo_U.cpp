/*
 * Puts a page form over the EMPRESA list, where the selected company's row is the master and each
 * page is another module's settings class. RecursoForm supplies the one-column company query, and
 * TabelaDetalhes names the page classes and links them on CODIGOEMPRESA. AntesConfigurar and
 * DepoisConfigurar then trim the form, which takes no new companies and removes none.
 */
#include "cadrix/registry/nVevDMCfgEmpresaModulo_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMCfgEmpresaModulo)

void TnVevDMCfgEmpresaModulo::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                       const TnPerModulos& AModulos) const {
  // The action exists only when npmnVev is among the modules asked for; for other sets nothing is
  // added to the list.
  if (!AModulos.Contains(npmnVev)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "10 Configurações";
  a->Caption = "Módulos";
  a->MenuIndex = 20;
  a->ImageIndex = 101;
  a->CriarMenu = true;
  a->SetControlaDireito(true);
}

const TnRecursoForm* TnVevDMCfgEmpresaModulo::TClass::RecursoForm() const {
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOEMPRESA from EMPRESA  t_t ORDER BY t_t.CodigoEmpresa",
      .Campos = {{"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault,
                  {.Dicionario = "CODIGOEMPRESA", .DicListaProperty = "Enabled;MaxLength;Required;LinkLookupDataSetNome",
                   .MaxLength = 4, .Required = true, .Enabled = false, .LinkKeyFields = "CODIGOEMPRESA",
                   .LinkLookupDataSetNome = "nVevDCEmpresa", .LinkLookupKeyFields = "CODIGOEMPRESA"}}},
      .TipoForm = ntfCadPage,
      .Caption = "Módulos",
      .PodeAlterarChave = false,
      .Ordem = "CODIGOEMPRESA"};
  return &r;
}

// Each settings module of the host suite on a page of its own, linked on the company; on every page
// form, the web edition's included.
const TnTabelaDetalhes* TnVevDMCfgEmpresaModulo::TClass::TabelaDetalhes() const {
  // Classe is plain text, so renaming one of these classes still compiles here but leaves its page
  // without a class to make. The table is built on the first call and shared afterwards.
  static const TnTabelaDetalhes t{
      .CampoMestre = "CODIGOEMPRESA",
      .ComRotas = nullptr,
      .ComPaginas = [] { return true; },
      .Itens = {
          {.Classe = "TnCtbDMCfgEmpresaCtb", .CaptionDesktop = "Contabilidade"},
          {.Classe = "TnPatDMCfgEmpresaPat", .CaptionDesktop = "Patrimônio"},
          {.Classe = "TnProDMCfgEstabPro", .CaptionDesktop = "Protocolo"},
          {.Classe = "TnInvDMCfgEmpresaInv", .CaptionDesktop = "Inventário"},
          {.Classe = "TnOrgDMCfgEmpresaOrg", .CaptionDesktop = "Organizacional"},
          {.Classe = "TnFisDMCfgEmpresaFis", .CaptionDesktop = "Fiscal"},
          {.Classe = "TnCtrDMCfgEmpresaCtr", .CaptionDesktop = "Controle Tributos"},
          {.Classe = "TnFpaDMCfgEmpresaFpaOpcaoVev", .CaptionDesktop = "Folha de Pagamento"},
      }};
  return &t;
}

void TnVevDMCfgEmpresaModulo::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  SetPodeRefresh(true);
}

void TnVevDMCfgEmpresaModulo::AntesConfigurar(TnForm* AForm) {
  TnDMClientDataSet::AntesConfigurar(AForm);
  // The pages are the settings: the page form shows no record navigator.
  if (dynamic_cast<TnFrmCadPage*>(AForm)) AForm->Propriedades["Navegador"] = "False";
}

void TnVevDMCfgEmpresaModulo::DepoisConfigurar(TnForm* AForm) {
  // The inherited one makes the settings pages on a page form.
  TnDMClientDataSet::DepoisConfigurar(AForm);
  // Runs after the inherited configuration, so that its action states are already set when these
  // two are switched off. The rows are the companies themselves, which are only picked here.
  HabilitaDesabilitaActions({"actDataSetDelete", "actDataSetInsert"}, false);
}

void TnVevDMCfgEmpresaModulo::LimparChaveConfig() {
  TnDMClientDataSet::LimparChaveConfig();
  FChaveConfig.clear();
}

static TnUnitRegistrar gRegistro{&TnVevDMCfgEmpresaModulo::ClassType()};
