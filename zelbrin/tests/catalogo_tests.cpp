// The catalogue as data: its names, classes, value lists and handler bindings, and the reading of
// the catalogue file.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "common/core/Exceptions.h"
#include "zelbrin/CatalogoDicionario.h"

using namespace fw;

namespace {

// The 378 value lists and the rows each declares.
const char* const kListas =
    "AGENTENOCIVO=4;QTDERECUPERACAOPROCEDIMENTO=11;FORMACALCULOIRRF=8;AVALIARDESCR=2;AVISOPREVIO=4;CATEGESOCIAL=47;"
    "CDSITUACAOSPED=10;CLIENTE_PIS=2;CODCNISCPF=3;CODCNISCPFNAOINF=3;CODCNISDN=3;CODCNISOBITO=3;CODCNISNIS=3;"
    "CODCPFCANCELADO=3;CODCPFDN=3;CODCPFINV=2;CODCPFNAOCONSTA=3;CODCPFNOME=3;CODCPFNULO=3;CODCPFSUSPENSO=3;"
    "CODDNINV=2;CODIGORESPOSTAESOCIAL=28;CODIGORESPOSTAEFDREINF=15;TIPOCONTABILIZACAO=2;TIPOCONTABARQTXT=70;"
    "CODIGOTIPOQUEBRACAIXA=3;CODNISINV=2;CODNOMEINV=2;CODORIENTACAOCPF=3;CODORIENTACAONIS=5;COFINS=2;COLUNADIPJ=5;"
    "CONCESSAOABONO=3;CONSIDANUIDADE=2;CONSIDLIMCOFINS=2;CONSIDLIMCSLL=2;CONSIDLIMPIS=2;CONTRIBSIND=6;CSLL=2;"
    "DICAVALATENDIMENTO=7;DICFAIXAREMUNAVALIADO=3;DICMOTIVOHISTORICO=4;DICNOTIFICACAO=3;DICSIMNAO=2;DICSITUACAO=3;"
    "DICTIPOCONTROLEPONTO=8;DICTIPOEVENTOHISTORICO=11;ESOCIALSITUACAO=4;ESTADOCIVIL=10;FINALIDADEACERTO=3;"
    "FORMADESLIG=6;FORMAENVIOPRECONTRATO=3;FORMATOARQUIVO=3;GRAUINSTR=14;GRCSEMPRESA_TIPOGRCS=5;HONORARIOBALANCO=2;"
    "INCIDESOCIALCONTRSIND=4;INCIDESOCIALCP=20;INCIDESOCIALFGTS=5;INDCOMERCIALIZACAO=4;INDCUMPPARCIALAVISOPREVIO=5;"
    "INDMV=4;INSS=2;IRRF=2;ISS=2;LOCALCTBRATEIO=2;MODOPGTO=3;MOTIVOALTERACAO=5;NACIONALIDADE=38;NATURCUSTO=2;"
    "NFECSTCFG=4;NFECSTCFGENT=5;NFECSTCFGIMPGERA=2;ONUSCESSAO=3;ONUSMANDATOSINDICAL=3;OPERACAOACERTO=2;"
    "ORGAOCLASSE=3;ORIGEMCAIXA=3;ORIGEMDADO=11;FORMAEXECUCAO=2;ORIGEMDADOLOG=4;ORIGEMDOC=2;ORIGEMGPS=13;"
    "ORIGEMITEMATENDIMENTO=2;ORIGEMLCTOCAIXA=5;ORIGEMLCTOCAIXACH=3;ORIGEMRETIFICACAO=4;PAGASALFAMINTERMITENTE=2;"
    "PARENTESCO=23;PERIODOAPURACAO=8;PERPGTO=3;TMPRESID=2;PGTORESCISORIO=2;RACACOR=6;TIPOREDUCAOCONTRTRABALHO=6;"
    "TIPOADESAO=4;REGRACALCULOCTB=11;REGRAENTREANUIDADES=10;SERVICOOUTRAEMP=32;SEXO=3;SITUACAOCHEQUE=5;"
    "SITUACAODOC=5;SITUACAOINTERMITENTE=4;SITUACAOPRECONTRATO=2;STATUSCHEQUE=6;STATUSHISTEMP=2;"
    "STATUSINTERMITENTE=6;STATUSPRO=4;STATUSQUALIF=4;TEMPOPARCIAL=4;TEMPOPARCIALTREEVIEW=4;TIPOACERTO=7;"
    "TIPOACIDENTETRANSITO=4;TIPOADM=7;TIPOADMCAGED=5;TIPOADMRAIS=11;TIPOAFASTCAGED=9;TIPOAFASTRAIS=24;"
    "TIPOAFASTSEFIP=19;TIPOALTERACAO=11;TIPOALTERACAOESOCIAL=5;TIPOANUIDADE=2;TIPOAPURACAO=2;"
    "TIPOAPURACAOANTERIOR=6;TIPOAPURACAOEFD=3;TIPOBENEFICIO=5;TIPOCALCINTMENSAL=3;TIPOCHEQUE=2;TIPOCONCILIACAO=2;"
    "TIPOCONTA=2;TIPOCONTACTB=4;TIPOPTXAVISO=5;TIPODIPJ=2;TIPODOCCAB=5;TIPOENDERECO=3;TIPOEVENTOBASE=78;"
    "TIPOFPRCONTA=2;TIPOGPS=6;TIPOINSCFEDERAL=4;TIPOINTERVAL=2;TIPOJORNADA=9;TIPOJORNADATREEVIEW=9;TIPOLIVRO=22;"
    "TIPOLOGOPERACAO=3;TIPOMOVCAIXA=2;TIPOPAGAMENTO=3;TIPOPESSOACONTATO=10;TIPORECIBO=8;TIPORECURSOASSOCDESP=6;"
    "TIPOREINTEGRACAO=6;TIPOREPASSE=5;TIPORESCISAO=5;TIPOSALARIO=7;TIPOSELECAO=7;TIPOSERVICOIBPT=2;"
    "TIPOTRANSFERENCIA=4;TIPOVENCIMENTOPARC=2;TIPOVISTO=13;TRIMESTREDIPJ=5;VCTOSABDOMFER=3;VENCIMENTOFIXOVAR=3;"
    "TIPOINCIDENCIA=10;ZERARGRUPOCONTA=2;TIPOAVISOPREVIO=5;STATUSTRANSACAOESOCIAL=20;TIPOCURSO=2;TIPOMULTVINCULO=2;"
    "TIPOVINCULO=3;ABRANGENCIADECISAO=4;TIPODOCUMENTODEREX=13;REGIMESSIMPLES=3;TIPOEVENTOSERV=4;PRODUTRURAL=2;"
    "CATEGORIACONTRIBUINTE=5;MEIOPAGAMENTO=17;TIPOALTERACAOPLANOSAUDE=3;CARGODECLARANTEGIAST=17;TIPOALIQUOTAFECP=2;"
    "INDNUMEROIDENTFISCAL=3;FASEAMENTO=9;ASSIDUIDADETIPODESCON=17;TESSARSTATUSATEND=6;INDOPCCP=5;"
    "CATEGORIAVALETRANSPORTE=6;LETRAVALETRANSPORTE=11;OPVLRFAIXASALANUIDADE=5;TIPOAMBIENTEFGTS=3;STATUSFGTS=9;"
    "TIPODOCUMENTOFGTS=3;FORMATODOCUMENTOFGTS=3;ORDENACAODOCUMENTOFGTS=3;TIPOSOLICITACAOGUIARESCFGTS=1;"
    "TIPOGUIARESCFGTS=2;DICSIMNAOFGTS=2;NATUREZAGRUPOCONTA=2;TIPOGUIAFGTS=2;CODIGORECEITADCTFWEB=72;"
    "TIPOTRIBUTCST=3;SERVICOTOMADOPRESTADO=33;DICIDIOMAGOOGLE=64;EVENTOMOTIVOALTERACAO=4;ALTERACAOESOCIAL=2;"
    "TIPOINTERPRETACAO=2;INDICADORPLACARESOCIAL=6;INDICADORIMPESOCIAL=3;STATUSMONITOREVENTOS=6;"
    "OPERACAOTRANSACAOESOCIAL=7;TIPOINTEGRACAO=5;TIPODCTOCOMPL=3;DICDIAINTEIRO=2;INDICADORTIPOPRODUTO=12;"
    "STATUSBUILDJOB=12;PERIODICOJOB=4;STATUSJOB=2;PERIODICIDADE=4;REPETIRSEMANA=7;ACAOFERIADOFINALSEMANA=3;"
    "STATUSWIZARD=2;MOTIVOINVENTARIO=6;PERIODOCOMPETENCIAJOB=5;CATEGORIA=23;DICPERFILKANVO=5;DICSTATUSSINCKAOVA=3;"
    "DICSTATUSSINCKAOVACHECK=3;PERFILCALCULO=5;PRAZOPGTOMENSAL=3;TIPODOCUMENTOQ100=6;TIPOLANCAMENTOQ100=3;"
    "ORIGEMRECURSOQ100=3;LIMITEINFERIORIMPRESSAO=3;SITUACAOIRRF=3;MODELOIRRF=3;EVENTOSCALCAUTO=3;"
    "CFGCALCAUTOCALCULORR=5;CFGCALCAUTOGPSRR=4;CFGCALCAUTOSINDICALRR=1;CFGCALCAUTOIRRFRR=2;CFGCALCAUTOPISRR=1;"
    "CFGCALCAUTOSEFIPRR=3;CFGCALCAUTOPROVISOESRR=2;CFGCALCAUTOCONTABILIZACAORR=1;CFGCALCAUTOHOLERITERR=3;"
    "EVENTOSESOCIAL=2;INDICADORCALCULOFOLHA=6;ANEXOENQSIMPLES=5;PASSOSEXECUCAO=8;PERIODOCOMPETENCIA=2;"
    "SELECAODIA=31;DICPERFILKANVOUSUARIO=4;ETAPAIMPPORTALESOCIAL=45;STATUSIMPPORTALESOCIAL=6;CALCULOPROVISAO=2;"
    "STATUSVELU=5;STATUSVELURROBRIG=9;STATUSKAOVAVELURROBRIG=5;STATUSAPIECAC=6;ETAPAPROCESSADAVELU=4;"
    "STATUSSERVICOESCRITURACAO=6;TIPOORIGEMCOMP=3;ORIGEMOCORRENCIAVELU=2;STATUSVELUKAOVA=5;TIPOSUBTRIBUT=3;"
    "TIPOORIGEMDOC=3;RESCISAOACORDO=2;TIPODEMONSTRACAO=7;TIPOPIX=3;TIPOCHAVEPIX=6;TIPOGRCS=5;"
    "VERSAOLEIAUTEESOCIAL=13;DICUTILIZAPPPSST=5;DICTIPOINTEGRACAOSST=4;DICSOFTWARETERCEIROSST=2;"
    "TIPOCONSELHOPROFIS=4;DICSIMNAOINT=2;ORDEXAME=2;RESULTADOEXAMECOMPLEM=4;STATUS=2;TIPOTERCEIRO=2;"
    "TERMOCONSENTIMENTO=3;TIPOCAT=3;TIPOACID=3;LOCALACID=7;TIPOAVALIACAO=2;UTILIZAEPI=3;MEDIDAPROTECAOEPC=3;"
    "IMPORTARPISCOFINS=3;IMPORTARVALOR=4;ATUALIZARCADASTROPRODUTOS=3;DOCDESCRICAOVENCIMENTO=2;"
    "TIPOLOCALIMPDOCFISCAL=3;TIPODOCUMENTOFISCAL=7;MOVIMENTOIMPDOCFISCAL=3;APLICARDATALCTOIMPDOCFISCAL=2;"
    "VALIDARESTABIMPDOCFISCAL=2;STATUSIMPDADOSESOCIAL=6;DICTIPOCERTIFICADOECAC=6;TIPOREGRATRIBCOMPL=2;APPACORDO=2;"
    "PAGAMENTO13SALHORISTA=2;RELACPRODUTOFORNECEDOR=3;ETAPASEXECUCAO=3;IMPORTACOESEXECUCAO=8;TIPOLOGIN=3;"
    "AUDITORIASEXECUCAO=9;STATUSSIMPNACFILATRANSMISSAO=7;INDICADOREXPORTACAOMIRTAL=3;DICTIPOMOVGIICMS=2;"
    "AUDITORIASAPURACAOEXECUCAO=3;TIPOGUIAAUTOMATIZADA=2;TIPORELACIONAMENTOIMPXML=3;TIPOAPURACAOGUIAAUTOM=4;"
    "STATUSLISTAGUIAAUTOM=6;STATUSCERTIFDIGITALAPI=4;TIPOTABELASPED=4;SITUACAOCONTROLEACESSOMIRTAL=2;"
    "REMUNRESCISAO=3;REMUNAPOSDESLIG=4;DICTIPOCCP=4;DICORIGEMPROCTRAB=2;DICTPCONTRPROCTRAB=9;DICNATATIVIDADE=3;"
    "DICTPREGTRAB=2;DICTPREGPREV=3;DICTPCONTPROCTRAB=3;DICTPINSCSUCEDIDO=5;DICREPERCPROC=2;TIPORETENCAO=4;"
    "RELACFONTEPAGADORA=9;INDICATIVONIF=3;TIPOINSCREXT=2;FORMATRIBUTACAO=11;INDICATIVOFCISCP=2;DICFRMTRIBUT=11;"
    "DICREPETIRMINUTOS=5;DICMTVDESLIGTSV=7;STATUSPROVISAOFERIASEMDIAS=8;DICINDICADORPRESENCA=8;"
    "SERVICOINTEGRACONTADOR=6;OPCAOAUTORETMG=3;EVENTOSEFDREINF=23;DICTPPGTOESOCIAL=3;PERIODOENQUADRO=4;"
    "DESTINACAO=9;EVENTOSESOCIALDOM=2;TIPOAPURACAOESOCIALDOM=2;STATUSAPIFAP=6;DICPENSALIM=4;DICINDREPERC=5;"
    "DICSTATUSDARE=4;MOEDAS=249;DICINDORGREEMB=2;TIPOTTD=3;TIPOFORNECEDOR=5;DICCODOBRIGACAOICMS=6;"
    "STATUSSIMPNACMANUALTRANSMISSAO=6;DICTIPOVENDA=10;FINALIDADEOPERACAO=3;TIPOENCARGO=4;CATEGORIATTDSC=7;"
    "INDICADORESTOQUE=3;QUANDOAVISAR=6;DICRECURSONORVALT=14;CATEGORIACREDITO=7;ORIGEMCREDITO=7;DICTIPOCTE=7;"
    "LANCAMENTOCTBFIS=1;ORIGEMEXECUCAOVELU=3;STATUSEXECUCAOVELU=2;QUALIFICACAOPJ=12;REGIMEAPURACAOPISCOFINS=4;"
    "CRITERIORECONVARIACOESMON=3;FORMATRIBUTACAOLUCRO=7;TIPOSITUACAOESPECIAL=6;DICCLASSIDEBITO=1;"
    "STATUSINTEGRACAOLEDGRA=5;STATUSIMPXML=5;TIPOINVESTIMENTO=25;PROCESSO =4;";

// Turns the text above into a map from list name to row count. For the first item,
// "AGENTENOCIVO=4;", the semicolon is at 14 and the equals sign at 12, so the name is the first 12
// characters and the count is 4.
std::map<std::string, int> Listas() {
  std::map<std::string, int> r;
  std::string_view t = kListas;
  while (!t.empty()) {
    size_t fim = t.find(';');
    std::string_view item = t.substr(0, fim);
    // Searches from the right, so only the last equals sign separates the count. Blanks are not
    // trimmed, which keeps the name "PROCESSO " with its final blank.
    size_t eq = item.rfind('=');
    r[std::string(item.substr(0, eq))] = std::stoi(std::string(item.substr(eq + 1)));
    // Every item, the last one too, must end with a semicolon. Without it find answers npos, npos
    // + 1 wraps to 0, nothing is removed and the loop never ends.
    t.remove_prefix(fim + 1);
  }
  return r;
}

// Finds an entry by its exact name, letter case and blanks included. A missing name throws, so the
// test fails with that name in the message. The reference points into the catalogue itself, not to
// a copy.
const TnEntradaCatalogo& Bloco(const std::string& ANome) {
  for (const auto& e : CatalogoDicionario())
    if (e.Nome == ANome) return e;
  throw std::runtime_error("sem a entrada " + ANome);
}

// Answers the first property with that name. The marker for a missing property differs from an
// empty or blank value, so a test can tell "not set" from "set to nothing".
std::string Propriedade(const TnEntradaCatalogo& AEntrada, const std::string& ANome) {
  for (const auto& [k, v] : AEntrada.Propriedades)
    if (k == ANome) return v;
  return "<ausente>";
}

}  // namespace

