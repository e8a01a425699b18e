// The selection base without a database: typed selection values, request values, the dialog's
// protocol, requests that fail or overlap, the menu window and the action switches, and the unit
// steps a library runs once it is in.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "common/core/Exceptions.h"
#include "common/json/Json.h"
#include "common/kernel/Action.h"
#include "common/kernel/Dialogs.h"
#include "common/kernel/DlgSelecao.h"
#include "common/kernel/Environment.h"
#include "common/kernel/Kxconsts.h"
#include "common/kernel/MenuPrincipal.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/MormotLog.h"
#include "common/kernel/Packages.h"
#include "common/kernel/Selecao.h"

using namespace fw;

namespace {

// A selection that records its protocol: what each operation was told, in order.
class TnTesteDMSelecao : public TnDMSelecao {
  FW_CLASS(TnTesteDMSelecao, TnDMSelecao)
  using TnDMSelecao::Atualizar;
  void DataModuleCreate() override {
    TnDMSelecao::DataModuleCreate();
    DeclararParametro("CodigoEmpresa", TFieldType::ftInteger);
    DeclararParametro("DataInicial", TFieldType::ftDate);
    DeclararParametro("Texto", TFieldType::ftString);
  }
  void DepoisCriarControles(TnFrmDlgScrollBox& ADialogo) override {
    Ordem.push_back("DepoisCriarControles");
    // The control is missing when the dialog was opened for other fields, hence the check. The
    // handler is attached to this field alone, so DataInicial leaves no "valor" entry in the
    // order.
    if (auto* f = ADialogo.Controle("CodigoEmpresa"))
      f->OnValorInformado = [this](TnFraControle& A) { Ordem.push_back("valor " + A.Text()); };
  }
  bool ValidarFraLink(TnFraControle& AControle) override {
    Ordem.push_back("ValidarFraLink " + AControle.NomeCampo);
    // The text "999" is the one value turned down here. Digitar then throws, and the field and the
    // parameter keep what they had.
    return AControle.Text() != "999";
  }
  bool VerificarAlterados(TnFrmDlgScrollBox& ADialogo) override {
    Ordem.push_back("VerificarAlterados");
    return TnDMSelecao::VerificarAlterados(ADialogo);
  }
  bool Atualizar(TnFrmDlgScrollBox& ADialogo, std::string_view ANomes) override {
    Ordem.push_back("Atualizar " + std::string(ANomes));
    return TnDMSelecao::Atualizar(ADialogo, ANomes);
  }
  void FormCloseQuery(TnFrmDlgScrollBox& ADialogo, bool& APodeFechar) override {
    Ordem.push_back(std::string("FormCloseQuery ") + (ADialogo.ModalResult == mrOk ? "ok" : "cancel"));
    // Only a close with OK can be refused; Cancel always gets through. The refusal is raised
    // through KxLevantar and not through APodeFechar, and the dialog keeps its identifier in
    // RecusaId.
    if (ADialogo.ModalResult == mrOk && RecusarFechar) KxLevantar(Kxconsts::nCtbSPeriodoSelecaoInvalido);
  }
  void DepoisConfirmacao(TnFrmDlgScrollBox* ADialogo) override {
    // This hook and GravarSelecao are reached only after a confirmed close. After a cancel,
    // "FormCloseQuery cancel" is the last entry in the order.
    Ordem.push_back("DepoisConfirmacao");
    PublicarParametros();
  }
  void GravarSelecao() override {
    Ordem.push_back("GravarSelecao");
    TnDMSelecao::GravarSelecao();
  }
  void ValidarParametros(TnDocumentoSelecao& ADocumento, std::string& ATexto, TnActionList*) override {
    // This check comes before the counter is raised. Thrown after it, the exception would leave
    // Dentro at 1, and each later request would count as an overlap.
    if (ADocumento["CODIGOEMPRESA"].AsInteger() < 0) throw Exception("Empresa negativa");
    // Two requests inside here at once would be a fault.
    if (Dentro.fetch_add(1) != 0) Sobreposicoes++;
    // Giving up the processor while inside makes it more likely that a second thread gets in,
    // should the requests not be kept apart.
    std::this_thread::yield();
    // Read from the shared parameters and not from ADocumento, so the text shows whose values the
    // selection holds at this moment.
    ATexto = "empresa " + Params().ParamByName("CodigoEmpresa").AsString();
    Dentro--;
  }
  std::vector<std::string> Ordem;
  bool RecusarFechar = false;
  std::atomic<int> Dentro{0};
  std::atomic<int> Sobreposicoes{0};
};
FW_IMPLEMENT_CLASS(TnTesteDMSelecao)
TnUnitRegistrar gRegistro{&TnTesteDMSelecao::ClassType()};

TnDMPtr<TnTesteDMSelecao> NovaSelecao() { return CriarDMNovo<TnTesteDMSelecao>("TnTesteDMSelecao"); }

// The person at the dialog: types, then presses OK (or Cancel).
TnRespondedorRoteirizado::TAoMostrar Usuario(std::vector<std::pair<std::string, std::string>> ADigitar,
                                             bool AConfirmar = true) {
  // The pairs are captured by copy, because the responder calls this function after Usuario has
  // returned.
  return [ADigitar, AConfirmar](TnForm& AForm) {
    auto& dlg = dynamic_cast<TnFrmDlgScrollBox&>(AForm);
    for (const auto& [campo, valor] : ADigitar) dlg.Digitar(campo, valor);
    if (!AConfirmar) return static_cast<int>(mrCancel);
    // A refused OK is answered with mrCancel, as if the person gave up, so the dialog does not
    // count as confirmed.
    return dlg.Confirmar() ? static_cast<int>(mrOk) : static_cast<int>(mrCancel);
  };
}

TEST(SelecaoParametros, TypedOrderedCaseInsensitiveAndCopiedWhole) {
  TnParamsSelecao p;
  // The text "12" is converted to the declared type on entry, so the value compares equal to the
  // number 12.
  p.Add("CodigoEmpresa", TFieldType::ftSmallint, Variant("12"));
  p.Add("Compet_MAIORIGUAL", TFieldType::ftDate, Variant("01/03/2024"));
  p.Add("CompetFinal_MAIORIGUAL", TFieldType::ftDate);
  p.Add("CompetFinal_MAIORIGUAL", TFieldType::ftDate, Variant("2024-01-01"));  // a name may repeat
  EXPECT_EQ(p.FindParam("codigoempresa")->Valor, Variant(12));
  EXPECT_EQ(p.IndexOf("COMPET_maiorigual"), 1);
  EXPECT_EQ(p.ParamByName("Compet_MAIORIGUAL").AsString(), "01/03/2024");
  // Two parameters share this name: the first was added without a value and the second with a
  // date, so null shows which one was found.
  EXPECT_TRUE(p.FindParam("CompetFinal_MAIORIGUAL")->IsNull()) << "the first of a name answers";
  // Dates come out day first however they went in: "2024-01-01" reads back as "01/01/2024".
  EXPECT_EQ(p[3].AsString(), "01/01/2024");
  TnParamsSelecao copia = p;
  copia[0].Valor = Variant(7);
  EXPECT_EQ(p[0].AsInteger(), 12) << "a copy is a list of its own";
  EXPECT_EQ(copia[1].Tipo, TFieldType::ftDate);
  EXPECT_THROW(p.ParamByName("Nada"), Exception);
  p.Delete(0);
  EXPECT_EQ(p.Count(), 3u);
}

TEST(SelecaoParametros, ValuesConvertToTheDeclaredTypeOrAreRefused) {
  // Blanks around a number are dropped, so "  42 " gives "42" and a blank text gives an empty
  // value and no error. A text that is only partly a number, such as "4x", is refused whole, as is
  // a day the month does not have.
  struct Caso {
    TFieldType Tipo;
    Variant Entrada;
    std::string Texto;  // "!" refused
  } casos[] = {
      {TFieldType::ftInteger, Variant("  42 "), "42"},
      {TFieldType::ftInteger, Variant(" "), ""},
      {TFieldType::ftInteger, Variant("4x"), "!"},
      {TFieldType::ftDate, Variant("31/03/2024"), "31/03/2024"},
      {TFieldType::ftDate, Variant("2024-03-31"), "31/03/2024"},
      {TFieldType::ftDate, Variant("31/02/2024"), "!"},
      {TFieldType::ftDate, Variant::DateValue(EncodeDate(2024, 1, 5)), "05/01/2024"},
      {TFieldType::ftDateTime, Variant("2024-03-31 10:30:00"), "31/03/2024 10:30:00"},
      {TFieldType::ftString, Variant(12), "12"},
      {TFieldType::ftInteger, Variant(), ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Entrada.DebugString());
    TnParamSelecao p{"P", Variant(), c.Tipo};
    if (c.Texto == "!") {
      EXPECT_THROW(p.SetValor(c.Entrada), EConvertError);
      EXPECT_TRUE(p.IsNull()) << "a refused value leaves the parameter as it was";
      continue;
    }
    p.SetValor(c.Entrada);
    EXPECT_EQ(p.AsString(), c.Texto);
  }
}

TEST(SelecaoParametros, RequestValuesByFieldType) {
  // A number in quotes counts as a number, and 12.0 is taken for an integer because it has no
  // fraction, while 12.5 is refused and not rounded. JSON null and an empty text both give a null
  // value; an array is no value for a field.
  struct Caso {
    const char* Json;
    TFieldType Tipo;
    Variant Esperado;
    bool Recusa = false;
  } casos[] = {
      {"12", TFieldType::ftInteger, Variant(12)},
      {"\"12\"", TFieldType::ftInteger, Variant(12)},
      {"12.0", TFieldType::ftInteger, Variant(12)},
      {"12.5", TFieldType::ftInteger, Variant(), true},
      {"\"doze\"", TFieldType::ftInteger, Variant(), true},
      {"null", TFieldType::ftInteger, Variant()},
      {"\"\"", TFieldType::ftDate, Variant()},
      {"\"2024-03-01\"", TFieldType::ftDate, Variant::DateValue(EncodeDate(2024, 3, 1))},
      {"\"01/03/2024\"", TFieldType::ftDateTime, Variant(EncodeDate(2024, 3, 1))},
      {"\"2024-03-01T08:00:00\"", TFieldType::ftDateTime, Variant(EncodeDateTime(2024, 3, 1, 8, 0, 0))},
      {"\"março\"", TFieldType::ftDate, Variant(), true},
      {"[1]", TFieldType::ftInteger, Variant(), true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Json);
    JsonValue v = JsonValue::Parse(c.Json);
    if (c.Recusa) {
      EXPECT_THROW(VarHtmlToVar(v, c.Tipo), EConvertError);
      continue;
    }
    Variant r = VarHtmlToVar(v, c.Tipo);
    EXPECT_EQ(r, c.Esperado) << r.DebugString();
    // The kind is checked apart from the value: a date goes into ftDate as Variant::DateValue, but
    // into ftDateTime as a date with time, even when the text has no time.
    EXPECT_EQ(r.Kind(), c.Esperado.Kind());
  }
}

class SelecaoDialogo : public ::testing::Test {
 protected:
  // External variables belong to the process and not to a selection, so values left by one test
  // would reach the next. The cancel test depends on this, since it expects gCodigoEmpresa not to
  // exist.
  void SetUp() override { LimparExternalVars(); }
  void TearDown() override { LimparExternalVars(); }
};

TEST_F(SelecaoDialogo, ConfirmedValuesGoToTheParametersAfterTheProtocolOfEachTypedValue) {
  auto s = NovaSelecao();
  s->Params().ParamByName("Texto").SetValor(Variant("antes"));
  TnRespondedorRoteirizado r;
  r.AoMostrarFormulario(Usuario({{"CodigoEmpresa", "12"}, {"DataInicial", "01/03/2024"}}));
  TnRespondedorEscopo escopo(r);
  ASSERT_TRUE(s->ShowSelecionar("CodigoEmpresa;DataInicial"));
  // Each typed value passes the whole chain before the next one is typed: the value handler, the
  // check of the field, the comparison with the old values and the update. Only then come the
  // close query, the confirmation and, last, the recording.
  EXPECT_EQ(s->Ordem, (std::vector<std::string>{
                          "DepoisCriarControles", "valor 12", "ValidarFraLink CodigoEmpresa", "VerificarAlterados",
                          "Atualizar CodigoEmpresa", "ValidarFraLink DataInicial", "VerificarAlterados",
                          "Atualizar DataInicial", "FormCloseQuery ok", "DepoisConfirmacao", "GravarSelecao"}));
  EXPECT_EQ(s->Params().ParamByName("CodigoEmpresa").Valor, Variant(12));
  EXPECT_EQ(s->Params().ParamByName("DataInicial").AsString(), "01/03/2024");
  EXPECT_EQ(s->Params().ParamByName("Texto").AsString(), "antes") << "a field not shown keeps its value";
  // After the confirmed dialog the one value can be read under four names.
  for (const char* n : {"gCodigoEmpresa", "pCodigoEmpresa", "pCodigoEmpresa_Pad", "gCodigoEmpresaAtiva"})
    EXPECT_EQ(ExternalVar(n), "12") << n;
  EXPECT_EQ(ExternalVar("gDataInicial"), "01/03/2024");
  // What GravarSelecao recorded comes back on a fresh selection of the class.
  auto outra = NovaSelecao();
  // The new module shares no parameters with s, so the 12 can only come from the recorded
  // selection.
  outra->ConfigurarUltSelecao();
  EXPECT_EQ(outra->Params().ParamByName("CodigoEmpresa").Valor, Variant(12));
}

TEST_F(SelecaoDialogo, CancelAndRefusalsLeaveEveryParameterAsItWas) {
  // In the first case the person cancels; in the second OK is pressed and FormCloseQuery refuses
  // it. Both start from company 3 with 12 typed, so a value that slipped through would be seen.
  struct Caso {
    const char* Nome;
    std::vector<std::pair<std::string, std::string>> Digitar;
    bool Confirmar;
    bool RecusarFechar;
  } casos[] = {
      {"cancelado", {{"CodigoEmpresa", "12"}}, false, false},
      {"fechamento recusado", {{"CodigoEmpresa", "12"}}, true, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    auto s = NovaSelecao();
    s->Params().ParamByName("CodigoEmpresa").SetValor(Variant(3));
    s->RecusarFechar = c.RecusarFechar;
    std::string recusa;
    TnRespondedorRoteirizado r;
    // Wraps the scripted person so that the dialog can be looked at before it goes. The captured
    // locals outlive the ShowSelecionar call below.
    r.AoMostrarFormulario([&](TnForm& AForm) {
      auto& dlg = dynamic_cast<TnFrmDlgScrollBox&>(AForm);
      int res = Usuario(c.Digitar, c.Confirmar)(AForm);
      recusa = dlg.RecusaId;
      if (c.RecusarFechar) EXPECT_FALSE(dlg.Fechado()) << "a refused close keeps the dialog open";
      return res;
    });
    TnRespondedorEscopo escopo(r);
    EXPECT_FALSE(s->ShowSelecionar("CodigoEmpresa"));
    EXPECT_EQ(s->Params().ParamByName("CodigoEmpresa").Valor, Variant(3));
    EXPECT_EQ(recusa, c.RecusarFechar ? "nCtbSPeriodoSelecaoInvalido" : "");
    // This holds for the refused close too: Confirmar fails, the script answers mrCancel, and the
    // dialog asks FormCloseQuery a second time with that result.
    EXPECT_EQ(s->Ordem.back(), "FormCloseQuery cancel");
    EXPECT_FALSE(ExisteExternalVar("gCodigoEmpresa"));
  }
}

TEST_F(SelecaoDialogo, ATypedValueTheFieldRefusesChangesNothing) {
  struct Caso {
    // Four ways to be refused: a text that is no integer, the code ValidarFraLink turns down, a
    // day that does not exist, and a field the dialog does not have.
    const char* Campo;
    const char* Valor;
  } casos[] = {{"CodigoEmpresa", "abc"}, {"CodigoEmpresa", "999"}, {"DataInicial", "32/01/2024"}, {"Nada", "1"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.Campo) + "=" + c.Valor);
    auto s = NovaSelecao();
    s->Params().ParamByName("CodigoEmpresa").SetValor(Variant(3));
    TnRespondedorRoteirizado r;
    r.AoMostrarFormulario([&](TnForm& AForm) {
      auto& dlg = dynamic_cast<TnFrmDlgScrollBox&>(AForm);
      EXPECT_THROW(dlg.Digitar(c.Campo, c.Valor), Exception);
      if (auto* f = dlg.Controle("CodigoEmpresa")) EXPECT_EQ(f->Text(), "3") << "the frame keeps its text";
      EXPECT_EQ(s->Params().ParamByName("CodigoEmpresa").Valor, Variant(3));
      // OK is given after the failed entry, so the dialog must remain usable and confirm the old
      // value 3.
      return static_cast<int>(mrOk);
    });
    TnRespondedorEscopo escopo(r);
    EXPECT_TRUE(s->ShowSelecionar("CodigoEmpresa;DataInicial"));
    EXPECT_EQ(s->Params().ParamByName("CodigoEmpresa").Valor, Variant(3));
  }
}

TEST_F(SelecaoDialogo, ChecarAsksEveryNamedFieldForAValue) {
  // The second argument is the highest index to check, counted from 0 and included. With company 5
  // and no date, checking up to 0 succeeds and up to 1 fails. A name that is no parameter gives
  // false and no exception.
  auto s = NovaSelecao();
  EXPECT_FALSE(s->Checar({"CodigoEmpresa"}, 0));
  s->Params().ParamByName("CodigoEmpresa").SetValor(Variant(0));
  EXPECT_FALSE(s->Checar({"CodigoEmpresa"}, 0)) << "code 0 is no company";
  s->Params().ParamByName("CodigoEmpresa").SetValor(Variant(5));
  EXPECT_TRUE(s->Checar({"CodigoEmpresa", "DataInicial"}, 0)) << "only up to the highest index";
  EXPECT_FALSE(s->Checar({"CodigoEmpresa", "DataInicial"}, 1));
  EXPECT_FALSE(s->Checar({"Inexistente"}, 0));
}

TEST_F(SelecaoDialogo, ARefusedRequestClearsTheSelectionAndRequestsRunOneAtATime) {
  auto s = NovaSelecao();
  JsonValue bom = JsonValue::Parse(R"({"CODIGOEMPRESA": 4, "TEXTO": "x"})");
  std::string texto;
  s->AplicarRequisicao(bom, texto, nullptr);
  EXPECT_EQ(texto, "empresa 4");
  EXPECT_EQ(s->Params().ParamByName("Texto").AsString(), "x") << "each parameter from its upper-case member";
  JsonValue ruim = JsonValue::Parse(R"({"CODIGOEMPRESA": -1})");
  EXPECT_THROW(s->AplicarRequisicao(ruim, texto, nullptr), Exception);
  // The refusal clears the whole selection, also Texto, which still held "x" from the request
  // before. Values of an earlier request therefore cannot pass for those of the refused one.
  for (std::size_t i = 0; i < s->Params().Count(); ++i) EXPECT_TRUE(s->Params()[i].IsNull()) << s->Params()[i].Nome;

  // Eight threads send 200 requests each to one selection, 1600 in all. Thread k sends only the
  // company k + 1, so a text with another number means that two requests got mixed.
  std::vector<std::thread> t;
  std::atomic<int> errados{0};
  for (int k = 0; k < 8; ++k)
    t.emplace_back([&, k] {
      for (int i = 0; i < 200; ++i) {
        // The document and the text are local to each round; the selection s is what the threads
        // share.
        JsonValue d = JsonValue::Parse("{\"CODIGOEMPRESA\": " + std::to_string(k + 1) + "}");
        std::string tx;
        s->AplicarRequisicao(d, tx, nullptr);
        if (tx != "empresa " + std::to_string(k + 1)) ++errados;
      }
    });
  for (auto& x : t) x.join();
  EXPECT_EQ(s->Sobreposicoes, 0);
  EXPECT_EQ(errados, 0) << "each request sees its own values";
}

TEST_F(SelecaoDialogo, TheConnectionsSelectionValuesAreTheCurrentSelectionsUntilItGoes) {
  // SelecaoAtual answers even when no module is current. Its list is emptied first, so that the
  // count of 0 at the end shows that nothing of s was left in it.
  SelecaoAtual().GetParams().Clear();
  {
    auto s = NovaSelecao();
    SetDMSelecaoAtual(s.get());
    EXPECT_EQ(&SelecaoAtual(), &s->nSelecao());
    {
      // The parameter exists only while this scope object lives. It is added to the current
      // selection, which is that of s, and so is found among the module's own parameters.
      TnParamSelecaoEscopo pessoa("CODIGOPESSOA", Variant(7));
      EXPECT_EQ(s->Params().ParamByName("codigopessoa").Valor, Variant(7));
    }
    // FindParam gives null for a missing name, where ParamByName would throw.
    EXPECT_EQ(s->Params().FindParam("CODIGOPESSOA"), nullptr);
  }
  EXPECT_EQ(DMSelecaoAtual(), nullptr) << "a selection that goes leaves none current";
  EXPECT_EQ(SelecaoAtual().GetParams().Count(), 0u);
}

// A menu of three levels; the numbers of the levels order the entries and are not in the captions.
std::unique_ptr<TnActionList> ListaMenu() {
  auto l = std::make_unique<TnActionList>();
  // The rows are not in menu order, so the expected order can only come from the numbers of the
  // levels and from MenuIndex: "Horários" has 1 and "Aulas" 2, though "Aulas" is entered first.
  struct A {
    const char* Nome;
    const char* Categoria;
    const char* Caption;
    int Indice;
  } acoes[] = {
      {"actAula", "02 Funcionários\\10 Professores", "Aulas", 2},
      {"actHorario", "02 Funcionários\\10 Professores", "Horários", 1},
      {"actUtil", "09 Utilitários", "Limpar", 1},
      {"actCad", "01 Cadastros", "Empresas", 1},
      {"actCtb", "01 Cadastros\\20 Contábeis", "Centros de Custo", 1},
      {"actRel", "03 Relatórios", "Folha", 1},
      {"actSemMenu", "01 Cadastros", "Oculta", 9},
  };
  for (const auto& a : acoes) {
    TnAction* x = l->NovaAction();
    x->Name = a.Nome;
    x->Category = a.Categoria;
    x->Caption = a.Caption;
    x->MenuIndex = a.Indice;
    // The action named actSemMenu stays in the list but gets no menu entry, so its caption
    // "Oculta" appears in neither expected menu.
    x->CriarMenu = std::string(a.Nome) != "actSemMenu";
  }
  return l;
}

std::vector<std::string> Principais(const TnFrmMenu& AMenu) {
  std::vector<std::string> r;
  for (const auto& e : AMenu.MainMenu()) r.push_back(e->Caption);
  return r;
}

TEST(MenuPrincipal, EntriesByMenuPathCaptionAndParentAndTopLevelMoves) {
  auto l = ListaMenu();
  TnFrmMenuBrevant menu(l.get());
  EXPECT_EQ(Principais(menu), (std::vector<std::string>{"Cadastros", "Funcionários", "Relatórios", "Utilitários"}));
  std::vector<std::string> entradas;
  // Each entry is written with the caption of its direct parent only, so the third level reads
  // "Contábeis/Centros de Custo". Parents come before their children, and a branch is finished
  // before the next one begins.
  for (const TnEntradaMenu* e : menu.Entradas()) entradas.push_back((e->Pai ? e->Pai->Caption + "/" : "") + e->Caption);
  EXPECT_EQ(entradas, (std::vector<std::string>{"Cadastros", "Cadastros/Empresas", "Cadastros/Contábeis",
                                                "Contábeis/Centros de Custo", "Funcionários",
                                                "Funcionários/Professores", "Professores/Horários",
                                                "Professores/Aulas", "Relatórios", "Relatórios/Folha", "Utilitários",
                                                "Utilitários/Limpar"}));
  // The result is 1 when an entry was found and 0 when none was. The last argument narrows the
  // search to a parent, which matters when a caption occurs in more than one branch.
  EXPECT_EQ(menu.EdEnabledMenu("Professores", false, "Funcionários"), 1);
  EXPECT_EQ(menu.EdEnabledMenu("Professores", false, "Cadastros"), 0) << "another parent";
  EXPECT_EQ(menu.EdVisibleMenu("&Contábeis", false, "01 Cadastros"), 1) << "accelerator and level number ignored";
  EXPECT_EQ(menu.EdVisibleMenu("Aulas", false), 1) << "an action's entry by its caption";
  EXPECT_FALSE(l->FindAction("actAula")->MenuItem.Visible) << "the action's entry is its menu item";
  EXPECT_TRUE(l->FindAction("actAula")->Visible) << "the action itself stays";
  EXPECT_EQ(menu.EdVisibleMenu("Nada", false), 0);
  // Position 6 is beyond the four main entries, so the move ends at the last place.
  menu.MoverMainMenu(menu.FindMainMenu("Utilitários"), 6);
  EXPECT_EQ(Principais(menu).back(), "Utilitários") << "past the end: the last";
  // Positions count from 0: 1 puts the entry second, right after "Cadastros".
  menu.MoverMainMenu(menu.FindMainMenu("Utilitários"), 1);
  EXPECT_EQ(Principais(menu), (std::vector<std::string>{"Cadastros", "Utilitários", "Funcionários", "Relatórios"}));
  // Switching and moving entries does not count as an update; only Atualizar raises the counter.
  EXPECT_EQ(menu.ContagemAtualizacoes(), 0);
  menu.Atualizar();
  EXPECT_EQ(menu.ContagemAtualizacoes(), 1);
}

TEST(MenuPrincipal, EnabledActionFlagsDecideWhatFollows) {
  // The action itself is disabled in each row. MenuSegue passes that on to the menu item's
  // Enabled, and VisivelSegue hides the action; the menu item is hidden only when both are set, as
  // the last row shows.
  struct Caso {
    bool MenuSegue, VisivelSegue;
    bool Visivel, MenuHabilitado, MenuVisivel;
  } casos[] = {
      {false, false, true, true, true},
      {true, false, true, false, true},
      {false, true, false, true, true},
      {true, true, false, false, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.MenuSegue) + std::to_string(c.VisivelSegue));
    auto l = ListaMenu();
    TnFrmMenu menu(l.get());
    SetMainForm(&menu);
    SetActionListPrincipal(l.get());
    TnAction* a = l->FindAction("actAula");
    // A controlled action with a hash is the case where enabling could be mistaken for granting a
    // right, so both values are compared after it.
    a->ControlaDireito = true;
    a->SetHash(77);
    EnabledAction(l.get(), "ACTAULA", false, c.MenuSegue, c.VisivelSegue);
    EXPECT_FALSE(a->Enabled);
    EXPECT_EQ(a->Visible, c.Visivel);
    EXPECT_EQ(a->MenuItem.Enabled, c.MenuHabilitado);
    EXPECT_EQ(a->MenuItem.Visible, c.MenuVisivel);
    EnabledAction(l.get(), "actAula", true, true, true);
    EXPECT_TRUE(a->Enabled && a->Visible && a->MenuItem.Enabled && a->MenuItem.Visible);
    EXPECT_TRUE(a->ControlaDireito && a->Hash() == 77u) << "enabling grants no right";
    // A name that is not in the list and a null list are both ignored; the loop below checks that
    // no other action was disabled instead.
    EnabledAction(l.get(), "actInexistente", false, true, true);
    EnabledAction(nullptr, "actAula", false, true, true);
    for (const auto& x : l->Items()) EXPECT_TRUE(x->Enabled) << x->Name;
    // The menu and the list end with this round, so the global pointers to them are cleared first.
    SetActionListPrincipal(nullptr);
    SetMainForm(nullptr);
  }
  EXPECT_EQ(FrmMenu(), nullptr);
  TnFrmPrincipal outra;
  SetMainForm(&outra);
  EXPECT_EQ(FrmMenu(), nullptr) << "another main window is not the menu window";
  EXPECT_EQ(ActionListFrmMenu(), nullptr);
  // The update reaches whatever window is the main one, even if it has no menu.
  AtualizarMainForm();
  EXPECT_EQ(outra.ContagemAtualizacoes(), 1);
  SetMainForm(nullptr);
}

