// A registry module for the host's end-to-end tests of the steps: editor enter and exit handlers,
// a question, a silent refusal, form actions (one disabled, one with a message box) and a tool button
// that prints a report.
#include <nlohmann/json.hpp>

#include "common/core/Exceptions.h"
#include "common/data/DMClientDataSet.h"
#include "common/kernel/Dialogs.h"
#include "common/kernel/ModuleManager.h"

using namespace fw;

// Attaches behaviour to a grid form over TESTECAD at three moments. DataModuleCreate hooks the
// enter and exit events of the fields, ValidarDado can refuse the record, and DepoisConfigurar
// adds actions and a tool button once a form is configured. The handlers refuse a step by
// throwing, either with a message or through Abort, which shows none. The action and the button
// capture the module, so it must still exist whenever they run.
class TnTesteDMPassos : public TnDMClientDataSet {
 public:
  struct TClass : TnDMClientDataSet::TClass {
    std::string ChavePrimaria() const override { return "CODIGO"; }
    const TnRecursoForm* RecursoForm() const override {
      static const TnRecursoForm r = [] {
        TnRecursoForm f;
        f.CommandText = "Select t_t.CODIGO,t_t.NOME,t_t.VALOR from TESTECAD t_t ORDER BY t_t.CODIGO";
        f.TipoForm = ntfCadGrid;
        f.Caption = "Passos de Teste";
        f.Ordem = "CODIGO";
        f.Campos = {
            {"TnIntegerField", "CODIGO", 0, 0, pfDefault,
             {.EditMask = "99999;0;_", .Required = true, .AutoIncrementar = true}},
            {"TnStringField", "NOME", 40, 0, pfDefault, {.DisplayLabel = "Nome", .Required = true}},
            {"TnFMTBCDField", "VALOR", 2, 15, pfDefault, {.NomesValores = TnNomesValores{{"Nenhum", "0"}, {"Cem", "100"}}}},
        };
        return f;
      }();
      return &r;
    }
  };
  FW_CLASS(TnTesteDMPassos, TnDMClientDataSet)

  void DataModuleCreate() override {
    TnDMClientDataSet::DataModuleCreate();
    TnClientDataSet& ds = nClientDataSet();
    // Entering the name switches its editor to capitals: the typing that follows comes out upper case.
    ds.FieldByName("NOME").OnEnter = [](TnField& F) { F.Definicao().CharCase = TnCharCase::ecUpperCase; };
    // The comparison is exact. Since entering the field switches it to capitals, a typed "x"
    // arrives here as "X" and is refused too.
    ds.FieldByName("NOME").OnExit = [](TnField& F) {
      if (F.AsString() == "X") throw Exception("Nome reservado.");
    };
    ds.FieldByName("VALOR").OnExit = [](TnField& F) {
      // An empty value and anything up to 1000 leave without a question; 1000.01 is the first
      // amount with two decimals that asks.
      if (F.IsNull() || F.AsDecimal() <= Decimal(1000, 0)) return;
      // The answer is the position of the button in the list: 0 is "Sim" and lets the exit go on,
      // while any other result aborts it without a further message.
      if (nMessageDlg("Valor acima de 1.000,00. Confirma?", ntdConfirmacao, {"Sim", "Não"}) != 0) Abort();
    };
  }

  void ValidarDado() override {
    TnDMClientDataSet::ValidarDado();
    // Refuses the record without an error text, unlike the reserved name in the exit handler,
    // which gives its reason.
    if (nClientDataSet().FieldByName("NOME").AsString() == "ABORTAR") Abort();
  }

  void DepoisConfigurar(TnForm* AForm) override {
    TnDMClientDataSet::DepoisConfigurar(AForm);
    // The form can be null here, and then there is nothing to hang the actions on.
    if (!AForm) return;
    auto* dobrar = AForm->CriarFormAction<TnAction>("actDobrarValor");
    dobrar->Caption = "&Dobrar Valor";
    // Works on the current record and stores it at once: a VALOR of 150 is posted as 300. The
    // message comes last, so it appears only if the post did not throw.
    dobrar->OnExecute = [this](TnAction&) {
      TnClientDataSet& ds = nClientDataSet();
      ds.Edit();
      ds.FieldByName("VALOR").SetAsDecimal(ds.FieldByName("VALOR").AsDecimal() * Decimal(2, 0));
      ds.Post();
      AtualizarDM("TnVevDMProduto");
      nShowMessage("Valor dobrado.");
    };
    auto* bloqueada = AForm->CriarFormAction<TnAction>("actBloqueada");
    bloqueada->Caption = "Bloqueada";
    bloqueada->Enabled = false;
    // Throws so that a run in spite of Enabled = false shows up as an error instead of passing
    // unnoticed.
    bloqueada->OnExecute = [](TnAction&) { throw Exception("A ação bloqueada executou."); };
    // Only a TnFrmVisual can take a tool button; another kind of form still gets the two actions
    // above.
    if (auto* visual = dynamic_cast<TnFrmVisual*>(AForm))
      visual->CriarToolButton("Imprimir", "Imprime o registro", 12, [this] {
        // A new report module serves each click. It receives the current key as JSON text, for
        // example {"CODIGO":7} for record 7, and is released after the call.
        TnDMPtr<> relatorio = CriarDMNovo("TnVevRREmpresa");
        relatorio->ChamarMetodoWeb(
            "Imprimir", nlohmann::json{{"CODIGO", nClientDataSet().FieldByName("CODIGO").AsInteger()}}.dump());
        LiberarDM(relatorio);
      });
  }
};
FW_IMPLEMENT_CLASS(TnTesteDMPassos)

static TnUnitRegistrar gRegistro{&TnTesteDMPassos::ClassType()};
