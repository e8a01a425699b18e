/*
 * Holds the behaviour of the PESSOA record on the desktop, on the HTTP host and in imports: its
 * fields and actions, masks, automatic values and checks. A change in a governing field goes from
 * CampoAlterado to AutoValor, which also works over the whole record when it is posted;
 * ValidarDado throws on data it refuses. The masks follow the state and the municipality, read by
 * Estado and ConfigurarMascaraMunicipio. FImportacao switches off the questions and most checks,
 * while FPostando and FCodigoGerado settle when the code is drawn. A contact e-mail accepted
 * during the check waits in FEmailsContato for the apply.
 */
#include "halmere/nVevDMPessoa_U.h"

#include "common/core/DateTime.h"
#include "common/core/Exceptions.h"
#include "common/core/Finally.h"
#include "common/data/ValidChars.h"
#include "common/db/SqlServices.h"
#include "common/dmcadastro/Cadastro.h"
#include "common/dmcadastro/Kxsfuncoes.h"
#include "common/json/Json.h"
#include "common/kernel/Dialogs.h"
#include "common/kernel/DireitoUsuario.h"
#include "common/kernel/Environment.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/Norvalt.h"
#include "common/text/InscrEstadual.h"
#include "common/text/InscrFederal.h"
#include "common/text/Formatacao.h"
#include "common/text/Mascara.h"
#include "common/text/TextUtil.h"
#include "common/kernel/Kxconsts.h"
#include "halmere/PessoaUtil.h"

using namespace fw;
using halmere::DigitosZero;
using halmere::ProximoCodigoPessoa;
using halmere::RegraIsento;

FW_IMPLEMENT_CLASS(TnVevDMPessoa)

namespace {

constexpr const char* kCaption = "Fornecedores / Clientes";
constexpr const char* kCategoriaAcoes = "Actions Brevant";

// The edit mask of a federal registration by TIPOINSCR.
const char* MascaraInscrFederal(int ATipoInscr) {
  // Kinds 1 and 4, and a kind not chosen yet (0), share the CPF mask. For kind 4 this fits
  // AutoValor, which builds the registration from the person's code in CPF format.
  switch (ATipoInscr) {
    case 2: return "99.999.999/9999-99";
    case 3: return "99.999.999.999-9";
    default: return "999.999.999-99";
  }
}

// CriarHTTP and CriarMenu have three states: GerarPrincAction writes 1 as true and 0 as false, and
// leaves the action untouched on -1. Separador has two: false writes nothing, it does not clear
// the separator.
struct TAcaoMenu {
  int Modulo;
  const char* Categoria;
  int MenuIndex;
  const char* Atalho;
  bool Separador;
  int CriarHTTP;  // -1 the framework's value
  int CriarMenu;
};

// One action per product module, in this order.
constexpr TAcaoMenu kAcoesMenu[] = {
    {npmnVev, "01 Cadastros\\60 -Fornecedores e Clientes", 10, "Shift+Ctrl+C", true, 1, -1},
    {npmnCtb, "01 Cadastros", 39, "", true, 1, 1},
    {npmnOrg, "01 Cadastros\\20 Almoxarifado", 30, "Shift+Ctrl+C", true, -1, -1},
    {npmnFin, "01 Cadastros\\20 Clientes", 40, "Shift+Ctrl+C", false, -1, -1},
    {npmnFis, "01 Cadastros\\21 -Fornecedores e Clientes", 21, "", true, 1, -1},
    {npmnPAT, "00 Cadastros", 3, "", false, 1, -1},
    {npmnInv, "00 Cadastros", 21, "", false, 0, 0},
};

// The detail modules of the person, once: desktop pages (CriarDetalhe into the person's page
// control) and routes of the HTTP host.
struct TDetalhePessoa {
  const char* Classe;
  const char* CaptionWeb;     // nullptr: no route
  const char* CaptionPagina;  // nullptr: no page
};
// The order matters. Pages are created from the rows with a CaptionPagina, so the second row
// becomes page 0, the third page 1 and the fourth page 2, and ConfigurarPagesDetalhe addresses
// them by these numbers. A new row with a page belongs at the end, or the indexes there must
// change too.
constexpr TDetalhePessoa kDetalhes[] = {
    {"TnVevDMPessoaInscrEstad", "Inscrição Estadual em Outros Estados", nullptr},
    {"TnVevDMPessoaAtividadeSecundaria", "Atividade Secundária", "Atividade Federal Secundária (&1)"},
    {"TnVevDMPessoaTribProdRural", "Opção Tributaria Produtor Rural", "Opção Tributária Produtor Rural (&2)"},
    {"TnVevDMPessoaProdutorRural", "Vínculo Pessoa Jurídica", "Vínculo Pessoa Física com Pessoa Jurídica (&3)"},
};

// Gives the form actions their common set-up. Besides the texts and the position, it turns off the
// rights control and the database log of the action, so an action that needs either must set it
// again after this call.
void DefinirAcaoFormulario(TnActAbrir& AAcao, std::string ACaption, std::string AHint, std::string_view AShortCut,
                           int AImage, int AMenuIndex) {
  AAcao.Category = kCategoriaAcoes;
  AAcao.Caption = std::move(ACaption);
  AAcao.Hint = std::move(AHint);
  AAcao.SetShortCut(AShortCut);
  AAcao.ImageIndex = AImage;
  AAcao.MenuIndex = AMenuIndex;
  AAcao.SetControlaDireito(false);
  AAcao.LogarDB = false;
}

// The state is Brazilian: the expression function that the library registers.
constexpr const char* kProdutorHabilitado =
    "AND(IN(TIPOINSCR;1;2;3);IGUAL(EXTERNO(PEGARESTADOBRASILEIRO;SIGLAESTADO);1))";
// Used both as the enabling and as the required expression of INSCRPROD, so the field is demanded
// exactly when it can be filled in.
constexpr const char* kInscrProdHabilitada =
    "AND(IGUAL(PRODUTRURAL;'1');IGUAL(EXTERNO(PEGARESTADOBRASILEIRO;SIGLAESTADO);1))";
// Excludes the expression above through PRODUTRURAL: a CNPJ in a Brazilian state with '0' has
// INSCRESTAD open and INSCRPROD closed, and changing to '1' swaps the two.
constexpr const char* kInscrEstadHabilitada =
    "AND(IGUAL(TIPOINSCR;2);DIFERENTE(PRODUTRURAL;'1');IGUAL(EXTERNO(PEGARESTADOBRASILEIRO;SIGLAESTADO);1))";

// A null field reads as an empty string, so the comparisons in this code need no null test of
// their own.
std::string Texto(const TnField& AField) { return AField.IsNull() ? std::string() : AField.AsString(); }

}  // namespace

// ---- class answers ----

TnPerModulos TnVevDMPessoa::TClass::PegarModulos() const {
  // Derived from the menu table, so a module added there is answered here without a second list to
  // maintain.
  TnPerModulos r;
  for (const auto& a : kAcoesMenu) r.Include(a.Modulo);
  return r;
}

// Creates one action for each table row whose module is among those asked for; rows of other
// modules are passed over.
void TnVevDMPessoa::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                             const TnPerModulos& AModulos) const {
  for (const TAcaoMenu& m : kAcoesMenu) {
    if (!AModulos.Contains(m.Modulo)) continue;
    TnAction* a = CriarAction(AActionList, AOnExecute);
    a->Caption = kCaption;
    a->Category = m.Categoria;
    a->MenuIndex = m.MenuIndex;
    a->SetShortCut(m.Atalho);
    a->ImageIndex = 104;
    a->Modulo = m.Modulo;
    if (m.Separador) a->MenuSeparador = true;
    if (m.CriarHTTP >= 0) a->CriarHTTP = m.CriarHTTP == 1;
    if (m.CriarMenu >= 0) a->CriarMenu = m.CriarMenu == 1;
  }
}

void TnVevDMPessoa::TClass::DeclararMetodosWeb(TnMetodosWeb& AMetodos) const {
  // The web name GetHTMLCloud leads to the wrapper GetHTMLCloudWeb, which unpacks the request and
  // encodes the answer as JSON.
  AMetodos.Add("GetHTMLCloud", &TnVevDMPessoa::GetHTMLCloudWeb);
}

