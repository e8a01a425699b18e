/*
 * Maintains the client companies and serves as the frame for their detail pages and for three
 * secondary actions. The class object describes table, form and details; details are given by
 * class name, so none of their headers is needed here. The constructor creates the actions and
 * DataModuleCreate finishes them. Running one goes through Abrir, which reuses or builds the
 * target module with its form and keeps both in FAbertos. FecharAbertos empties that list and has
 * to run while the company dataset still exists, because an opened registry may be linked to it as
 * a detail.
 */
#include "cadrix/registry/nVevDMEmpresa_U.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/dmcadastro/Cadastro.h"
#include "common/kernel/DireitoUsuario.h"
#include "common/kernel/Environment.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/PowerParam.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMEmpresa)

namespace {

// The working company: the text of "gCodigoEmpresa" as an integer, 0 when empty, not a number
// or out of range (leading blanks and a sign are taken, as the framework's conversion does).
int CodigoEmpresaContexto() {
  std::string texto = ExternalVar("gCodigoEmpresa");
  const char* ini = texto.c_str();
  while (*ini == ' ' || *ini == '\t') ++ini;
  // Text made of blanks alone ends here as well and gives 0.
  if (!*ini) return 0;
  char* fim = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would reject
  // a good number.
  errno = 0;
  long v = std::strtol(ini, &fim, 10);
  // The whole text must be a number: "12" gives 12, while "12a" and "12 " give 0 because parsing
  // stops before the end. The INT limits matter where long is wider than int: 99999999999 fits a
  // 64-bit long and is refused by them, and a 32-bit long reports ERANGE.
  if (fim == ini || *fim != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return 0;
  return static_cast<int>(v);
}

constexpr const char* kCategoriaAcoes = "Actions Brevant";

// Sets what the three secondary actions have in common. Callers run it first and then assign what
// differs, such as class name, images and visibility.
void DefinirAcaoSecundaria(TnActAbrir& AAcao, std::string ACaption, std::string_view AShortCut) {
  AAcao.Category = kCategoriaAcoes;
  // Caption takes a copy before Hint takes the string itself; in the other order Caption would be
  // read from a moved-from string.
  AAcao.Caption = ACaption;
  AAcao.Hint = std::move(ACaption);
  AAcao.MenuIndex = -1;
  AAcao.CriarHTTP = true;
  AAcao.SetControlaDireito(false);
  AAcao.LogarDB = false;
  AAcao.IndiceMegaMenu = 0;
  AAcao.SetShortCut(AShortCut);
}

}  // namespace

void TnVevDMEmpresa::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                              const TnPerModulos& AModulos) const {
  if (!AModulos.Contains(npmnVev)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "01 Cadastros";
  a->Caption = "Empresas";
  a->MenuIndex = 9;
  a->SetShortCut("Ctrl+Shift+E");
  a->ImageIndex = 77;
  a->CriarHTTP = true;
}

const TnRecursoForm* TnVevDMEmpresa::TClass::RecursoForm() const {
  // The code is limited to 1 through 32767, the positive range of a smallint, which leaves 0 free
  // to mean "no company" in CodigoEmpresaContexto. The key cannot be changed once saved, as the
  // details are tied to it.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOEMPRESA,t_t.NOMEEMPRESA,t_t.LOGOTIPOEMPRESA,t_t.MARCADAGUAEMPRESA from EMPRESA t_t "
                     "ORDER BY T_T.CODIGOEMPRESA",
      .Campos =
          {
              {"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault,
               {.Dicionario = "CODIGOEMPRESA",
                .DicListaProperty = "AutoIncrementar;CustomConstraint;ConstraintErrorMessage;LinkLookupCadastro;"
                                    "LinkLookupDataSetNome;TipoControle;Visible;MinValue;MaxValue",
                .MaxLength = 5, .Required = true, .MinValue = 1, .MaxValue = 32767,
                .ConstraintErrorMessage = "Código da empresa inválido!", .AutoIncrementar = true}},
              {"TnStringField", "NOMEEMPRESA", 100, 0, pfDefault,
               {.DisplayLabel = "Razão Social", .Hint = "Razão Social / Nome", .Required = true}},
              {"TnBlobField", "LOGOTIPOEMPRESA", 0, 0, pfDefault,
               {.DisplayLabel = "LogoTipo", .Hint = "Carrege a imagem com o logotipo da empresa",
                .TipoControle = TnTipoControle::ntcImage}},
              {"TnBlobField", "MARCADAGUAEMPRESA", 0, 0, pfDefault, {.DisplayLabel = "Marca D'água",
                                                                     .TipoControle = TnTipoControle::ntcImage}},
          },
      .TipoForm = ntfCadPage,
      .Caption = "Empresas",
      .CadCons = "nVevDCEmpresa",
      .Relatorios = {"nVevRREmpresa", "nVevRREstabObserv", "nVevRREstabFicha"},
      .PodeAlterarChave = false,
      .OnLine = true,
      .Ordem = "CodigoEmpresa"};
  return &r;
}

