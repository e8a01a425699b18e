// Lookup fields: a column of another dataset found by key, and the lookup fields the definitions
// declare, whose lookup module is created by class name on first read.
#include <gtest/gtest.h>

#include "common/core/Exceptions.h"
#include "common/data/DMClientDataSet.h"
#include "common/data/GradeDados.h"
#include "common/kernel/ModuleManager.h"

using namespace fw;

namespace {

// An in-memory lookup module: no provider, rows filled when the dataset opens.
class TnTstDCUsuario : public TnDMClientDataSet {
 public:
  struct TClass : TnDMClientDataSet::TClass {
    int PegarTipoObjeto() const override { return 2; }
  };
  FW_CLASS(TnTstDCUsuario, TnDMClientDataSet)
  void DataModuleCreate() override {
    // The base method runs first; after it the module's dataset is configured and given its
    // fields, all before it is opened.
    TnDMClientDataSet::DataModuleCreate();
    SetIgnorarPrepararSQL(true);
    nClientDataSet().SetnLogChanges(false);
    nClientDataSet().AutoInsert = false;
    nClientDataSet().AddField<TnSmallIntField>("CODIGOUSUARIO");
    nClientDataSet().AddField<TnStringField>("NOMEUSUARIO", 40);
    // The rows are added in AfterOpen because records can only be appended to an open dataset.
    // Fields(0) and Fields(1) follow the order of the two AddField calls above.
    nClientDataSet().AfterOpen = [](TnClientDataSet& d) {
      for (auto [c, n] : {std::pair{1, "Ana"}, {2, "Bruno"}}) {
        d.Append();
        d.Fields(0).SetAsInteger(c);
        d.Fields(1).SetAsString(n);
        d.Post();
      }
    };
  }
};
// The registrar that follows announces the class when the program starts. This is what lets the
// lookup definitions below reach it by name alone.
FW_IMPLEMENT_CLASS(TnTstDCUsuario)
TnUnitRegistrar gRegistro{&TnTstDCUsuario::ClassType()};

}  // namespace

TEST(Lookup, FieldShowsTheColumnOfTheRecordFoundByKey) {
  TnClientDataSet pessoas("pessoas");
  pessoas.AddField<TnIntegerField>("EMP");
  pessoas.AddField<TnIntegerField>("COD");
  pessoas.AddField<TnStringField>("NOME", 20);
  pessoas.CreateDataSet();
  // COD 1 exists under both EMP 1 and EMP 2, so a search that used only one part of the key could
  // return the wrong name.
  for (auto [e, c, n] : {std::tuple{1, 1, "Um"}, {1, 2, "Dois"}, {2, 1, "Outro um"}}) {
    pessoas.Append();
    pessoas.Fields(0).SetAsInteger(e);
    pessoas.Fields(1).SetAsInteger(c);
    pessoas.Fields(2).SetAsString(n);
    pessoas.Post();
  }
  TnClientDataSet ds("movimento");
  ds.AddField<TnIntegerField>("CODIGOEMPRESA");
  ds.AddField<TnIntegerField>("CODIGOPESSOA");
  auto& nome = ds.AddField<TnStringField>("NOMEPESSOA", 20);
  nome.SetFieldKind(TnFieldKind::fkLookup);
  // The two lists pair up by position: CODIGOEMPRESA is compared with EMP and CODIGOPESSOA with
  // COD. Swapping the order in only one of them would search for the wrong key.
  nome.KeyFields = "CODIGOEMPRESA;CODIGOPESSOA";
  nome.LookupKeyFields = "EMP;COD";
  nome.LookupResultField = "NOME";
  // The field keeps a plain pointer to the other dataset. pessoas is declared before ds and is
  // therefore destroyed after it.
  nome.LookupDataSet = &pessoas;
  EXPECT_EQ(nome.ProviderFlags, 0u) << "never written";
  ds.CreateDataSet();
  ds.Append();
  ds.Fields(0).SetAsInteger(2);
  EXPECT_TRUE(nome.IsNull()) << "part of the key missing";
  ds.Fields(1).SetAsInteger(1);
  EXPECT_EQ(nome.AsString(), "Outro um");
  // Changing only the company moves the result from the record (2, 1) to (1, 1), with no reopening
  // or explicit refresh.
  ds.Fields(0).SetAsInteger(1);
  EXPECT_EQ(nome.AsString(), "Um") << "follows the key";
  EXPECT_THROW(nome.SetAsString("x"), EnField);
  ds.Post();
  ds.Append();
  ds.Fields(0).SetAsInteger(1);
  ds.Fields(1).SetAsInteger(9);
  ds.Post();
  EXPECT_TRUE(nome.IsNull()) << "no such record";
  ds.First();
  EXPECT_EQ(nome.AsString(), "Um");
  // Two posted inserts give two changes; reading lookup values adds none to the log.
  EXPECT_EQ(ds.Delta().size(), 2u);
}

