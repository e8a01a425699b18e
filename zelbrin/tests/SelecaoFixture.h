#pragma once
// Selection tests: each test has a fresh database on its engine with the schema and the demo data
// (companies 1 and 2 configured, 3 not), the suite's libraries loaded once for the program, the
// host's action list for company management, payroll and tax control with the menu window over it,
// and a scripted responder for questions and modal forms.
#include <functional>
#include <memory>
#include <string>

#include "common/db/Schema.h"
#include "common/db/SqlServices.h"
#include "common/db/tests/DbTestFixture.h"
#include "common/json/Json.h"
#include "common/kernel/Action.h"
#include "common/kernel/Chamadas.h"
#include "common/kernel/ClassRegistry.h"
#include "common/kernel/Dialogs.h"
#include "common/kernel/DireitoUsuario.h"
#include "common/kernel/DlgSelecao.h"
#include "common/kernel/Kxconsts.h"
#include "common/kernel/Environment.h"
#include "common/kernel/MenuPrincipal.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/MormotLog.h"
#include "common/kernel/Packages.h"
#include "common/kernel/Selecao.h"
#include "host/PacotesSuite.h"

namespace fw::test {

class TSelecaoTest : public TDbTest {
 protected:
  static void SetUpTestSuite() {
    if (!Pacotes()) {
      Pacotes() = std::make_unique<TnPacotes>();
      AbrirPacotes(*Pacotes(), host::PacotesSuite(), SUITE_BIN_DIR);
    }
  }
  static void TearDownTestSuite() { Pacotes().reset(); }
  bool CarregarSchema() const override { return true; }
  void SetUp() override {
    TDbTest::SetUp();
    if (IsSkipped()) return;
    CarregarDemo(Conexao());
    Limpar();
    FMenu = std::make_unique<TnActionList>();
    GerarActions(*FMenu, [](TnAction&) {}, TnPerModulos{0, 2, 6});
    // The company-management actions a later release of the libraries brings.
    for (const char* n : {"actTnVevDMGrupoUsuario", "actTnVevDMCfgIntegracaoLedgra"})
      if (!FMenu->FindAction(n)) {
        TnAction* a = FMenu->NovaAction();
        a->Name = n;
        a->Caption = n;
        a->Category = "05 Utilitários";
      }
    FJanela = std::make_unique<TnFrmMenuBrevant>(FMenu.get());
    SetMainForm(FJanela.get());
    SetActionListPrincipal(FMenu.get());
    FEscopo = std::make_unique<TnRespondedorEscopo>(FRespondedor);
  }
  void TearDown() override {
    FEscopo.reset();
    SetMainForm(nullptr);
    SetActionListPrincipal(nullptr);
    DestruirTodosDM();
    Limpar();
    FJanela.reset();
    FMenu.reset();
    TDbTest::TearDown();
  }
  static void Limpar() {
    LimparExternalVars();
    SetModoHost(TnModoHost::Desktop);
    SetUsoInterno(false);
    SetModoTeste(false);
    nConfig().Clear();
    nDMDireitoUsuario().Limpar();
    SetUsuarioLogado({});
    LimparChamadasRegistradas();
    MormotLog().Limpar();
    SetDMSelecaoAtual(nullptr);
  }

  // A selection of the class, made the connection's current one.
  TnDMPtr<TnDMSelecao> Selecao(const std::string& AClasse) {
    TnDMPtr<TnDMSelecao> s = CriarDMNovo<TnDMSelecao>(AClasse);
    nDMConexao().SetDMSelecao(s.get());
    return s;
  }
  // A request through the framework's run; answers the text shown.
  std::string Pedir(TnDMSelecao& ASelecao, const std::string& AJson, TnActionList* AList = nullptr) {
    JsonValue doc = JsonValue::Parse(AJson);
    std::string texto;
    ASelecao.AplicarRequisicao(doc, texto, AList ? AList : FMenu.get());
    FUltimoDocumento = doc;
    return texto;
  }
  // The message of a refused request (with its framework identifier after "|" when it has one).
  std::string Recusa(TnDMSelecao& ASelecao, const std::string& AJson) {
    try {
      Pedir(ASelecao, AJson);
    } catch (const EnKxMensagem& e) {
      return std::string(e.what()) + "|" + e.Id();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }
  // The person at the dialog: types in order, then OK (or Cancel); keeps the dialog's refusal.
  void Usuario(std::vector<std::pair<std::string, std::string>> ADigitar, bool AConfirmar = true) {
    FRespondedor.AoMostrarFormulario([this, ADigitar, AConfirmar](TnForm& AForm) {
      auto& dlg = dynamic_cast<TnFrmDlgScrollBox&>(AForm);
      FDialogo = &dlg;
      for (const auto& [c, v] : ADigitar) dlg.Digitar(c, v);
      if (FAntesDeConfirmar) FAntesDeConfirmar(dlg);
      if (!AConfirmar) return static_cast<int>(mrCancel);
      bool ok = dlg.Confirmar();
      FRecusaDialogo = dlg.RecusaId.empty() ? dlg.Recusa : dlg.RecusaId;
      FFocadoNaRecusa = dlg.Focado() ? dlg.Focado()->NomeCampo : "";
      return ok ? static_cast<int>(mrOk) : static_cast<int>(mrCancel);
    });
  }
  TnAction& Acao(const std::string& ANome) {
    TnAction* a = FMenu->FindAction(ANome);
    if (!a) throw EUsageError("ação ausente da lista: " + ANome);
    return *a;
  }
  const TnEntradaMenu* Entrada(const std::string& ACaption, const std::string& APai) const {
    for (const TnEntradaMenu* e : FJanela->Entradas())
      if (e->Caption == ACaption && e->Pai && e->Pai->Caption == APai) return e;
    return nullptr;
  }
  static void Sql(const std::string& AComando) { ExecutarSQLDireto(AComando); }

  std::unique_ptr<TnActionList> FMenu;
  std::unique_ptr<TnFrmMenuBrevant> FJanela;
  TnRespondedorRoteirizado FRespondedor;
  std::unique_ptr<TnRespondedorEscopo> FEscopo;
  JsonValue FUltimoDocumento;
  TnFrmDlgScrollBox* FDialogo = nullptr;
  std::function<void(TnFrmDlgScrollBox&)> FAntesDeConfirmar;
  std::string FRecusaDialogo;
  std::string FFocadoNaRecusa;

 private:
  static std::unique_ptr<TnPacotes>& Pacotes() {
    static std::unique_ptr<TnPacotes> p;
    return p;
  }
};

}  // namespace fw::test
