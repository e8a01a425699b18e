// A tabbed grid process for the host's end-to-end tests of the steps: its run fills the grid, the
// user types into rows and ticks them, save writes the ticked rows to TESTECAD, cancel drops the
// changes. New grid rows are refused silently, as such grids do.
#include "common/core/Exceptions.h"
#include "common/data/ClientDataSet.h"
#include "common/db/SqlServices.h"
#include "common/db/nDMConexao.h"
#include "common/kernel/PowerParam.h"

using namespace fw;

// Keeps its rows in one in-memory dataset, which creation declares, the run refills, and save or
// cancel then settles. The dataset's change log separates the user's edits from the generated
// rows: the run merges the log once the grid is filled, so cancel goes back to what the run
// produced, and save merges it again to make the saved values the new base. Each post raises the
// has-changes flag through AfterPost, which is why the run clears that flag at its end.
class TnTesteDPGrade : public TnDMPowerParamTab {
 public:
  FW_CLASS(TnTesteDPGrade, TnDMPowerParamTab)

  void DataModuleCreate() override {
    TnDMPowerParamTab::DataModuleCreate();
    npqPowerParam().Caption = "Teste de Grade";
    npqPowerParam().Add("pQuantidade", "Quantidade", nppInteiro).ValorPadrao = "2";
    TnClientDataSet& ds = nClientDataSet();
    ds.AddField<TnIntegerField>("CODIGO");
    ds.AddField<TnStringField>("NOME", 40);
    ds.AddField<TnFMTBCDField>("VALOR", 15, 2);
    TnField& marcado = ds.AddField<TnSmallIntField>("MARCADO");
    marcado.Definicao().SetPropriedade("TipoControle", "ntcCheckBox");
    marcado.Definicao().SetPropriedade("NomesValores", "Sim=1|Não=0");
    // Runs when the field is left, so a negative amount such as -1 is reported at VALOR itself;
    // null and 0 pass.
    ds.FieldByName("VALOR").OnExit = [](TnField& F) {
      if (!F.IsNull() && F.AsDecimal() < Decimal(0, 0)) throw EnField("VALOR", "O valor não pode ser negativo");
    };
    // Abort ends the insert without a message. Executar has to take this handler out before it can
    // append its own rows.
    ds.BeforeInsert = [](TnClientDataSet&) { Abort(); };
    ds.AfterPost = [this](TnClientDataSet&) { SetTemAlteracao(true); };
    ds.CreateDataSet();
    ds.SetIndexFieldNames("CODIGO");
  }

  void DepoisConfigurar(TnForm* AForm) override {
    TnDMPowerParamTab::DepoisConfigurar(AForm);
    // The tab and the two actions need a form to belong to, so without one only the base class's
    // configuration is done.
    if (!AForm) return;
    CriarTab("Grade");
    auto* gravar = AForm->CriarFormAction<TnAction>("actGravar");
    gravar->Caption = "Gravar Alterações";
    gravar->OnExecute = [this](TnAction&) { Gravar(); };
    SetActionGravar(gravar);
    auto* cancelar = AForm->CriarFormAction<TnAction>("actCancelar");
    cancelar->Caption = "Cancelar";
    cancelar->OnExecute = [this](TnAction&) { actCancelarExecute(); };
    SetActionCancelar(cancelar);
    SetTemAlteracao(false);
  }

  void Executar() override {
    TnDMPowerParamTab::Executar();
    TnClientDataSet& ds = nClientDataSet();
    // The rows come from the run, not from the user: the insert guard is off meanwhile.
    auto guarda = std::move(ds.BeforeInsert);
    LimparCDS(ds);
    // With pQuantidade 3 the rows are 1, "Item 1", 10; 2, "Item 2", 20; and 3, "Item 3", 30, all
    // unticked.
    for (long long i = 1; i <= ParamItem("pQuantidade").AsInteger(); ++i) {
      ds.Append();
      ds.FieldByName("CODIGO").SetAsInteger(i);
      ds.FieldByName("NOME").SetAsString("Item " + std::to_string(i));
      ds.FieldByName("VALOR").SetAsDecimal(Decimal(i * 10, 0));
      ds.FieldByName("MARCADO").SetAsInteger(0);
      ds.Post();
    }
    // Makes the generated rows the base state. Without this they would count as pending changes,
    // and a cancel would remove them along with the user's edits.
    ds.MergeChangeLog();
    ds.First();
    ds.BeforeInsert = std::move(guarda);
    // Every Post above raised the flag through AfterPost, so it is cleared last; otherwise a
    // freshly filled grid would count as changed.
    SetTemAlteracao(false);
  }

  void actGravarExecute() override {
    TnDMPowerParamTab::actGravarExecute();
    TnClientDataSet& ds = nClientDataSet();
    // All ticked rows go into one transaction. If an insert throws, for example on a CODIGO
    // already in the table, neither Commit nor the merge below is reached, so the edits stay
    // pending in the dataset.
    TTransacao t;
    ds.ForEach([](TnClientDataSet& D) {
      // This return ends the callback for one row only; ForEach goes on to the next.
      if (D.FieldByName("MARCADO").AsInteger() != 1) return;
      ExecutarSQLDireto("INSERT INTO TESTECAD (CODIGO, NOME, VALOR) VALUES (:C, :N, :V)",
                        {D.FieldByName("CODIGO").Value(), D.FieldByName("NOME").Value(), D.FieldByName("VALOR").Value()});
    });
    t.Commit();
    ds.MergeChangeLog();
  }

  void actCancelarExecute() override {
    TnDMPowerParamTab::actCancelarExecute();
    if (nClientDataSet().ChangeCount() > 0) nClientDataSet().CancelUpdates();
  }
};
FW_IMPLEMENT_CLASS(TnTesteDPGrade)

static TnUnitRegistrar gRegistro{&TnTesteDPGrade::ClassType()};
