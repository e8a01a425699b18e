// A registry module for the host's end-to-end tests of field expressions: states from the record
// and the variables, a required expression, a value expression over a function this library
// registers at load, and an expression that does not parse.
#include "common/data/DMClientDataSet.h"
#include "common/kernel/Environment.h"
#include "common/kernel/Expressoes.h"

using namespace fw;

class TnTesteDMExpressoes : public TnDMClientDataSet {
 public:
  struct TClass : TnDMClientDataSet::TClass {
    std::string ChavePrimaria() const override { return "CODIGO"; }
    const TnRecursoForm* RecursoForm() const override {
      static const TnRecursoForm r = [] {
        TnRecursoForm f;
        f.CommandText = "Select t_t.CODIGO,t_t.STATUS,t_t.OBS,t_t.CONTRIB,t_t.NOTA from TESTEEXPR t_t ORDER BY t_t.CODIGO";
        f.TipoForm = ntfCadGrid;
        f.Caption = "Expressões de Teste";
        f.Ordem = "CODIGO";
        f.Campos = {
            {"TnIntegerField", "CODIGO", 0, 0, pfDefault, {.Required = true, .AutoIncrementar = true}},
            {"TnSmallIntField", "STATUS", 0, 0, pfDefault, {.Required = true}},
            {"TnStringField", "OBS", 40, 0, pfDefault,
             {.Expressoes = TnExpressoes{.Enabled = "condIGUAL(STATUS;1)"}, .ExpressaoRequired = "IGUAL([STATUS], 1)"}},
            {"TnStringField", "CONTRIB", 1, 0, pfDefault,
             {.Expressoes = TnExpressoes{.Visible = "IGUAL(PMOSTRARCONTRIB, 'S')",
                                         .Value = "EXTERNO('TESTEPADRAOCONTRIB', [STATUS])"}}},
            {"TnStringField", "NOTA", 20, 0, pfDefault, {.Expressoes = TnExpressoes{.Enabled = "IGUAL(STATUS,"}}},
        };
        return f;
      }();
      return &r;
    }
  };
  FW_CLASS(TnTesteDMExpressoes, TnDMClientDataSet)
};
FW_IMPLEMENT_CLASS(TnTesteDMExpressoes)

static TnUnitRegistrar gRegistro{&TnTesteDMExpressoes::ClassType()};
static TnFuncaoExternaRegistrar gFuncoes{
    {"TESTEPADRAOCONTRIB", [](const VariantArray&) { return Variant(ExternalVar("pContribPadrao").empty() ? "1" : "0"); }}};