TEST(CatalogoDicionario, NamesInOrderDistinctWithoutRegardToCase) {
  const auto& c = CatalogoDicionario();
  // An assertion that ends the test, because the fixed indexes below would read past the end of a
  // shorter catalogue.
  ASSERT_EQ(c.size(), 1231u);
  EXPECT_EQ(c.front().Nome, "AGENTENOCIVO");
  EXPECT_EQ(c[1].Nome, "ALIQIMPOSTOENTCFOP");
  EXPECT_EQ(c[1227].Nome, "PROCESSO ");
  EXPECT_EQ(c.back().Nome, "CODIGOCSTIBSCBS");
  std::set<std::string> vistos;
  int dic = 0;
  for (const auto& e : c) {
    std::string u;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    for (char ch : e.Nome) u += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // The insert reports whether the upper-case name was new, so two names that differ only in
    // letter case fail here, and the message shows the second one.
    EXPECT_TRUE(vistos.insert(u).second) << e.Nome;
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix; the true or false result is added as 1 or 0.
    dic += e.Nome.rfind("DIC", 0) == 0;
  }
  EXPECT_EQ(dic, 146);  // the synthetic entries
}

// Compares the whole map, so a class not listed here fails just as a wrong total does. The totals
// add up to 1231, the number of entries; a new entry therefore changes both this test and the one
// above.
TEST(CatalogoDicionario, ClassTotals) {
  std::map<std::string, int> classes;
  for (const auto& e : CatalogoDicionario()) ++classes[e.Classe];
  const std::map<std::string, int> esperado = {
      {"TnSmallIntField", 498}, {"TnIntegerField", 296}, {"TnStringField", 263},  {"TnLargeIntField", 92},
      {"TnDateField", 54},      {"TnFMTBCDField", 18},   {"TnMemoField", 4},      {"TnSQLTimeStampField", 3},
      {"TnBCDField", 2},        {"TnBooleanField", 1}};
  EXPECT_EQ(classes, esperado);
}

