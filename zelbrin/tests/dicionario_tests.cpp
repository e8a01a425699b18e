// The dictionary module and the dressing of fields and parameters from its entries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "common/core/Exceptions.h"
#include "common/data/ClientDataSet.h"
#include "common/data/Dicionario.h"
#include "common/data/ValidChars.h"
#include "common/kernel/Environment.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/PerModulo.h"
#include "common/kernel/PowerParam.h"
#include "zelbrin/CatalogoDicionario.h"
#include "zelbrin/dicDDBREVANT_U.h"

using namespace fw;

namespace {

// Throws instead of returning null, so a misspelt entry name fails the test with that name in the
// message. The reference is to the published entry itself: a test that changes it changes it for
// the tests that follow.
TnField& Entrada(const char* ANome) {
  TnField* f = Dicionario().FieldByName(ANome);
  if (!f) throw std::runtime_error(std::string("sem a entrada ") + ANome);
  return *f;
}

// A dataset of fields, each naming an entry (or none), with one new record.
struct Registro {
  TnClientDataSet ds;
  // The kept list and the entry name go onto the field before the dataset receives it, because the
  // tests read the dressed label, hint and size right after Add, while the dataset is still
  // closed. Empty arguments leave the field's own settings untouched. The returned reference is to
  // the field now owned by the dataset.
  TnField& Add(TnFieldPtr AField, const std::string& AEntrada = "", const std::string& AMantidas = "") {
    if (!AMantidas.empty()) AField->Definicao().DicListaProperty = AMantidas;
    if (!AEntrada.empty()) AField->Definicao().Dicionario = AEntrada;
    return ds.AddField(std::move(AField));
  }
  // Call it after the last Add. Append starts the new record, which is when the defaults taken
  // from the entries appear in the fields.
  void Abrir() {
    ds.CreateDataSet();
    ds.Append();
  }
};

// A fresh module of its own, built as the library's was, so tests can change the context it reads.
TnDMPtr<TdicDDBREVANT> NovoModulo() { return CriarDMNovo<TdicDDBREVANT>("TdicDDBREVANT"); }

// Flattens an entry's value list to "caption=value" lines in list order, so that one vector
// comparison checks captions, values, order and count together.
std::vector<std::string> Linhas(const TnField& AEntrada) {
  std::vector<std::string> r;
  const auto& nv = AEntrada.Definicao().NomesValores();
  for (int i = 0; i < nv.Count(); ++i) r.push_back(nv.Caption(i) + "=" + nv.Valor(i));
  return r;
}

}  // namespace

TEST(Dicionario, TheLibraryInstancePublishesTheCatalogue) {
  ASSERT_NE(dicDDBREVANT(), nullptr);
  EXPECT_EQ(dicDDBREVANT()->Name(), "dicDDBrevant");
  EXPECT_EQ(Dicionario().Dono(), dicDDBREVANT());
  // The index runs from 0 to 1230, so asking for 1231, one past the end, must throw.
  ASSERT_EQ(Dicionario().Count(), 1231);
  EXPECT_EQ(Dicionario().Fields(0).FieldName(), "AGENTENOCIVO");
  EXPECT_THROW(Dicionario().Fields(1231), EUsageError);
  // Names match without regard to case and are not trimmed.
  EXPECT_EQ(Dicionario().FieldByName("CodigoEmpresa"), Dicionario().FieldByName("CODIGOEMPRESA"));
  // This entry's name ends in a blank in the catalogue, and the blank is part of the name: the
  // lookup without it finds nothing.
  EXPECT_NE(Dicionario().FieldByName("PROCESSO "), nullptr);
  EXPECT_EQ(Dicionario().FieldByName("PROCESSO"), nullptr);
  EXPECT_EQ(Dicionario().FieldByName(" CODIGOEMPRESA"), nullptr);
  // Each entry is a field of its class; a second module does not replace the published one.
  EXPECT_STREQ(Entrada("DICDATAHORA").ClassName(), "TnSQLTimeStampField");
  auto outro = NovoModulo();
  EXPECT_EQ(Dicionario().Dono(), dicDDBREVANT());
  // Compares addresses, not contents: the second module holds entries of its own, while the global
  // lookup still leads to those of the first.
  EXPECT_NE(&outro->Entrada("CODIGOEMPRESA"), &Entrada("CODIGOEMPRESA"));
}

