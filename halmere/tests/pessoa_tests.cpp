// The person registry module on each engine: menu actions, form, pages, field handlers, automatic
// values and the record checks.
#include <gtest/gtest.h>

#include "common/dmcadastro/AbrirCadastro.h"
#include "common/kernel/Forms.h"
#include "common/kernel/Kxconsts.h"
#include "common/text/InscrEstadual.h"
#include "common/text/InscrFederal.h"
#include "halmere/tests/PessoaFixture.h"

namespace halmere::test {
namespace {

using namespace fw;
using TValores = std::vector<std::pair<std::string, std::string>>;

// Adds a ready-made valid record and access to the page control to the shared person fixture.
class PessoaTest : public TPessoaTest {
 protected:
  // A valid CNPJ person of São Paulo, to which a case adds or changes fields.
  static TValores Cnpj(TValores AMais = {}) {
    // The order is the typing order. Kind comes before federal registration and state before state
    // registration, because the exit handlers of the later fields use the earlier ones.
    TValores v = {{"NOMEPESSOA", "Comércio Teste Ltda"}, {"TIPOINSCR", "2"}, {"INSCRFEDERAL", "21938475000101"},
                  {"SIGLAESTADO", "SP"},                  {"INSCRESTAD", "110042490114"}};
    // A field already in the list is replaced where it stands, which keeps the typing order; a new
    // one goes to the end. Cnpj({{"INSCRESTAD", ""}, {"TIPOFORNECEDOR", "0"}}) empties the fifth
    // entry and adds a sixth.
    for (auto& m : AMais) {
      bool trocou = false;
      for (auto& [c, val] : v)
        if (c == m.first) {
          val = m.second;
          trocou = true;
        }
      if (!trocou) v.push_back(m);
    }
    return v;
  }
  // Returns null if the control is missing or of another class, so callers assert the result
  // before using it.
  static TnPageControl* Paginas(TPessoaAberta& A) {
    return dynamic_cast<TnPageControl*>(A.Form->FindControl("nPageControlPessoas"));
  }
};

TEST_P(PessoaTest, OneMenuActionPerProductModuleOfTheSet) {
  // The class is registered without the leading T that its action name and the host commands
  // carry.
  const TnClass& cls = GetClass("nVevDMPessoa");
  EXPECT_EQ(cls.PegarTipoObjeto(), 1);
  EXPECT_EQ(cls.ChavePrimaria(), "CODIGOPESSOA");
  EXPECT_EQ(cls.PegarVerificaSelecao(), "");
  // One row of the menu table: the module and what its action must look like.
  struct Esperada {
    int Modulo;
    const char* Categoria;
    int MenuIndex;
    const char* Atalho;
    bool Separador, CriarHTTP, CriarMenu;
  };
  // The framework's values where the table says "default": no separator, no HTTP, a menu entry.
  const Esperada todas[] = {
      {0, "01 Cadastros\\60 -Fornecedores e Clientes", 10, "Ctrl+Shift+C", true, true, true},
      {1, "01 Cadastros", 39, "", true, true, true},
      {5, "01 Cadastros\\20 Almoxarifado", 30, "Ctrl+Shift+C", true, false, true},
      {7, "01 Cadastros\\20 Clientes", 40, "Ctrl+Shift+C", false, false, true},
      {4, "01 Cadastros\\21 -Fornecedores e Clientes", 21, "", true, true, true},
      {12, "00 Cadastros", 3, "", false, true, true},
      {3, "00 Cadastros", 21, "", false, false, false},
  };
  TnActionList lista;
  // The empty function stands in for the caller's hook on each action, which this test does not
  // need.
  cls.GerarPrincAction(lista, [](TnAction&) {}, TnPerModulos{0, 1, 3, 4, 5, 7, 12});
  // Asserted before the loop, which indexes seven actions.
  ASSERT_EQ(lista.Count(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    const TnAction& a = *lista.Actions(i);
    const Esperada& e = todas[i];
    SCOPED_TRACE(e.Modulo);
    EXPECT_EQ(a.Modulo, e.Modulo);
    EXPECT_EQ(a.Name, "actTnVevDMPessoa");
    EXPECT_EQ(a.Caption, "Fornecedores / Clientes");
    EXPECT_EQ(a.Category, e.Categoria);
    EXPECT_EQ(a.MenuIndex, e.MenuIndex);
    EXPECT_EQ(ShortCutToText(a.ShortCut), e.Atalho);
    EXPECT_EQ(a.ImageIndex, 104);
    EXPECT_EQ(a.MenuSeparador, e.Separador);
    EXPECT_EQ(a.CriarHTTP, e.CriarHTTP);
    EXPECT_EQ(a.CriarMenu, e.CriarMenu);
    EXPECT_TRUE(a.HashProprio());
    EXPECT_TRUE(static_cast<bool>(a.OnExecute));
  }
  // Other sets give their subset in the table's order; magnetic files, none.
  struct Caso {
    TnPerModulos Modulos;
    std::vector<int> Feitos;
  };
  // The set {12, 3, 0} gives 0, 12, 3: the set chooses the rows and the table orders them. Sets
  // with no row, such as {2, 14}, give an empty list and no error.
  for (const Caso& c : {Caso{{9}, {}}, Caso{{12, 3, 0}, {0, 12, 3}}, Caso{{2, 14}, {}}, Caso{{7}, {7}}}) {
    TnActionList l;
    cls.GerarPrincAction(l, [](TnAction&) {}, c.Modulos);
    std::vector<int> feitos;
    for (const auto& a : l.Items()) feitos.push_back(a->Modulo);
    EXPECT_EQ(feitos, c.Feitos) << c.Modulos.ToString();
  }
}

TEST_P(PessoaTest, DesktopFormHasTheToolButtonsPagesAndAuditLine) {
  auto p = Abrir();
  // The tool buttons and properties belong to the visual form class, so a null here means that the
  // registry opened with another kind of form.
  auto* form = dynamic_cast<TnFrmVisual*>(p.Form.get());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption, "Fornecedores / Clientes");
  EXPECT_EQ(form->TipoForm, ntfCadPage);
  EXPECT_EQ(form->Propriedades["CadCons"], "nVevDCPessoa");
  EXPECT_EQ(form->Propriedades["Relatorios"], "nVevRRPessoa");
  EXPECT_EQ(form->Propriedades["PodeAlterarChave"], "False");
  EXPECT_EQ(form->Propriedades["BarraStatus"], "300;75");
  std::vector<std::string> botoes;
  // Caption, image and shortcut are joined into one text, so that a difference shows up as a
  // readable line.
  for (const TnToolButton* b : form->ToolButtons())
    botoes.push_back(b->Caption + "|" + std::to_string(b->ImageIndex) + "|" + ShortCutToText(b->ShortCut));
  EXPECT_EQ(botoes, (std::vector<std::string>{"Informações Contas Contábeis Cliente/Fornecedor|115|Ctrl+G",
                                              "Inscrição Estadual|104|", "Busca Dados Cadastrais site RFB|260|F6",
                                              "Buscar Dados Cadastrais do Norvalt Brevant|400|Ctrl+F6"}));
  // Detail routes exist for the HTTP host alone; the desktop reaches the same details by pages and
  // buttons.
  EXPECT_TRUE(form->RotasDetalhe().empty());
  TnPageControl* pc = Paginas(p);
  ASSERT_NE(pc, nullptr);
  std::vector<std::string> abas;
  for (const TnTabSheet* t : pc->Pages()) abas.push_back(t->Caption);
  EXPECT_EQ(abas, (std::vector<std::string>{"Atividade Federal Secundária (&1)", "Opção Tributária Produtor Rural (&2)",
                                            "Vínculo Pessoa Física com Pessoa Jurídica (&3)"}));
  EXPECT_FALSE(p.Dados().AutoInsert);
  // With fetching on demand a person may exist in the database without being loaded, which is why
  // a typed code can lead to a fetch.
  EXPECT_EQ(p.Modulo->ModoFetch(), nmfDemanda);
  EXPECT_EQ(p.Campo("SUFRAMA").DisplayLabel(), "Suframa");
  // The first person: its audit user and date, and its origin.
  EXPECT_EQ(form->Propriedades["BarraStatus.0"], "Cadastrado/alterado por: 1 - SUPERVISOR em 01/02/2024 09:30:00");
  EXPECT_EQ(form->Propriedades["BarraStatus.1"], "Origem: Digitado");
  // The form's actions are the module's, as the Part lists them.
  std::vector<std::string> acoes;
  // The last two names share menu index 40, and on the desktop the first of them is hidden. On the
  // web it is nActDadosReceitaCloud that gets the button.
  for (const char* n : {"nActInfoContasContabeis", "nActInscrEstadual", "nActBuscaDadosRFB", "nActDadosReceitaCloud",
                        "nActBuscarDadosReceita"}) {
    TnAction* a = form->Actions().FindAction(n);
    ASSERT_NE(a, nullptr) << n;
    EXPECT_EQ(a->Category, "Actions Brevant");
    EXPECT_FALSE(a->ControlaDireito);
    acoes.push_back(std::to_string(a->MenuIndex) + (a->Visible ? "" : " oculta"));
  }
  EXPECT_EQ(acoes, (std::vector<std::string>{"36", "37", "38", "40 oculta", "40"}));
}

TEST_P(PessoaTest, WebAndHttpHostsGetTheirButtonsAndRoutes) {
  // The host mode is set before opening, since buttons, routes and field definitions are made for
  // the mode in force when the form is built.
  SetModoHost(TnModoHost::Web);
  {
    // The block closes the web form before the mode changes, so the two forms do not live at the
    // same time.
    auto p = Abrir();
    auto* form = dynamic_cast<TnFrmVisual*>(p.Form.get());
    std::vector<std::string> botoes;
    for (const TnToolButton* b : form->ToolButtons()) botoes.push_back(b->Name());
    // The web toolbar has three buttons, not the desktop's four: the federal-revenue lookup moves
    // into the registration field as its web control, tested next.
    EXPECT_EQ(botoes, (std::vector<std::string>{"nActInfoContasContabeis", "nActInscrEstadual", "nActDadosReceitaCloud"}));
    EXPECT_EQ(p.Campo("INSCRFEDERAL").Definicao().TipoControleWeb(), "ntwActReginRFBBeta");
    // The fields the web lookup fills, separated by semicolons and with one at the end. The text
    // is compared whole, so order and final separator count.
    EXPECT_EQ(p.Campo("INSCRFEDERAL").Definicao().LinkLookupResultField(),
              "NOMEPESSOA;CEPENDERPESSOA;LOGRADPESSOA;ENDERECOPESSOA;NUMENDERPESSOA;COMPLENDERPESSOA;BAIRROENDERPESSOA;"
              "SIGLAESTADO;CODIGOMUNIC;CODIGOATIVFEDERAL;DDDFONE;NUMEROFONE;EMAIL;");
    EXPECT_TRUE(form->RotasDetalhe().empty());
  }
  SetModoHost(TnModoHost::Http);
  auto p = Abrir();
  std::vector<std::string> rotas;
  for (const auto& r : p.Form->RotasDetalhe()) rotas.push_back(r.Classe + "|" + r.CampoMestre + ">" + r.CampoDetalhe + "|" + r.Caption);
  // All four details hang on the person by the same field on both sides, CODIGOPESSOA.
  EXPECT_EQ(rotas, (std::vector<std::string>{
                       "TnVevDMPessoaInscrEstad|CODIGOPESSOA>CODIGOPESSOA|Inscrição Estadual em Outros Estados",
                       "TnVevDMPessoaAtividadeSecundaria|CODIGOPESSOA>CODIGOPESSOA|Atividade Secundária",
                       "TnVevDMPessoaTribProdRural|CODIGOPESSOA>CODIGOPESSOA|Opção Tributaria Produtor Rural",
                       "TnVevDMPessoaProdutorRural|CODIGOPESSOA>CODIGOPESSOA|Vínculo Pessoa Jurídica"}));
}

TEST_P(PessoaTest, PagesFollowTheKindAndTheProducerFlag) {
  // For one person: whether the activity page and the two producer pages show, and which page must
  // be active.
  struct Caso {
    int Pessoa;
    bool Atividade, Producao;
    int Ativa;  // page index, -1: as it was
  };
  // 1 CNPJ, 4 CPF producer, 5 CPF, 6 CNO, 7 abroad.
  const Caso casos[] = {{4, false, true, 1}, {1, true, false, 0}, {6, true, false, 0}, {7, true, false, 0}, {5, false, false, -1}};
  auto p = Abrir();
  TnPageControl* pc = Paginas(p);
  ASSERT_NE(pc, nullptr);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Pessoa);
    // Remembered before the move, because Locate is what triggers the page change.
    TnTabSheet* antes = pc->ActivePage();
    ASSERT_TRUE(p.Dados().Locate("CODIGOPESSOA", Variant(c.Pessoa)));
    EXPECT_EQ(pc->Pages()[0]->Visible, c.Atividade);
    EXPECT_EQ(pc->Pages()[1]->Visible, c.Producao);
    EXPECT_EQ(pc->Pages()[2]->Visible, c.Producao);
    EXPECT_EQ(pc->ActivePage(), c.Ativa < 0 ? antes : pc->Pages()[c.Ativa]);
  }
  // Typing the producer flag shows the pages at once.
  ASSERT_TRUE(p.Dados().Locate("CODIGOPESSOA", Variant(5)));
  p.Dados().Edit();
  // Person 5 has no producer pages until the flag is typed. The pages and the required INSCRPROD
  // must react to the field itself, without waiting for a post.
  Digitar(p.Campo("PRODUTRURAL"), "1");
  EXPECT_TRUE(pc->Pages()[1]->Visible);
  EXPECT_EQ(pc->ActivePage(), pc->Pages()[1]);
  EXPECT_TRUE(p.Campo("INSCRPROD").Required());
  p.Dados().Cancel();
}