TEST(CatalogoDicionario, ValueListsWithTheirDeclaredRows) {
  std::map<std::string, int> listas;
  int linhas = 0;
  for (const auto& e : CatalogoDicionario()) {
    // A negative count marks an entry without a value list, and such an entry must not carry rows
    // either. It is left out of the map and of the sum.
    if (e.ValoresDeclarados < 0) {
      EXPECT_TRUE(e.Valores.empty()) << e.Nome;
      continue;
    }
    listas[e.Nome] = e.ValoresDeclarados;
    linhas += e.ValoresDeclarados;
    // A list is known whole or not at all.
    EXPECT_TRUE(e.Valores.empty() || static_cast<int>(e.Valores.size()) == e.ValoresDeclarados) << e.Nome;
  }
  // Comparing maps checks names and counts in both directions: a list missing on either side
  // fails. The fixed totals below also catch a change made to the catalogue and to the text above
  // together.
  EXPECT_EQ(listas, Listas());
  EXPECT_EQ(listas.size(), 378u);
  EXPECT_EQ(linhas, 2596);
  EXPECT_EQ(listas.at("MOEDAS"), 249);
  EXPECT_EQ(listas.at("PROCESSO "), 4);
}

// Rows have the form label=value and are compared in order, so swapping two rows fails. The order
// is not always by value: DICSIMNAO starts with 1, STATUS with 0. Blanks count as well, as in the
// last row of INDICATIVONIF, which has one before the equals sign.
TEST(CatalogoDicionario, KnownListsRowByRow) {
  struct Caso {
    const char* Entrada;
    std::vector<std::string> Linhas;
  } casos[] = {
      {"DICSIMNAO", {"Sim=1", "Não=0"}},
      {"DICSIMNAOINT", {"Sim=1", "Não=0"}},
      {"VALIDARESTABIMPDOCFISCAL", {"Sim=1", "Não=0"}},
      {"STATUS", {"Inativo=0", "Ativo=1"}},
      {"TIPOPTXAVISO", {"Externo=E", "Interno=I", "Notas Técnicas=N", "Atendimento Obrina=W", "Rotinas=R"}},
      {"INDICATIVONIF",
       {"1 - Beneficiario com NIF=1", "2 - Beneficiario dispensado do NIF=2", "3 - Pais não exige NIF =3"}},
      {"DICSTATUSSINCKAOVA", {"Não Sincronizado=0", "Sincronizado=1", "Ressincronização Pendente=2"}},
      {"QUANDOAVISAR", {"Abrir=1", "Cadastrar=2", "Alterar=3", "Excluir=4", "Executar=5", "Executar Salvar=6"}},
  };
  for (const auto& c : casos) EXPECT_EQ(Bloco(c.Entrada).Valores, c.Linhas) << c.Entrada;
  EXPECT_EQ(Bloco("DICTIPOEVENTOHISTORICO").Valores.back(), "Outras=0");
  // Agrees with the 11 rows the list above declares for ORIGEMDADO, so this list is known whole.
  EXPECT_EQ(Bloco("ORIGEMDADO").Valores.size(), 11u);
  // Known by their counts only.
  EXPECT_TRUE(Bloco("MOEDAS").Valores.empty());
  EXPECT_TRUE(Bloco("DICIDIOMAGOOGLE").Valores.empty());
}

