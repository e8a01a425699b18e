// A registry module for the host's end-to-end tests of the form's standard actions: its form lists
// and edits the rows of TESTECAD but neither inserts nor deletes them.
#include "common/data/DMClientDataSet.h"

using namespace fw;

// Narrows what a grid form over TESTECAD lets the user do. The resource limits the fields,
// DataModuleCreate switches off the insert action, and DepoisConfigurar switches off delete and
// then sets the grid's options. Both overrides call the base class first and apply their own
// settings on top.
class TnTesteDMSomenteLista : public TnDMClientDataSet {
 public:
  struct TClass : TnDMClientDataSet::TClass {
    std::string ChavePrimaria() const override { return "CODIGO"; }
    const TnRecursoForm* RecursoForm() const override {
      // Designated initialisers must follow the order in which TnRecursoForm declares its members,
      // so a new entry has to go in its proper place. With CODIGO disabled and VALOR read-only,
      // NOME is the field left for editing.
      static const TnRecursoForm r{
          .CommandText = "Select t_t.CODIGO,t_t.NOME,t_t.VALOR from TESTECAD t_t ORDER BY t_t.CODIGO",
          .Campos = {{"TnIntegerField", "CODIGO", 0, 0, pfDefault, {.Required = true, .Enabled = false}},
                     {"TnStringField", "NOME", 40, 0, pfDefault, {.DisplayLabel = "Nome", .DisplayWidth = 240, .Required = true}},
                     {"TnFMTBCDField", "VALOR", 2, 15, pfDefault,
                      {.DisplayFormat = "#,##0.00", .Alignment = TnAlignment::taRightJustify, .ReadOnly = true}}},
          .TipoForm = ntfCadGrid,
          .Caption = "Somente Lista",
          .Ordem = "CODIGO"};
      return &r;
    }
  };
  FW_CLASS(TnTesteDMSomenteLista, TnDMClientDataSet)

  void DataModuleCreate() override {
    TnDMClientDataSet::DataModuleCreate();
    HabilitaDesabilitaActions({actDataSetInsert}, false);
  }
  void DepoisConfigurar(TnForm* AForm) override {
    TnDMClientDataSet::DepoisConfigurar(AForm);
    // Placed before the form check, so delete is switched off even when no form is passed.
    HabilitaDesabilitaActions({actDataSetDelete}, false);
    // The options below belong to the grid, so a missing form or a form without a grid ends here.
    if (!AForm || !AForm->DBGrid()) return;
    AForm->DBGrid()->Ordenar = true;
    AForm->DBGrid()->MultiSelecao = true;
    AForm->DBGrid()->EnvioWeb = negTodasLinhas;
    AForm->DBGrid()->AcaoSalvarWeb = "ActSalvarProcesso";
  }
};
FW_IMPLEMENT_CLASS(TnTesteDMSomenteLista)

static TnUnitRegistrar gRegistro{&TnTesteDMSomenteLista::ClassType()};
