/*
 * Runs parameter-driven processes against a transaction provider kept in memory, so commits,
 * rollbacks and refusals can be checked without a database. The fixture installs its
 * FakeTransactions as the provider and shares it through gFake with the test process, whose lines
 * stay pending until the outermost commit. Novo creates and configures a process, a scripted
 * responder answers its question, and ExecutarProcesso carries it through validation, Executar and
 * the end of the transaction. Further tests read typed parameters, walk through wizard steps and
 * follow a tab's save and cancel actions. Tests that configure a form detach it with
 * SetForm(nullptr) before they end.
 */
#include <gtest/gtest.h>

#include "common/kernel/Dialogs.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/PowerParam.h"
#include "common/kernel/Transaction.h"

using namespace fw;

namespace {

// Nests like the connection: only the outermost commit commits; a rollback at any depth undoes
// everything. Writes made inside are kept only when committed.
class FakeTransactions : public ITransactionProvider {
 public:
  void StartTransaction() override {
    // Only the step from depth 0 to 1 clears the pending lines; a nested start keeps what the
    // outer level wrote. Two starts and one commit leave Nivel at 1 and move nothing to Gravados.
    if (Nivel++ == 0) Pendentes.clear();
    Log.push_back("start");
  }
  void Commit() override {
    Log.push_back("commit");
    // A commit with nothing open is logged and otherwise ignored. Without this return Nivel would
    // fall to -1, and Gravar would put the next line among the pending ones.
    if (Nivel == 0) return;
    if (--Nivel == 0) {
      Gravados.insert(Gravados.end(), Pendentes.begin(), Pendentes.end());
      Pendentes.clear();
    }
  }
  void RollBack() override {
    Log.push_back("rollback");
    Nivel = 0;
    Pendentes.clear();
  }
  bool InTransaction() override { return Nivel > 0; }
  void Gravar(const std::string& ALinha) {
    // Outside a transaction a line counts as saved at once, which is what the run with
    // SetNaoCriarTrans(true) shows.
    if (Nivel == 0) Gravados.push_back(ALinha);
    else Pendentes.push_back(ALinha);
  }
  int Nivel = 0;
  std::vector<std::string> Log, Pendentes, Gravados;
};
// Set by the fixture for the length of one test and null otherwise, so TnTstDPGravar can only run
// under ProcessTest: its hooks use the pointer without checking it.
FakeTransactions* gFake = nullptr;

}  // namespace

// Writes two rows, asks before the second and may fail after it.
class TnTstDPGravar : public TnDMPowerParam {
  FW_CLASS(TnTstDPGravar, TnDMPowerParam)
  void DataModuleCreate() override {
    TnDMPowerParam::DataModuleCreate();
    auto& p = npqPowerParam();
    p.Caption = "Gravar";
    // Left empty, this parameter ends the run with EnParam, whose message uses the caption
    // "Empresa" while Alias() gives the name declared here.
    p.Add("pCodigoEmpresa", "Empresa", nppInteiro).Requerido = true;
    p.Add("pFalhar", "Falhar", nppBooleano);
    p.Add("pSenha", "Senha").Senha = true;
    p.Add("pData", "Data", nppData).ValorPadrao = "2024-01-31";
  }
  void AntesConfigurar(TnForm*) override { Ordem.push_back("AntesConfigurar"); }
  void DepoisConfigurar(TnForm* AForm) override {
    // "painel" is recorded only when the form exists and already holds the control of a parameter,
    // so the entry shows that the controls are built before this hook runs.
    Ordem.push_back(std::string("DepoisConfigurar:") + (AForm && AForm->FindControl("pCodigoEmpresa") ? "painel" : "-"));
  }
  // Records whether a transaction is already open. The expected entry is "antes": the hook runs
  // ahead of the provider's StartTransaction.
  void AntesExecutareAbrirTransacao() override { Ordem.push_back(gFake->InTransaction() ? "em transação" : "antes"); }
  void Executar() override {
    TnDMPowerParam::Executar();
    gFake->Gravar("empresa " + std::to_string(ParamItem("PCODIGOEMPRESA").AsInteger()));
    // An answer other than index 0 aborts after the company line was written, so a rollback has
    // one pending line to drop.
    if (nMessageDlg("Confirma a segunda gravação?", ntdConfirmacao, {"Sim", "Não"}) != 0) Abort();
    gFake->Gravar("segunda");
    if (ParamItem("pFalhar").AsBoolean()) throw Exception("Falha na gravação.");
    // The {qtde} mark is filled with the number of messages filed under "Cab". The two that follow
    // make the heading read "Gravados: 2".
    ControleMensagem().AddInformacao("Gravados: {qtde}", "", "Cab");
    ControleMensagem().AddInformacao("empresa", "Cab");
    ControleMensagem().AddInformacao("segunda", "Cab");
  }
  std::vector<std::string> Ordem;
};
FW_IMPLEMENT_CLASS(TnTstDPGravar)