// One row per detail, in the order of the form: the desktop pages and tabs and the web routes.
const TnTabelaDetalhes* TnVevDMEmpresa::TClass::TabelaDetalhes() const {
  // Details with the same Aba text share one tab, so the text is held in a constant: a difference
  // in one row would split the tab.
  static const char* const kSocios = "Sócios (&2)";
  static const char* const kAcompanhamento = "Acompanhamento Empresa/Estabelecimento (&4)";
  // CampoMestre ties the details to the company shown; the certificate row gives its own spelling
  // for the desktop. The two process rows carry no Rota and so name no web route. Condicao is a
  // function because the table is built only once: the right to module control is asked when the
  // function is called, not fixed at the first use of the table.
  static const TnTabelaDetalhes t{
      .CampoMestre = "CODIGOEMPRESA",
      .Flag1 = true,
      .Flag2 = false,
      .Flag3 = true,
      .Itens = {
          {.Classe = "TnVevDMEstab", .Rota = "Estab", .CaptionWeb = "Estabelecimentos",
           .CaptionDesktop = "Estabelecimentos (&1)"},
          {.Classe = "TnVevDMSocio", .Rota = "socio", .CaptionWeb = "Sócios", .Aba = kSocios, .CaptionDesktop = "Sócios"},
          {.Classe = "TnVevDPBaixarSocio", .Aba = kSocios, .CaptionDesktop = "Baixar Sócios", .Processo = true},
          {.Classe = "TnVevDMCfgEmpresaVev", .Rota = "empresagem", .CaptionWeb = "Configurações Gerais",
           .CaptionDesktop = "Configurações Gerais (&3)"},
          {.Classe = "TnVevDMEmpresaSegmento", .Rota = "segmento", .CaptionWeb = "Segmentação de Clientes",
           .Aba = kAcompanhamento, .CaptionDesktop = "Segmentação de Clientes"},
          {.Classe = "TnVevDMHistoricoEmpresa", .Rota = "situacaoempresa", .CaptionWeb = "Situação Empresa Matriz/Filiais",
           .Aba = kAcompanhamento, .CaptionDesktop = "Situação Empresa Matriz/Filiais"},
          {.Classe = "TnVevDMEstabHistorico", .Rota = "estabhistorico", .CaptionWeb = "Histórico Empresa Matriz/Filiais",
           .Aba = kAcompanhamento, .CaptionDesktop = "Histórico Empresa Matriz/Filiais"},
          {.Classe = "TnVevDMEMPRESAHISTORICOSOC", .Rota = "estabhistoricosoc",
           .CaptionWeb = "Histórico Responsabilidade Legal", .Aba = kAcompanhamento,
           .CaptionDesktop = "Histórico Responsabilidade Legal"},
          {.Classe = "TnVevDMCnaeEstab", .Rota = "cnaes", .CaptionWeb = "CNAE Matriz/Filiais", .Aba = kAcompanhamento,
           .CaptionDesktop = "CNAE Matriz/Filiais"},
          {.Classe = "TnVevDPBaixarEstab", .Aba = kAcompanhamento, .CaptionDesktop = "Baixar Matriz/Filiais",
           .Processo = true},
          {.Classe = "TnVevDMOutorgado", .Rota = "outorga", .CaptionWeb = "Outorga", .Aba = kAcompanhamento,
           .CaptionDesktop = "Outorga"},
          {.Classe = "TnVevDMPROCURADOR", .Rota = "procurador", .CaptionWeb = "Procurador", .Aba = kAcompanhamento,
           .CaptionDesktop = "Procurador"},
          {.Classe = "TnVevDMVELUESTABEXCECAO", .Rota = "veluestabexcecao",
           .CaptionWeb = "Velu - Exceção de publicação de obrigação", .Aba = kAcompanhamento,
           .CaptionDesktop = "Velu - Exceção de publicação de obrigação"},
          {.Classe = "TnVevDMSituacaoModulo", .Rota = "SituacaoModulo", .CaptionWeb = "Controle Módulos do Sistema",
           .Aba = "Controle Módulos do Sistema (&5)", .CaptionDesktop = "Controle Módulos do Sistema",
           .Condicao = [] { return nDMDireitoUsuario().ControleModulos(); }},
          // The page passes its key field in lower case.
          {.Classe = "TnFpaDMListaCertificadoEmpresa", .Rota = "CertificadoEmpresa", .CaptionWeb = "Certificados",
           .CaptionDesktop = "Certificados (&6)", .CampoDesktop = "codigoempresa"},
      }};
  return &t;
}

