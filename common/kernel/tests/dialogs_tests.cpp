// The boxes of the dialog service: folder, file, list and text, and forms shown modally, through
// the scripted and the default responders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/core/Exceptions.h"
#include "common/kernel/Dialogs.h"
#include "common/kernel/Forms.h"
#include "common/kernel/SelecaoConexao.h"

using namespace fw;
namespace fs = std::filesystem;

namespace {

// Gives each test a folder holding only existe/dados.txt and an empty question log, so a path such
// as falta or nova/sub is known to be missing when a test begins.
class Caixas : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side out of each other's folder; the
    // removal below clears what an earlier run with the same id left.
    FDir = fs::path(::testing::TempDir()) / ("caixas_" + std::to_string(::getpid()));
    fs::remove_all(FDir);
    fs::create_directories(FDir / "existe");
    std::ofstream(FDir / "existe" / "dados.txt") << "x";
    LimparPerguntasFeitas();
  }
  void TearDown() override { fs::remove_all(FDir); }
  std::string Em(const std::string& ANome) const { return (FDir / ANome).string(); }
  fs::path FDir;
};

TEST_F(Caixas, FolderBoxTakesExistingFoldersAndMakesNewOnesOnlyWhenAllowed) {
  struct Caso {
    // A string is a path typed into the box, an int the index of the button pressed: 0 is OK, 1 is
    // cancel.
    std::variant<std::string, int> Resposta;
    bool NovaPasta;
    std::string Esperado;  // "" cancelled; "!" refused
  } casos[] = {
      {Em("existe") + "/", false, Em("existe")},
      {"  " + Em("existe") + "  ", false, Em("existe")},
      {Em("nova/sub"), true, Em("nova/sub")},
      {Em("falta"), false, "!"},
      {Em("existe/dados.txt"), true, "!"},
      {std::string(""), true, ""},
      {1, true, ""},
      {0, false, Em("existe")},  // "OK" on the proposal
  };
  for (const auto& c : casos) {
    TnRespondedorRoteirizado r;
    if (auto* t = std::get_if<std::string>(&c.Resposta))
      r.Responda(*t);
    else
      r.Responda(std::get<int>(c.Resposta));
    // Declared after the responder and so destroyed before it: the responder outlives the scope in
    // every round of the loop.
    TnRespondedorEscopo e(r);
    SCOPED_TRACE(c.Esperado);
    if (c.Esperado == "!") {
      EXPECT_THROW(SelecionarDiretorio("Selecione: Pasta", Em("existe"), c.NovaPasta), Exception);
      continue;
    }
    // Blanks around the path and a trailing slash are dropped, so the first two cases both give
    // the plain folder. An empty path counts as a cancel.
    EXPECT_EQ(SelecionarDiretorio("Selecione: Pasta", Em("existe"), c.NovaPasta), c.Esperado);
    // For nova/sub this proves that both missing levels were created, since the fixture made
    // neither.
    if (!c.Esperado.empty()) EXPECT_TRUE(fs::is_directory(c.Esperado));
    ASSERT_EQ(r.Perguntas().size(), 1u);
    EXPECT_EQ(r.Perguntas()[0].Caixa, ncxDiretorio);
    // The log keeps the cleaned path, not the typed one; a cancelled box logs an empty value and
    // button 1, even when the cancel came from an empty path.
    EXPECT_EQ(r.Perguntas()[0].Valor, c.Esperado);
    EXPECT_EQ(r.Perguntas()[0].Resposta, c.Esperado.empty() ? 1 : 0);
  }
}

// Opening needs a file that exists, so a missing name and a folder are both refused. Saving needs
// only the folder to exist; the default extension goes onto a name without one, so relacao becomes
// relacao.xml while relacao.txt stays.
TEST_F(Caixas, FileBoxOpensExistingFilesAndSavesIntoExistingFolders) {
  struct Caso {
    std::string Resposta;
    bool Salvar;
    std::string Esperado;
  } casos[] = {
      {Em("existe/dados.txt"), false, Em("existe/dados.txt")},
      {Em("existe/outro.txt"), false, "!"},
      {Em("existe"), false, "!"},
      {Em("existe/relacao"), true, Em("existe/relacao.xml")},
      {Em("existe/relacao.txt"), true, Em("existe/relacao.txt")},
      {Em("falta/relacao.xml"), true, "!"},
      {"", true, ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Resposta);
    TnRespondedorRoteirizado r{c.Resposta};
    TnRespondedorEscopo e(r);
    if (c.Esperado == "!") {
      EXPECT_THROW(SelecionarArquivo("*.xml|*.xml", ".xml", "Gravar", c.Salvar), Exception);
      continue;
    }
    std::string obtido = SelecionarArquivo("*.xml|*.xml", ".xml", "Gravar", c.Salvar);
    EXPECT_EQ(obtido, c.Esperado);
    // The extension was passed as ".xml" but is logged without its dot, for a cancelled box as
    // well.
    EXPECT_EQ(r.Perguntas().back().Extensao, "xml");
    EXPECT_EQ(r.Perguntas().back().Salvar, c.Salvar);
  }
}