// Each refusal of the record check, on the field the check names, with nothing written.
TEST_P(PessoaTest, RecordCheckRefusesEachMismatchOnItsField) {
  // One refused record: what is typed, the answers queued for its questions, and the field and
  // message of the refusal.
  struct Caso {
    const char* Nome;
    TValores Valores;
    std::vector<std::string> Respostas;
    const char* Campo;
    std::string Mensagem;
  };
  // Both state messages come from one text with a placeholder, so the expected wording is built
  // from the same constant and follows a change of it.
  const std::string brasileiro = KxTexto(Kxconsts::nFisSEstadoInvalido, {"brasileiro"});
  const std::string exterior = KxTexto(Kxconsts::nFisSEstadoInvalido, {"do exterior"});
  // Most cases break one rule in an otherwise acceptable record. Where an answer is queued, "Não"
  // turns the question into the refusal. In the last case municipality 1 has the mask 9.999.999-9,
  // with eight digits, and the ten typed do not fit it.
  const std::vector<Caso> casos = {
      {"CPF abroad", {{"NOMEPESSOA", "Ana"}, {"TIPOINSCR", "1"}, {"INSCRFEDERAL", "52998224725"}, {"SIGLAESTADO", "EX"}}, {},
       "SIGLAESTADO", brasileiro},
      {"CNO abroad", {{"NOMEPESSOA", "Obra"}, {"TIPOINSCR", "3"}, {"INSCRFEDERAL", "512034567891"}, {"SIGLAESTADO", "EX"}},
       {}, "SIGLAESTADO", brasileiro},
      {"foreign in SP", {{"NOMEPESSOA", "Foreign Co"}, {"TIPOINSCR", "4"}, {"SIGLAESTADO", "SP"}}, {}, "SIGLAESTADO", exterior},
      {"unknown state", Cnpj({{"SIGLAESTADO", "ZZ"}}), {}, "SIGLAESTADO", "Estado \"ZZ\" não cadastrado!"},
      {"no kind", {{"NOMEPESSOA", "Sem tipo"}, {"SIGLAESTADO", "SP"}}, {}, "TIPOINSCR",
       "O campo \"Tipo Inscrição Federal\" deve ser informado"},
      {"bad CPF", {{"NOMEPESSOA", "Ana"}, {"TIPOINSCR", "1"}, {"SIGLAESTADO", "RS"}, {"INSCRFEDERAL", "529.982.247-24"}},
       {}, "INSCRFEDERAL", "CPF inválido!"},
      {"bad CNPJ", {{"NOMEPESSOA", "X"}, {"TIPOINSCR", "2"}, {"SIGLAESTADO", "SC"}, {"INSCRFEDERAL", "21.938.475/0001-02"}},
       {}, "INSCRFEDERAL", "CNPJ inválido!"},
      {"bad CNO", {{"NOMEPESSOA", "Obra"}, {"TIPOINSCR", "3"}, {"SIGLAESTADO", "GO"}, {"INSCRFEDERAL", "51.203.45678/92"}},
       {}, "INSCRFEDERAL", "CEI/CNO inválido!"},
      {"bad state registration", Cnpj({{"INSCRESTAD", "110.042.491.114"}}), {}, "INSCRESTAD",
       "Inscrição Estadual inválida de acordo com o Sintegra!"},
      {"no state registration, answer Não", Cnpj({{"INSCRESTAD", ""}}), {"Não"}, "INSCRESTAD",
       "Fornecedor/Cliente sem Inscrição Estadual!"},
      {"bad producer registration, answer Não",
       {{"NOMEPESSOA", "João"}, {"TIPOINSCR", "1"}, {"INSCRFEDERAL", "52998224725"}, {"SIGLAESTADO", "PR"},
        {"PRODUTRURAL", "1"}, {"INSCRPROD", "12345678-51"}},
       {"Não"}, "INSCRPROD", "Inscrição Produtor inválida de acordo com o Sintegra!"},
      {"municipal registration off the mask", Cnpj({{"CODIGOMUNIC", "1"}, {"INSCRMUNIC", "1234567890"}}), {}, "INSCRMUNIC",
       "Inscrição Municipal não confere com a máscara do município!"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    // Answers are queued before the typing starts, because a question takes the next one as soon
    // as it is raised.
    for (const auto& r : c.Respostas) Respostas().Responda(r);
    // Each case opens its own registry, so no pending record is left over from the case before.
    auto p = Abrir();
    int64_t antes = Contar("PESSOA");
    p.Dados().Append();
    // The exit checks are plain exceptions; typing goes on as a user would, and the post is refused.
    for (const auto& [campo, valor] : c.Valores) {
      // A wrong number already raises an error on leaving the field, and its value stays there for
      // the post to judge. An EnField at this point would be a field refusal ahead of the post, so
      // it goes on and fails the test.
      try {
        Digitar(p.Campo(campo), valor);
      } catch (const EnField&) {
        throw;
      } catch (const Exception&) {
      }
    }
    try {
      p.Dados().Post();
      ADD_FAILURE() << "posted";
    } catch (const EnField& e) {
      EXPECT_EQ(e.FieldName(), c.Campo);
      EXPECT_EQ(std::string(e.what()), c.Mensagem);
    }
    // The refused record stays in insert mode, so the user can correct it and post again.
    EXPECT_EQ(p.Dados().State(), TnDataSetState::dsInsert);
    p.Dados().Cancel();
    // After the cancel nothing is pending, so saving reports zero errors and the row count must
    // stand still.
    EXPECT_EQ(Gravar(p), 0);
    EXPECT_EQ(Contar("PESSOA"), antes);
    // A leftover answer would mean that the expected question was not asked and the refusal came
    // from elsewhere.
    EXPECT_EQ(Respostas().Restantes(), 0u);
  }
}

// What passes: a CNPJ abroad (its state registration emptied), a producer whose registration the
// user keeps, registrations that do not apply to the kind emptied.
TEST_P(PessoaTest, RecordCheckPassesAndEmptiesWhatDoesNotApply) {
  // Queued for the producer below. The CNPJ abroad asks nothing, so it does not use up the answer.
  Respostas().Responda("Sim");
  auto p = Abrir();
  Incluir(p, {{"NOMEPESSOA", "Exportadora do Porto"}, {"TIPOINSCR", "2"}, {"INSCRFEDERAL", "77410358000117"},
              {"SIGLAESTADO", "EX"}});
  // A state registration means nothing abroad, so it ends as null and not as "ISENTO".
  EXPECT_TRUE(p.Campo("INSCRESTAD").IsNull());
  p.Dados().Append();
  Digitar(p.Dados(), {{"NOMEPESSOA", "José Lavrador"}, {"TIPOINSCR", "1"}, {"INSCRFEDERAL", "73120598488"},
                      {"SIGLAESTADO", "PR"}, {"PRODUTRURAL", "1"}});
  // Leaving the field reports the wrong number but keeps it. The post then repeats the check as a
  // question, and "Sim" lets the record through.
  EXPECT_THROW(Digitar(p.Campo("INSCRPROD"), "2000000136"), Exception);
  p.Dados().Post();
  EXPECT_EQ(TextosPerguntas(), (std::vector<std::string>{"Inscrição do produtor inválida de acordo com o Sintegra!Continuar mesmo assim?"}));
  // A warning, unlike the confirmation raised for a missing state registration.
  EXPECT_EQ(Perguntas()[0].Tipo, ntdAviso);
  // The number the user insisted on is still written with the state's mask: 2000000136 becomes
  // 20000001-36.
  EXPECT_EQ(p.Campo("INSCRPROD").AsString(), "20000001-36");
  // A producer no more: its producer registration goes.
  p.Dados().Edit();
  Digitar(p.Campo("PRODUTRURAL"), "0");
  p.Dados().Post();
  EXPECT_TRUE(p.Campo("INSCRPROD").IsNull());
  // Drops the posts held in the dataset; this test does not save to the database.
  p.Dados().CancelUpdates();
}

TEST_P(PessoaTest, ExitHandlersFormatAndCheckTheRegistrations) {
  auto p = Abrir();
  p.Dados().Append();
  // The kind goes first, since it decides the mask and the check of the registration typed next.
  Digitar(p.Campo("TIPOINSCR"), "2");
  Digitar(p.Campo("INSCRFEDERAL"), "21938475000101");
  EXPECT_EQ(p.Campo("INSCRFEDERAL").AsString(), "21.938.475/0001-01");
  EXPECT_EQ(p.Campo("INSCRFEDERAL").Definicao().EditMask(), "99.999.999/9999-99");
  // The last digit is wrong, 01 being right. The valid number is typed again afterwards, so the
  // rest of the test starts from a good record.
  EXPECT_THROW(Digitar(p.Campo("INSCRFEDERAL"), "21938475000102"), Exception);
  Digitar(p.Campo("INSCRFEDERAL"), "21938475000101");
  Digitar(p.Campo("SIGLAESTADO"), "sp");
  EXPECT_EQ(p.Campo("SIGLAESTADO").AsString(), "SP");
  // Choosing the state makes an empty registration "ISENTO"; typing one formats it with the state's mask.
  EXPECT_EQ(p.Campo("INSCRESTAD").AsString(), "ISENTO");
  // The twelve digits take the mask of SP, so the test depends on the state having been chosen
  // before.
  Digitar(p.Campo("INSCRESTAD"), "110042490114");
  EXPECT_EQ(p.Campo("INSCRESTAD").AsString(), "110.042.490.114");
  // Nothing, blanks and zeros, with or without punctuation, all count as having no registration.
  for (const char* vazio : {"", "   ", "000.000.000.000", "000000"}) {
    Digitar(p.Campo("INSCRESTAD"), vazio);
    EXPECT_EQ(p.Campo("INSCRESTAD").AsString(), "ISENTO") << "\"" << vazio << "\"";
  }
  try {
    // The ninth digit is 1 where the valid number has 0. The message is compared too, because the
    // producer registration uses a different one.
    Digitar(p.Campo("INSCRESTAD"), "110042491114");
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Inscrição Estadual inválida de acordo com o Sintegra!");
  }
  // The producer registration: same rule, its own message, formatted on success.
  p.Dados().Cancel();
  p.Dados().Append();
  // The new record is a CPF producer of PR, as INSCRPROD applies to a producer. Its mask comes
  // from that state: 1234567850 turns into 12345678-50, while the ending 51 fails the check.
  Digitar(p.Dados(), {{"TIPOINSCR", "1"}, {"INSCRFEDERAL", "52998224725"}, {"SIGLAESTADO", "PR"}, {"PRODUTRURAL", "1"}});
  EXPECT_EQ(p.Campo("INSCRFEDERAL").AsString(), "529.982.247-25");
  try {
    Digitar(p.Campo("INSCRPROD"), "1234567851");
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Inscrição Produtor inválida de acordo com o Sintegra!");
  }
  Digitar(p.Campo("INSCRPROD"), "1234567850");
  EXPECT_EQ(p.Campo("INSCRPROD").AsString(), "12345678-50");
  EXPECT_TRUE(p.Campo("INSCRPROD").Required());
  // A foreign person's registration is not checked on exit.
  Digitar(p.Campo("TIPOINSCR"), "4");
  // "123" is no valid number of the other kinds. It passes here because a foreign person's
  // registration is replaced by one made from its code when the record is saved.
  EXPECT_NO_THROW(Digitar(p.Campo("INSCRFEDERAL"), "123"));
  p.Dados().Cancel();
}

TEST_P(PessoaTest, AMunicipalityTypedByNameAndItsMask) {
  auto p = Abrir();
  p.Dados().Append();
  // The state is typed first because a municipality belongs to one. The name matches in spite of
  // its missing accent and capitals.
  Digitar(p.Dados(), {{"SIGLAESTADO", "SP"}, {"CODIGOMUNIC", "sao paulo"}});
  EXPECT_EQ(p.Campo("CODIGOMUNIC").AsInteger(), 1);
  // The mask of the municipal registration belongs to the municipality, so it has to follow each
  // change of that field.
  EXPECT_EQ(p.Campo("INSCRMUNIC").Definicao().EditMask(), "9.999.999-9;1; ");
  // The start of a name is enough to find the municipality, here code 2.
  Digitar(p.Campo("CODIGOMUNIC"), "Camp");
  EXPECT_EQ(p.Campo("CODIGOMUNIC").AsInteger(), 2);
  EXPECT_EQ(p.Campo("INSCRMUNIC").Definicao().EditMask(), "999999;1; ");
  // A name that is not registered raises an error instead of leaving an unknown code behind.
  EXPECT_THROW(Digitar(p.Campo("CODIGOMUNIC"), "Santos"), Exception);
  // A name with a quote reaches SQL only as a parameter.
  EXPECT_THROW(Digitar(p.Campo("CODIGOMUNIC"), "x' or '1'='1"), Exception);
  // Clearing the municipality also removes its mask, so the old city's format is not applied to a
  // person without one.
  Digitar(p.Campo("CODIGOMUNIC"), "");
  EXPECT_TRUE(p.Campo("CODIGOMUNIC").IsNull());
  EXPECT_EQ(p.Campo("INSCRMUNIC").Definicao().EditMask(), "");
  p.Dados().Cancel();
}

// A new person: the code from the generator at the post, the audit columns, and the foreign person's
// derived values; the answer "Sim" keeps a CNPJ without state registration as "ISENTO".
TEST_P(PessoaTest, SavedPersonsCarryTheirAutomaticValues) {
  Respostas().Responda("Sim").Responda("Sim").Responda("Sim");
  auto p = Abrir();
  // The empty registration causes the question that "Sim" answers, and the extra field
  // TIPOFORNECEDOR goes to the end of the list.
  Incluir(p, Cnpj({{"INSCRESTAD", ""}, {"TIPOFORNECEDOR", "0"}}));
  // The typed "1" does not survive: the value read back further down is built from the person's
  // code.
  Incluir(p, {{"NOMEPESSOA", "Global Parts Inc"}, {"TIPOINSCR", "4"}, {"SIGLAESTADO", "EX"}, {"INSCRFEDERAL", "1"}});
  ASSERT_EQ(Gravar(p), 0);
  // One question for two inserts: the foreign person has no state registration either, but is not
  // asked about it.
  EXPECT_EQ(TextosPerguntas(), (std::vector<std::string>{"Fornecedor/Cliente sem Inscrição Estadual. Continuar?"}));
  int64_t cnpj = Valor("PESSOA", "CODIGOPESSOA", "NOMEPESSOA = 'Comércio Teste Ltda'").AsInt64();
  int64_t ext = Valor("PESSOA", "CODIGOPESSOA", "NOMEPESSOA = 'Global Parts Inc'").AsInt64();
  // The demo persons use the codes up to 8, so a larger one shows that the generator starts after
  // them. The two new codes follow each other in posting order.
  EXPECT_GT(cnpj, 8);
  EXPECT_EQ(ext, cnpj + 1);
  TValorCampo v = PegarValorCampo("PESSOA", "INSCRESTAD,CODIGOUSUARIO,DATAHORALCTO,ORIGEMDADO,ALIQSIMPLESNACIONAL,"
                                            "ORGAOPUBLICO,CONTRIBUINTE,FORMADUPLICATAPARCELA",
                                  "CODIGOPESSOA = " + std::to_string(cnpj));
  EXPECT_EQ(v[0].AsString(), "ISENTO");
  EXPECT_EQ(v[1].AsInteger(), 1);
  // The fixture's fixed time makes an exact comparison of the timestamp possible.
  EXPECT_EQ(v[2].AsDateTime(), FAgora);
  EXPECT_EQ(v[3].AsInteger(), 2);
  // Compared by value, because engines may return zero with different numbers of decimal places.
  EXPECT_EQ(Decimal::Compare(v[4].AsDecimal(), Decimal::FromInt(0)), 0);
  EXPECT_EQ(v[5].AsInteger(), 0);
  EXPECT_EQ(v[6].AsString(), "1");
  EXPECT_EQ(v[7].AsInteger(), 1);
  TValorCampo e = PegarValorCampo("PESSOA", "INSCRFEDERAL,PRODUTRURAL,SEQUENCIA,INSCRESTAD", "CODIGOPESSOA = " + std::to_string(ext));
  EXPECT_EQ(e[0].AsString(), FormatarInscrFederal(ntiCPF, std::to_string(ext)));
  EXPECT_EQ(e[1].AsString(), "0");
  EXPECT_EQ(e[2].AsInteger(), 0);
  EXPECT_TRUE(e[3].IsNull());
  // An edit stamps again only when something changed.
  FAgora = EncodeDateTime(2025, 4, 1, 8, 0, 0);
  SetClockForTests(&FAgora);
  Conexao().CodigoUsuario = "7";
  auto q = Abrir("t_t.CODIGOPESSOA = " + std::to_string(cnpj));
  // The first post changes nothing and the second changes the name. The row saved afterwards must
  // carry user 7 and the new time.
  q.Dados().Edit();
  q.Dados().Post();
  q.Dados().Edit();
  Digitar(q.Campo("NOMEPESSOA"), "Comércio Teste S.A.");
  q.Dados().Post();
  ASSERT_EQ(Gravar(q), 0);
  TValorCampo a = PegarValorCampo("PESSOA", "CODIGOUSUARIO,DATAHORALCTO", "CODIGOPESSOA = " + std::to_string(cnpj));
  EXPECT_EQ(a[0].AsInteger(), 7);
  EXPECT_EQ(a[1].AsDateTime(), FAgora);
}

TEST_P(PessoaTest, ACodeTypedWhileInsertingIsRefusedAndWhileEditingItFindsThePerson) {
  // The answers are the texts of the buttons, taken in order: two for the messages during the
  // insert and one for the unknown code 77 at the end.
  Respostas().Responda("Ok").Responda("OK").Responda("Ok");
  auto p = Abrir();
  p.Dados().Append();
  try {
    // The refusal has already been shown as a message, so it ends in an EAbort, which carries no
    // text of its own to check.
    Digitar(p.Campo("CODIGOPESSOA"), "999");
    ADD_FAILURE();
  } catch (const EAbort&) {
  }
  EXPECT_EQ(TextosPerguntas(), (std::vector<std::string>{"Esta pessoa não existe!",
                                                         "Não é permitido incluir o Código da Pessoa manualmente!"}));
  // The focus is sent back to the code field.
  EXPECT_EQ(p.Form->Propriedades["ActiveControl"], "CODIGOPESSOA");
  // Editing: an existing code goes to that person (fetched when not loaded); an unknown one says so.
  auto q = Abrir("t_t.CODIGOPESSOA = 1");
  // The filter loads person 1 alone, so that going to person 5 needs a fetch.
  ASSERT_EQ(q.Dados().RecordCount(), 1);
  q.Dados().Edit();
  Digitar(q.Campo("CODIGOPESSOA"), "5");
  // The code typed is a search and not a change of key: the edit of person 1 ends and the dataset
  // stands on person 5 in browse mode.
  EXPECT_EQ(q.Dados().State(), TnDataSetState::dsBrowse);
  EXPECT_EQ(q.Campo("NOMEPESSOA").AsString(), "Maria Oliveira Santos");
  q.Dados().Edit();
  Digitar(q.Campo("CODIGOPESSOA"), "77");
  EXPECT_EQ(Perguntas().back().Texto, "Esta pessoa não existe!");
  EXPECT_EQ(Perguntas().back().Botoes, (std::vector<std::string>{"Ok"}));
}

// During an import no check after the inherited one runs, and the origin is 3.
TEST_P(PessoaTest, AnImportSkipsTheChecksAndMarksTheOrigin) {
  auto p = Abrir();
  // Set before the Append, so the whole record is treated as imported.
  p.Modulo->SetImportacao(true);
  // An import sets the values; no editor is entered or left.
  p.Dados().Append();
  // The values would fail when typed by a user: the code is given by hand, the CPF is not valid
  // and its state is abroad. SetText sets them without the entering and leaving that Digitar
  // imitates.
  for (const auto& [campo, valor] : TValores{{"CODIGOPESSOA", "500"}, {"NOMEPESSOA", "Importada"}, {"TIPOINSCR", "1"},
                                             {"INSCRFEDERAL", "111"}, {"SIGLAESTADO", "EX"}})
    p.Campo(campo).SetText(valor);
  p.Dados().Post();
  ASSERT_EQ(Gravar(p), 0);
  TValorCampo v = PegarValorCampo("PESSOA", "ORIGEMDADO,INSCRFEDERAL", "CODIGOPESSOA = 500");
  EXPECT_EQ(v[0].AsInteger(), 3);
  // Formatting still applies although the checks do not: 111 is padded to 00000000111 and written
  // as 000.000.001-11.
  EXPECT_EQ(v[1].AsString(), "000.000.001-11");
  EXPECT_TRUE(Perguntas().empty());
}

// The HTTP host asks about a missing state registration once, and "Não" keeps the record.
TEST_P(PessoaTest, TheHttpHostAsksAboutAMissingStateRegistrationOnce) {
  // Set before opening, as the way of asking depends on the host.
  SetModoHost(TnModoHost::Http);
  Respostas().Responda("Não");
  auto p = Abrir();
  p.Dados().Append();
  Digitar(p.Dados(), Cnpj({{"INSCRESTAD", ""}}));
  try {
    p.Dados().Post();
    ADD_FAILURE();
  } catch (const EnField& e) {
    EXPECT_EQ(e.FieldName(), "INSCRESTAD");
    // The desktop refuses with a text about the missing registration. Over HTTP the field is the
    // same, but the message says that the record was not saved.
    EXPECT_EQ(std::string(e.what()), "O registro não foi salvo");
  }
  ASSERT_EQ(Perguntas().size(), 1u);
  EXPECT_EQ(Perguntas()[0].Tipo, ntdConfirmacao);
  Respostas().Responda("Sim");
  // The refused record is still there and can be posted again. The new attempt asks again, so the
  // total is two, one for each post.
  p.Dados().Post();
  EXPECT_EQ(Perguntas().size(), 2u);
  p.Dados().CancelUpdates();
}

// Editing the e-mail of a person with one contact whose e-mail differs offers to update it, written
// with the person's apply; with two contacts the contacts are only listed.
TEST_P(PessoaTest, ContactEmailsFollowThePersonWithItsApply) {
  // Queued in the order in which the posts below raise their questions and messages.
  Respostas().Responda("Sim").Responda("Sim").Responda("OK");
  auto p = Abrir();
  ASSERT_TRUE(p.Dados().Locate("CODIGOPESSOA", Variant(1)));
  p.Dados().Edit();
  Digitar(p.Campo("EMAIL"), "Fiscal@Alfa.com.br");
  p.Dados().Post();
  // The post alone leaves the contact untouched. Its update waits for the apply, so that
  // cancelling the person would cancel it as well.
  EXPECT_EQ(Valor("CONTATO", "EMAIL", "CODIGOCONTATO = 1").AsString(), "ana.ribeiro@alfa.com.br");
  ASSERT_EQ(Gravar(p), 0);
  EXPECT_EQ(Valor("CONTATO", "EMAIL", "CODIGOCONTATO = 1").AsString(), "fiscal@alfa.com.br");
  // Two contacts: listed, nothing written.
  ASSERT_TRUE(p.Dados().Locate("CODIGOPESSOA", Variant(3)));
  p.Dados().Edit();
  Digitar(p.Campo("EMAIL"), "novo@mercadobeta.com.br");
  p.Dados().Post();
  ASSERT_EQ(Gravar(p), 0);
  EXPECT_EQ(Perguntas().back().Texto,
            "Email do Contato não atualizado pois o fornecedor/cliente está vinculado com vários contatos: 2, 3");
  EXPECT_EQ(Valor("CONTATO", "EMAIL", "CODIGOCONTATO = 2").AsString(), "carlos@mercadobeta.com.br");
  // A contact whose e-mail already matches asks nothing.
  size_t perguntas = Perguntas().size();
  // Another field is edited here, to show that a post by itself does not raise the e-mail
  // question.
  ASSERT_TRUE(p.Dados().Locate("CODIGOPESSOA", Variant(5)));
  p.Dados().Edit();
  Digitar(p.Campo("NOMEPESSOA"), "Maria O. Santos");
  p.Dados().Post();
  EXPECT_EQ(Perguntas().size(), perguntas);
  ASSERT_EQ(Gravar(p), 0);
}

// The contact is written with the first person; the second fails, and the whole apply is undone.
TEST_P(PessoaTest, AFailedApplyChangesNoContact) {
  // A database constraint lets the record pass the module's own checks and fail in the middle of
  // the apply, which is the moment under test.
  ExecutarSQLDireto("ALTER TABLE PESSOA ADD CONSTRAINT CK_PESSOA_TESTE CHECK (NOMEPESSOA <> 'Falha')");
  Respostas().Responda("Sim");
  auto p = Abrir();
  // Person 1 must be posted first, so that its contact is already written when person 5 fails.
  ASSERT_TRUE(p.Dados().Locate("CODIGOPESSOA", Variant(1)));
  p.Dados().Edit();
  Digitar(p.Campo("EMAIL"), "outro@alfa.com.br");
  p.Dados().Post();
  ASSERT_TRUE(p.Dados().Locate("CODIGOPESSOA", Variant(5)));
  p.Dados().Edit();
  Digitar(p.Campo("NOMEPESSOA"), "Falha");
  p.Dados().Post();
  // Gravar returns the number of errors, here the one from person 5.
  EXPECT_EQ(Gravar(p), 1);
  // Both the contact and person 1 must show their old values: had the first person been committed
  // by itself, these two would differ.
  EXPECT_EQ(Valor("CONTATO", "EMAIL", "CODIGOCONTATO = 1").AsString(), "ana.ribeiro@alfa.com.br");
  EXPECT_EQ(Valor("PESSOA", "NOMEPESSOA", "CODIGOPESSOA = 1").AsString(), "Distribuidora Alfa Ltda");
}

// Other modules open the registry as "Individual" for the person of the selection value, and its
// refresh follows that value.
TEST_P(PessoaTest, TheIndividualInstanceShowsThePersonOfTheSelection) {
  // The reference points to the parameter inside the selection, so assigning to it later changes
  // what the registry reads.
  TnParamSelecao& codigo = SelecaoAtual().GetParams().Add("CODIGOPESSOA", Variant(3));
  TnDMClientDataSet* m = PrepararDM("TnVevDMPessoa", "Individual", "CODIGOPESSOA");
  ASSERT_NE(m, nullptr);
  m->nClientDataSetOpen();
  // One record instead of the whole registry shows that the instance filters by the selection
  // value when it opens.
  ASSERT_EQ(m->nClientDataSet().RecordCount(), 1);
  EXPECT_EQ(m->nClientDataSet().FieldByName("NOMEPESSOA").AsString(), "Mercado Beta Ltda ME");
  codigo.Valor = Variant(7);
  // The refresh reads the parameter again and changes person from 3 to 7, without the registry
  // being opened anew.
  m->nClientDataSet().Refresh();
  ASSERT_EQ(m->nClientDataSet().RecordCount(), 1);
  EXPECT_EQ(m->nClientDataSet().FieldByName("CODIGOPESSOA").AsInteger(), 7);
  // Asking again for the same class and instance name gives back the existing module, not a second
  // one.
  EXPECT_EQ(CriarDM("TnVevDMPessoa", nullptr, "Individual"), m);
}

TEST_P(PessoaTest, APostRefreshesTheBranchTransferByName) {
  auto p = Abrir();
  ASSERT_TRUE(p.Dados().Locate("CODIGOPESSOA", Variant(5)));
  p.Dados().Edit();
  Digitar(p.Campo("NOMEPESSOA"), "Maria");
  p.Dados().Post();
  auto chamadas = ChamadasAtualizarDM();
  // Asserted before back(), which must not be used on an empty list.
  ASSERT_FALSE(chamadas.empty());
  EXPECT_EQ(chamadas.back().Classe, "TnFisDPTransfFilial");
  // The record was posted but not saved, so the call came from the post and not from the apply.
  p.Dados().CancelUpdates();
}

// Runs the tests above once for each engine.
SUITE_DB_ENGINES(PessoaTest);

}  // namespace
}  // namespace halmere::test