// The description is a static local: it is built on the first call and lives until the program
// ends, so callers get a pointer they must not free. The select and Campos name the same columns
// in the same order; change them together. The CPF mask given to INSCRFEDERAL is only a start,
// replaced by ConfigurarAutoFormatoRegistro according to the kind.
const TnRecursoForm* TnVevDMPessoa::TClass::RecursoForm() const {
  static const TnRecursoForm r{
      .CommandText =
          "Select t_t.CODIGOPESSOA,t_t.NOMEPESSOA,t_t.TIPOINSCR,t_t.INSCRFEDERAL,t_t.DATANASC,t_t.SUFRAMA,t_t.SEQUENCIA,"
          "t_t.CEPENDERPESSOA,t_t.LOGRADPESSOA,t_t.ENDERECOPESSOA,t_t.NUMENDERPESSOA,t_t.COMPLENDERPESSOA,"
          "t_t.BAIRROENDERPESSOA,t_t.SIGLAESTADO,t_t.CODIGOMUNIC,t_t.DDDFONE,t_t.NUMEROFONE,t_t.TIPOFORNECEDOR,"
          "t_t.ORGAOPUBLICO,t_t.ALIQSIMPLESNACIONAL,t_t.PRODUTRURAL,t_t.INSCRPROD,t_t.INSCRESTAD,t_t.CONTRIBUINTE,"
          "t_t.INSCRMUNIC,t_t.CODIGOATIVFEDERAL,t_t.EMAIL,t_t.PAGINAINTERNET,t_t.FORMADUPLICATAPARCELA,"
          "t_t.INDICATIVOISENCAOIMUNIDADE,t_t.CODIGOUSUARIO,t_t.DATAHORALCTO,t_t.ORIGEMDADO from PESSOA t_t "
          "ORDER BY t_t.CODIGOPESSOA",
      .Campos =
          {
              {"TnIntegerField", "CODIGOPESSOA", 0, 0, pfDefault, {.Dicionario = "CODIGOPESSOA", .DicListaProperty = "DisplayLabel;Hint;MaxLength;AutoIncrementar;Required;MinValue;MaxValue", .DisplayLabel = "Fornecedor/Cliente", .Hint = "Informe o código do fornecedor/cliente", .MaxLength = 8, .Required = true, .MinValue = 1, .MaxValue = 99999999, .AutoIncrementar = true}},
              {"TnStringField", "NOMEPESSOA", 50, 0, pfDefault, {.Dicionario = "NOMEPESSOA", .DicListaProperty = "DisplayLabel;Required", .DisplayLabel = "Razão Social", .Required = true}},
              {"TnSmallIntField", "TIPOINSCR", 0, 0, pfDefault, {.DisplayLabel = "Tipo Inscrição Federal", .Required = true, .TipoControle = TnTipoControle::ntcComboBox, .NomesValores = TnNomesValores{{"CPF", "1"}, {"CNPJ", "2"}, {"CNO", "3"}, {"Outros (exterior)", "4"}}}},
              {"TnStringField", "INSCRFEDERAL", 18, 0, pfDefault, {.DisplayLabel = "CNPJ/CPF/CNO", .EditMask = "999.999.999-99", .Required = true,
                .Expressoes = TnExpressoes{.Enabled = "DIFERENTE(TIPOINSCR;0)"}, .ExpressaoRequired = "DIFERENTE(TIPOINSCR;0)"}},
              {"TnDateField", "DATANASC", 0, 0, pfDefault, {.Dicionario = "DICDATA", .DicListaProperty = "DisplayLabel", .DisplayLabel = "Data Inicio Atividade / Nascimento",
                .Expressoes = TnExpressoes{.Enabled = "IN(TIPOINSCR;1;2)"}}},
              {"TnStringField", "SUFRAMA", 9, 0, pfDefault, {.DisplayLabel = "Suframa "}},
              {"TnSmallIntField", "SEQUENCIA", 0, 0, pfDefault, {.DisplayLabel = "Sequência", .Hint = "Informe uma sequência quando for necessário cadastrar mais de uma vez, o mesmo CPF no Estado", .Required = true,
                .Expressoes = TnExpressoes{.Enabled = "IN(TIPOINSCR;1;2;3)"}}},
              {"TnStringField", "CEPENDERPESSOA", 10, 0, pfDefault, {.Dicionario = "CODIGOAUTOCEP", .DicListaProperty = "DisplayLabel;TipoControle;LinkLookupKeyFields;LinkKeyFields", .DisplayLabel = "CEP", .TipoControle = TnTipoControle::ntcActBuscarCEP, .LinkKeyFields = "LOGRADPESSOA;ENDERECOPESSOA;BAIRROENDERPESSOA;SIGLAESTADO;CODIGOMUNIC;COMPLENDERPESSOA", .LinkLookupKeyFields = "CODIGOTIPOLOGRAD;LOGRADOURO;BAIRRO;UF;CODIGOMUNIC;COMPLEMENTO"}},
              {"TnStringField", "LOGRADPESSOA", 15, 0, pfDefault, {.Dicionario = "LOGRADESTAB", .DicListaProperty = "DisplayLabel", .DisplayLabel = "Logradouro"}},
              {"TnStringField", "ENDERECOPESSOA", 40, 0, pfDefault, {.Dicionario = "ENDERESTAB", .DicListaProperty = "DisplayLabel", .DisplayLabel = "Endereço"}},
              {"TnIntegerField", "NUMENDERPESSOA", 0, 0, pfDefault, {.Dicionario = "NUMENDERESTAB", .DicListaProperty = "DisplayLabel;MaxLength", .DisplayLabel = "Número", .MaxLength = 6}},
              {"TnStringField", "COMPLENDERPESSOA", 20, 0, pfDefault, {.Dicionario = "COMPLENDERESTAB", .DicListaProperty = "DisplayLabel", .DisplayLabel = "Complemento"}},
              {"TnStringField", "BAIRROENDERPESSOA", 30, 0, pfDefault, {.Dicionario = "BAIRROESTAB", .DicListaProperty = "DisplayLabel", .DisplayLabel = "Bairro"}},
              {"TnStringField", "SIGLAESTADO", 2, 0, pfDefault, {.Dicionario = "SIGLAESTADO", .DicListaProperty = "DisplayLabel;Required;CharCase;LinkLookupCadastro;LinkLookupDataSetNome;"
                                     "LinkLookupResultField", .DisplayLabel = "Estado", .Required = true, .CharCase = TnCharCase::ecUpperCase, .LinkLookupCadastro = "nVevDMEstado", .LinkLookupDataSetNome = "nVevDCEstado", .LinkLookupResultField = "NOMEESTADO"}},
              {"TnSmallIntField", "CODIGOMUNIC", 0, 0, pfDefault, {.Dicionario = "CODIGOMUNIC", .DicListaProperty = "DisplayLabel;LinkKeyFields;LinkLookupCadastro;LinkLookupDataSetNome;"
                                     "LinkLookupResultField", .DisplayLabel = "Código do Município ", .LinkKeyFields = "SIGLAESTADO;CODIGOMUNIC", .LinkLookupCadastro = "nVevDMMunicipio", .LinkLookupDataSetNome = "nVevDCMunicipio", .LinkLookupResultField = "NOMEMUNIC"}},
              {"TnSmallIntField", "DDDFONE", 0, 0, pfDefault, {.Dicionario = "DDDFONEESTAB", .DicListaProperty = "DisplayLabel", .DisplayLabel = "DDD"}},
              {"TnIntegerField", "NUMEROFONE", 0, 0, pfDefault, {.Dicionario = "NUMEROFONEESTAB", .DicListaProperty = "DisplayLabel;DisplayFormat", .DisplayLabel = "Fone", .DisplayFormat = "#000-0000"}},
              {"TnSmallIntField", "TIPOFORNECEDOR", 0, 0, pfDefault, {.DisplayLabel = "Tipo Fornecedor", .Required = true, .DefaultExpression = "0", .TipoControle = TnTipoControle::ntcComboBox, .NomesValores = TnNomesValores{{"Normal", "0"}, {"Simples Nacional", "1"}, {"M.E.I", "2"}, {"Lucro Real", "4"}, {"Lucro Presumido", "5"}}}},
              {"TnSmallIntField", "ORGAOPUBLICO", 0, 0, pfDefault, {.DisplayLabel = "Órgão Público", .Required = true, .DefaultExpression = "0", .TipoControle = TnTipoControle::ntcComboBox, .NomesValores = TnNomesValores{{"Não", "0"}, {"Federal", "1"}, {"Estadual", "2"}, {"Municipal", "3"}},
                .Expressoes = TnExpressoes{.Value = "0"}}},
              {"TnFMTBCDField", "ALIQSIMPLESNACIONAL", 2, 18, pfDefault, {.DisplayLabel = "Alíquota", .DisplayFormat = "#,##0.00", .Required = true, .MinValue = 0, .MaxValue = 100, .DefaultExpression = "0",
                .Expressoes = TnExpressoes{.Enabled = "IGUAL(TIPOFORNECEDOR;1)"}}},
              {"TnStringField", "PRODUTRURAL", 1, 0, pfDefault, {.DisplayLabel = "Agropecuário", .Required = true, .DefaultExpression = "'0'", .TipoControle = TnTipoControle::ntcComboBox, .NomesValores = TnNomesValores{{"Sim", "1"}, {"Não", "0"}},
                .Expressoes = TnExpressoes{.Enabled = kProdutorHabilitado}, .ExpressaoRequired = kProdutorHabilitado}},
              {"TnStringField", "INSCRPROD", 25, 0, pfDefault, {.Dicionario = "INSCRPROD", .DicListaProperty = "DisplayLabel;ReadOnly;Required;Expressoes;ExpressaoRequired", .DisplayLabel = "Inscrição Produtor",
                .Expressoes = TnExpressoes{.Enabled = kInscrProdHabilitada}, .ExpressaoRequired = kInscrProdHabilitada}},
              {"TnStringField", "INSCRESTAD", 25, 0, pfDefault, {.DisplayLabel = "Inscrição Estadual",
                .Expressoes = TnExpressoes{.Enabled = kInscrEstadHabilitada}, .ExpressaoRequired = kInscrEstadHabilitada}},
              {"TnStringField", "CONTRIBUINTE", 1, 0, pfDefault, {.DisplayLabel = "Contribuinte", .TipoControle = TnTipoControle::ntcComboBox, .NomesValores = TnNomesValores{{"Sim", "1"}, {"Não", "0"}},
                .Expressoes = TnExpressoes{.Value = "'1'"}}},
              {"TnStringField", "INSCRMUNIC", 25, 0, pfDefault, {.DisplayLabel = "Inscrição Municipal"}},
              {"TnStringField", "CODIGOATIVFEDERAL", 9, 0, pfDefault, {.Dicionario = "CODIGOATIVFEDERAL", .DicListaProperty = "DisplayLabel", .DisplayLabel = "Atividade Federal Principal"}},
              {"TnStringField", "EMAIL", 100, 0, pfDefault, {.Dicionario = "ENDERELETRESTAB", .DicListaProperty = "DisplayLabel;CharCase", .DisplayLabel = "E-Mail", .CharCase = TnCharCase::ecLowerCase}},
              {"TnStringField", "PAGINAINTERNET", 100, 0, pfDefault, {.Dicionario = "PAGINAINTERESTAB", .DicListaProperty = "DisplayLabel;CharCase", .DisplayLabel = "Home Page", .CharCase = TnCharCase::ecLowerCase}},
              {"TnSmallIntField", "FORMADUPLICATAPARCELA", 0, 0, pfDefault, {.DisplayLabel = "Forma de Numeração para Duplicata/Parcela", .TipoControle = TnTipoControle::ntcComboBox, .NomesValores = TnNomesValores{{"Não se aplica", "0"}, {"Sequência Númerica", "1"}, {"Sequência Alfanumérica", "2"}},
                .Expressoes = TnExpressoes{.Value = "1"}}},
              {"TnSmallIntField", "INDICATIVOISENCAOIMUNIDADE", 0, 0, pfDefault, {.DisplayLabel = "EFD-Reinf - Indicativo de Isenção/Imunidade", .TipoControle = TnTipoControle::ntcComboBox, .NomesValores = TnNomesValores{{"Não se aplica", "0"}, {"Instituição de educação e de assistência social sem fins lucrativos, referidas na Lei nº 9.532/1997", "2"}, {"Instituição de caráter filantrópico, recreativo, cultural, científico e às associações civis, referidas na Lei nº 9.532/1997", "3"}}}},
              {"TnSmallIntField", "CODIGOUSUARIO", 0, 0, pfDefault, {.Visible = false}},
              {"TnSQLTimeStampField", "DATAHORALCTO", 0, 0, pfDefault, {.DisplayLabel = "Data Cadastro", .Visible = false}},
              {"TnSmallIntField", "ORIGEMDADO", 0, 0, pfDefault, {.Visible = false}},
          },
      .TipoForm = ntfCadPage,
      .Caption = kCaption,
      .CadCons = "nVevDCPessoa",
      .Relatorios = {"nVevRRPessoa"},
      .PodeAlterarChave = false,
      .Ordem = "CodigoPessoa"};
  return &r;
}