// The members are plain pointers to actions made by CriarAcaoModulo and are not deleted in this
// class. Each OnExecute captures this module, so the actions must not fire after it is gone.
TnVevDMEmpresa::TnVevDMEmpresa() {
  // The form's actions as its resource declares them; creation shows two and sets the images.
  auto* cfg = CriarAcaoModulo<TnActAbrirCadastro>("nActAbrirCfgInteligente");
  DefinirAcaoSecundaria(*cfg, "Configurador Inteligente", "Ctrl+F9");
  cfg->TipoAcaoCloud = apSecundaria;
  cfg->NomeClasse = "TnVevDMConfiguradorInteligenteOutrasEmpresas";
  cfg->Modal = false;
  // These two fields are read by nActAbrirCfgInteligenteExecute, which links the opened registry
  // to the company list through them.
  cfg->CampoMestre = "CODIGOEMPRESA";
  cfg->CampoDetalhe = "CODIGOEMPRESA";
  cfg->Visible = false;
  cfg->OnExecute = [this](TnAction& A) { nActAbrirCfgInteligenteExecute(A); };
  FActAbrirCfgInteligente = cfg;

  auto* lote = CriarAcaoModulo<TnActAbrirProcesso>("nActCadastrarEstabelecimentosEmLote");
  DefinirAcaoSecundaria(*lote, "Cadastro de Estab. em Lote", "Ctrl+F8");
  lote->NomeClasse = "TnVevDPCadastrarEstabEmLoteNorvalt";
  lote->DadoAdicional = "custom";
  lote->ClasseWeb = "btn-grid-green";
  // Holds only until DataModuleCreate, which replaces it in both editions.
  lote->ImageIndex = 200;
  lote->Visible = false;
  lote->OnExecute = [this](TnAction& A) { nActCadastrarEstabelecimentosEmLoteExecute(A); };
  FActCadastrarEstabEmLote = lote;

  auto* kv = CriarAcaoModulo<TnActAbrirProcesso>("nActEnviaDadosKV");
  DefinirAcaoSecundaria(*kv, "Integrar Brevant Negócio", "");
  kv->NomeClasse = "TnVevDPEnviarPessoaKV";
  // Makes nActEnviaDadosKVExecute run the process as soon as its parameters are filled, instead of
  // only opening it.
  kv->AbrirExecutar = true;
  // The key is the process parameter and the value is the company field that feeds it. Another
  // pair added here is passed on without a change to the execute method.
  kv->Parametros["PCODIGOEMPRESA"] = "CODIGOEMPRESA";
  kv->DadoAdicional = "custom";
  kv->ClasseWeb = "btn-grid-green";
  kv->OnExecute = [this](TnAction& A) { nActEnviaDadosKVExecute(A); };
  FActEnviaDadosKV = kv;
}

