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
  if (!*ini) return 0;
  char* fim = nullptr;
  errno = 0;
  long v = std::strtol(ini, &fim, 10);
  if (fim == ini || *fim != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return 0;
  return static_cast<int>(v);
}

constexpr const char* kCategoriaAcoes = "Actions Brevant";

void DefinirAcaoSecundaria(TnActAbrir& AAcao, std::string ACaption, std::string_view AShortCut) {
  AAcao.Category = kCategoriaAcoes;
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

TnVevDMEmpresa::TnVevDMEmpresa() {
  // The form's actions as its resource declares them; creation shows two and sets the images.
  auto cfg = std::make_unique<TnActAbrirCadastro>();
  cfg->Name = "nActAbrirCfgInteligente";
  DefinirAcaoSecundaria(*cfg, "Configurador Inteligente", "Ctrl+F9");
  cfg->TipoAcaoCloud = apSecundaria;
  cfg->NomeClasse = "TnVevDMConfiguradorInteligenteOutrasEmpresas";
  cfg->Modal = false;
  cfg->CampoMestre = "CODIGOEMPRESA";
  cfg->CampoDetalhe = "CODIGOEMPRESA";
  cfg->Visible = false;
  cfg->OnExecute = [this](TnAction& A) { nActAbrirCfgInteligenteExecute(A); };
  FActAbrirCfgInteligente = static_cast<TnActAbrirCadastro*>(FAcoes.Add(std::move(cfg)));

  auto lote = std::make_unique<TnActAbrirProcesso>();
  lote->Name = "nActCadastrarEstabelecimentosEmLote";
  DefinirAcaoSecundaria(*lote, "Cadastro de Estab. em Lote", "Ctrl+F8");
  lote->NomeClasse = "TnVevDPCadastrarEstabEmLoteNorvalt";
  lote->DadoAdicional = "custom";
  lote->ClasseWeb = "btn-grid-green";
  lote->ImageIndex = 200;
  lote->Visible = false;
  lote->OnExecute = [this](TnAction& A) { nActCadastrarEstabelecimentosEmLoteExecute(A); };
  FActCadastrarEstabEmLote = static_cast<TnActAbrirProcesso*>(FAcoes.Add(std::move(lote)));

  auto kv = std::make_unique<TnActAbrirProcesso>();
  kv->Name = "nActEnviaDadosKV";
  DefinirAcaoSecundaria(*kv, "Integrar Brevant Negócio", "");
  kv->NomeClasse = "TnVevDPEnviarPessoaKV";
  kv->AbrirExecutar = true;
  kv->Parametros["PCODIGOEMPRESA"] = "CODIGOEMPRESA";
  kv->DadoAdicional = "custom";
  kv->ClasseWeb = "btn-grid-green";
  kv->OnExecute = [this](TnAction& A) { nActEnviaDadosKVExecute(A); };
  FActEnviaDadosKV = static_cast<TnActAbrirProcesso*>(FAcoes.Add(std::move(kv)));
}

TnVevDMEmpresa::~TnVevDMEmpresa() { FecharAbertos(); }

void TnVevDMEmpresa::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  SetVisualDinamico(false);
  FActAbrirCfgInteligente->Visible = true;
  FActCadastrarEstabEmLote->Visible = true;
  // Logos and watermarks are read for the record shown only, not with every row.
  if (PegarTipoCon() == tcFirebird) nDataSetProvider().BlobsSobDemanda = true;
  if (EhHttpExe()) {
    FActAbrirCfgInteligente->ImageIndex = 424;
    FActEnviaDadosKV->ImageIndex = 423;
    FActCadastrarEstabEmLote->ImageIndex = 422;
  } else {
    FActAbrirCfgInteligente->ImageIndex = 404;
    FActEnviaDadosKV->ImageIndex = 369;
    FActCadastrarEstabEmLote->ImageIndex = 400;
  }
  if (!EhCloud()) return;
  AddInfoDetalhe("TnVevDMEstab", "Estab", "Estabelecimentos");
  AddInfoDetalhe("TnVevDMSocio", "socio", "Sócios");
  AddInfoDetalhe("TnVevDMCfgEmpresaVev", "empresagem", "Configurações Gerais");
  AddInfoDetalhe("TnVevDMEmpresaSegmento", "segmento", "Segmentação de Clientes");
  AddInfoDetalhe("TnVevDMHistoricoEmpresa", "situacaoempresa", "Situação Empresa Matriz/Filiais");
  AddInfoDetalhe("TnVevDMEstabHistorico", "estabhistorico", "Histórico Empresa Matriz/Filiais");
  AddInfoDetalhe("TnVevDMEMPRESAHISTORICOSOC", "estabhistoricosoc", "Histórico Responsabilidade Legal");
  AddInfoDetalhe("TnVevDMCnaeEstab", "cnaes", "CNAE Matriz/Filiais");
  AddInfoDetalhe("TnVevDMOutorgado", "outorga", "Outorga");
  AddInfoDetalhe("TnVevDMPROCURADOR", "procurador", "Procurador");
  AddInfoDetalhe("TnVevDMVELUESTABEXCECAO", "veluestabexcecao", "Velu - Exceção de publicação de obrigação");
  if (nDMDireitoUsuario().ControleModulos())
    AddInfoDetalhe("TnVevDMSituacaoModulo", "SituacaoModulo", "Controle Módulos do Sistema");
  AddInfoDetalhe("TnFpaDMListaCertificadoEmpresa", "CertificadoEmpresa", "Certificados");
}