// ---- creation ----

TnVevDMPessoa::TnVevDMPessoa() {
  // The constructor fills the FAct pointers that DataModuleCreate and DepoisConfigurar later use
  // without a null test. An action removed here must be removed there as well.
  auto* info = CriarAcaoModulo<TnActAbrirProcesso>("nActInfoContasContabeis");
  DefinirAcaoFormulario(*info, "Informações Contas Contábeis Cliente/Fornecedor",
                        "Informações Contas Contábeis Cliente/Fornecedor", "Ctrl+G", 115, 36);
  info->NomeClasse = "TnVevDPInfoContasContabeis";
  info->TipoAbertura = taConsulta;
  // Ties the parameter of the process, on the left, to the field of this dataset named on the
  // right.
  info->Parametros["pCodigoPessoa"] = "CODIGOPESSOA";
  info->AbrirExecutar = true;
  info->ClasseWeb = "btn-grid-green";
  info->DadoAdicional = "custom";
  info->OnExecute = [this](TnAction& A) { nActInfoContasContabeisExecute(A); };
  FActInfoContasContabeis = info;

  auto* inscr = CriarAcaoModulo<TnActAbrirCadastro>("nActInscrEstadual");
  DefinirAcaoFormulario(*inscr, "Inscrição Estadual", "Inscrição Estadual em Outros Estados", "",
                        104, 37);
  inscr->NomeClasse = "TnVevDMPessoaInscrEstad";
  inscr->TipoAbertura = taConsulta;
  inscr->OnExecute = [this](TnAction& A) { actInscrEstadual(A); };
  FActInscrEstadual = inscr;

  auto* rfb = CriarAcaoModulo<TnActAbrirProcesso>("nActBuscaDadosRFB");
  DefinirAcaoFormulario(*rfb, "Busca Dados Cadastrais site RFB", "Busca Dados Cadastrais site RFB",
                        "F6", 260, 38);
  rfb->NomeClasse = "TnVevDPPegarDadosRFB";
  rfb->OnExecute = [this](TnAction& A) { actBuscaDadosRFB(A); };
  FActBuscaDadosRFB = rfb;

  // The web client's own button: no handler here.
  auto* cloud = CriarAcaoModulo<TnActAbrirProcesso>("nActDadosReceitaCloud");
  DefinirAcaoFormulario(*cloud, "Buscar Dados Cadastrais do Norvalt Brevant", "", "Ctrl+F6",
                        400, 40);
  cloud->CriarMenu = false;
  cloud->CriarHTTP = true;
  cloud->TipoAcaoCloud = apPrincipal;
  cloud->TipoAbertura = taConsulta;
  FActDadosReceitaCloud = cloud;

  // Shares Ctrl+F6 and menu position 40 with the cloud action above. They do not collide because
  // DataModuleCreate makes only one of the two visible, depending on EhCloud.
  auto* norvalt = CriarAcaoModulo<TnActAbrirProcesso>("nActBuscarDadosReceita");
  DefinirAcaoFormulario(*norvalt, "Buscar Dados Cadastrais do Norvalt Brevant",
                        "Buscar Dados Cadastrais do Norvalt Brevant", "Ctrl+F6", 400, 40);
  norvalt->NomeClasse = "TnVevDPConsultaDadosReceita";
  norvalt->DadoAdicional = "custom";
  norvalt->OnExecute = [this](TnAction& A) { nActBuscarDadosReceitaExecute(A); };
  FActBuscarDadosReceita = norvalt;
}

// The flag goes false first: a payroll copy still queued for the commit tests it before touching
// this module, and then does nothing.
TnVevDMPessoa::~TnVevDMPessoa() {
  *FVivo = false;
  // DataModuleDestroy makes the same call, so closing must work when there is nothing left to
  // close.
  FecharInfoContas();
}