class TnTstPasso : public TnDMPowerParam, public IWizardItem {
  FW_CLASS(TnTstPasso, TnDMPowerParam)
  void SetControl(IWizardControl* AControl) override {
    // The wizard keeps this callback and calls it from its own Gravar. It captures this, so it
    // must not be called once the step is gone.
    AControl->RegistrarGravar([this] { Gravou = true; });
  }
  void Show() override { Visivel = true; }
  void Hide() override { Visivel = false; }
  // Adds one interface and leaves other names to the base. The comparison ignores case: the test
  // asks for "iwizarditem" and gets true.
  bool Supports(std::string_view AName) const override {
    return SameInterface(AName, IWizardItem::NomeInterface) || TnDMPowerParam::Supports(AName);
  }
  bool Gravou = false, Visivel = false;
};
FW_IMPLEMENT_CLASS(TnTstPasso)

class TnTstDPAssistente : public TnDMPowerParamWizard {
  FW_CLASS(TnTstDPAssistente, TnDMPowerParamWizard)
  void CriarListaDM() override {
    AddDP("TnTstPasso", "Primeiro");
    // The name without its leading T finds the same class. The wizard thus holds two separate
    // TnTstPasso modules, each with its own Gravou and Visivel.
    AddDP("nTstPasso", "Segundo", true);
  }
};
FW_IMPLEMENT_CLASS(TnTstDPAssistente)

class TnTstDPAssistenteRuim : public TnDMPowerParamWizard {
  FW_CLASS(TnTstDPAssistenteRuim, TnDMPowerParamWizard)
  void CriarListaDM() override { AddDP("TnTstDPGravar", "Não é passo"); }
};
FW_IMPLEMENT_CLASS(TnTstDPAssistenteRuim)

static TnUnitRegistrar gRegistro{&TnTstDPGravar::ClassType(), &TnTstPasso::ClassType(),
                                 &TnTstDPAssistente::ClassType(), &TnTstDPAssistenteRuim::ClassType()};

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gFake = &FFake;
    SetTransactionProvider(&FFake);
  }
  void TearDown() override {
    // The provider is a member of the fixture, so both global pointers to it are cleared here;
    // left set, they would dangle after the test.
    SetTransactionProvider(nullptr);
    gFake = nullptr;
    DestruirTodosDM();
  }
  // Values are set after the configuration, because that is what fills defaults such as the one of
  // pData; a value given here then replaces the default. FForm owns the form, and a second call in
  // the same test destroys the earlier one.
  TnDMPtr<TnTstDPGravar> Novo(std::initializer_list<std::pair<const char*, const char*>> AParams) {
    auto p = CriarDMNovo<TnTstDPGravar>("TnTstDPGravar");
    FForm = ConfigurarProcesso(*p);
    for (auto& [a, v] : AParams) p->npqPowerParam().SetValor(a, v);
    return p;
  }
  FakeTransactions FFake;
  std::unique_ptr<TnForm> FForm;
};

TEST_F(ProcessTest, RunCommitsInsideTheFrameworkTransaction) {
  // The alias is written in lower case here and in upper case inside Executar; both reach
  // pCodigoEmpresa.
  auto p = Novo({{"pcodigoempresa", "15"}});
  TnRespondedorRoteirizado r{std::string("Sim")};
  TnRespondedorEscopo e(r);
  p->ExecutarProcesso();
  EXPECT_EQ(FFake.Gravados, (std::vector<std::string>{"empresa 15", "segunda"}));
  EXPECT_EQ(FFake.Log, (std::vector<std::string>{"start", "commit"}));
  EXPECT_EQ(p->Ordem, (std::vector<std::string>{"AntesConfigurar", "DepoisConfigurar:painel", "antes"}));
  EXPECT_EQ(p->ControleMensagem().Linhas()[0].Texto, "Gravados: 2");
  EXPECT_FALSE(p->Executando());
  p->SetForm(nullptr);
}

