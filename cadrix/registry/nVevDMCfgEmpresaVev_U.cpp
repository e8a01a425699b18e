/*
 * Edits one CFGEMPRESAGEM row per company: the accountants and partner responsible, the book
 * printing texts and the product masks. Opening the table moves it to the working company, and two
 * fields are enabled or locked according to the row and to whether product groups exist. When the
 * responsible partner changes, ValidarDado keeps a history entry in FHistoricoPendente,
 * nDataSetProviderAfterUpdateRecord records it once the row is written, and AfterApplyUpdates
 * clears it. The web method InserirDataHistoricoSocio bypasses this path, checking its JSON and
 * inserting the history row in its own transaction.
 */
#include "cadrix/registry/nVevDMCfgEmpresaVev_U.h"

#include "cadrix/registry/ContextoEmpresa.h"
#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/db/nDMConexao.h"
#include "common/json/Json.h"
#include "common/kernel/Dialogs.h"
#include "common/kernel/Environment.h"
#include "common/kernel/Expressoes.h"
#include "common/servicos/SocioHistorico.h"
#include "common/text/Formatacao.h"
#include "common/text/TextUtil.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMCfgEmpresaVev)

namespace {

// Stored as the texts "1" and "0", so code reading these fields compares with AsString() and the
// defaults in RecursoForm carry inner quotes.
const TnNomesValores kSimNao{{"Sim", "1"}, {"Não", "0"}};

// A code of the request: an integer, or a text that is one; anything else (a missing member
// included) counts as 0.
int CodigoDoPedido(const JsonValue& AValor) {
  if (AValor.IsInteger()) {
    int64_t v = AValor.GetInt64();
    // The range test comes before the cast, which would otherwise cut the number down to a
    // different code: 3000000000 is above INT32_MAX (2147483647) and so gives 0, not some other
    // company.
    return v >= INT32_MIN && v <= INT32_MAX ? static_cast<int>(v) : 0;
  }
  int v = 0;
  // Surrounding blanks are tolerated, so " 12 " gives 12, while "12a" is no integer and falls
  // through to 0. Callers treat 0 as "not given".
  if (AValor.IsString() && TryStrToInt(Trim(AValor.GetString()), v)) return v;
  return 0;
}

// The condition goes into the query as SQL text, so callers must pass values through ValorParaSQL,
// as both callers here do.
bool TemGrupoProduto(const std::string& ACondicaoEmpresa) {
  return PegarTemRegistro("GrupoProduto", "CodigoEmpresa", ACondicaoEmpresa);
}

// The web client's rule for the product-structure mask: enabled while the company has no product
// group, that is while this answers false.
TnFuncaoExternaRegistrar gFuncoes{{"HABILITAMASCARAPLANESTRUTURA", [](const VariantArray& AArgumentos) -> Variant {
                                     // Without an argument, with a null company or with no main
                                     // connection the answer is false, the same as for a company
                                     // with no group. The expression negates it, so the mask is
                                     // then left enabled.
                                     if (AArgumentos.empty() || AArgumentos[0].IsNull() || !TemConexaoPrincipal())
                                       return Variant(false);
                                     return Variant(TemGrupoProduto(
                                         "CODIGOEMPRESA = " + ValorParaSQL(Variant(AArgumentos[0].AsInteger()))));
                                   }}};

}  // namespace