void TnVevDMPessoa::DataModuleCreate() {
  // The history object is the module's from the start; the registry brings rows when asked.
  FUtilSPEDFIS0175 = std::make_unique<TnUtilSPEDFIS0175>(this);
  // Rows are fetched on demand, and nClientDataSetCODIGOPESSOASetText depends on it: only in this
  // mode does it go to the database for a code that is not loaded. Set before the base creation,
  // which then runs with the mode in place.
  SetModoFetch(nmfDemanda);
  TnDMClientDataSet::DataModuleCreate();
  TnClientDataSet& ds = nClientDataSet();
  ds.FieldByName("CODIGOPESSOA").OnSetText = [this](TnField& F, const std::string& T) {
    nClientDataSetCODIGOPESSOASetText(F, T);
  };
  ds.FieldByName("INSCRFEDERAL").OnExit = [this](TnField& F) { nClientDataSetINSCRFEDERALDefIntExit(F); };
  ds.FieldByName("INSCRESTAD").OnExit = [this](TnField& F) { nClientDataSetINSCRESTADDefIntExit(F); };
  ds.FieldByName("INSCRPROD").OnExit = [this](TnField& F) { nClientDataSetINSCRPRODDefIntExit(F); };
  ds.FieldByName("INSCRPROD").OnEnter = [this](TnField& F) { ChecarConfigurarCampo(F); };
  ds.FieldByName("INSCRMUNIC").OnExit = [this](TnField& F) { ChecarConfigurarCampo(F); };
  ds.FieldByName("CODIGOMUNIC").OnExit = [this](TnField& F) { ChecarConfigurarCampo(F); };
  // Other fields depend on these four: the state gives the registration masks, the kind gives the
  // federal mask and the detail pages, the supplier type governs the simplified-tax rate, and
  // PRODUTRURAL decides whether INSCRPROD is required. They react on change, while most of the
  // handlers above wait for the exit from the field.
  for (const char* campo : {"SIGLAESTADO", "TIPOINSCR", "TIPOFORNECEDOR", "PRODUTRURAL"})
    ds.FieldByName(campo).OnChange = [this](TnField& F) { CampoAlterado(F); };
  if (EhHttpExe()) {
    TnFieldDefinicao& d = ds.FieldByName("INSCRESTAD").Definicao();
    // The expressions are copied, changed and assigned back as a whole, so the enabling rule
    // already defined for INSCRESTAD is kept beside the new value.
    TnExpressoes e = d.Expressoes();
    e.Value = "EXTERNO(PREENCHERMASCARAINSCRESTAD;SIGLAESTADO)";
    d.Expressoes = e;
  }
  // The cloud has its own lookup action and hides the two desktop ones; elsewhere it is the other
  // way round. DepoisConfigurar makes the same choice for the toolbar buttons.
  FActDadosReceitaCloud->Visible = EhCloud();
  FActBuscaDadosRFB->Visible = !EhCloud();
  FActBuscarDadosReceita->Visible = !EhCloud();
}

void TnVevDMPessoa::DataModuleDestroy() {
  // Released before the base is torn down, because the object was created with a pointer to this
  // module.
  FUtilSPEDFIS0175.reset();
  FecharInfoContas();
  TnDMClientDataSet::DataModuleDestroy();
}

// ---- form ----

void TnVevDMPessoa::AntesConfigurar(TnForm* AForm) {
  TnDMClientDataSet::AntesConfigurar(AForm);
  TnClientDataSet& ds = nClientDataSet();
  if (AForm) {
    // The audit user and date, and the data origin.
    AForm->Propriedades["BarraStatus"] = "300;75";
    AForm->Propriedades["BarraStatus.0"] = "";
    AForm->Propriedades["BarraStatus.1"] = "";
    AForm->Propriedades["Pacote"] = "Kolvex";
  }
  // In the cloud the registration field becomes a lookup control, and LinkLookupResultField lists
  // the person fields it relates to.
  if (EhCloud()) {
    TnFieldDefinicao& d = ds.FieldByName("INSCRFEDERAL").Definicao();
    d.TipoControleWeb = "ntwActReginRFBBeta";
    std::string campos;
    for (const char* c : {"NOMEPESSOA", "CEPENDERPESSOA", "LOGRADPESSOA", "ENDERECOPESSOA", "NUMENDERPESSOA",
                          "COMPLENDERPESSOA", "BAIRROENDERPESSOA", "SIGLAESTADO", "CODIGOMUNIC", "CODIGOATIVFEDERAL",
                          "DDDFONE", "NUMEROFONE", "EMAIL"})
      campos += std::string(c) + ";";
    // Limits the list to 255 characters. The thirteen names with their semicolons take 171, so
    // nothing is lost now; a list grown past the limit would lose its end, perhaps in the middle
    // of a name.
    d.LinkLookupResultField = campos.substr(0, 255);
  }
  // Room for a name as well as a code, since CODIGOMUNICSetText takes typed text. An import
  // bypasses that handler and keeps the original width.
  if (!FImportacao) {
    TnFieldDefinicao& m = ds.FieldByName("CODIGOMUNIC").Definicao();
    m.DisplayWidth = 20;
    m.MaxLength = 20;
  }
}

// Finishes the set-up once the form exists. The page control is made before the base step, the
// detail pages after it, and ConfigurarRegistro comes last because it shows and hides those pages.
// AForm may be null, in which case only the work on the dataset is done.
void TnVevDMPessoa::DepoisConfigurar(TnForm* AForm) {
  if (AForm) {
    FPGDetalhe = AForm->CriarControle<TnPageControl>("nPageControlPessoas");
  }
  FPesquisandoNorvalt = false;
  TnDMClientDataSet::DepoisConfigurar(AForm);
  TnClientDataSet& ds = nClientDataSet();
  // The cast gives null for a missing form and for one that is not visual, so the toolbar is built
  // only where there is one.
  if (auto* v = dynamic_cast<TnFrmVisual*>(AForm)) {
    auto botao = [&](TnActAbrir& A, std::function<void()> AClique) {
      TnToolButton* b = v->CriarToolButton(A.Caption, A.Hint, A.ImageIndex, std::move(AClique), ShortCutToText(A.ShortCut));
      b->SetName(A.Name);
    };
    botao(*FActInfoContasContabeis, [this] { FActInfoContasContabeis->Execute(); });
    botao(*FActInscrEstadual, [this] { FActInscrEstadual->Execute(); });
    if (EhCloud()) {
      botao(*FActDadosReceitaCloud, [this] { FActDadosReceitaCloud->Execute(); });
    } else {
      botao(*FActBuscaDadosRFB, [this] { FActBuscaDadosRFB->Execute(); });
      botao(*FActBuscarDadosReceita, [this] { FActBuscarDadosReceita->Execute(); });
    }
  }
  // On the HTTP host the details are declared as routes instead of pages, joined to the person by
  // CODIGOPESSOA on both sides. A row without CaptionWeb would get none.
  if (AForm && EhHttp())
    for (const TDetalhePessoa& d : kDetalhes)
      if (d.CaptionWeb) AForm->AddInfoDetalhe(d.Classe, "CODIGOPESSOA", "CODIGOPESSOA", d.CaptionWeb);
  CorrigirDisplayLabel(ds.FieldByName("SUFRAMA"));
  if (AForm) CriarDetalhamentoTributacaoProdRural(*AForm);
  ConfigurarRegistro();
}

void TnVevDMPessoa::CriarDetalhamentoTributacaoProdRural(TnForm& AForm) {
  // Clears the shortcuts of these two actions, found by name or by caption without regard to case,
  // on the desktop page form only.
  if (dynamic_cast<TnFrmCadPage*>(&AForm) && !EhCloud()) {
    for (const char* nome : {"Localizar", "Imprimir"})
      for (const auto& a : AForm.Actions().Items())
        if (ktext::SameText(a->Name, nome) || ktext::SameText(a->Caption, nome)) a->ShortCut = 0;
  }
  if (AForm.TipoForm == ntfCadScrollBox && !EhCloud() && PodeConfigurarVisual()) {
    if (TnControl* sb = AForm.FindControl("nScrollBox")) {
      sb->Align = "alTop";
      // Leaves 350 units of the main window's height to the rest of the form: with a height of 900
      // the scroll box gets 550. The page control below is aligned to the client area and takes
      // what remains.
      sb->Propriedades["Height"] = std::to_string(JanelaPrincipal().Height - 350);
    }
  }
  if (FPGDetalhe) {
    FPGDetalhe->Align = "alClient";
    FPGDetalhe->Propriedades["TabStop"] = "False";
    for (const TDetalhePessoa& d : kDetalhes)
      if (d.CaptionPagina) CriarDetalhe(d.Classe, "CODIGOPESSOA", AForm, "", FPGDetalhe, false, d.CaptionPagina);
  }
  nClientDataSet().AutoInsert = false;
  ConfigurarPagesDetalhe();
}

