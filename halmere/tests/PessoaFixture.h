#pragma once
// Person-registry tests: each test has a fresh database on its engine with the schema and the demo
// data, the suite's libraries loaded once for the program, a scripted dialog responder (a question
// nobody scripted fails the test) and a fixed clock. The module is reached as the host reaches it:
// by class name, through the framework's protocol, fields and actions.
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/core/DateTime.h"
#include "common/core/Exceptions.h"
#include "common/data/DMClientDataSet.h"
#include "common/db/Schema.h"
#include "common/db/SqlServices.h"
#include "common/db/tests/DbTestFixture.h"
#include "common/dmcadastro/Cadastro.h"
#include "common/kernel/Chamadas.h"
#include "common/kernel/Dialogs.h"
#include "common/kernel/DireitoUsuario.h"
#include "common/kernel/Environment.h"
#include "common/kernel/Importacao.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/Packages.h"
#include "common/kernel/PerModulo.h"
#include "common/kernel/SelecaoConexao.h"
#include "host/PacotesSuite.h"

namespace halmere::test {

// The module before its form.
struct TPessoaAberta {
  std::unique_ptr<fw::TnForm> Form;
  fw::TnDMPtr<fw::TnDMClientDataSet> Modulo;
  fw::TnClientDataSet& Dados() { return Modulo->nClientDataSet(); }
  fw::TnField& Campo(std::string_view ANome) { return Dados().FieldByName(ANome); }
  fw::TnAction& Acao(std::string_view ANome) {
    fw::TnAction* a = Modulo->AcoesModulo().FindAction(ANome);
    if (!a) throw fw::EUsageError("ação " + std::string(ANome) + " não existe");
    return *a;
  }
  TPessoaAberta() = default;
  TPessoaAberta(TPessoaAberta&&) = default;
  TPessoaAberta& operator=(TPessoaAberta&&) = delete;
  ~TPessoaAberta() {
    if (Modulo) {
      Modulo->SetForm(nullptr);
      fw::LiberarDM(Modulo);
    }
  }
};

class TPessoaTest : public fw::test::TDbTest {
 protected:
  static void SetUpTestSuite() {
    if (!Pacotes()) {
      Pacotes() = std::make_unique<fw::TnPacotes>();
      fw::AbrirPacotes(*Pacotes(), host::PacotesSuite(), SUITE_BIN_DIR);
    }
  }
  static void TearDownTestSuite() { Pacotes().reset(); }
  bool CarregarSchema() const override { return true; }
  void SetUp() override {
    TDbTest::SetUp();
    if (IsSkipped()) return;
    fw::CarregarDemo(Conexao());
    Limpar();
    FRespondedor = std::make_unique<fw::TnRespondedorRoteirizado>();
    FEscopo = std::make_unique<fw::TnRespondedorEscopo>(*FRespondedor);
    FAgora = fw::EncodeDateTime(2025, 3, 14, 10, 20, 30);
    fw::SetClockForTests(&FAgora);
    Conexao().CodigoUsuario = "1";
  }
  void TearDown() override {
    fw::DestruirTodosDM();
    FEscopo.reset();
    FRespondedor.reset();
    Limpar();
    fw::SetClockForTests(nullptr);
    TDbTest::TearDown();
  }
  static void Limpar() {
    fw::LimparExternalVars();
    fw::SetModoHost(fw::TnModoHost::Desktop);
    fw::nDMDireitoUsuario().Limpar();
    fw::SetModuloAtual(0);
    fw::SetImportacaoMirtal(false);
    fw::LimparChamadasRegistradas();
    fw::LimparChamadasAtualizarDM();
    fw::LimparPerguntasFeitas();
    fw::SelecaoAtual().GetParams().Clear();
  }

  // The scripted answers, in order (captions or indexes).
  fw::TnRespondedorRoteirizado& Respostas() { return *FRespondedor; }
  const std::vector<fw::TnPergunta>& Perguntas() const { return FRespondedor->Perguntas(); }
  std::vector<std::string> TextosPerguntas() const {
    std::vector<std::string> r;
    for (const auto& p : FRespondedor->Perguntas()) r.push_back(p.Texto);
    return r;
  }

  // Opened as the host opens it, on its form; AWhere loads only those rows.
  TPessoaAberta Abrir(std::string_view AWhere = "") {
    TPessoaAberta a;
    a.Modulo = fw::CriarDMNovo<fw::TnDMClientDataSet>("TnVevDMPessoa");
    if (!AWhere.empty()) a.Modulo->FetchRegistros(AWhere);
    a.Form = fw::ConfigurarCadastro(*a.Modulo);
    return a;
  }

  // Typing as a user does: the editor's enter handler, the text, the exit handler.
  static void Digitar(fw::TnField& AField, const std::string& AValor) {
    if (AField.OnEnter) AField.OnEnter(AField);
    if (AValor.empty())
      AField.Clear();
    else
      AField.SetText(AValor);
    if (AField.OnExit) AField.OnExit(AField);
  }
  static void Digitar(fw::TnClientDataSet& ADataSet, const std::vector<std::pair<std::string, std::string>>& AValores) {
    for (const auto& [campo, valor] : AValores) Digitar(ADataSet.FieldByName(campo), valor);
  }
  // A new person typed and posted (not applied).
  static void Incluir(TPessoaAberta& APessoa, const std::vector<std::pair<std::string, std::string>>& AValores) {
    APessoa.Dados().Append();
    Digitar(APessoa.Dados(), AValores);
    APessoa.Dados().Post();
  }
  // The module's changes written in one transaction; the failure count.
  static int Gravar(TPessoaAberta& APessoa) {
    fw::TTransacao t;
    int erros = APessoa.Modulo->ApplyUpdates(0);
    if (erros == 0) t.Commit();
    return erros;
  }
  static int64_t Contar(const std::string& ATabela, const std::string& ACondicao = "1 = 1") {
    return fw::PegarQtdRegistro(ATabela, "*", ACondicao);
  }
  static fw::Variant Valor(const std::string& ATabela, const std::string& ACampo, const std::string& ACondicao) {
    return fw::PegarValorCampo(ATabela, ACampo, ACondicao);
  }

  fw::TDateTime FAgora;

 private:
  static std::unique_ptr<fw::TnPacotes>& Pacotes() {
    static std::unique_ptr<fw::TnPacotes> p;
    return p;
  }
  std::unique_ptr<fw::TnRespondedorRoteirizado> FRespondedor;
  std::unique_ptr<fw::TnRespondedorEscopo> FEscopo;
};

}  // namespace halmere::test