void TnVevDMEmpresa::DataModuleDestroy() {
  // What the actions opened hangs on this module's dataset: it goes first.
  FecharAbertos();
  TnDMClientDataSet::DataModuleDestroy();
}

void TnVevDMEmpresa::AddInfoDetalhe(std::string AClasse, std::string ARota, std::string ACaption) {
  TnRotaDetalhe r;
  r.Classe = std::move(AClasse);
  r.CampoMestre = "CODIGOEMPRESA";
  r.CampoDetalhe = "CODIGOEMPRESA";
  r.Rota = std::move(ARota);
  r.Caption = std::move(ACaption);
  r.Flag1 = true;
  r.Flag2 = false;
  r.Flag3 = true;
  FRotas.push_back(std::move(r));
}

void TnVevDMEmpresa::ConfigurarTabela() {
  TnDMClientDataSet::ConfigurarTabela();
  int codigo = CodigoEmpresaContexto();
  TnClientDataSet& cds = nClientDataSet();
  if (codigo == 0 || !cds.Active()) return;
  if (cds.State() == TnDataSetState::dsEdit || cds.State() == TnDataSetState::dsInsert) return;
  // An unknown company leaves the list where it was.
  cds.FindKey({Variant(codigo)});
}

void TnVevDMEmpresa::PublicarNoForm(TnForm& AForm) {
  for (const auto& r : FRotas) AForm.AddInfoDetalhe(r);
  AForm.Actions().Add(std::make_unique<TnActAbrirCadastro>(*FActAbrirCfgInteligente));
  AForm.Actions().Add(std::make_unique<TnActAbrirProcesso>(*FActCadastrarEstabEmLote));
  AForm.Actions().Add(std::make_unique<TnActAbrirProcesso>(*FActEnviaDadosKV));
}