// Counts bindings by event and, separately, the entries that have at least one. The six totals add
// up to 76 over 59 entries, so some entries bind more than one event.
TEST(CatalogoDicionario, HandlerBindingsByKind) {
  std::map<std::string, int> porEvento;
  std::set<std::string> entradas;
  for (const auto& e : CatalogoDicionario())
    for (const auto& [evento, metodo] : e.Eventos) {
      ++porEvento[evento];
      entradas.insert(e.Nome);
      // Handler names must start with this prefix; position 0 is the only place where the search
      // can match.
      EXPECT_EQ(metodo.rfind("nSQLDataSet", 0), 0u) << e.Nome << " " << metodo;
    }
  const std::map<std::string, int> esperado = {{"OnSetText", 25},     {"OnGetText", 3},         {"OnEnter", 3},
                                               {"OnButtonClick", 21}, {"DepoisConfigurar", 20}, {"onFormatLookupResult", 4}};
  // Event names are compared with their exact letter case, so the small first letter of
  // onFormatLookupResult matters.
  EXPECT_EQ(porEvento, esperado);
  EXPECT_EQ(entradas.size(), 59u);
  // One handler serves several entries.
  for (const char* n : {"CODIGOPERCALCULO", "CODIGOPERCALCULORASCUNHO", "CODIGOPERCALCULOEFETIVADO"}) {
    std::vector<std::pair<std::string, std::string>> ev = Bloco(n).Eventos;
    // Looks only at the first binding, so the order of the events in the entry matters: OnSetText
    // has to come before the others.
    EXPECT_EQ(ev.front(), std::make_pair(std::string("OnSetText"), std::string("nSQLDataSetCODIGOPERCALCULOSetText"))) << n;
  }
  EXPECT_EQ(Bloco("CODIGOFUNCCONTRDEST").Eventos.front().second, "nSQLDataSetCodigoFuncContrDESTDefIntDepoisConfigurar");
}