void TnVevDMCfgEmpresaVev::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                    const TnPerModulos& AModulos) const {
  if (!AModulos.Contains(npmnVev)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "10 Configurações";
  a->Caption = "Gerais da Empresa";
  a->MenuIndex = 10;
  a->MenuSeparador = true;
  a->ImageIndex = 101;
  a->CriarMenu = false;
  // Access follows the right given for the company register's action, so this screen has no right
  // of its own to grant. CriarMenu is false as well, which makes the action but asks for no menu
  // entry.
  a->UsarDireitoDe("actTnVevDMEmpresa");
}

void TnVevDMCfgEmpresaVev::TClass::DeclararMetodosWeb(TnMetodosWeb& AMetodos) const {
  // The cast is to a reference, so an instance of another class raises std::bad_cast instead of
  // running on the wrong object. The integer result travels back as text.
  AMetodos.Add("InserirDataHistoricoSocio", [](TnDataModule& AModulo, const std::string& AJson) {
    return dynamic_cast<TnVevDMCfgEmpresaVev&>(AModulo).InserirDataHistoricoSocio(AJson).AsString();
  });
  AMetodos.Add("ExisteGrupoProduto", [](TnDataModule& AModulo, const std::string&) -> std::string {
    auto& m = dynamic_cast<TnVevDMCfgEmpresaVev&>(AModulo);
    // Called by name on the framework's instance: on the working company's row.
    if (!m.nClientDataSet().Active()) {
      // ExisteGrupoProduto reads CODIGOEMPRESA from the current row, so the set must be open and
      // placed first; ConfigurarTabela does the placing. An instance that is already open is left
      // on whatever row it holds.
      m.nClientDataSetOpen();
      m.ConfigurarTabela();
    }
    return m.ExisteGrupoProduto() ? "true" : "false";
  });
}

const TnRecursoForm* TnVevDMCfgEmpresaVev::TClass::RecursoForm() const {
  // Built on the first call and shared by all instances. DefaultExpression is an expression, not a
  // value: text fields need inner quotes ("'livro'", "'1'") while the numeric ones take a bare 1
  // or 500. A column added here must go into both CommandText and Campos. The Enabled expression
  // on USAPESSOACONTACTBAUTO states the same rule as ConfigurarCampo, so the two must be changed
  // together.
  static const TnRecursoForm r{
      .CommandText =
          "Select t_t.CODIGOEMPRESA,t_t.CONTADORRESPCNPJ,t_t.CONTADORRESPPREENCHFEDERAL,t_t.SOCIORESPCNPJ,"
          "t_t.TIPOENQUAD,t_t.DESCRLIVRO,t_t.TIPOASSINATURA,t_t.INICIOFOLHALIVRO,t_t.LIMITEFOLHALIVRO,"
          "t_t.DESCRFOLHALIVRO,t_t.TIPOINFCABECALHO,t_t.USAGRUPESSOAPADRAO,t_t.USAPESSOACONTACTBAUTO,"
          "t_t.MASCGRUPOPRODUTO,t_t.USAREFERENCIAPROD,t_t.LIVROMODELO7,t_t.MASCCLASSIFFISCALPROD,"
          "t_t.USALINHAASSINATURA,CAST(NULL AS DATE) AS DATAHISTORICO from CFGEMPRESAGEM t_t ORDER BY "
          "t_t.CodigoEmpresa",
      .Campos =
          {
              {"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault,
               {.Dicionario = "CODIGOEMPRESA", .DicListaProperty = "Visible;Required;LinkLookupDataSetNome",
                .Required = true, .Visible = false, .LinkLookupDataSetNome = "nVevDCEmpresa"}},
              {"TnSmallIntField", "CONTADORRESPCNPJ", 0, 0, pfDefault,
               {.Dicionario = "CODIGOCONT", .DicListaProperty = "DisplayLabel;Hint;Required;CaptionSeparador",
                .DisplayLabel = "Contador Responsável",
                .Hint = "Contador responsável pelas informações a nível Federal.", .Required = true,
                .CaptionSeparador = "Configuração para Relatórios e Arquivos Magnéticos Federais"}},
              {"TnSmallIntField", "CONTADORRESPPREENCHFEDERAL", 0, 0, pfDefault,
               {.Dicionario = "CODIGOCONT", .DicListaProperty = "DisplayLabel;Hint;Required;LinkLookupKeyFields",
                .DisplayLabel = "Contador Responsável Declarações Receita Federal",
                .Hint = "Contador responsável pelo preenchimento das Declarações para a Receita Federal",
                .Required = true, .LinkLookupKeyFields = "CODIGOCONT"}},
              {"TnSmallIntField", "SOCIORESPCNPJ", 0, 0, pfDefault,
               {.Dicionario = "CODIGOSOCIO", .DicListaProperty = "DisplayLabel;Hint;Required;LinkKeyFields",
                .DisplayLabel = "Sócio Responsável", .Hint = "Sócio responsável pelas informações a nível federal.",
                .Required = true, .TipoControle = TnTipoControle::ntcLinkEdit,
                .LinkKeyFields = "CODIGOEMPRESA;SOCIORESPCNPJ", .LinkLookupCadastro = "nVevDMSocio",
                .LinkLookupDataSetNome = "nVevDCSocio", .LinkLookupKeyFields = "CODIGOEMPRESA;CODIGOSOCIO",
                .LinkLookupResultField = "NOMESOCIO"}},
              {"TnSmallIntField", "TIPOENQUAD", 0, 0, pfDefault,
               {.DisplayLabel = "Enquadramento na Junta Comercial",
                .Hint = "Informe o tipo de enquadramento na junta comercial", .Required = true,
                .DefaultExpression = "1", .TipoControle = TnTipoControle::ntcComboBox,
                .NomesValores = TnNomesValores{{"Normal", "1"},
                                               {"Empresa de Pequeno Porte", "2"},
                                               {"Microempresa", "3"},
                                               {"Micro Empreendedor Individual", "4"}}}},
              {"TnStringField", "DESCRLIVRO", 10, 0, pfDefault,
               {.DisplayLabel = "Texto para os termos de Abertura/Encerramento",
                .Hint = "Informe a descrição a ser utilizada nos termos de abertura/encerramento. Ex.: livro, "
                        "conjunto, etc...",
                .Required = true, .DefaultExpression = "'livro'",
                .CaptionSeparador = "Configuração para Impressão de Livros"}},
              {"TnSmallIntField", "TIPOASSINATURA", 0, 0, pfDefault,
               {.DisplayLabel = "Tipo Assinatura", .Hint = "Informe o tipo Tipo de Assinatura que será impresso nos Livros",
                .Required = true, .DefaultExpression = "1", .TipoControle = TnTipoControle::ntcComboBox,
                .NomesValores = TnNomesValores{{"Padrão", "1"}, {"Nome, CRC", "2"}}}},
              {"TnSmallIntField", "INICIOFOLHALIVRO", 0, 0, pfDefault,
               {.DisplayLabel = "Numero de Folha inicial para Livros",
                .Hint = "Informe o número da folha inicial para os livros federais", .Required = true,
                .MaxValue = 9999, .ConstraintErrorMessage = "Número inicial das folhas para os livros federais inválido!",
                .DefaultExpression = "2"}},
              {"TnSmallIntField", "LIMITEFOLHALIVRO", 0, 0, pfDefault,
               {.DisplayLabel = "Limite de Folhas para Livros", .Hint = "Informe o limite de folhas para os livros federais",
                .Required = true, .MaxValue = 9999,
                .ConstraintErrorMessage = "Limite de folhas para os livros federais inválido!", .DefaultExpression = "500"}},
              {"TnStringField", "DESCRFOLHALIVRO", 10, 0, pfDefault,
               {.DisplayLabel = "Descrição para Folhas dos Livros",
                .Hint = "Informe a descrição a ser utilizada nas impressão dos livros. Ex.: Página ou Folha",
                .Required = true, .DefaultExpression = "'Folha'"}},
              {"TnSmallIntField", "TIPOINFCABECALHO", 0, 0, pfDefault,
               {.DisplayLabel = "Tipo de Informações no Cabeçalho/Assinatura dos Livros",
                .Hint = "Informe quais informações devem aparecer no cabeçalho dos livros", .Required = true,
                .DefaultExpression = "1", .TipoControle = TnTipoControle::ntcComboBox,
                .NomesValores = TnNomesValores{{"Padrão", "1"},
                                               {"End. Completo e Registro (Licitações)", "2"},
                                               {"End. Completo e Registro (Licitações c/ RG)", "3"}}}},
              {"TnStringField", "USAGRUPESSOAPADRAO", 1, 0, pfDefault,
               {.DisplayLabel = "Utiliza Grupo Fornecedores/Clientes Padrão",
                .Hint = "Informe se a empresa utiliza o grupo de fornecedores e clientes padrão do plano de contas",
                .Required = true, .DefaultExpression = "'1'", .TipoControle = TnTipoControle::ntcComboBox,
                .NomesValores = kSimNao,
                .CaptionSeparador = "Configuração para Utilização de Clientes e Fornecedores"}},
              {"TnStringField", "USAPESSOACONTACTBAUTO", 1, 0, pfDefault,
               {.DisplayLabel = "Utiliza Contas Contábeis Fornecedores/Clientes Automático",
                .Hint = "Informe NÃO quando a empresa utiliza uma numeração para contas contábeis de clientes e "
                        "fornecedores do sistema comercial, cadastrando manualmente",
                .Required = true, .DefaultExpression = "'1'", .TipoControle = TnTipoControle::ntcComboBox,
                .NomesValores = kSimNao, .Expressoes = TnExpressoes{.Enabled = "IGUAL (USAGRUPESSOAPADRAO , 0)"}}},
              {"TnStringField", "MASCGRUPOPRODUTO", 30, 0, pfDefault,
               {.DisplayLabel = "Máscara Plano de Estrutura",
                .Hint = "Informe a máscara para o plano de estrutura dos produtos", .Required = true,
                .DefaultExpression = "'99.999'", .CaptionSeparador = "Configuração para Detalhamento de Produtos"}},
              {"TnStringField", "USAREFERENCIAPROD", 1, 0, pfDefault,
               {.DisplayLabel = "Utiliza Referência",
                .Hint = "Informe se usa referência para produtos (códigos com letras, números e etc)",
                .Required = true, .DefaultExpression = "'1'", .TipoControle = TnTipoControle::ntcComboBox,
                .NomesValores = kSimNao}},
              {"TnStringField", "LIVROMODELO7", 1, 0, pfDefault,
               {.DisplayLabel = "Utiliza Classificação Fiscal / NCM",
                .Hint = "Informe se a empresa imprime Registro Inventário Modelo 7 (Indústria)", .Required = true,
                .DefaultExpression = "'1'", .TipoControle = TnTipoControle::ntcComboBox, .NomesValores = kSimNao}},
              {"TnStringField", "MASCCLASSIFFISCALPROD", 12, 0, pfDefault,
               {.DisplayLabel = "Máscara Classificação Fiscal",
                .Hint = "Informe a máscara classificação fiscal para produtos, digite apenas \"9\" e \".\" Ex: "
                        "\"9999.99.99\"",
                .Required = true, .DefaultExpression = "'9999.99.99'"}},
              {"TnStringField", "USALINHAASSINATURA", 1, 0, pfDefault,
               {.DisplayLabel = "Usar linha tracejada nas assinaturas", .Required = true, .DefaultExpression = "'0'",
                .TipoControle = TnTipoControle::ntcComboBox, .NomesValores = kSimNao}},
              // Selected as a Null date and never written.
              {"TnDateField", "DATAHISTORICO", 0, 0, 0,
               {.Dicionario = "DICDATA", .DicListaProperty = "DisplayLabel;Visible", .DisplayLabel = "Data historico",
                .Visible = false}},
          },
      .TipoForm = ntfCadScrollBox,
      .Caption = "Configurações Gerais da Empresa",
      .CadCons = "nVevDCCfgEmpresaVev",
      .PodeAlterarChave = false,
      .Ordem = "CodigoEmpresa"};
  return &r;
}

// Both are defined here, after SocioHistorico.h is included, so that the owned
// TSocioHistoricoControle is a complete type wherever its smart pointer has to destroy it.
TnVevDMCfgEmpresaVev::TnVevDMCfgEmpresaVev() = default;
TnVevDMCfgEmpresaVev::~TnVevDMCfgEmpresaVev() = default;

void TnVevDMCfgEmpresaVev::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  SetPodeRefresh(true);
  // Created before any validation can run, since ValidarDado and the provider event use it without
  // testing for null.
  FEstabHistControle = std::make_unique<TSocioHistoricoControle>();
  nClientDataSet().FieldByName("USAGRUPESSOAPADRAO").OnChange = [this](TnField& F) {
    nClientDataSetUSAGRUPESSOAPADRAODefIntChange(F);
  };
  // A history kept for a record that has been written (or dropped) is done with.
  nClientDataSet().AfterApplyUpdates = [this](TnClientDataSet& ADataSet) {
    // An entry stays while some change in the delta still carries its company. With entries for
    // companies 3 and 5 and only 5 left in the delta, 3 is dropped and 5 is kept for the next
    // attempt; an empty delta clears the whole map.
    std::erase_if(FHistoricoPendente, [&](const auto& AItem) {
      for (const TnChangeRecord& c : ADataSet.Delta())
        if (PegarValorDelta(c, "CODIGOEMPRESA").AsInteger() == AItem.first) return false;
      return true;
    });
  };
}