TEST(InicializacaoUnidade, RunsOnceTheLibraryIsInAndUndoesInReverse) {
  // Declared before the two units, because their functions keep a reference to it and may run
  // until the units are gone.
  std::vector<std::string> ordem;
  auto a = std::make_unique<TnInicializacaoUnidade>([&] { ordem.push_back("ini a"); }, [&] { ordem.push_back("fim a"); });
  auto b = std::make_unique<TnInicializacaoUnidade>([&] { ordem.push_back("ini b"); }, [&] { ordem.push_back("fim b"); });
  // Constructing a unit only queues its first function; nothing is in ordem until this call. The
  // result lists the units that ran and is what FinalizarUnidades needs to undo them.
  std::vector<const void*> feitas = ExecutarInicializacoesPendentes();
  EXPECT_EQ(feitas.size(), 2u);
  EXPECT_TRUE(ExecutarInicializacoesPendentes().empty()) << "each runs once";
  FinalizarUnidades(feitas);
  // The second call gets the same list and must do nothing: each "fim" is expected once.
  FinalizarUnidades(feitas);
  EXPECT_EQ(ordem, (std::vector<std::string>{"ini a", "ini b", "fim b", "fim a"}));
}

TEST(MormotLog, ScopedLinesAtTheirLevel) {
  TnMormotLog log;
  {
    TnEscopoLog e = log.Enter();
    // The depth counts the open scopes, so it is 1 here and back to 0 after the block.
    EXPECT_EQ(log.Profundidade(), 1);
    e.Log(sllDebug, "um");
  }
  log.Log(sllError, "dois");
  EXPECT_EQ(log.Profundidade(), 0);
  // With a level, Linhas returns only the lines of that level; without one it returns both, in the
  // order they were written, so index 1 is "dois".
  EXPECT_EQ(log.Linhas(sllDebug), std::vector<std::string>{"um"});
  EXPECT_EQ(log.Linhas().size(), 2u);
  EXPECT_STREQ(NomeNivelLog(log.Linhas()[1].Nivel), "error");
}

}  // namespace