TEST_F(Caixas, ListAndTextBoxesGiveTheLineAndTheTextOrKeepTheProposal) {
  const std::vector<std::string> linhas{"Data [DICDATA]", "Sim/Não [DICSIMNAO]"};
  // The answers are used up in call order, one per box: three for the list boxes, then three for
  // the text boxes. The refused "Outra" is used up too, otherwise the first text box would receive
  // it.
  TnRespondedorRoteirizado r{std::string("sim/não [dicsimnao]"), 1, std::string("Outra"), std::string("x > 1"), 1, 0};
  TnRespondedorEscopo e(r);
  std::string escolhido = "Data [DICDATA]";
  EXPECT_TRUE(nInputQueryListBox("Dicionários", "", linhas, escolhido));
  // The line is matched without regard to case, and the caller gets the list's own spelling rather
  // than the typed one.
  EXPECT_EQ(escolhido, "Sim/Não [DICSIMNAO]");
  // Answer 1 cancels: the result is false and the variable keeps the line chosen before.
  EXPECT_FALSE(nInputQueryListBox("Dicionários", "", linhas, escolhido));
  EXPECT_EQ(escolhido, "Sim/Não [DICSIMNAO]");
  EXPECT_THROW(nInputQueryListBox("Dicionários", "", linhas, escolhido), Exception);

  std::string filtro = "CODIGO = 1";
  EXPECT_TRUE(nInputQuery("Filtro query", "Filtro:", filtro));
  EXPECT_EQ(filtro, "x > 1");
  EXPECT_FALSE(nInputQuery("Filtro query", "Filtro:", filtro));
  EXPECT_EQ(filtro, "x > 1");
  EXPECT_TRUE(nInputQuery("Filtro query", "Filtro:", filtro));  // OK on the proposal
  EXPECT_EQ(filtro, "x > 1");

  auto feitas = PerguntasFeitas();
  ASSERT_EQ(feitas.size(), 5u);  // the refused line is not an answer
  EXPECT_EQ(feitas[0].Caixa, ncxLista);
  EXPECT_EQ(feitas[0].Itens, linhas);
  EXPECT_EQ(feitas[0].Titulo, "Dicionários");
  // The prompt was passed empty, so the title stands in for it in the log.
  EXPECT_EQ(feitas[0].Texto, "Dicionários");
  // A cancelled box logs no value, although the caller's variable still holds its proposal.
  EXPECT_EQ(feitas[1].Valor, "");
  EXPECT_EQ(feitas[2].Texto, "Filtro:");
  EXPECT_EQ(feitas[2].Titulo, "Filtro query");
  // The logged answer is an index into the logged buttons, so the two can be read together.
  EXPECT_EQ(feitas[2].Botoes[feitas[2].Resposta], "OK");
  EXPECT_EQ(feitas[3].Botoes[feitas[3].Resposta], "Cancelar");

  try {
    // The script is used up here. The box throws a usage error that names its prompt instead of
    // quietly cancelling, so a test that opens an unplanned box fails.
    nInputQuery("Filtro query", "Filtro:", filtro);
    FAIL() << "a box without an answer in the script";
  } catch (const EUsageError& e) {
    EXPECT_NE(std::string(e.what()).find("Filtro:"), std::string::npos) << e.what();
  }
  // No button has index 7, which is reported as a usage error, like an exhausted script.
  r.Responda(7);
  EXPECT_THROW(nInputQuery("Filtro query", "Filtro:", filtro), EUsageError);
}