void TnVevDMCfgEmpresaVev::DataModuleDestroy() {
  // Released before the inherited teardown, the reverse of the order in DataModuleCreate.
  FEstabHistControle.reset();
  TnDMClientDataSet::DataModuleDestroy();
}

void TnVevDMCfgEmpresaVev::ConfigurarTabela() {
  TnDMClientDataSet::ConfigurarTabela();
  int codigo = cadrix::CodigoEmpresaContexto();
  TnClientDataSet& cds = nClientDataSet();
  // Code 0 means that no working company is set, so there is nothing to look for; a closed set
  // cannot be searched either.
  if (codigo == 0 || !cds.Active()) return;
  // A row being edited or inserted stays current: a search now would move the cursor away from the
  // user's unfinished work.
  if (cds.State() == TnDataSetState::dsEdit || cds.State() == TnDataSetState::dsInsert) return;
  // A company without configuration row leaves the list where it was.
  cds.FindKey({Variant(codigo)});
}

void TnVevDMCfgEmpresaVev::DepoisConfigurar(TnForm* AForm) {
  TnDMClientDataSet::DepoisConfigurar(AForm);
  // Only the cloud edition needs the rule as an expression, evaluated through the external
  // function registered above. Elsewhere ConfigurarCampo alone sets the state of the mask.
  if (!EhCloud()) return;
  TnFieldDefinicao& d = nClientDataSet().FieldByName("MASCGRUPOPRODUTO").Definicao();
  std::string lista = d.DicListaProperty();
  // Adds Expressoes to the semicolon list without losing what is there: an empty list becomes
  // "Expressoes", and "Hint" would become "Hint;Expressoes".
  d.DicListaProperty = lista.empty() ? std::string("Expressoes") : lista + ";Expressoes";
  // Works on a copy and writes it back whole, so the field's other expressions survive and only
  // Enabled is replaced.
  TnExpressoes e = d.Expressoes();
  // The function answers true when the company has product groups, hence the NOT: groups present
  // gives true, then false, and the mask is locked.
  e.Enabled = "NOT(EXTERNO(\"HABILITAMASCARAPLANESTRUTURA\", [CODIGOEMPRESA]))";
  d.Expressoes = e;
}

