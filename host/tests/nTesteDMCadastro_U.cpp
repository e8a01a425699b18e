// A registry module for the host's end-to-end tests of "open": a refused value and a stamp in post.
#include "common/data/DMClientDataSet.h"

using namespace fw;

// Offers the rows of TESTECAD for editing in a grid form. TClass supplies the primary key and the
// form resource, and the module adds its own check of the record in ValidarDado. The registrar at
// the end of the file enters the class at load, so it can be created by name.
class TnTesteDMCadastro : public TnDMClientDataSet {
 public:
  struct TClass : TnDMClientDataSet::TClass {
    std::string ChavePrimaria() const override { return "CODIGO"; }
    const TnRecursoForm* RecursoForm() const override {
      // Built on the first call and kept until the process ends, so the pointer returned stays
      // valid.
      static const TnRecursoForm r = [] {
        TnRecursoForm f;
        f.CommandText = "Select t_t.CODIGO,t_t.NOME,t_t.VALOR from TESTECAD t_t ORDER BY t_t.CODIGO";
        f.TipoForm = ntfCadGrid;
        f.Caption = "Cadastro de Teste";
        f.Ordem = "CODIGO";
        f.Campos = {
            {"TnIntegerField", "CODIGO", 0, 0, pfDefault, {.Required = true, .AutoIncrementar = true}},
            {"TnStringField", "NOME", 40, 0, pfDefault, {.DisplayLabel = "Nome", .Required = true}},
            {"TnFMTBCDField", "VALOR", 2, 15, pfDefault, {.DisplayFormat = "#,##0.00"}},
        };
        return f;
      }();
      return &r;
    }
  };
  FW_CLASS(TnTesteDMCadastro, TnDMClientDataSet)

  void ValidarDado() override {
    TnDMClientDataSet::ValidarDado();
    // Zero is accepted and -0.01 is refused. EnField carries the field name, which ties the
    // message to VALOR.
    if (nClientDataSet().FieldByName("VALOR").AsDecimal() < Decimal(0, 0))
      throw EnField("VALOR", "O valor não pode ser negativo");
  }
};
FW_IMPLEMENT_CLASS(TnTesteDMCadastro)

static TnUnitRegistrar gRegistro{&TnTesteDMCadastro::ClassType()};