// Shows the detail pages that suit the current kind and producer flag. The secondary activities
// appear for any kind except CPF, including none chosen yet; the two rural pages appear for a
// producer. A CPF producer lands on page 1 and a CNPJ on page 0, while a CPF that is no producer
// has no page to show and the active one is left alone. With fewer than three pages nothing is
// done, as the indexes would not hold.
void TnVevDMPessoa::ConfigurarPagesDetalhe() {
  if (!FPGDetalhe || FPGDetalhe->Pages().size() < 3) return;
  TnClientDataSet& ds = nClientDataSet();
  int tipo = TipoInscr();
  bool produtor = ds.Active() && Texto(ds.FieldByName("PRODUTRURAL")) == "1";
  const auto& p = FPGDetalhe->Pages();
  p[0]->Visible = tipo != 1;
  p[1]->Visible = produtor;
  p[2]->Visible = produtor;
  if (tipo == 1 && produtor)
    FPGDetalhe->SetActivePage(p[1]);
  else if (tipo != 1)
    FPGDetalhe->SetActivePage(p[0]);
}

// ---- configuration ----

void TnVevDMPessoa::ConfigurarTabela() {
  TnDMClientDataSet::ConfigurarTabela();
  TnField& munic = nClientDataSet().FieldByName("CODIGOMUNIC");
  // Any character: a municipality may be typed by name.
  AceitarTodosValidChars(munic);
  // An import stores the value as it comes. Typed text goes through CODIGOMUNICSetText together
  // with the state field, since the municipality is identified within its state.
  munic.OnSetText = [this](TnField& F, const std::string& T) {
    if (FImportacao) {
      F.SetAsString(T);
      return;
    }
    CODIGOMUNICSetText(F, T, nClientDataSet().FindField("SIGLAESTADO"));
  };
}

// The override of INSCRESTAD follows the base step so that it has the last word over what the base
// decided about the field.
void TnVevDMPessoa::ConfigurarCampo(TnField& AField) {
  TnDMClientDataSet::ConfigurarCampo(AField);
  const std::string& n = AField.FieldName();
  if (ManutencaoTela() && n == "INSCRESTAD") EdEnabledField(AField, true);
  if (n == "TIPOINSCR" || n == "PRODUTRURAL") ConfigurarPagesDetalhe();
}

// Brings everything that depends on the current row up to date; it runs after an insert, after
// each scroll and at the end of the form set-up. The null passed to ConfigurarAutoFormatoRegistro
// asks for all the masks at once.
void TnVevDMPessoa::ConfigurarRegistro() {
  TnClientDataSet& ds = nClientDataSet();
  if (!ds.Active()) return;
  if (ManutencaoTela()) EdEnabledField(ds.FieldByName("INSCRESTAD"), true);
  ConfigurarPagesDetalhe();
  ConfigurarAutoFormatoRegistro(nullptr);
  if (!FImportacao && PodeConfigurarVisual()) MostrarAuditoria();
}

void TnVevDMPessoa::MostrarAuditoria() {
  TnForm* form = Form();
  if (!form) return;
  TnClientDataSet& ds = nClientDataSet();
  // Empty and browsing means that there is no row to describe, so the status bar is cleared. A
  // first record being inserted into an empty dataset is not caught by this.
  bool vazio = ds.IsEmpty() && ds.State() == TnDataSetState::dsBrowse;
  form->Propriedades["BarraStatus.0"] =
      vazio ? "" : FormatarNomeDataCadastro(ds.FieldByName("CODIGOUSUARIO").Value(), ds.FieldByName("DATAHORALCTO").Value());
  form->Propriedades["BarraStatus.1"] = vazio ? "" : FormatarOrigemDado(ds.FieldByName("ORIGEMDADO").Value());
}

// Keeps the required flag of INSCRPROD equal to the producer flag, whichever of the two fields is
// configured. A null PRODUTRURAL or a closed dataset makes it optional.
void TnVevDMPessoa::ConfigurarAutoRequerido(TnField& AField) {
  TnDMClientDataSet::ConfigurarAutoRequerido(AField);
  const std::string& n = AField.FieldName();
  if (n != "INSCRPROD" && n != "PRODUTRURAL") return;
  TnClientDataSet& ds = nClientDataSet();
  bool produtor = ds.Active() && Texto(ds.FieldByName("PRODUTRURAL")) == "1";
  ds.FieldByName("INSCRPROD").SetRequired(produtor);
}

void TnVevDMPessoa::ConfigurarAutoFormato(TnField& AField) {
  TnDMClientDataSet::ConfigurarAutoFormato(AField);
  ConfigurarAutoFormatoRegistro(&AField);
}

// A null ACampo renews all the masks; a field renews only those that depend on it. TIPOINSCR
// governs the federal mask, SIGLAESTADO the two state masks, and the state or the municipality the
// municipal one.
void TnVevDMPessoa::ConfigurarAutoFormatoRegistro(TnField* ACampo) {
  TnClientDataSet& ds = nClientDataSet();
  if (!ds.Active()) return;
  const std::string n = ACampo ? ACampo->FieldName() : "";
  if (!ACampo || n == "TIPOINSCR")
    ds.FieldByName("INSCRFEDERAL").Definicao().EditMask = MascaraInscrFederal(TipoInscr());
  if (!ACampo || n == "SIGLAESTADO") {
    // The state registration and the producer registration follow the same mask of the state, so
    // they are changed together.
    std::string mascara = MascaraEstado();
    ds.FieldByName("INSCRESTAD").Definicao().EditMask = mascara;
    ds.FieldByName("INSCRPROD").Definicao().EditMask = mascara;
  }
  if (!ACampo || n == "CODIGOMUNIC" || n == "SIGLAESTADO") ConfigurarMascaraMunicipio();
}

// Reads the mask of the municipal registration from the row of the municipality. The last state
// and code are remembered as one key, such as "SP7107", so that scrolling through persons of the
// same town does not repeat the query.
void TnVevDMPessoa::ConfigurarMascaraMunicipio() {
  TnClientDataSet& ds = nClientDataSet();
  const TnField& estado = ds.FieldByName("SIGLAESTADO");
  const TnField& munic = ds.FieldByName("CODIGOMUNIC");
  std::string chave = Texto(estado) + Texto(munic);
  // An empty key never counts as remembered: it is also the value after LimparChaveConfig, which
  // forces a new reading.
  if (chave == FChaveConfigMunic && !FChaveConfigMunic.empty()) return;
  TnFieldDefinicao& d = ds.FieldByName("INSCRMUNIC").Definicao();
  // Cleared before the query, so that the mask of the previous town does not remain when the new
  // one has none, when a key field is null or when there is no connection.
  d.EditMask = "";
  if (!estado.IsNull() && !munic.IsNull() && TemConexaoPrincipal()) {
    TValorCampo m = PegarValorCampo("MUNICIPIO", "MASCINSCRMUNIC",
                                    ValorParaSQL("CODIGOMUNIC", Variant(static_cast<long long>(munic.AsInteger())), "=", true) +
                                        " and " + ValorParaSQL("SIGLAESTADO", Variant(Texto(estado)), "=", true));
    if (!m.IsNull()) d.EditMask = PrepararMascara(m.AsString(), true);
  }
  FChaveConfigMunic = chave;
}

void TnVevDMPessoa::LimparChaveConfig() {
  TnDMClientDataSet::LimparChaveConfig();
  FChaveConfigMunic.clear();
}

// Looks up the state of the record, through the registered lookup dataset or else straight from
// the table. An empty state, one that is not found and one with a null ESTADOBRASIL all come back
// with Cadastrado false, which ValidarDado refuses; the mask alone may be null in a valid answer.
TnVevDMPessoa::TnEstado TnVevDMPessoa::Estado() {
  TnEstado e;
  e.Sigla = AnsiUpperCase(Trim(Texto(nClientDataSet().FieldByName("SIGLAESTADO"))));
  if (e.Sigla.empty()) return e;
  Variant brasil, mascara;
  if (ClasseRegistrada(nClientDataSet().FieldByName("SIGLAESTADO").Definicao().LinkLookupDataSetNome())) {
    brasil = EdFindValueDataSetLookup("SIGLAESTADO", "ESTADOBRASIL");
    mascara = EdFindValueDataSetLookup("SIGLAESTADO", "MASCINSCRESTAD");
  } else if (TemConexaoPrincipal()) {
    // An installation without the state lookup reads the state's row itself.
    TValorCampo v = PegarValorCampo("ESTADO", "ESTADOBRASIL,MASCINSCRESTAD", ValorParaSQL("SIGLAESTADO", Variant(e.Sigla), "=", true));
    // Two values mean that the row was found. Otherwise both variants stay null and the state is
    // reported as not registered.
    if (v.Count() == 2) {
      brasil = v[0];
      mascara = v[1];
    }
  }
  if (brasil.IsNull()) return e;
  e.Cadastrado = true;
  e.Brasil = brasil.AsInteger();
  e.Mascara = mascara;
  return e;
}