// Derives the enabled state of two fields from the current row. The mask is locked once product
// groups exist, since their codes were entered under it. The automatic-accounts choice opens only
// when the standard group is not used: "1" locks it, "0" or an empty value opens it.
void TnVevDMCfgEmpresaVev::ConfigurarCampo(TnField& AField) {
  TnDMClientDataSet::ConfigurarCampo(AField);
  TnClientDataSet& cds = nClientDataSet();
  // Evaluated on each call, whichever field is being configured; the key kept by
  // ExisteGrupoProduto stops this from querying the database every time.
  EdEnabledField(cds.FieldByName("MASCGRUPOPRODUTO"), !ExisteGrupoProduto());
  EdEnabledField(cds.FieldByName("USAPESSOACONTACTBAUTO"), cds.FieldByName("USAGRUPESSOAPADRAO").AsString() != "1");
}

// The enabled state of USAPESSOACONTACTBAUTO depends on this field, so a change here has to go
// back through the field configuration rather than wait for another row.
void TnVevDMCfgEmpresaVev::nClientDataSetUSAGRUPESSOAPADRAODefIntChange(TnField& ASender) {
  ChecarConfigurarCampo(ASender);
}

bool TnVevDMCfgEmpresaVev::ExisteGrupoProduto() {
  TnField& empresa = nClientDataSet().FieldByName("CODIGOEMPRESA");
  std::string codigo = empresa.AsString();
  // The answer is kept for the company code it was asked for. Staying on company 7 queries once;
  // moving to 8 changes the text and queries again. Flag and key must be set together, or one
  // company would get the other's answer.
  if (codigo != FChaveConfig) {
    FExisteGrupoProduto = TemGrupoProduto(ValorParaSQL(empresa, "=", true));
    FChaveConfig = codigo;
  }
  return FExisteGrupoProduto;
}