// Checks only that both properties are present, whatever their values. Building the entries
// afterwards proves more than reading them does, since unknown classes and properties are refused
// only at that point.
TEST(CatalogoDicionario, EveryEntrySetsMaxLengthAndDadoEscalaAndBuilds) {
  for (const auto& e : CatalogoDicionario()) {
    EXPECT_NE(Propriedade(e, "MaxLength"), "<ausente>") << e.Nome;
    EXPECT_NE(Propriedade(e, "DadoEscala"), "<ausente>") << e.Nome;
  }
  // Every class and property exists: the live entries build.
  auto entradas = CriarEntradas(CatalogoDicionario());
  // Ends the test on a wrong count, before the first element is used.
  ASSERT_EQ(entradas.size(), 1231u);
  EXPECT_EQ(entradas[0].Componente, "nSQLDataSetAGENTENOCIVO");
  // The component name is stored with the entry and cannot be derived from the entry's name by one
  // fixed prefix: this one starts with nClientDataset, the one above with nSQLDataSet.
  EXPECT_EQ(Bloco("QTDLIMITEJOBSSIMULTANEO").Componente, "nClientDatasetQTDLIMITEJOBSSIMULTANEO");
}

// Values are compared as the text the catalogue holds, numbers and expressions included, without
// evaluating them. The label of DICSELECIONADO is a single blank, which must survive the reading
// and is not the same as a missing property.
TEST(CatalogoDicionario, PrincipalEntriesAsTheCatalogueDefinesThem) {
  struct Caso {
    const char* Entrada;
    const char* Propriedade;
    const char* Valor;
  } casos[] = {
      {"CODIGOEMPRESA", "DisplayLabel", "Empresa"},
      {"CODIGOEMPRESA", "MaxValue", "32767"},
      {"CODIGOEMPRESA", "LinkLookupDataSetNome", "nVevDCEmpresa"},
      {"CODIGOEMPRESA", "ConstraintErrorMessage", "Código da empresa inválido!"},
      {"CODIGOESTAB", "LinkKeyFields", "CodigoEmpresa;CodigoEstab"},
      {"DICSELECIONADO", "DisplayLabel", " "},
      {"CODIGOATIVFEDERAL", "EditMask", "9999-9/99;1; "},
      {"DICSIMNAO", "CustomConstraint", "Campo = '1' or Campo = '0'"},
      {"DICSIMNAO", "DefaultExpression", "'1'"},
      {"MODULOLEGENDA", "LinkLookupKeyFields", "CODIGOMODULOINT;Indice"},
      {"AUTOCODIGOAJUSTE", "Expressoes", "Visible=IGUAL(EXTERNO(\"HABILITARCODIGOAJUSTE\",  []),  \"true\")"},
      {"VALIDARESTABIMPDOCFISCAL", "Dicionario", "DICSIMNAO"},
      {"INSCRPROD", "DicListaProperty", "OnEnter"},
      {"VERSAOLEIAUTEESOCIAL", "ProviderFlags", "pfInKey,pfHidden"},
      {"DICSENHA", "PasswordChar", "#"},
      {"CODIGOCLIENTE", "MaxLength", "6"},
      {"CODIGOPESSOAFIN", "MaxLength", "9"},
  };
  for (const auto& c : casos) EXPECT_EQ(Propriedade(Bloco(c.Entrada), c.Propriedade), c.Valor) << c.Entrada << "." << c.Propriedade;
  EXPECT_EQ(Bloco("DICINDICADORSTATUSKAOVA").Estilos.size(), 4u);
  // The number of declared styles is kept apart from the number of value rows: this entry declares
  // 13 styles, while its list has 12 rows.
  EXPECT_EQ(Bloco("STATUSBUILDJOB").EstilosDeclarados, 13);
}