std::string TnVevDMPessoa::MascaraEstado() {
  const TnEstado e = Estado();
  return e.Mascara.IsNull() ? std::string() : PrepararMascara(e.Mascara.AsString(), true);
}

// Returns 0 when the field is missing or null or its dataset is closed. 0 matches none of the
// listed kinds, yet it passes a test such as tipo < 4, so comparisons must take it into account.
int TnVevDMPessoa::TipoInscr() const {
  const TnField* f = const_cast<TnVevDMPessoa*>(this)->nClientDataSet().FindField("TIPOINSCR");
  if (!f || !f->DataSet() || !f->DataSet()->Active() || f->IsNull()) return 0;
  return f->AsInteger();
}

// Writes only a value that really differs, compared after conversion to the type of the field.
// This keeps an untouched record from looking changed, and it ends the circle in which a write
// fires OnChange, CampoAlterado and AutoValor again: the second round finds the value equal and
// stops. A read-only field is opened just for the write.
void TnVevDMPessoa::DefinirSeDiferente(TnField& AField, const Variant& AValor) {
  Variant v = AField.Convert(AValor);
  // The kind is compared as well, so values that count as equal but are of different kinds are
  // still written.
  if (v == AField.Value() && v.Kind() == AField.Value().Kind()) return;
  bool ro = AField.ReadOnly();
  AField.SetReadOnly(false);
  Finally voltar([&] { AField.SetReadOnly(ro); });
  AField.SetValue(v);
}

// The configuration comes first because AutoValor looks at the state of the fields, such as
// whether ALIQSIMPLESNACIONAL is enabled.
void TnVevDMPessoa::CampoAlterado(TnField& AField) {
  ChecarConfigurarCampo(AField);
  if (AField.FieldName() == "PRODUTRURAL") ConfigurarAutoRequerido(AField);
  AutoValor(&AField);
}

// ---- automatic values ----

void TnVevDMPessoa::ConfigurarAutoValor(TnClientDataSet& ASender) {
  TnDMClientDataSet::ConfigurarAutoValor(ASender);
  AutoValor(nullptr);
}

// Fills in the values that follow from others. With a null ACampo it goes over the whole record,
// including the code and the audit stamp; with a field it does what that field triggers, plus the
// short steps that run in either case. Outside edit and insert it does nothing, because there is
// no record to write to.
void TnVevDMPessoa::AutoValor(TnField* ACampo) {
  TnClientDataSet& ds = nClientDataSet();
  if (ds.State() != TnDataSetState::dsEdit && ds.State() != TnDataSetState::dsInsert) return;
  const bool registro = ACampo == nullptr;
  const std::string n = ACampo ? ACampo->FieldName() : "";
  TnField& inscrEstad = ds.FieldByName("INSCRESTAD");
  TnField& inscrFederal = ds.FieldByName("INSCRFEDERAL");
  if (registro && ManutencaoTela()) {
    ds.FieldByName("ORIGEMDADO").SetReadOnly(false);
    ds.FieldByName("INSCRPROD").SetReadOnly(false);
  }
  const int tipo = TipoInscr();
  TnField& seq = ds.FieldByName("SEQUENCIA");
  // A null sequence becomes 0, and kind 4 has 0 always; a sequence typed for another kind is kept.
  if (registro && (tipo == 4 || seq.IsNull())) DefinirSeDiferente(seq, Variant(0));

  std::string mascara;
  if (!Texto(ds.FieldByName("SIGLAESTADO")).empty()) {
    mascara = MascaraEstado();
    // A change of state reformats the registration to the new mask at once. The pass over the
    // whole record does it too, except during a post.
    if ((registro && !FPostando) || n == "SIGLAESTADO")
      DefinirSeDiferente(inscrEstad, Variant(RegraIsento(FormatarConteudoMascara(Texto(inscrEstad), mascara, inscrEstad.Size()))));
  }

  TnField& produtor = ds.FieldByName("PRODUTRURAL");
  // Enabled and required for kinds 0 to 3; for kind 4 it is closed here and set to "0" further
  // down.
  EdEnabledField(produtor, tipo < 4);
  produtor.SetRequired(tipo < 4);

  if (registro || n == "TIPOFORNECEDOR") {
    TnField& aliq = ds.FieldByName("ALIQSIMPLESNACIONAL");
    const TnField& tipoForn = ds.FieldByName("TIPOFORNECEDOR");
    // A null supplier type becomes -1, which is neither 0 nor 1: the rate is not zeroed, and
    // outside the maintenance screen it is closed.
    int tf = tipoForn.IsNull() ? -1 : tipoForn.AsInteger();
    if (tf == 0 && !aliq.ReadOnly() && aliq.Definicao().Enabled()) DefinirSeDiferente(aliq, Variant(0));
    if (!ManutencaoTela()) EdEnabledField(aliq, tf == 1);
  }

  if (!inscrFederal.IsNull())
    DefinirSeDiferente(inscrFederal, Variant(FormatarInscrFederal(TipoInscrParaTipoInscrFederal(tipo), Texto(inscrFederal))));

  // Draws the code once per new record. FCodigoGerado stays set until nClientDataSetNewRecord, so
  // a post refused by a check and tried again keeps its code instead of taking another. An import
  // keeps the code it brought.
  if (registro && FPostando && ds.State() == TnDataSetState::dsInsert && !FCodigoGerado && !FImportacao) {
    // The code is the generator's, taken as the record is posted: a foreign person's registration
    // below is made from it.
    DefinirSeDiferente(ds.FieldByName("CODIGOPESSOA"), Variant(static_cast<long long>(ProximoCodigoPessoa())));
    FCodigoGerado = true;
  }

  if (registro && tipo == 4) {
    DefinirSeDiferente(produtor, Variant("0"));
    if (!inscrEstad.IsNull())
      DefinirSeDiferente(inscrEstad, Variant(FormatarConteudoMascara(Texto(inscrEstad), mascara, inscrEstad.Size())));
    // Read after the code has been drawn above: code 57 of a foreign person is what gets formatted
    // as the registration, so this step cannot move before that one.
    const TnField& codigo = ds.FieldByName("CODIGOPESSOA");
    if (!FImportacao && !codigo.IsNull())
      DefinirSeDiferente(inscrFederal, Variant(FormatarInscrFederal(ntiCPF, codigo.AsString())));
  }

  if (!registro) return;
  // The stamp is written only on an insert or a real change; stamping an untouched record would
  // itself turn it into a changed one.
  if (ds.State() == TnDataSetState::dsInsert || HouveAlteracoes(ds)) {
    std::string usuario = TemConexaoPrincipal() ? Trim(nDMConexao().CodigoUsuario) : std::string();
    // The user of the connection comes first; PegarCodigoUsuario answers when there is no
    // connection or it has no user.
    Variant codigoUsuario = usuario.empty() ? Variant(PegarCodigoUsuario()) : Variant(usuario);
    DefinirSeDiferente(ds.FieldByName("CODIGOUSUARIO"), codigoUsuario);
    TDateTime agora = Now();
    // Cuts the time to whole seconds: at 10:15:30.750000 the remainder of 750000 microseconds is
    // taken off and 10:15:30 is stored.
    DefinirSeDiferente(ds.FieldByName("DATAHORALCTO"), Variant(TDateTime::FromMicros(agora.Micros() - agora.MicrosOfDay() % 1000000)));
    // Origin 3 marks an imported record and 2 any other; MostrarAuditoria shows it in the second
    // panel of the status bar.
    DefinirSeDiferente(ds.FieldByName("ORIGEMDADO"), Variant(FImportacao ? 3 : 2));
  }
  TnField& orgao = ds.FieldByName("ORGAOPUBLICO");
  if (orgao.IsNull()) DefinirSeDiferente(orgao, Variant(0));
}

// ---- dataset events ----

void TnVevDMPessoa::nClientDataSetNewRecord(TnClientDataSet& ADataSet) {
  // Reset before the base event, so that whatever the event sets off already sees a record without
  // a generated code.
  FCodigoGerado = false;
  TnDMClientDataSet::nClientDataSetNewRecord(ADataSet);
}