TEST_F(ProcessTest, FailureRollsBackAndGoesOn) {
  // In the first case both lines are written and the run then throws with a message; in the second
  // the refusal stops it after one line, and EAbort comes without a text to compare.
  struct Case {
    const char* Falhar;
    const char* Resposta;
    const char* Erro;  // nullptr: an abort without message
  } cases[] = {{"1", "Sim", "Falha na gravação."}, {"0", "Não", nullptr}};
  for (const auto& c : cases) {
    // Both rounds share FFake, so its log starts empty each time. Gravados needs no clearing,
    // since neither round may put anything there.
    FFake.Log.clear();
    auto p = Novo({{"pCodigoEmpresa", "15"}, {"pFalhar", c.Falhar}});
    TnRespondedorRoteirizado r{std::string(c.Resposta)};
    TnRespondedorEscopo e(r);
    if (c.Erro) {
      try {
        p->ExecutarProcesso();
        FAIL();
      } catch (const Exception& ex) {
        EXPECT_STREQ(ex.what(), c.Erro);
      }
    } else {
      EXPECT_THROW(p->ExecutarProcesso(), EAbort);
    }
    EXPECT_TRUE(FFake.Gravados.empty()) << c.Resposta;
    EXPECT_EQ(FFake.Log, (std::vector<std::string>{"start", "rollback"})) << c.Resposta;
    EXPECT_FALSE(FFake.InTransaction());
    // Both ways out leave Executar before its AddInformacao calls.
    EXPECT_TRUE(p->ControleMensagem().Linhas().empty());
    p->SetForm(nullptr);
  }
}

TEST_F(ProcessTest, ValidationAndNoTransactionModes) {
  auto p = Novo({});
  try {
    p->ExecutarProcesso();
    FAIL();
  } catch (const EnParam& e) {
    EXPECT_EQ(e.Alias(), "pCodigoEmpresa");
    EXPECT_STREQ(e.what(), "Informe o parâmetro \"Empresa\".");
  }
  // The missing parameter is found after the transaction was started, so the refusal has to undo
  // it: one start, one rollback, no commit.
  EXPECT_EQ(FFake.Log, (std::vector<std::string>{"start", "rollback"}));

  FFake.Log.clear();
  // In this mode the provider is not called at all. The log stays empty, and since Nivel is 0 the
  // lines go straight to Gravados.
  p->SetNaoCriarTrans(true);
  p->npqPowerParam().SetValor("pCodigoEmpresa", "7");
  TnRespondedorRoteirizado r{std::string("Sim")};
  TnRespondedorEscopo e(r);
  p->ExecutarProcesso();
  EXPECT_TRUE(FFake.Log.empty());
  EXPECT_EQ(FFake.Gravados, (std::vector<std::string>{"empresa 7", "segunda"}));

  // No provider at all: a clear refusal, before anything runs.
  SetTransactionProvider(nullptr);
  p->SetNaoCriarTrans(false);
  FFake.Gravados.clear();
  // The company is still 7 from the run before, so the missing provider is the one thing left to
  // refuse.
  EXPECT_THROW(p->ExecutarProcesso(), Exception);
  EXPECT_TRUE(FFake.Gravados.empty());
  p->SetForm(nullptr);
}

TEST_F(ProcessTest, ParametersByAliasAndTypedReads) {
  // SetValor accepts "abc" for an integer parameter: the text is kept as it is and fails only when
  // it is read with AsInteger.
  auto p = Novo({{"pCodigoEmpresa", "abc"}, {"pSenha", "segredo"}});
  EXPECT_EQ(p->Param("PCODIGOEMPRESA"), "abc");
  EXPECT_THROW(p->ParamItem("pCodigoEmpresa").AsInteger(), EnParam);
  EXPECT_THROW(p->Param("pNaoExiste"), EUsageError);
  EXPECT_EQ(p->ParamItem("pData").AsDate().IsoDate(), "2024-01-31");  // default filled on configuration
  // Day-first text is read as well as the ISO form of the default. 29 February exists in 2024; 31
  // February, set below, does not and fails on reading.
  p->npqPowerParam().SetValor("pData", "29/02/2024");
  EXPECT_EQ(p->ParamItem("pData").AsDate().IsoDate(), "2024-02-29");
  p->npqPowerParam().SetValor("pData", "31/02/2024");
  EXPECT_THROW(p->ParamItem("pData").AsDate(), EnParam);
  auto salvos = p->npqPowerParam().DisplayParamsSave();
  // A parameter marked Senha is left out of the saved values, so a password is not stored with the
  // others.
  EXPECT_EQ(salvos.count("pSenha"), 0u);
  EXPECT_EQ(salvos["pCodigoEmpresa"], "abc");
  // Aliases are unique without regard to case, so this one collides with pCodigoEmpresa.
  EXPECT_THROW(p->npqPowerParam().Add("PCODIGOEMPRESA", "De novo"), EUsageError);
  EXPECT_NE(FForm->FindControl("pSenha"), nullptr);
  EXPECT_EQ(FForm->FindControl("pSenha")->Propriedades["PasswordChar"], "*");
  p->SetForm(nullptr);
}