void TnVevDMEmpresa::DepoisConfigurar(TnForm* AFormulario) {
  TnDMClientDataSet::DepoisConfigurar(AFormulario);
  if (AFormulario) PublicarNoForm(*AFormulario);
  nClientDataSet().AutoInsert = false;
  if (!dynamic_cast<TnFrmCadPage*>(AFormulario) || EhCloud()) return;
  TnForm& AForm = *AFormulario;
  AForm.CheckPageControl();
  AForm.CriarDetalheEmPage(nullptr, "TnVevDMEstab", "CODIGOEMPRESA", "Estabelecimentos (&1)");

  TnTabSheet* tab = AForm.CriarTabSheet("Sócios (&2)");
  AForm.CriarDetalheEmPage(tab, "TnVevDMSocio", "CODIGOEMPRESA", "Sócios");
  AForm.CriarProcessoEmPage(tab, "TnVevDPBaixarSocio", "Baixar Sócios");

  AForm.CriarDetalheEmPage(nullptr, "TnVevDMCfgEmpresaVev", "CODIGOEMPRESA", "Configurações Gerais (&3)");

  tab = AForm.CriarTabSheet("Acompanhamento Empresa/Estabelecimento (&4)");
  AForm.CriarDetalheEmPage(tab, "TnVevDMEmpresaSegmento", "CODIGOEMPRESA", "Segmentação de Clientes");
  AForm.CriarDetalheEmPage(tab, "TnVevDMHistoricoEmpresa", "CODIGOEMPRESA", "Situação Empresa Matriz/Filiais");
  AForm.CriarDetalheEmPage(tab, "TnVevDMEstabHistorico", "CODIGOEMPRESA", "Histórico Empresa Matriz/Filiais");
  AForm.CriarDetalheEmPage(tab, "TnVevDMEMPRESAHISTORICOSOC", "CODIGOEMPRESA", "Histórico Responsabilidade Legal");
  AForm.CriarDetalheEmPage(tab, "TnVevDMCnaeEstab", "CODIGOEMPRESA", "CNAE Matriz/Filiais");
  AForm.CriarProcessoEmPage(tab, "TnVevDPBaixarEstab", "Baixar Matriz/Filiais");
  AForm.CriarDetalheEmPage(tab, "TnVevDMOutorgado", "CODIGOEMPRESA", "Outorga");
  AForm.CriarDetalheEmPage(tab, "TnVevDMPROCURADOR", "CODIGOEMPRESA", "Procurador");
  AForm.CriarDetalheEmPage(tab, "TnVevDMVELUESTABEXCECAO", "CODIGOEMPRESA", "Velu - Exceção de publicação de obrigação");

  if (nDMDireitoUsuario().ControleModulos()) {
    tab = AForm.CriarTabSheet("Controle Módulos do Sistema (&5)");
    AForm.CriarDetalheEmPage(tab, "TnVevDMSituacaoModulo", "CODIGOEMPRESA", "Controle Módulos do Sistema");
  }

  AForm.CriarDetalheEmPage(nullptr, "TnFpaDMListaCertificadoEmpresa", "codigoempresa", "Certificados (&6)");
}

TnVevDMEmpresa::TnModuloAberto* TnVevDMEmpresa::Aberto(std::string_view AClasse) {
  for (auto& a : FAbertos)
    if (a.Modulo && ChaveNomeClasse(a.Modulo->ClassName()) == ChaveNomeClasse(AClasse)) return &a;
  return nullptr;
}

TnVevDMEmpresa::TnModuloAberto& TnVevDMEmpresa::Abrir(const TnActAbrir& AAcao) {
  if (TnModuloAberto* a = Aberto(AAcao.NomeClasse)) return *a;
  if (!ClasseRegistrada(AAcao.NomeClasse)) throw Exception("Módulo " + AAcao.NomeClasse + " não disponível.");
  TnModuloAberto novo;
  novo.Modulo = CriarDMNovo(AAcao.NomeClasse);
  if (auto* cadastro = dynamic_cast<TnDMClientDataSet*>(novo.Modulo.get())) {
    novo.Form = ConfigurarCadastro(*cadastro);
  } else if (auto* processo = dynamic_cast<TnDMPowerParam*>(novo.Modulo.get())) {
    novo.Form = ConfigurarProcesso(*processo);
  }
  FAbertos.push_back(std::move(novo));
  return FAbertos.back();
}

void TnVevDMEmpresa::FecharAbertos() {
  // Newest first; each module before its form.
  while (!FAbertos.empty()) {
    TnModuloAberto a = std::move(FAbertos.back());
    FAbertos.pop_back();
    if (auto* cadastro = dynamic_cast<TnDMClientDataSet*>(a.Modulo.get()))
      cadastro->nClientDataSet().SetMasterLink(nullptr, "", "");
    a.Modulo.reset();
    a.Form.reset();
  }
}

void TnVevDMEmpresa::nActAbrirCfgInteligenteExecute(TnAction&) {
  const TnActAbrirCadastro& acao = *FActAbrirCfgInteligente;
  TnModuloAberto& a = Abrir(acao);
  auto* cadastro = dynamic_cast<TnDMClientDataSet*>(a.Modulo.get());
  if (!cadastro) throw Exception("O módulo " + acao.NomeClasse + " não é um cadastro.");
  // A detail of the company list: it follows the company shown.
  cadastro->nClientDataSet().SetMasterLink(&nClientDataSet(), acao.CampoMestre, acao.CampoDetalhe);
}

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
  for (const auto& [parametro, campo] : acao.Parametros)
    processo->npqPowerParam().SetValor(parametro, nClientDataSet().FieldByName(campo).AsString());
  if (acao.AbrirExecutar) processo->ExecutarProcesso();
}

static TnUnitRegistrar gRegistro{&TnVevDMEmpresa::ClassType()};