void TnVevDMPessoa::nClientDataSetAfterInsert(TnClientDataSet& ADataSet) {
  TnDMClientDataSet::nClientDataSetAfterInsert(ADataSet);
  ConfigurarRegistro();
}

void TnVevDMPessoa::nClientDataSetAfterScroll(TnClientDataSet& ADataSet) {
  TnDMClientDataSet::nClientDataSetAfterScroll(ADataSet);
  ConfigurarRegistro();
}

// FPostando tells AutoValor that this pass may draw the code. The guard clears it even when the
// post is refused, otherwise later passes would behave as if still posting.
void TnVevDMPessoa::nClientDataSetBeforePost(TnClientDataSet& ADataSet) {
  FPostando = true;
  Finally fim([&] { FPostando = false; });
  // The state is read before the base step runs, and the choice below rests on this value.
  bool edicao = ADataSet.State() == TnDataSetState::dsEdit;
  TnDMClientDataSet::nClientDataSetBeforePost(ADataSet);
  // An edit gets its automatic values too (the audit stamp among them); an insert got them above.
  if (edicao) ConfigurarAutoValor(ADataSet);
}

void TnVevDMPessoa::nClientDataSetAfterPost(TnClientDataSet& ADataSet) {
  TnDMClientDataSet::nClientDataSetAfterPost(ADataSet);
  AtualizarDM("TnFisDPTransfFilial");
}

// ---- field handlers ----

void TnVevDMPessoa::nClientDataSetCODIGOPESSOASetText(TnField& ASender, const std::string& AText) {
  TnClientDataSet& ds = nClientDataSet();
  if (FImportacao) {
    ASender.SetAsString(AText);
    return;
  }
  const bool inserindo = GetFormInsercao();
  const bool editando = ds.State() == TnDataSetState::dsEdit;
  const std::string digitado = Trim(AText);
  bool navegou = false;
  if (PodeConfigurarVisual() && (editando || (inserindo && ModoFetch() == nmfDemanda))) {
    navegou = true;
    // Text that is no number becomes 0, below the minimum code of 1.
    long long codigo = StrToInt64Def(digitado, 0);
    ds.Cancel();
    bool achou = ds.FindKey({Variant(codigo)});
    // The loaded rows are searched first; the database is asked only when rows come on demand, and
    // then the search is repeated.
    if (!achou && ModoFetch() == nmfDemanda) {
      FetchRegistros(" CODIGOPESSOA = " + ValorParaSQL(Variant(codigo)));
      achou = ds.FindKey({Variant(codigo)});
    }
    if (!achou) {
      nMessageDlg("Esta pessoa não existe!", ntdInformacao, {"Ok"});
      if (Form()) Form()->Propriedades["ActiveControl"] = "CODIGOPESSOA";
    }
  }
  // After a successful jump ASender already reads the person found, so a typed "15" equals "15"
  // and passes. Without a match the texts normally differ, and the warning and the abort follow.
  if (inserindo && digitado != Texto(ASender)) {
    nMessageDlg("Não é permitido incluir o Código da Pessoa manualmente!", ntdAviso, {"OK"});
    if (Form()) Form()->Propriedades["ActiveControl"] = "CODIGOPESSOA";
    Abort();
  }
  // Once the dataset has moved, writing the text would change the key of the person found, so the
  // method ends here.
  if (navegou) return;
  if (digitado.empty())
    ASender.Clear();
  else
    ASender.SetAsString(digitado);
}

// Formats the registration and then checks it, so the check sees the text in the form in which it
// is stored. It applies only while editing and not on the maintenance screen; ValidarDado repeats
// the check for the whole record.
void TnVevDMPessoa::nClientDataSetINSCRFEDERALDefIntExit(TnField& ASender) {
  TnClientDataSet& ds = nClientDataSet();
  if (ds.State() != TnDataSetState::dsEdit && ds.State() != TnDataSetState::dsInsert) return;
  if (ManutencaoTela()) return;
  const int tipo = TipoInscr();
  if (!ASender.IsNull())
    DefinirSeDiferente(ASender, Variant(FormatarInscrFederal(TipoInscrParaTipoInscrFederal(tipo), Texto(ASender))));
  std::string texto = Texto(ASender);
  switch (tipo) {
    case 1:
      if (!ValidarInscrFederal(ntiCPF, texto)) KxLevantar(Kxconsts::nFisSCPFInvalido);
      break;
    case 2:
      if (!ValidarInscrFederal(ntiCNPJ, texto)) KxLevantar(Kxconsts::nFisSCNPJInvalido);
      break;
    // Kind 3, shown as CNO in the list, goes through the CEI check. Kinds 0 and 4 have no check
    // here.
    case 3:
      if (!ValidarInscrFederal(ntiCEI, texto)) KxLevantar(Kxconsts::nFisSCEIInvalido);
      break;
    default: break;
  }
}

// Shared by the state and the producer registration. The text is first brought to the state's mask
// and passed through RegraIsento, and the result is what gets validated; 1 is the only answer
// accepted. AFormatarComMascara adds a last formatting with the edit mask of the field, used for
// INSCRPROD.
void TnVevDMPessoa::ValidarInscricaoSintegra(TnField& AField, const std::string& AMensagem, bool AFormatarComMascara) {
  TnClientDataSet& ds = nClientDataSet();
  if (ds.State() != TnDataSetState::dsEdit && ds.State() != TnDataSetState::dsInsert) return;
  std::string mascara = MascaraEstado();
  DefinirSeDiferente(AField, Variant(RegraIsento(FormatarConteudoMascara(Texto(AField), mascara, AField.Size()))));
  if (ValidarInscrEstSINTEGRA(Texto(AField), mascara, Texto(ds.FieldByName("SIGLAESTADO")), false) != 1)
    throw Exception(AMensagem);
  if (AFormatarComMascara)
    DefinirSeDiferente(AField, Variant(FormatarConteudoMascara(Texto(AField), AField.Definicao().EditMask(), AField.Size())));
}

void TnVevDMPessoa::nClientDataSetINSCRESTADDefIntExit(TnField& ASender) {
  ValidarInscricaoSintegra(ASender, KxTexto(Kxconsts::nFisSInscrEstadualInvalidaSintegra), false);
}

void TnVevDMPessoa::nClientDataSetINSCRPRODDefIntExit(TnField& ASender) {
  ValidarInscricaoSintegra(ASender, "Inscrição Produtor inválida de acordo com o Sintegra!", true);
}

// ---- record check ----