TEST(CatalogoDicionario, ReadOncePerProcess) {
  // This call makes sure the catalogue has been read, so the count of 1 below holds whether the
  // test runs alone or after others in the same process.
  const auto* primeira = &CatalogoDicionario();
  int leituras = Dicionario().Leituras();
  EXPECT_EQ(leituras, 1);
  // The same address shows that a second call answers the same object and not an equal copy.
  EXPECT_EQ(&CatalogoDicionario(), primeira);
  EXPECT_EQ(Dicionario().Leituras(), leituras);
}

TEST(CatalogoDicionario, MalformedTextNamesItsLine) {
  struct Caso {
    const char* Texto;
    const char* Mensagem;
  } casos[] = {
      {"Classe=TnIntegerField\n", "linha 1: propriedade antes da primeira entrada"},
      {"[A]\nClasse=TnIntegerField\n\n[B]\n", "linha 4: a entrada B não tem Classe"},
      {"[A]\nClasse=TnIntegerField\nValores=1\nValor=x=1\nValor=y=2\n", "linha 5: mais linhas do que a lista de A declara"},
      {"[A]\nClasse=TnIntegerField\nsem igual\n", "linha 3: use Propriedade=valor"},
      {"[A]\nClasse=TnIntegerField\nEvento=OnSetText\n", "linha 3: use Evento=EVENTO método"},
      {"[A]\nClasse=TnIntegerField\nHint=a\nhint=b\n", "linha 4: hint repetida em A"},
      {"[\n", "linha 1: nome de entrada mal escrito"},
  };
  for (const auto& c : casos) {
    try {
      LerCatalogo(c.Texto);
      // Reached only when the malformed text was accepted. An exception of another type is not
      // caught here and fails the test as well.
      ADD_FAILURE() << c.Texto;
    } catch (const EUsageError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Catálogo do dicionário, ") + c.Mensagem);
    }
  }
  // A property or class that does not exist is refused when the entry is built.
  auto c = LerCatalogo("[X]\nClasse=TnIntegerField\nCorDeFundo=1\n");
  EXPECT_THROW(CriarEntrada(c[0]), EUsageError);
  c = LerCatalogo("[X]\nClasse=TnQualquerField\n");
  EXPECT_THROW(CriarEntrada(c[0]), EUsageError);
  // Blanks are part of names and values.
  c = LerCatalogo("[X ]\r\nClasse=TnStringField\r\nDisplayLabel= \r\n");
  EXPECT_EQ(c[0].Nome, "X ");
  // The carriage return is dropped but the blank before it is kept. The label is at index 0
  // although Classe comes first in the text, because the class is held in its own field and not
  // among the properties.
  EXPECT_EQ(c[0].Propriedades[0].second, " ");
}