// The web front-end and the HTTP host show no box: every box is cancelled, no server path is
// chosen; the message dialogs still answer their default button, and forms close untouched.
TEST_F(Caixas, DefaultResponderCancelsEveryBox) {
  // Null puts the default responder in charge, whatever was installed before.
  SetRespondedor(nullptr);
  EXPECT_EQ(SelecionarDiretorio("Selecione: Pasta", Em("existe")), "");
  // The proposed file exists, yet the result is empty: a proposal is not taken as an answer.
  EXPECT_EQ(SelecionarArquivo("", "", "Abrir", false, Em("existe/dados.txt")), "");
  std::string v = "proposta";
  EXPECT_FALSE(nInputQuery("T", "P", v));
  EXPECT_EQ(v, "proposta");
  EXPECT_FALSE(nInputQueryListBox("T", "P", {"proposta"}, v));
  EXPECT_EQ(nMessageDlg("Confirma?", ntdConfirmacao, {"Sim", "Não"}), 0);
  TnFrmCadGrid form;
  form.Caption = "Configuração";
  form.Visible = false;
  EXPECT_EQ(ShowModal(form), mrCancel);
  EXPECT_FALSE(form.Visible);
  auto feitas = PerguntasFeitas();
  // The folder, file, text, list, message and form boxes are all logged, cancelled or not.
  ASSERT_EQ(feitas.size(), 6u);
  EXPECT_EQ(feitas.back().Caixa, ncxFormulario);
  EXPECT_EQ(feitas.back().Texto, "Configuração");
}

TEST_F(Caixas, ModalFormRunsTheScriptedUsersWorkWhileVisible) {
  TnFrmCadGrid form;
  form.Caption = "Configuração";
  bool visivelDurante = false;
  TnRespondedorRoteirizado r;
  // Each handler serves one showing, in the order added, and its return value becomes the result
  // of ShowModal. The second one throws, to check that the form is hidden again on that path too.
  r.AoMostrarFormulario([&](TnForm& AForm) {
     visivelDurante = AForm.Visible;
     AForm.Caption = "Editado";
     return static_cast<int>(mrOk);
   }).AoMostrarFormulario([](TnForm&) -> int { throw Exception("falhou no formulário"); });
  TnRespondedorEscopo e(r);
  EXPECT_EQ(ShowModal(form), mrOk);
  EXPECT_TRUE(visivelDurante);
  EXPECT_FALSE(form.Visible);
  EXPECT_THROW(ShowModal(form), Exception);
  EXPECT_FALSE(form.Visible);
  EXPECT_EQ(ShowModal(form), mrCancel);  // no more handlers: closed untouched
  // Three showings leave two entries in the log.
  ASSERT_EQ(r.Perguntas().size(), 2u);
  EXPECT_EQ(r.Perguntas()[0].Texto, "Configuração");  // the caption it was shown with
  EXPECT_EQ(form.Caption, "Editado");
  EXPECT_EQ(r.Perguntas()[0].Resposta, 0);
}

TEST(SelecaoConexao, ParametersByNameAndForAScope) {
  // A reference to the current selection's own parameters, which outlive this test; hence the
  // clearing at both ends.
  auto& params = SelecaoAtual().GetParams();
  params.Clear();
  params.Add("CodigoEmpresa", Variant(15));
  {
    TnParamSelecaoEscopo pessoa("CODIGOPESSOA", Variant(7));
    // The list now holds 15, 7 and 8. Adding a repeated name appends an entry instead of replacing
    // the first.
    params.Add("codigopessoa", Variant(8));  // a repeated name: the first answers
    EXPECT_EQ(params.ParamByName("CodigoPessoa").AsInteger(), 7);
    EXPECT_EQ(params.Count(), 3u);
  }
  // The scope took away only its own entry, the 7, so the later one of the same name now answers.
  EXPECT_EQ(params.ParamByName("CODIGOPESSOA").AsInteger(), 8);
  // A copy is independent: it keeps its two entries after the removal from the original.
  TnParamsSelecao copia = params;
  EXPECT_TRUE(params.Remove("CodigoPessoa"));
  EXPECT_FALSE(params.Remove("CodigoPessoa"));
  EXPECT_EQ(copia.Count(), 2u);
  EXPECT_EQ(params.ParamByName("codigoempresa").AsInteger(), 15);
  EXPECT_THROW(params.ParamByName("CodigoEstab"), Exception);
  try {
    // The exception leaves the block while the scope is alive; unwinding must still remove its
    // parameter, which the lookup below confirms by finding none.
    TnParamSelecaoEscopo s("CODIGOPESSOA", Variant(1));
    throw Exception("falha");
  } catch (const Exception&) {
  }
  EXPECT_EQ(params.FindParam("CODIGOPESSOA"), nullptr);
  params.Clear();
}

}  // namespace