void TnVevDMPessoa::ValidarDado() {
  TnDMClientDataSet::ValidarDado();
  TnClientDataSet& ds = nClientDataSet();
  TnField& estadoCampo = ds.FieldByName("SIGLAESTADO");
  TnField& inscrEstad = ds.FieldByName("INSCRESTAD");
  TnField& inscrProd = ds.FieldByName("INSCRPROD");
  if (Texto(estadoCampo).empty())
    throw EnField("SIGLAESTADO", "O campo \"" + estadoCampo.DisplayLabel() + "\" deve ser informado");
  const TnEstado estado = Estado();
  // A state that the state registry does not have is no state at all.
  if (!estado.Cadastrado) throw EnField("SIGLAESTADO", "Estado \"" + estado.Sigla + "\" não cadastrado!");
  const int eb = estado.Brasil;
  // A kind not given is asked for as such, not as a state of the wrong kind.
  if (ds.FieldByName("TIPOINSCR").IsNull())
    throw EnField("TIPOINSCR", "O campo \"" + ds.FieldByName("TIPOINSCR").DisplayLabel() + "\" deve ser informado");
  const int tipo = TipoInscr();
  const std::string sigla = estado.Sigla;

  // On the HTTP host the question comes before the other checks; on the desktop the same one is
  // put near the end. It concerns only a CNPJ in a Brazilian state.
  if (EhHttpExe() && !FImportacao && tipo == 2 && DigitosZero(Texto(inscrEstad)) && eb != 0 &&
      nMessageDlg("Fornecedor/Cliente sem Inscrição Estadual. Continuar?", ntdConfirmacao, {"Sim", "Não"}) != 0)
    throw EnField("INSCRESTAD", "O registro não foi salvo");
  // An import is held to a registered state and a given kind; the remaining rules are not applied
  // to it.
  if (FImportacao) return;

  // CPF and CNO need a Brazilian state and kind 4 a foreign one. CNPJ is in neither test, so it
  // goes with both.
  if ((tipo == 1 || tipo == 3) && eb == 0)
    throw EnField("SIGLAESTADO", KxTexto(Kxconsts::nFisSEstadoInvalido, {"brasileiro"}));
  if (tipo != 1 && tipo != 2 && tipo != 3 && eb == 1)
    throw EnField("SIGLAESTADO", KxTexto(Kxconsts::nFisSEstadoInvalido, {"do exterior"}));

  const std::string inscrFederal = Texto(ds.FieldByName("INSCRFEDERAL"));
  if (!ManutencaoTela()) {
    if (tipo == 1 && !ValidarInscrFederal(ntiCPF, inscrFederal))
      throw EnField("INSCRFEDERAL", KxTexto(Kxconsts::nFisSCPFInvalido));
    if (tipo == 2 && !ValidarInscrFederal(ntiCNPJ, inscrFederal))
      throw EnField("INSCRFEDERAL", KxTexto(Kxconsts::nFisSCNPJInvalido));
    if (tipo == 3 && !ValidarInscrFederal(ntiCEI, inscrFederal))
      throw EnField("INSCRFEDERAL", KxTexto(Kxconsts::nFisSCEIInvalido));
  }

  const std::string mascara = MascaraEstado();
  // A foreign state has no such registration to check, so the rule is limited to a CNPJ in Brazil.
  if (tipo == 2 && eb != 0 && ValidarInscrEstSINTEGRA(Texto(inscrEstad), mascara, sigla, false) != 1)
    throw EnField("INSCRESTAD", KxTexto(Kxconsts::nFisSInscrEstadualInvalidaSintegra));

  const bool produtor = Texto(ds.FieldByName("PRODUTRURAL")) == "1";
  // Only a warning, unlike the rule above: the user may go on with the registration as it is. It
  // is raised only where there is a screen.
  if (PodeConfigurarVisual() && tipo >= 1 && tipo <= 3 && produtor &&
      ValidarInscrEstSINTEGRA(Texto(inscrProd), mascara, sigla, false) != 1 &&
      nMessageDlg("Inscrição do produtor inválida de acordo com o Sintegra!Continuar mesmo assim?", ntdAviso,
                  {"Sim", "Não"}) != 0)
    throw EnField("INSCRPROD", "Inscrição Produtor inválida de acordo com o Sintegra!");

  TnField& inscrMunic = ds.FieldByName("INSCRMUNIC");
  // Renews the mask before it is read below, so that the text is compared with the mask of the
  // municipality now in the record.
  ConfigurarMascaraMunicipio();
  if (!Trim(Texto(inscrMunic)).empty() &&
      !ValidarConteudoMascara(Texto(inscrMunic), inscrMunic.Definicao().EditMask(), inscrMunic.Size()))
    throw EnField("INSCRMUNIC", KxTexto(Kxconsts::nVevSInscrMunicInvalidaMascara));

  if (!ManutencaoTela()) {
    // The state registration is kept only for a CNPJ in a Brazilian state: one left over from
    // before the kind was changed to CPF is erased here. The producer registration goes likewise
    // when PRODUTRURAL is "0" or the kind is outside 1 to 3.
    if ((tipo != 2 || eb == 0) && !inscrEstad.IsNull()) DefinirSeDiferente(inscrEstad, Variant());
    if ((Texto(ds.FieldByName("PRODUTRURAL")) == "0" || tipo < 1 || tipo > 3) && !inscrProd.IsNull())
      DefinirSeDiferente(inscrProd, Variant());
  }

  // The HTTP host asked above already.
  if (tipo == 2 && DigitosZero(Texto(inscrEstad)) && eb != 0 && !FPesquisandoNorvalt && !EhHttpExe() &&
      nMessageDlg("Fornecedor/Cliente sem Inscrição Estadual. Continuar?", ntdAviso, {"Sim", "Não"}) != 0)
    throw EnField("INSCRESTAD", "Fornecedor/Cliente sem Inscrição Estadual!");

  // Only an edit gets here; an insert leaves the contacts alone.
  if (ds.State() == TnDataSetState::dsEdit) VerificarEmailContatos();
}

// Compares the e-mail of the person with those of its contacts and offers to carry it over. With
// one differing contact the accepted address is noted for the apply; with two or more nothing is
// written and the user gets the list of their codes, since the code cannot tell which one is
// meant.
void TnVevDMPessoa::VerificarEmailContatos() {
  TnClientDataSet& ds = nClientDataSet();
  const TnField& codigo = ds.FieldByName("CODIGOPESSOA");
  if (codigo.IsNull() || !TemConexaoPrincipal()) return;
  const std::string email = Trim(Texto(ds.FieldByName("EMAIL")));
  std::vector<std::pair<int64_t, std::string>> contatos;
  bool diferente = false;
  {
    auto contato = ExecutarSQL("select CODIGOCONTATO, EMAIL from CONTATO where CODIGOPESSOA = :CODIGOPESSOA order by CODIGOCONTATO",
                               {Variant(static_cast<long long>(codigo.AsLargeInt()))});
    Finally liberar([&] { DestruirSQL(contato); });
    for (contato->First(); !contato->Eof(); contato->Next()) {
      std::string e = Trim(contato->FieldByName("EMAIL").AsString());
      contatos.emplace_back(contato->FieldByName("CODIGOCONTATO").AsLargeInt(), e);
      if (e != email) diferente = true;
    }
  }
  // Drops the answer given in an earlier post of the same row, so that a later refusal or a
  // matching e-mail does not leave an old update waiting.
  FEmailsContato.erase(ds.GetBookmark());
  if (!diferente) return;
  if (nMessageDlg("Deseja atualizar o e-mail no cadastro de Contatos?", ntdConfirmacao, {"Sim", "Não"}) != 0) return;
  // Some contact differs at this point, so there is at least one; below two means exactly one, and
  // front() is valid.
  if (contatos.size() < 2) {
    // Written with the person's apply, in its transaction.
    FEmailsContato[ds.GetBookmark()] = {contatos.front().first, Texto(ds.FieldByName("EMAIL"))};
    return;
  }
  std::string lista;
  for (const auto& [c, e] : contatos) lista += (lista.empty() ? "" : ", ") + std::to_string(c);
  nMessageDlg("Email do Contato não atualizado pois o fornecedor/cliente está vinculado com vários contatos: " + lista,
              ntdAviso, {"OK"});
}

// Called by nDataSetProviderAfterUpdateRecord on a modify. The record id of the delta must match
// the bookmark under which VerificarEmailContatos noted the address; without an entry there is
// nothing to write.
void TnVevDMPessoa::GravarEmailContato(const TnChangeRecord& ADelta) {
  auto it = FEmailsContato.find(ADelta.RecordId());
  if (it == FEmailsContato.end()) return;
  // Copied out of the map, because the erase on the next step destroys the entry.
  auto [contato, email] = it->second;
  FEmailsContato.erase(it);
  ExecutarSQLDireto("update CONTATO set EMAIL = :EMAIL where CODIGOCONTATO = :CODIGOCONTATO",
                    {email.empty() ? Variant() : Variant(email), Variant(static_cast<long long>(contato))});
}

// ---- web and framework operations ----

std::string TnVevDMPessoa::PegarJsonConfigExtra() {
  TnDMClientDataSet::PegarJsonConfigExtra();
  if (!nDMDireitoUsuario().TemDireito("actTnVevDMPessoa")) return "";
  JsonValue r = JsonValue::Object();
  r.Set("BearerTokenCEP", TnNorvalt::PegarToken());
  return r.ToJson();
}

// Accepts the registration in three forms: plain text, a JSON string, or an object under one of
// three names, of which the first present wins. Digits alone may parse as a JSON number; that is
// neither string nor object, so the text is used as received. An object with none of the names
// gives an empty registration. The answer is encoded as a JSON string.
std::string TnVevDMPessoa::GetHTMLCloudWeb(const std::string& AJson) {
  JsonValue pedido;
  std::string inscr = AJson;
  if (JsonValue::TryParse(AJson, pedido)) {
    if (pedido.IsString()) {
      inscr = pedido.GetString();
    } else if (pedido.IsObject()) {
      inscr.clear();
      for (const char* nome : {"pINSCRFEDERAL", "INSCRFEDERAL", "InscrFederal"})
        if (pedido.Has(nome)) {
          inscr = pedido[nome].AsString();
          break;
        }
    }
  }
  return JsonValue(GetHTMLCloud(inscr)).ToJson();
}

// Built during static initialisation, so the class is handed to the registrar without a call from
// elsewhere.
static TnUnitRegistrar gRegistro{&TnVevDMPessoa::ClassType()};