TEST_F(ProcessTest, WizardStepsAndTabs) {
  auto w = CriarDMNovo<TnTstDPAssistente>("TnTstDPAssistente");
  ASSERT_EQ(w->Passos().size(), 2u);
  auto* primeiro = dynamic_cast<TnTstPasso*>(w->Passos()[0]->Modulo.get());
  auto* segundo = dynamic_cast<TnTstPasso*>(w->Passos()[1]->Modulo.get());
  EXPECT_TRUE(primeiro->Supports("iwizarditem"));
  EXPECT_TRUE(w->Supports("IWizardControl"));
  EXPECT_FALSE(w->Supports("IWizardItem"));
  w->IrParaPasso(0);
  // Moving on hides the step that was shown before. Valid positions here are 0 and 1, so the move
  // to 2 below is refused.
  w->IrParaPasso(1);
  EXPECT_FALSE(primeiro->Visivel);
  EXPECT_TRUE(segundo->Visivel);
  EXPECT_THROW(w->IrParaPasso(2), EUsageError);
  w->Gravar();
  EXPECT_TRUE(primeiro->Gravou && segundo->Gravou);
  // TnTstDPGravar does not offer IWizardItem, so a wizard that lists it as a step fails while it
  // is being created.
  EXPECT_THROW(CriarDMNovo("TnTstDPAssistenteRuim"), EUsageError);
  EXPECT_EQ(ModulosVivos().size(), 3u);  // the wizard and its two steps; the failed one left nothing
}

// A tab with its own save and cancel actions: made with the form, enabled while there are unsaved
// changes, kept by the module when the form goes first.
class TnTstDPAbas : public TnDMPowerParamTab {
  FW_CLASS(TnTstDPAbas, TnDMPowerParamTab)
  void DataModuleCreate() override {
    TnDMPowerParamTab::DataModuleCreate();
    // Both switches are set while the module is being created, before ConfigurarProcesso makes the
    // form that receives the two actions.
    SetActionGravar(true);
    SetActionCancelar(true);
  }
  void actGravarExecute() override { ++Gravacoes; }
  int Gravacoes = 0;
};
FW_IMPLEMENT_CLASS(TnTstDPAbas)

TEST_F(ProcessTest, TheTabsOwnSaveAndCancelActionsFollowTheMark) {
  TnUnitRegistrar registro{&TnTstDPAbas::ClassType()};
  auto p = CriarDMNovo<TnTstDPAbas>("TnTstDPAbas");
  auto form = ConfigurarProcesso(*p);
  TnAction* gravar = form->Actions().FindAction("actGravar");
  TnAction* cancelar = form->Actions().FindAction("actCancelar");
  ASSERT_NE(gravar, nullptr);
  ASSERT_NE(cancelar, nullptr);
  EXPECT_EQ(p->ActionGravar(), gravar);
  EXPECT_EQ(gravar->Caption, "Gravar");
  EXPECT_EQ(cancelar->Caption, "Cancelar");
  // There is no unsaved change yet, so the action is disabled and Execute answers false without
  // calling actGravarExecute.
  EXPECT_FALSE(gravar->Execute());
  p->SetTemAlteracao(true);
  EXPECT_TRUE(gravar->Enabled && cancelar->Enabled);
  // This module's save only counts and does not clear the mark, so the cancel action is still
  // enabled two checks later. Cancelling clears the mark and disables both.
  EXPECT_TRUE(gravar->Execute());
  EXPECT_EQ(p->Gravacoes, 1);
  EXPECT_TRUE(cancelar->Execute());
  EXPECT_FALSE(p->TemAlteracao());
  EXPECT_FALSE(gravar->Enabled);
  EXPECT_TRUE(p->CancelaAtualizacoesPendentes());
  p->SetForm(nullptr);
  form.reset();
  p->SetTemAlteracao(true);
  // The action is fetched through the module again, and it must still answer the mark although the
  // form is destroyed.
  EXPECT_TRUE(p->ActionGravar()->Enabled);
}