// Covers a module destroyed without DataModuleDestroy; after a normal shutdown the list is already
// empty and this does nothing. Leaving the work to the vector's own destructor would not cut the
// master links or ensure the closing order.
TnVevDMEmpresa::~TnVevDMEmpresa() { FecharAbertos(); }

void TnVevDMEmpresa::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  SetVisualDinamico(false);
  FActAbrirCfgInteligente->Visible = true;
  FActCadastrarEstabEmLote->Visible = true;
  // Logos and watermarks are read for the record shown only, not with every row.
  if (PegarTipoCon() == tcFirebird) nDataSetProvider().BlobsSobDemanda = true;
  // The image numbers depend on the edition, so each of the three actions needs a value in both
  // branches.
  if (EhHttpExe()) {
    FActAbrirCfgInteligente->ImageIndex = 424;
    FActEnviaDadosKV->ImageIndex = 423;
    FActCadastrarEstabEmLote->ImageIndex = 422;
  } else {
    FActAbrirCfgInteligente->ImageIndex = 404;
    FActEnviaDadosKV->ImageIndex = 369;
    FActCadastrarEstabEmLote->ImageIndex = 400;
  }
  // The web routes of the details (web edition only) came with the inherited creation.
}

void TnVevDMEmpresa::DataModuleDestroy() {
  // What the actions opened hangs on this module's dataset: it goes first.
  FecharAbertos();
  TnDMClientDataSet::DataModuleDestroy();
}

// Places the list on the working company once the table is configured. With no working company or
// a closed dataset there is nothing to search.
void TnVevDMEmpresa::ConfigurarTabela() {
  TnDMClientDataSet::ConfigurarTabela();
  int codigo = CodigoEmpresaContexto();
  TnClientDataSet& cds = nClientDataSet();
  if (codigo == 0 || !cds.Active()) return;
  // The search moves the cursor, which must not happen under a record that is being edited or
  // inserted.
  if (cds.State() == TnDataSetState::dsEdit || cds.State() == TnDataSetState::dsInsert) return;
  // An unknown company leaves the list where it was.
  cds.FindKey({Variant(codigo)});
}

void TnVevDMEmpresa::DepoisConfigurar(TnForm* AFormulario) {
  // The inherited one builds the desktop pages of the details on a page form outside the web edition.
  TnDMClientDataSet::DepoisConfigurar(AFormulario);
  nClientDataSet().AutoInsert = false;
}

// Both names pass through ChaveNomeClasse, so they are compared in the same normal form. The
// pointer leads into the vector and holds only until FAbertos next changes; null means that no
// such module is open.
TnVevDMEmpresa::TnModuloAberto* TnVevDMEmpresa::Aberto(std::string_view AClasse) {
  for (auto& a : FAbertos)
    if (a.Modulo && ChaveNomeClasse(a.Modulo->ClassName()) == ChaveNomeClasse(AClasse)) return &a;
  return nullptr;
}