void TnVevDMCfgEmpresaVev::LimparChaveConfig() {
  TnDMClientDataSet::LimparChaveConfig();
  // With the key emptied, the next call for a row that has a company code asks the database again.
  // This is needed after product groups are added or removed, because the code alone would still
  // match.
  FChaveConfig.clear();
}

void TnVevDMCfgEmpresaVev::ConfigurarAutoValor(TnClientDataSet& ASender) {
  TnDMClientDataSet::ConfigurarAutoValor(ASender);
  TnClientDataSet& cds = nClientDataSet();
  // Other datasets may pass through this event; the values below belong to the main one only.
  if (&ASender != &cds) return;
  // Imported rows may arrive without the three required codes, so each empty one takes the first
  // code found, and codes already present are kept. Outside an import they stay empty for the user
  // to choose.
  if (Importacao()) {
    for (const char* campo : {"CONTADORRESPCNPJ", "CONTADORRESPPREENCHFEDERAL"}) {
      TnField& f = cds.FieldByName(campo);
      if (f.AsString().empty()) f.SetValue(PegarPrimeiroCodigo("CONTADOR", "CODIGOCONT", ""));
    }
    TnField& socio = cds.FieldByName("SOCIORESPCNPJ");
    // Partner codes are numbered within a company, so the search is limited to this row's
    // CODIGOEMPRESA, which must be filled by now. Accountants are not tied to a company and need
    // no such condition.
    if (socio.AsString().empty())
      socio.SetValue(PegarPrimeiroCodigo("SOCIO", "CODIGOSOCIO",
                                         "CODIGOEMPRESA = " + ValorParaSQL(cds.FieldByName("CODIGOEMPRESA").Value())));
  }
  // Applies to typed and imported rows alike: with the standard group in use the second field is
  // locked on the form, so its stored value is forced to "1" to agree. With "0" the user's choice
  // stands.
  if (cds.FieldByName("USAGRUPESSOAPADRAO").AsString() == "1") cds.FieldByName("USAPESSOACONTACTBAUTO").SetAsString("1");
}