TEST(Dicionario, CreationAdjustsTheEntriesDataCannotState) {
  // PropriedadeTexto gives any of these properties as text, so widths, character sets and lookup
  // names can share one table. CODIGOMUNIC appears three times because three of its properties are
  // checked.
  struct Caso {
    const char* Entrada;
    const char* Propriedade;
    const char* Valor;
  } casos[] = {
      {"CHAVELCTOFISENT", "DisplayWidth", "10"},  {"CODIGOPRODUTO", "DisplayWidth", "15"},
      {"CODIGOIMPOSTO", "DisplayWidth", "4"},     {"VARIACAOIMPOSTO", "DisplayWidth", "4"},
      {"CODIGOMUNIC", "DisplayWidth", "20"},      {"CODIGOMUNIC", "MaxLength", "20"},
      {"CODIGOMUNIC", "ValidChars", "[*]"},       {"DICNUMERICO", "DadoPrecisao", "32"},
      {"CODIGOPERCALCULO", "MaxLength", "10"},    {"CODIGOENDERECO", "MaxLength", "20"},
      {"CODIGOORGAOEMISSOR", "MaxLength", "20"},  {"CODIGOFUNCCONTR", "ValidChars", "[*]"},
      {"CODIGOPESSOAFIN", "DadoEscala", "9"},     {"CODIGOPESSOAFIN", "MaxLength", "20"},
      {"CODIGOCLIENTE", "DadoEscala", "6"},       {"CODIGOCLIENTE", "DisplayWidth", "20"},
      {"CODIGOCLIENTE", "LinkLookupResultField", "RAZAOSOCIALCLIENTE"},
      {"CONTACTB", "LinkLookupDataSetNome", "nCtbDCPlanoEspec"},
      {"DICNOTIFICACAOQTDDIAS", "ValidChars", "['.','0'..'9',';']"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(Entrada(c.Entrada).Definicao().PropriedadeTexto(c.Propriedade), c.Valor) << c.Entrada << "." << c.Propriedade;
  EXPECT_FALSE(Entrada("CODIGOMUNIC").Definicao().CustomConstraint.Assigned());
  EXPECT_TRUE(dicDDBREVANT()->FUltimoEstado.empty());
  EXPECT_EQ(dicDDBREVANT()->FUltimoMunicipio, 0);
  // Fifteen formatters, the same one for CODIGOCONTA and CODIGOCONTABANC.
  auto formatador = [](const char* ANome) {
    // Finds the method bound to this one event and gives an empty string when the entry has no
    // such handler, so a missing formatter shows up as a plain mismatch.
    for (const auto& [ev, m] : Entrada(ANome).Definicao().Handlers)
      if (ev == "onFormatLookupResult") return m;
    return std::string();
  };
  // The method carries the name of CODIGOCONTABANC although it is read here from CODIGOCONTA,
  // which shows the sharing.
  EXPECT_EQ(formatador("CODIGOCONTA"), "nSQLDataSetCODIGOCONTABANCDefIntFormatLookupResult");
  EXPECT_EQ(formatador("CODLFLUXO"), "nSQLDataSetCODLFLUXODefIntFormatLookupResult");
  EXPECT_EQ(formatador("CODIGOSEGMENTO"), "FormatarCODIGOSEGMENTO");
  // Forty entries differ from the catalogue as written.
  auto cru = CriarEntradas(CatalogoDicionario());
  int diferentes = 0;
  // The published entries and the freshly built ones are paired by index, so this relies on both
  // keeping the catalogue's order.
  for (int i = 0; i < Dicionario().Count(); ++i) {
    const TnField& a = Dicionario().Fields(i);
    const TnField& b = *cru[i].Campo;
    bool igual = a.Definicao().Handlers == b.Definicao().Handlers;
    // Comparing the text alone would miss a property that was set explicitly to the text it
    // already showed, so the assigned flag is compared as well.
    for (const auto& p : TnFieldDefinicao::NomesPropriedades())
      igual = igual && a.Definicao().PropriedadeTexto(p) == b.Definicao().PropriedadeTexto(p) &&
              a.Definicao().PropriedadeAtribuida(p) == b.Definicao().PropriedadeAtribuida(p);
    // Adds 0 or 1, so an entry with several changed properties, such as CODIGOMUNIC, counts once.
    // A test that alters a shared entry has to undo it, or this total shifts when the tests run in
    // another order or repeat.
    diferentes += !igual;
  }
  EXPECT_EQ(diferentes, 40);
}

TEST(Dicionario, ModuleListsFromTheProductModules) {
  std::vector<std::string> todos;
  // The stored value is the index plus one: index 0 gives "Gerenciamento de Empresas=1". Modules
  // with a blank name are skipped without renumbering the ones after them.
  for (int i = 0; i < TnPerModuloCount; ++i)
    if (!STR_nPerModulo(i).empty()) todos.push_back(STR_nPerModulo(i) + "=" + std::to_string(i + 1));
  EXPECT_EQ(Linhas(Entrada("CODIGOMODULO")), todos);
  EXPECT_EQ(Linhas(Entrada("CODIGOMODULOAUTH")), todos);
  std::vector<std::string> lista;
  // The shorter list leaves out modules 19, 50, 77 and 78. The equals sign belongs to the suffix,
  // so a value such as 119 would not be taken for 19.
  for (const auto& l : todos)
    if (l.ends_with("=19") == false && l.ends_with("=50") == false && l.ends_with("=77") == false && l.ends_with("=78") == false)
      lista.push_back(l);
  EXPECT_EQ(Linhas(Entrada("CODIGOMODULOLIST")), lista);
  EXPECT_EQ(Linhas(Entrada("CODIGOMODULO")).front(), "Gerenciamento de Empresas=1");
  // The same value 77 has a name in the full list and none in the shorter one, where a value that
  // is not listed gives an empty name.
  EXPECT_EQ(Entrada("CODIGOMODULO").NomeDoValor(Variant(77)), "Estatísticas de Clientes");
  EXPECT_EQ(Entrada("CODIGOMODULOLIST").NomeDoValor(Variant(77)), "");
  // A second creation rebuilds them from empty.
  auto m = NovoModulo();
  // Runs the creation step again on a module already built. If it appended without clearing first,
  // the list would come out twice as long as expected.
  m->DataModuleCreate();
  EXPECT_EQ(Linhas(m->Entrada("CODIGOMODULO")), todos);
}

TEST(Dicionario, TheHostModuleAndTheConfigurationChangeTwoLookups) {
  // The two lookups depend on different inputs. Modules 76 and 77 put the trade name ahead of the
  // company name in the customer result, while the setting alone picks the account lookup: "0" the
  // plain one, "1" the filtered one, as modules 76 and 77 show with the same customer result.
  struct Caso {
    int Modulo;
    const char* ContaSemTitulo;
    const char* ResultadoCliente;
    const char* LookupConta;
  } casos[] = {
      {0, "0", "RAZAOSOCIALCLIENTE", "nCtbDCPlanoEspec"},
      {76, "0", "NOMEFANTASIACLIENTE;RAZAOSOCIALCLIENTE", "nCtbDCPlanoEspec"},
      {77, "1", "NOMEFANTASIACLIENTE;RAZAOSOCIALCLIENTE", "nCtbDCPlanoEspecFiltro"},
      {2, "1", "RAZAOSOCIALCLIENTE", "nCtbDCPlanoEspecFiltro"},
  };
  for (const auto& c : casos) {
    // The module number and the setting must be in place before the module is built, since its
    // creation reads them. The published instance was created earlier and is not used here.
    SetModuloAtual(c.Modulo);
    nConfig().Set("CONTACTBSEMTITULO", c.ContaSemTitulo);
    auto m = NovoModulo();
    EXPECT_EQ(m->Entrada("CODIGOCLIENTE").Definicao().LinkLookupResultField(), c.ResultadoCliente) << c.Modulo;
    EXPECT_EQ(m->Entrada("CONTACTB").Definicao().LinkLookupDataSetNome(), c.LookupConta) << c.Modulo;
  }
  // Both are global to the process, so they go back to their starting state for the tests that
  // follow.
  SetModuloAtual(0);
  nConfig().Remove("CONTACTBSEMTITULO");
}

TEST(Dicionario, TypingRules) {
  // Each row types one text against an entry's accepted characters. The cost centre refuses both
  // signs while the company code accepts a minus, and DICNOTIFICACAOQTDDIAS takes digits, points
  // and semicolons, so "10..30" passes and "10-30" does not.
  struct Caso {
    const char* Entrada;
    const char* Texto;
    bool Aceita;
  } casos[] = {
      {"CODIGOCENTROCUSTO", "123", true},   {"CODIGOCENTROCUSTO", "-1", false}, {"CODIGOCENTROCUSTO", "+1", false},
      {"CONTACTB", "(1)", false},           {"DICNUMERICO", "1,5", true},      {"DICNUMERICO", "-1,5", false},
      {"CODIGOEMPRESA", "-12", true},       {"CODIGOEMPRESA", "1a", false},    {"CODIGOMUNIC", "São Paulo", true},
      {"CODIGOCLIENTE", "12.345.678/0001-90", true},                           {"CODIGOPERCALCULO", "06/2024", true},
      {"CODIGOPERCALCULO2", "06/2024", false},                                 {"DICNOTIFICACAOQTDDIAS", "10;20;30", true},
      {"DICNOTIFICACAOQTDDIAS", "10..30", true},                               {"DICNOTIFICACAOQTDDIAS", "10-30", false},
      {"NUMEROCONTAVARCHAR", "12345", true}, {"NUMEROCONTAVARCHAR", "123-4", false},
      {"NOMEPESSOA", "D'Ávila & Cia", true},
  };
  for (const auto& c : casos) EXPECT_EQ(AceitaTexto(Entrada(c.Entrada), c.Texto), c.Aceita) << c.Entrada << " " << c.Texto;
  // A formatted CNPJ fits a customer code editor; the code keeps its six digits.
  Registro r;
  // The formatted number is 18 characters long and fits the field's 20. The entry's DadoEscala of
  // 6 is a separate property and does not cut the typed text.
  TnField& cliente = r.Add(std::make_unique<TnStringField>("CLIENTE", 20), "CODIGOCLIENTE");
  TnField& centro = r.Add(std::make_unique<TnIntegerField>("CENTRO"), "CODIGOCENTROCUSTO");
  r.Abrir();
  cliente.SetText("12.345.678/0001-90");
  EXPECT_EQ(cliente.AsString(), "12.345.678/0001-90");
  EXPECT_EQ(cliente.Definicao().DadoEscala(), 6);
  try {
    // The minus is refused while the text is being set, before any Post. The error names the field
    // CENTRO, not the entry CODIGOCENTROCUSTO that supplied the rule.
    centro.SetText("-5");
    FAIL();
  } catch (const EnField& e) {
    EXPECT_EQ(e.FieldName(), "CENTRO");
    EXPECT_EQ(std::string(e.what()), "O caractere \"-\" não é aceito no campo \"CENTRO\".");
  }
  // The refused text leaves nothing behind: the field is still null, not holding a partial 5.
  EXPECT_TRUE(centro.IsNull());
}

TEST(Dicionario, CharacterSets) {
  // The canonical text is ordered by character code, with neighbours joined into ranges: "abc"
  // without brackets becomes 'a'..'c', and "ç;" becomes ';' (59) followed by #231. The whole range
  // up to #1114111 is written as [*]. An apostrophe is doubled inside its quotes.
  struct Caso {
    const char* Texto;
    const char* Canonico;
  } casos[] = {
      {"['0'..'9','+','-']", "['+','-','0'..'9']"},
      {"[#0..#1114111]", "[*]"},
      {"[*]", "[*]"},
      {"[]", "[]"},
      {"abc", "['a'..'c']"},
      {"['''',#233]", "['''',#233]"},
      {"ç;", "[';',#231]"},
  };
  for (const auto& c : casos) EXPECT_EQ(TnConjuntoCaracteres::Parse(c.Texto).Texto(), c.Canonico) << c.Texto;
  // In order: a missing bracket, two characters in one literal, a # without a number, a range
  // running backwards, an unquoted letter, and text after the closing bracket.
  for (const char* ruim : {"['a'", "['ab']", "[#]", "['b'..'a']", "[x]", "['a'] x"})
    EXPECT_THROW(TnConjuntoCaracteres::Parse(ruim), EConvertError) << ruim;
  auto todos = TnConjuntoCaracteres::Todos();
  // Taking one code out of the full set splits its range: 0 stays on one side, and the characters
  // above 1 stay on the other.
  todos.Excluir(TnConjuntoCaracteres::De("\x01"));
  EXPECT_FALSE(todos.Contem(1));
  EXPECT_TRUE(todos.Contem(0));
  EXPECT_TRUE(todos.Contem(U'€'));
}

TEST(Dicionario, DressingTakesWhatTheEntrySetsAndTheFieldKeepsItsClass) {
  Registro r;
  TnField& empresa = r.Add(std::make_unique<TnSmallIntField>("CodigoEmpresa"), "CODIGOEMPRESA");
  // A wider integer class than the entry's usual small integer, named in lower case. It keeps its
  // class but takes the entry's maximum, which its own type would not impose.
  TnField& larga = r.Add(std::make_unique<TnIntegerField>("EMPRESA2"), "codigoempresa");
  TnField& usuario = r.Add(std::make_unique<TnStringField>("USUARIO", 30), "CODIGOUSUARIO");
  TnField& senha = r.Add(std::make_unique<TnStringField>("SENHA", 50), "DICSENHA");
  TnField& cep = r.Add(std::make_unique<TnStringField>("CEP", 20), "CODIGOAUTOCEP");
  EXPECT_EQ(empresa.DisplayLabel(), "Empresa");
  EXPECT_EQ(empresa.Definicao().Hint(), "Informe o código da empresa");
  EXPECT_EQ(empresa.Definicao().MaxLength(), 5);
  EXPECT_FALSE(empresa.Visible());
  EXPECT_EQ(empresa.Definicao().LinkLookupCadastro(), "nVevDMEmpresa");
  EXPECT_EQ(empresa.Definicao().TipoControle(), TnTipoControle::ntcLinkEdit);
  EXPECT_STREQ(larga.ClassName(), "TnIntegerField");
  EXPECT_EQ(larga.Definicao().MaxValue().AsInt64(), 32767);
  EXPECT_STREQ(usuario.ClassName(), "TnStringField");
  // Dressing does not resize this field: it keeps the 30 it was created with, unlike the postal
  // code field below, which goes from 20 to 10.
  EXPECT_EQ(usuario.Size(), 30);
  EXPECT_EQ(usuario.DisplayLabel(), "Usuário");
  EXPECT_EQ(senha.Definicao().PasswordChar(), "#");
  EXPECT_EQ(cep.Size(), 10);  // a text entry's size passes to a text field
  EXPECT_EQ(cep.Definicao().EditMask(), "99.999-999");
  r.Abrir();
  // The field can hold 40000, and setting it raises nothing here. The limit of 32767 is applied
  // when the record is posted, with the entry's own message and the field's own name.
  larga.SetAsInteger(40000);
  try {
    r.ds.Post();
    FAIL();
  } catch (const EnField& e) {
    EXPECT_EQ(e.FieldName(), "EMPRESA2");
    EXPECT_EQ(std::string(e.what()), "Código da empresa inválido!");
  }
}

TEST(Dicionario, KeptPropertiesWithTheStoredListsOddRows) {
  // DicListaProperty names the properties the field keeps, one per row. The rows are matched
  // without regard to case, blanks around a name are dropped and empty rows are skipped.
  // LinkLookupDataSetName also works as a spelling of LinkLookupDataSetNome.
  struct Caso {
    const char* Mantidas;
    const char* Label;      // the field's own is "Meu rótulo"
    const char* Lookup;     // its own is "nMeuDC"
    bool Visivel;           // its own is true; the entry's false
  } casos[] = {
      {"DisplayLabel", "Meu rótulo", "nVevDCEmpresa", false},
      {"DISPLAYLABEL\r\nvisible", "Meu rótulo", "nVevDCEmpresa", true},
      {" Hint\r\n\r\nLinkLookupDataSetNome \r\n", "Empresa", "nMeuDC", false},
      {"LinkLookupDataSetName", "Empresa", "nMeuDC", false},
      {"", "Empresa", "nVevDCEmpresa", false},
  };
  for (const auto& c : casos) {
    auto f = std::make_unique<TnSmallIntField>("CODIGOEMPRESA");
    auto& d = f->Definicao();
    d.DisplayLabel = std::string("Meu rótulo");
    d.Hint = std::string("Minha dica");
    d.LinkLookupDataSetNome = std::string("nMeuDC");
    d.DicListaProperty = std::string(c.Mantidas);
    // No entry name is passed and none was set on the field, so the entry is found by the field's
    // own name, CODIGOEMPRESA.
    ASSERT_TRUE(Dicionario().AplicarDefinicao(*f));
    EXPECT_EQ(f->DisplayLabel(), c.Label) << c.Mantidas;
    EXPECT_EQ(d.LinkLookupDataSetNome(), c.Lookup) << c.Mantidas;
    // Visible was not set on the field above. Listing it still keeps the field's default of true
    // against the entry's false.
    EXPECT_EQ(f->Visible(), c.Visivel) << c.Mantidas;
    // The expected hint is worked out from the row itself: the own text where the kept list
    // mentions "Hint", which here is the third case, and the entry's text otherwise.
    EXPECT_EQ(d.Hint(), std::string(c.Mantidas).find("Hint") != std::string::npos ? "Minha dica" : "Informe o código da empresa");
    EXPECT_EQ(d.LinkLookupCadastro(), "nVevDMEmpresa") << c.Mantidas;  // taken in every case
  }
  // Handler names are kept like properties.
  auto f = std::make_unique<TnIntegerField>("INSCR");
  f->Definicao().Handlers.emplace_back("OnEnter", "MeuEnter");
  f->Definicao().DicListaProperty = std::string("OnEnter");
  Dicionario().AplicarDefinicao(*f, "CEPESTAB");
  // The field's own OnEnter stays first and is not doubled, and the entry's OnSetText is added
  // after it.
  ASSERT_EQ(f->Definicao().Handlers.size(), 2u);
  EXPECT_EQ(f->Definicao().Handlers[0].second, "MeuEnter");
  EXPECT_EQ(f->Definicao().Handlers[1], std::make_pair(std::string("OnSetText"), std::string("nSQLDataSetCEPESTABSetText")));
}

TEST(Dicionario, ValueListsConvertToTheFieldsType) {
  Registro r;
  TnField& texto = r.Add(std::make_unique<TnStringField>("ATIVO", 1), "DICSIMNAO");
  TnField& inteiro = r.Add(std::make_unique<TnIntegerField>("ATIVOINT"), "DICSIMNAOINT");
  // The same entry as the text field ATIVO, on an integer field: its default "1" arrives here as
  // the number 1.
  TnField& largo = r.Add(std::make_unique<TnIntegerField>("SIMNAO"), "DICSIMNAO");
  TnField& tipo = r.Add(std::make_unique<TnSmallIntField>("TIPOINSCREXT"), "TIPOINSCREXT");
  TnField& sel = r.Add(std::make_unique<TnSmallIntField>("SELECIONADO"), "DICSELECIONADO");
  TnField& status = r.Add(std::make_unique<TnStringField>("STATUS", 1), "STATUS");
  TnField& terceiro = r.Add(std::make_unique<TnStringField>("TIPOTERCEIRO", 10), "TIPOTERCEIRO");
  r.Abrir();
  EXPECT_EQ(terceiro.AsString(), "1");
  // Defaults of the new record.
  EXPECT_EQ(texto.Value(), Variant("1"));
  EXPECT_EQ(inteiro.Value(), Variant(1));
  EXPECT_EQ(largo.Value(), Variant(1));
  EXPECT_EQ(sel.Value(), Variant(0));
  EXPECT_EQ(status.AsString(), "1");
  EXPECT_EQ(texto.ValorDoNome("Não"), Variant("0"));
  EXPECT_EQ(inteiro.ValorDoNome("Não"), Variant(0));
  EXPECT_EQ(tipo.ValorDoNome("Pessoa Física"), Variant(1));
  EXPECT_EQ(tipo.NomeDoValor(Variant(2)), "Pessoa Jurídica");
  // "01" and "1" differ in a text entry and are the same number in an integer one.
  EXPECT_EQ(terceiro.NomeDoValor(Variant("01")), "");
  EXPECT_EQ(terceiro.NomeDoValor(Variant("1")), "Informado Manualmente");
  EXPECT_EQ(inteiro.NomeDoValor(Variant("01")), "Sim");
  // Looks a name up by entry alone, without a field. The value may come as a number or as text,
  // and an unknown entry gives an empty name instead of an error.
  EXPECT_EQ(Dicionario().PegarNomeValores("DICSTATUSSINCKAOVA", Variant(2)), "Ressincronização Pendente");
  EXPECT_EQ(Dicionario().PegarNomeValores("dicstatussinckaova", Variant("1")), "Sincronizado");
  EXPECT_EQ(Dicionario().PegarNomeValores("NAOEXISTE", Variant(1)), "");
  // The constraint over "Campo" runs in the record check.
  texto.SetAsString("2");
  try {
    r.ds.Post();
    FAIL();
  } catch (const EnField& e) {
    EXPECT_EQ(e.FieldName(), "ATIVO");
    EXPECT_EQ(std::string(e.what()), "Valor lógico inválido!");
  }
  // The failed Post leaves the record open for correction. ATIVO is put right first, so the next
  // refusal can come from the 3 in ATIVOINT, and with both corrected the same record is posted.
  texto.SetAsString("0");
  inteiro.SetAsInteger(3);
  EXPECT_THROW(r.ds.Post(), EnField);
  inteiro.SetAsInteger(0);
  r.ds.Post();
  EXPECT_EQ(r.ds.RecordCount(), 1);
}

TEST(Dicionario, EntriesAreSharedAndUnknownNamesLeaveFieldsBare) {
  TnField& e = Entrada("DICSTR60");
  auto antes = std::make_unique<TnStringField>("A", 60);
  Dicionario().AplicarDefinicao(*antes, "DICSTR60");
  // Changes the shared entry between two dressings. The first field keeps "A", its own name, since
  // the entry had no label when it was applied, so a dressed field does not follow later changes
  // to its entry.
  e.Definicao().DisplayLabel = std::string("Mudado em execução");
  auto depois = std::make_unique<TnStringField>("B", 60);
  Dicionario().AplicarDefinicao(*depois, "DICSTR60");
  EXPECT_EQ(antes->DisplayLabel(), "A");
  EXPECT_EQ(depois->DisplayLabel(), "Mudado em execução");
  // Takes the label off again, so the shared entry is as it was before this test.
  e.Definicao().DisplayLabel.Reset();
  // No entry of that name: nothing changes; the internal-use log says so once.
  std::string pasta = std::filesystem::temp_directory_path() / ("dic_log_" + std::to_string(::getpid()));
  std::filesystem::create_directories(pasta);
  // The folder carries the process number so that runs side by side do not share a log. It and the
  // internal-use mode are set before the unknown name is tried, because that attempt is what
  // writes the log.
  SetDirTemp(pasta);
  SetUsoInterno(true);
  // Two attempts with the same unknown name. Both return false and leave the hint alone, yet the
  // log read below has a single line.
  for (int i = 0; i < 2; ++i) {
    auto f = std::make_unique<TnStringField>("X", 10);
    f->Definicao().Hint = std::string("minha");
    EXPECT_FALSE(Dicionario().AplicarDefinicao(*f, "ENTRADAQUENAOEXISTE"));
    EXPECT_EQ(f->Definicao().Hint(), "minha");
  }
  SetUsoInterno(false);
  SetDirTemp("");
  std::ifstream log(pasta + "/LogDicionario.txt");
  std::string linha, tudo;
  int linhas = 0;
  while (std::getline(log, linha)) {
    ++linhas;
    tudo += linha;
  }
  EXPECT_EQ(linhas, 1);
  EXPECT_NE(tudo.find("Dicionário ENTRADAQUENAOEXISTE não encontrado"), std::string::npos);
  std::filesystem::remove_all(pasta);
}

TEST(Dicionario, ApplyingToAWholeDatasetAndToOneField) {
  TnClientDataSet ds;
  ds.AddField(std::make_unique<TnSmallIntField>("CODIGOEMPRESA"));
  // The entry name is set after AddField on purpose: the field is already in the dataset, so it is
  // the call for the whole dataset that dresses it.
  ds.AddField(std::make_unique<TnStringField>("ALTERAR", 1)).Definicao().Dicionario = std::string("DICSIMNAO");
  ds.AddField(std::make_unique<TnStringField>("QUALQUER", 5));
  // The count covers the fields that found an entry: CODIGOEMPRESA by its own name and ALTERAR by
  // the entry it names. QUALQUER matches none and keeps its name as label.
  EXPECT_EQ(Dicionario().AplicarDefinicoes(ds), 2);
  EXPECT_EQ(ds.FieldByName("CODIGOEMPRESA").DisplayLabel(), "Empresa");
  EXPECT_EQ(ds.FieldByName("ALTERAR").DisplayLabel(), "Valor Lógico");
  EXPECT_EQ(ds.FieldByName("QUALQUER").DisplayLabel(), "QUALQUER");
  EXPECT_EQ(Dicionario().TamanhoEntrada("CODIGOEMPRESA"), 5);
  EXPECT_EQ(Dicionario().TamanhoEntrada("SIGLAESTADO"), 2);
  // An unknown entry gives -1, which cannot be mistaken for a size.
  EXPECT_EQ(Dicionario().TamanhoEntrada("NAOEXISTE"), -1);
}

TEST(Dicionario, MonthYearAndYearTyping) {
  Registro r;
  TnField& mes = r.Add(std::make_unique<TnDateField>("COMPET"), "DICDATAMESANO");
  TnField& dia = r.Add(std::make_unique<TnDateField>("DIA"), "DICDATA");
  r.Abrir();
  // With the month and year entry, a text without a day means the first of that month, and a full
  // date keeps its day. The plain date entry on the other field refuses the short form.
  mes.SetText("03/2024");
  EXPECT_EQ(mes.AsDateTime(), EncodeDate(2024, 3, 1));
  mes.SetText("15/03/2024");
  EXPECT_EQ(mes.AsDateTime(), EncodeDate(2024, 3, 15));
  EXPECT_THROW(dia.SetText("03/2024"), EConvertError);
}

TEST(Dicionario, ParametersTakeEditorLabelHintMaskListAndLookup) {
  // Some parameters have a caption and some do not, since dressing fills an empty caption but
  // keeps a given one: pCodigoEmpresa becomes "Empresa" while pEmpresaOrigem, with the same entry,
  // stays "Empresa Origem".
  TnpqPowerParam painel;
  auto& empresa = painel.Add("pCodigoEmpresa", "");
  empresa.Dicionario = "CodigoEmpresa";
  auto& origem = painel.Add("pEmpresaOrigem", "Empresa Origem");
  origem.Dicionario = "CODIGOEMPRESA";
  auto& sn = painel.Add("pExcluir", "Excluir origem");
  sn.Dicionario = "DICSIMNAO";
  auto& senha = painel.Add("pSenha", "Senha");
  senha.Dicionario = "DICSENHA";
  auto& mes = painel.Add("pPeriodo", "Período");
  mes.Dicionario = "DICDATAMESANO";
  auto& pasta = painel.Add("pDiretorio", "Diretório origem");
  pasta.Dicionario = "DICDIRETORIO";
  auto& ativ = painel.Add("pAtividade", "");
  ativ.Dicionario = "CODIGOATIVFEDERAL";
  for (const auto& i : painel.Itens()) EXPECT_TRUE(Dicionario().AplicarDefinicao(*i)) << i->Alias;
  EXPECT_EQ(empresa.Caption, "Empresa");
  EXPECT_EQ(empresa.Hint, "Informe o código da empresa");
  EXPECT_EQ(empresa.TipoControle, ntcLink);
  EXPECT_EQ(empresa.LinkLookupDataSetNome, "nVevDCEmpresa");
  EXPECT_EQ(empresa.TamanhoMaximo, 5);
  EXPECT_EQ(origem.Caption, "Empresa Origem");
  EXPECT_EQ(sn.TipoControle, ntcCombo);
  // The entry's value list becomes the combo's items, as pairs with the caption first and the
  // stored value second.
  ASSERT_EQ(sn.Itens.size(), 2u);
  EXPECT_EQ(sn.Itens[0], std::make_pair(std::string("Sim"), std::string("1")));
  EXPECT_TRUE(senha.Senha);
  EXPECT_EQ(mes.TipoControle, ntcMesAno);
  EXPECT_EQ(pasta.TipoControle, ntcPasta);
  EXPECT_EQ(ativ.Mascara, "9999-9/99;1; ");
  EXPECT_EQ(ativ.Caption, "Atividade Federal");
}

TEST(Dicionario, EventMaskHooksAndTheNestingCounter) {
  ASSERT_TRUE(onGetReferEventEx);
  ASSERT_TRUE(onGetBaseEventEx);
  ASSERT_TRUE(DicionarioHookInstalado());
  std::vector<std::string> chamadas;
  struct Mascara : TfpaOMascEvento {
    std::vector<std::string>* Chamadas;
    std::string GetReferEventEx(int AC, int AE, double AV, bool AF) override {
      Chamadas->push_back("R" + std::to_string(AC) + "/" + std::to_string(AE) + (AF ? "/s" : "/n"));
      return "ref";
    }
    std::string GetBaseEventEx(int AC, int AE, double AV) override {
      Chamadas->push_back("B" + std::to_string(AC) + "/" + std::to_string(AE));
      return "base";
    }
  };
  int criadas = 0;
  // The factory is registered before the module is created again below, and the counter tells how
  // often it is used.
  SetFabricaMascEvento([&] {
    ++criadas;
    auto m = std::make_unique<Mascara>();
    m->Chamadas = &chamadas;
    return m;
  });
  // The second initialization does nothing; the last finalization clears the hooks and the instance.
  dicDDBREVANT_Inicializar();
  // The library's own initialization counts as the first level, so one more call gives 2. The
  // first finalization brings it to 1 and keeps the instance and the hooks; the second brings it
  // to 0 and clears them.
  EXPECT_EQ(dicDDBREVANT_Nivel(), 2);
  TdicDDBREVANT* primeiro = dicDDBREVANT();
  dicDDBREVANT_Finalizar();
  EXPECT_EQ(dicDDBREVANT(), primeiro);
  EXPECT_TRUE(onGetReferEventEx);
  dicDDBREVANT_Finalizar();
  EXPECT_EQ(dicDDBREVANT_Nivel(), 0);
  EXPECT_EQ(dicDDBREVANT(), nullptr);
  EXPECT_FALSE(onGetReferEventEx);
  EXPECT_FALSE(onGetBaseEventEx);
  EXPECT_FALSE(DicionarioHookInstalado());
  EXPECT_FALSE(Dicionario().Publicado());
  dicDDBREVANT_Finalizar();  // an unbalanced one does nothing
  EXPECT_EQ(dicDDBREVANT_Nivel(), 0);
  // Starts the module again from level 0. The rest of this test needs it, and so does any test
  // that runs afterwards.
  dicDDBREVANT_Inicializar();
  ASSERT_NE(dicDDBREVANT(), nullptr);
  EXPECT_EQ(Dicionario().Count(), 1231);
  // Creating the module does not make the mask object; the first hook call below does.
  EXPECT_FALSE(dicDDBREVANT()->TemMascEvento());
  EXPECT_EQ(onGetReferEventEx(12, 5, 1.5, true), "ref");
  EXPECT_EQ(onGetBaseEventEx(12, 6, 2.5), "base");
  EXPECT_EQ(onGetReferEventEx(13, 5, 1.5, false), "ref");
  EXPECT_EQ(criadas, 1);  // made on first use, then the same
  EXPECT_EQ(chamadas, (std::vector<std::string>{"R12/5/s", "B12/6", "R13/5/n"}));
  EXPECT_EQ(&dicDDBREVANT()->PegarMascEvento(), &dicDDBREVANT()->PegarMascEvento());
  // The factory captures locals of this test by reference, so it is removed before they go out of
  // scope.
  SetFabricaMascEvento(nullptr);
  EXPECT_EQ(Dicionario().Leituras(), 1);  // the catalogue text is not read again
}