// Running an action again returns the module already open, so there is at most one per class.
TnVevDMEmpresa::TnModuloAberto& TnVevDMEmpresa::Abrir(const TnActAbrir& AAcao) {
  if (TnModuloAberto* a = Aberto(AAcao.NomeClasse)) return *a;
  // Checked before creation so that the user gets a message naming the class.
  if (!ClasseRegistrada(AAcao.NomeClasse)) throw Exception("Módulo " + AAcao.NomeClasse + " não disponível.");
  TnModuloAberto novo;
  novo.Modulo = CriarDMNovo(AAcao.NomeClasse);
  // The kind of module decides how its form is built. A module that is neither a registry nor a
  // process is kept without a form, and the calling action then refuses it.
  if (auto* cadastro = dynamic_cast<TnDMClientDataSet*>(novo.Modulo.get())) {
    novo.Form = ConfigurarCadastro(*cadastro);
  } else if (auto* processo = dynamic_cast<TnDMPowerParam*>(novo.Modulo.get())) {
    novo.Form = ConfigurarProcesso(*processo);
  }
  // The entry joins the list only when complete: if creation or configuration throws, nothing
  // half-built stays in FAbertos.
  FAbertos.push_back(std::move(novo));
  return FAbertos.back();
}

void TnVevDMEmpresa::FecharAbertos() {
  // Newest first; each module before its form.
  while (!FAbertos.empty()) {
    // The entry leaves the list before it is destroyed, so code running during the teardown cannot
    // find it through Aberto.
    TnModuloAberto a = std::move(FAbertos.back());
    FAbertos.pop_back();
    // A registry may still follow the company dataset; the link is cut first so that its dataset
    // is torn down without a master.
    if (auto* cadastro = dynamic_cast<TnDMClientDataSet*>(a.Modulo.get()))
      cadastro->nClientDataSet().SetMasterLink(nullptr, "", "");
    a.Modulo.reset();
    a.Form.reset();
  }
}

// On a second run Abrir returns the same module and the same link is simply set again.
void TnVevDMEmpresa::nActAbrirCfgInteligenteExecute(TnAction&) {
  const TnActAbrirCadastro& acao = *FActAbrirCfgInteligente;
  TnModuloAberto& a = Abrir(acao);
  auto* cadastro = dynamic_cast<TnDMClientDataSet*>(a.Modulo.get());
  if (!cadastro) throw Exception("O módulo " + acao.NomeClasse + " não é um cadastro.");
  // A detail of the company list: it follows the company shown.
  cadastro->nClientDataSet().SetMasterLink(&nClientDataSet(), acao.CampoMestre, acao.CampoDetalhe);
}

// Only opens the process with its form. Unlike the method below, it passes no parameters and does
// not start it.
void TnVevDMEmpresa::nActCadastrarEstabelecimentosEmLoteExecute(TnAction&) {
  TnModuloAberto& a = Abrir(*FActCadastrarEstabEmLote);
  if (!dynamic_cast<TnDMPowerParam*>(a.Modulo.get()))
    throw Exception("O módulo " + FActCadastrarEstabEmLote->NomeClasse + " não é um processo.");
}

void TnVevDMEmpresa::nActEnviaDadosKVExecute(TnAction&) {
  const TnActAbrirProcesso& acao = *FActEnviaDadosKV;
  TnModuloAberto& a = Abrir(acao);
  auto* processo = dynamic_cast<TnDMPowerParam*>(a.Modulo.get());
  if (!processo) throw Exception("O módulo " + acao.NomeClasse + " não é um processo.");
  // The values are copied at every run, also into a module that was already open, so the process
  // gets the company now selected: with company 7 shown, PCODIGOEMPRESA becomes "7". This has to
  // come before ExecutarProcesso.
  for (const auto& [parametro, campo] : acao.Parametros)
    processo->npqPowerParam().SetValor(parametro, nClientDataSet().FieldByName(campo).AsString());
  if (acao.AbrirExecutar) processo->ExecutarProcesso();
}

// Registers the class by name at program start, as the detail classes do for this form.
static TnUnitRegistrar gRegistro{&TnVevDMEmpresa::ClassType()};