// Refuses the save by throwing EnField on the field at fault, or only informs, depending on the
// check. The history part comes last, so the user is asked for a date only after the checks above
// have passed.
void TnVevDMCfgEmpresaVev::ValidarDado() {
  TnDMClientDataSet::ValidarDado();
  TnClientDataSet& cds = nClientDataSet();

  TnField& contador = cds.FieldByName("CONTADORRESPPREENCHFEDERAL");
  if (!contador.IsNull()) {
    Variant tipo = PegarValorCampo("CONTADOR", "TIPOINSCR", "CODIGOCONT = " + ValorParaSQL(Variant(contador.AsInteger())));
    // Type 1 is the natural person the message asks for. An accountant with no type, or one not
    // found, gives null and passes; only a known other type is refused.
    if (!tipo.IsNull() && tipo.AsInteger() != 1)
      throw EnField("CONTADORRESPPREENCHFEDERAL",
                    "Informe um contador pessoa física pois os arquivos da Receita Federal somente aceitam CPF como "
                    "responsável pelo preenchimento.");
  }

  TnField& empresa = cds.FieldByName("CODIGOEMPRESA");
  if (!cds.FieldByName("TIPOENQUAD").IsNull() && cds.FieldByName("TIPOENQUAD").AsInteger() == 4) {
    Variant porte = PegarValorCampo("CFGEMPRESAFPAOPCAO", "PORTEEMP", "CODIGOEMPRESA = " + ValorParaSQL(empresa.Value()));
    // No payroll row, or a null size, counts as "1", so nothing is shown for a company without
    // payroll settings. A stored " 1 " is trimmed and passes too, while "3" brings up the message.
    std::string texto = porte.IsNull() ? std::string("1") : Trim(porte.AsString());
    // Advice only: nothing is thrown and the save goes on, because the value to correct belongs to
    // the payroll module's table and not to this row.
    if (texto != "1")
      nMessageDlg("Quando a opção para o Enquadramento na Junta Comercial for 'Micro Empreendedor Individual', deve "
                  "configurar no módulo Folha de Pagamento para o Porte da Empresa como '1 - Não Optante / Anexo IV "
                  "do Super Simples'.",
                  ntdInformacao, {"ok"});
  }

  // An import stops here, so it asks no date and leaves no partner history.
  if (Importacao()) return;
  TnField& socio = cds.FieldByName("SOCIORESPCNPJ");
  Variant antes = socio.OldValue();
  // Null is compared first, as a null and a value always differ: null to 7 is a change, 7 to 7 is
  // not, and null to null is not. Compare therefore never sees a null on just one side.
  bool mudou = antes.IsNull() != socio.IsNull() || (!antes.IsNull() && Variant::Compare(antes, socio.Value()) != 0);
  if (!mudou) return;
  TSocioHistoricoControle& c = *FEstabHistControle;
  TDateTime inicio = c.RetornarDataInicialAlteracao();
  c.SetDataInicial(inicio);
  c.SetCodigoEmpresa(empresa.AsString().empty() ? 0 : empresa.AsInteger());
  // An emptied partner becomes 0 in the control; the provider event later finds the field null and
  // records nothing for it.
  c.SetCodigoSocio(socio.AsString().empty() ? 0 : socio.AsInteger());
  // A zero date means there is no start date to record: the new partner is still saved, but
  // without a history entry.
  if (inicio.IsZero()) return;
  // A refusal here aborts the whole save, so the partner is not changed while its history is
  // declined.
  if (!c.ValidarDataInicialAlteracao()) throw EnField("SOCIORESPCNPJ", "Operação cancelada pelo Usuário.");
  // Recorded with the record, in the transaction that writes it: a save refused or failed leaves none.
  FHistoricoPendente[c.CodigoEmpresa()] = {c.CodigoSocio(), inicio};
}