TEST(Lookup, DeclaredLookupsResolveTheirModuleByName) {
  TnClientDataSet grid("grid");
  auto& usuario = grid.AddField<TnSmallIntField>("CODIGOUSUARIO");
  usuario.SetDisplayLabel("Usuário");
  // The name lacks the leading T of the class and still resolves. No key lists are declared here,
  // so the field's own name serves on both sides and code 2 finds Bruno.
  usuario.Definicao().LinkLookupDataSetNome = "nTstDCUsuario";
  usuario.Definicao().LinkLookupResultField = "NOMEUSUARIO";
  auto& outro = grid.AddField<TnSmallIntField>("CODIGOOUTRO");
  outro.Definicao().LinkLookupDataSetNome = "TnNaoInstalado";
  outro.Definicao().LinkLookupResultField = "NOME";
  // Both lookups are counted although one module is not installed, because the name is resolved
  // only when a value is read. The fields must be added before CreateDataSet, and a second call
  // finds them present and adds nothing.
  EXPECT_EQ(AddFieldLookup(grid), 2);
  EXPECT_EQ(AddFieldLookup(grid), 0) << "once";
  grid.CreateDataSet();
  auto& nome = grid.FieldByName(NomeCampoLookup(usuario));
  EXPECT_EQ(nome.DisplayLabel(), "Usuário");
  grid.Append();
  usuario.SetAsInteger(2);
  outro.SetAsInteger(1);
  EXPECT_EQ(nome.AsString(), "Bruno");
  EXPECT_TRUE(grid.FieldByName("CODIGOOUTRO_LOOKUP").IsNull()) << "an unknown module leaves it empty";
  grid.Post();
  // The module created by the first read outlives the dataset that used it, so it is destroyed
  // here and does not pass to the next test.
  DestruirTodosDM();
}

namespace {

// A hidden code hides its name too; each name then stands right after its code in the grid, wherever
// the lookup fields were added.
TEST(Lookup, NamesFollowTheirCodesAndTheirVisibility) {
  TnClientDataSet ds("ds");
  auto& empresa = ds.AddField<TnSmallIntField>("CODIGOEMPRESA");
  // Visibility is set before AddFieldLookup, which gives the new lookup field the visibility of
  // its code.
  empresa.SetVisible(false);
  empresa.Definicao().LinkLookupDataSetNome = "nTstDCUsuario";
  empresa.Definicao().LinkLookupResultField = "NOMEUSUARIO";
  ds.AddField<TnDateField>("DATA");
  auto& usuario = ds.AddField<TnSmallIntField>("CODIGOUSUARIO");
  usuario.Definicao().LinkLookupDataSetNome = "nTstDCUsuario";
  usuario.Definicao().LinkLookupResultField = "NOMEUSUARIO";
  auto& outro = ds.AddField<TnSmallIntField>("OUTRO");
  // OUTRO is the second key field, after DATA, yet its lookup column has to follow OUTRO: the
  // field that carries the definition counts, not the first one in the key. No lookup value is
  // read in this test, only the layout matters.
  outro.Definicao().LinkKeyFields = "DATA;OUTRO";
  outro.Definicao().LinkLookupDataSetNome = "nTstDCUsuario";
  outro.Definicao().LinkLookupKeyFields = "CODIGOUSUARIO;CODIGOUSUARIO";
  outro.Definicao().LinkLookupResultField = "NOMEUSUARIO";
  ds.AddField<TnStringField>("OBS", 10);
  ASSERT_EQ(AddFieldLookup(ds), 3);
  EXPECT_FALSE(ds.FieldByName("CODIGOEMPRESA_LOOKUP").Visible());
  EXPECT_TRUE(ds.FieldByName("CODIGOUSUARIO_LOOKUP").Visible());
  ds.CreateDataSet();
  TnDBGrid g;
  LigarDBGrid(g, &ds);
  // Two columns move, the names of CODIGOUSUARIO and OUTRO. The hidden CODIGOEMPRESA and its name
  // have no column in the grid and are not counted.
  EXPECT_EQ(ColunasLookupAposCodigo(g), 2);
  std::vector<std::string> colunas;
  for (const TnColumn& c : g.Columns()) colunas.push_back(c.FieldName);
  EXPECT_EQ(colunas, (std::vector<std::string>{"DATA", "CODIGOUSUARIO", "CODIGOUSUARIO_LOOKUP", "OUTRO", "OUTRO_LOOKUP",
                                               "OBS"}));
  EXPECT_EQ(ColunasLookupAposCodigo(g), 0) << "in place already";
  // A name whose code the grid does not show stays where it is.
  g.Columns().erase(g.Columns().begin() + 1);
  // After the code's column is erased, its name sits at index 1 and is moved to the end. With no
  // code to follow, the next call must leave it there and report 0 moves, while OUTRO and its name
  // are already together.
  g.MoveColumn(1, 4);
  EXPECT_EQ(ColunasLookupAposCodigo(g), 0);
  colunas.clear();
  for (const TnColumn& c : g.Columns()) colunas.push_back(c.FieldName);
  EXPECT_EQ(colunas, (std::vector<std::string>{"DATA", "OUTRO", "OUTRO_LOOKUP", "OBS", "CODIGOUSUARIO_LOOKUP"}));
  DestruirTodosDM();
}

}  // namespace