// Runs for each change once its row has been written, and records the pending history of that
// company if there is one. The entry is not erased here but in AfterApplyUpdates, so it is still
// there if the save has to be repeated.
void TnVevDMCfgEmpresaVev::nDataSetProviderAfterUpdateRecord(TnChangeRecord& ADelta, TnUpdateKind AUpdateKind) {
  TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(ADelta, AUpdateKind);
  if (AUpdateKind == TnUpdateKind::ukDelete) return;
  auto it = FHistoricoPendente.find(PegarValorDelta(ADelta, "CODIGOEMPRESA").AsInteger());
  if (it == FHistoricoPendente.end()) return;
  Variant socio = PegarValorDelta(ADelta, "SOCIORESPCNPJ");
  // The entry must match the partner actually written. If the user chose 7, validated, and then
  // went back to 4, the entry still says 7 while the row says 4, and nothing is recorded.
  if (socio.IsNull() || socio.AsInteger() != it->second.CodigoSocio) return;
  TSocioHistoricoControle& c = *FEstabHistControle;
  // The control is shared by all rows and holds whatever the last validation left. With companies
  // 3 and 5 validated in turn it holds 5 while row 3 is being written, so all three values are set
  // again from the entry.
  c.SetCodigoEmpresa(it->first);
  c.SetCodigoSocio(it->second.CodigoSocio);
  c.SetDataInicial(it->second.Data);
  c.GravarHistoricoSocio();
}

// Takes a JSON object with pCodigoEmpresa, pCodigoSocio and pDataHistorico, and answers 1 when the
// row is inserted. Every refusal is an exception raised before the transaction opens. It writes
// only the history: the responsible partner in CFGEMPRESAGEM is left unchanged.
Variant TnVevDMCfgEmpresaVev::InserirDataHistoricoSocio(const std::string& AParametros) {
  JsonValue pedido = JsonValue::Parse(AParametros);
  if (!pedido.IsObject()) throw Exception("Parâmetros inválidos: informe um objeto JSON.");
  int empresa = CodigoDoPedido(pedido["pCodigoEmpresa"]);
  int socio = CodigoDoPedido(pedido["pCodigoSocio"]);
  const JsonValue& dataJson = pedido["pDataHistorico"];
  if (dataJson.IsNull()) throw Exception("Informe a data do histórico em pDataHistorico.");
  TDateTime data;
  // The date must be a JSON string; a number is refused even if it could stand for a date. ToJson
  // echoes the value as it was received.
  if (!dataJson.IsString() || !TryParseDateText(dataJson.GetString(), data))
    throw Exception("Data do histórico inválida: " + dataJson.ToJson() + " (use aaaa-mm-dd ou dd/mm/aaaa).");
  // Covers a missing member, text that is not a number and a number out of range, as
  // CodigoDoPedido turns each of them into 0.
  if (empresa == 0) throw Exception("Informe o código da empresa em pCodigoEmpresa.");
  if (!PegarTemRegistro("EMPRESA", "CODIGOEMPRESA", "CODIGOEMPRESA = " + ValorParaSQL(Variant(empresa))))
    throw Exception("Empresa " + std::to_string(empresa) + " não cadastrada.");
  if (socio == 0) throw Exception("Informe o código do sócio em pCodigoSocio.");
  // Looked up by company and partner together: a partner code that exists only under another
  // company is refused.
  if (!PegarTemRegistro("SOCIO", "CODIGOSOCIO",
                        "CODIGOEMPRESA = " + ValorParaSQL(Variant(empresa)) +
                            " AND CODIGOSOCIO = " + ValorParaSQL(Variant(socio))))
    throw Exception("Sócio " + std::to_string(socio) + " não cadastrado na empresa " + std::to_string(empresa) + ".");
  // Opened only after all the checks. Commit is reached only if the insert did not throw, so 1 is
  // never returned for a row that failed.
  TTransacao t;
  // The values go as parameters in the order of :E, :S and :D, with the date passed as a date
  // value, independent of the text format it arrived in.
  ExecutarSQLDireto("INSERT INTO EMPRESAHISTORICOSOC (CODIGOEMPRESA, CODIGOSOCIO, DATAHISTORICO) VALUES (:E, :S, :D)",
                    {Variant(empresa), Variant(socio), Variant::DateValue(data)});
  t.Commit();
  return Variant(1);
}

static TnUnitRegistrar gRegistro{&TnVevDMCfgEmpresaVev::ClassType()};
