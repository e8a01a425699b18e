/*
 * Runs filter expressions against four fixed rows and compares the codes of the rows that remain
 * visible. A filter is stored by SetFilter and parsed when it becomes active, so a bad one is
 * refused by SetFiltered and not by the assignment. The rows hold Nulls, an empty text, a quote
 * inside a name and equal decimals written differently, so that each rule changes the visible
 * list. The last tests use the same expression engine without a filter, for single literals and
 * for a condition on the current record.
 */
#include <gtest/gtest.h>

#include "common/core/Exceptions.h"
#include "common/data/ClientDataSet.h"
#include "common/data/Expression.h"

using namespace fw;

namespace {

struct FilterCase {
  const char* Filter;
  const char* Codes;  // the visible rows
};

class FilterTable : public ::testing::TestWithParam<FilterCase> {
 protected:
  // The rows are posted through the normal edit path, so the values get converted to their field
  // types: 10.50 and 10.5 become the same decimal.
  void SetUp() override {
    Ds.AddField<TnIntegerField>("CodigoGrupoUsuario");
    Ds.AddField<TnStringField>("NOME", 30);
    Ds.AddField<TnStringField>("ALTERAR", 1);
    Ds.AddField<TnDateField>("DATA");
    Ds.AddField<TnFMTBCDField>("VALOR", 15, 2);
    Ds.AddField<TnSmallIntField>("TIPOALTERACAO");
    Ds.CreateDataSet();
    // Data and Tipo are Variants so that row 3 can hold Null in both. Row 4 has an empty ALTERAR,
    // which is not Null.
    struct Row {
      int Cod;
      const char* Nome;
      const char* Alterar;
      Variant Data;
      const char* Valor;
      Variant Tipo;
    } rows[] = {
        {1, "Ana", "1", Variant(EncodeDate(2024, 1, 31)), "10.50", Variant(0)},
        {2, "D'Ávila", "0", Variant(EncodeDate(2024, 2, 1)), "-3.00", Variant(2)},
        {3, "ana", "1", Variant(), "0.10", Variant()},
        {4, "Bruno", "", Variant(EncodeDate(2023, 12, 31)), "10.5", Variant(1)},
    };
    for (const auto& r : rows) {
      Ds.Append();
      Ds.Fields(0).SetAsInteger(r.Cod);
      Ds.Fields(1).SetAsString(r.Nome);
      Ds.Fields(2).SetAsString(r.Alterar);
      Ds.Fields(3).SetValue(r.Data);
      Ds.Fields(4).SetAsString(r.Valor);
      Ds.Fields(5).SetValue(r.Tipo);
      Ds.Post();
    }
  }
  // Walks the dataset from the first record, so it lists what navigation shows under the active
  // filter, and leaves the cursor at Eof.
  std::string Visible() {
    std::string s;
    for (Ds.First(); !Ds.Eof(); Ds.Next()) s += (s.empty() ? "" : ",") + Ds.Fields(0).AsString();
    return s;
  }
  TnClientDataSet Ds{"cdsFiltro"};
};

TEST_P(FilterTable, VisibleRows) {
  Ds.SetFilter(GetParam().Filter);
  Ds.SetFiltered(true);
  EXPECT_EQ(Visible(), GetParam().Codes) << GetParam().Filter;
  // Switching the filter off must bring all rows back in their order, which shows that filtering
  // hides records and does not remove them.
  Ds.SetFiltered(false);
  EXPECT_EQ(Visible(), "1,2,3,4");
}

// Null follows two-valued logic, not that of SQL. In row 3 TIPOALTERACAO <> 0 is false, so its
// negation is true and the row shows up with row 1; = NULL matches as is null does. AND binds
// tighter than OR: without parentheses, code 1 passes whatever its ALTERAR. A text compared with a
// date field is read as a date, in ISO or in day-first order.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterTable,
    ::testing::Values(FilterCase{"CodigoGrupoUsuario=2", "2"}, FilterCase{"codigogrupousuario = 2", "2"},
                      FilterCase{"ALTERAR = '1'", "1,3"}, FilterCase{" TIPOALTERACAO <> 0 ", "2,4"},
                      FilterCase{"TIPOALTERACAO is null", "3"}, FilterCase{"TIPOALTERACAO = NULL", "3"},
                      FilterCase{"not TIPOALTERACAO <> 0", "1,3"},
                      FilterCase{"NOME = 'D''Ávila'", "2"}, FilterCase{"NOME = 'ana'", "3"},
                      FilterCase{"VALOR = 10.5", "1,4"}, FilterCase{"VALOR < 0", "2"},
                      FilterCase{"VALOR >= -3 and VALOR <= 0.1", "2,3"},
                      FilterCase{"DATA >= '2024-01-31'", "1,2"}, FilterCase{"DATA < '31/01/2024'", "4"},
                      FilterCase{"DATA = DATE '2024-02-01'", "2"},
                      FilterCase{"(CodigoGrupoUsuario = 1 or CodigoGrupoUsuario = 4) and ALTERAR <> '1'", "4"},
                      FilterCase{"CodigoGrupoUsuario = 1 or CodigoGrupoUsuario = 4 and ALTERAR <> '1'", "1,4"},
                      FilterCase{"CodigoGrupoUsuario in (1, 3)", "1,3"},
                      FilterCase{"CodigoGrupoUsuario > 1 AND NOT (NOME = 'Bruno')", "2,3"},
                      FilterCase{"ALTERAR = ''", "4"}));

TEST_F(FilterTable, CaseInsensitiveOptionAndClone) {
  // The option is set before the filter is activated. It makes ANA match both Ana and ana, while
  // the cases above show that the default comparison respects case.
  Ds.FilterOptions = foCaseInsensitive;
  Ds.SetFilter("NOME = 'ANA'");
  Ds.SetFiltered(true);
  EXPECT_EQ(Visible(), "1,3");
  // The source shows two rows at this point, yet the clone counts 4, so the active filter is not
  // carried over. Filtering the clone afterwards leaves the source's view alone.
  auto clone = CloneCDS(Ds);
  EXPECT_EQ(clone->RecordCount(), 4) << "the clone has its own filter";
  clone->SetFilter("CODIGOGRUPOUSUARIO = 4");
  clone->SetFiltered(true);
  EXPECT_EQ(clone->RecordCount(), 1);
  EXPECT_EQ(Visible(), "1,3");
}

TEST_F(FilterTable, EditedRecordLeavesTheFilter) {
  Ds.SetFilter("ALTERAR = '1'");
  Ds.SetFiltered(true);
  Ds.First();
  Ds.Edit();
  // The new value makes record 1 fail the filter. Once posted it drops out of view and only row 3
  // is left.
  Ds.FieldByName("ALTERAR").SetAsString("0");
  Ds.Post();
  EXPECT_EQ(Visible(), "3");
}

TEST_F(FilterTable, BadFiltersAreRefusedClearly) {
  for (const char* bad : {"NAOEXISTE = 1", "CodigoGrupoUsuario = 'abc'", "NOME = 'aberto", "(ALTERAR = '1'",
                          "ALTERAR = '1' and", "CodigoGrupoUsuario == 1", ""}) {
    // The filter must be off before the text is replaced, because with an active filter the new
    // text takes effect at once and the exception would come from SetFilter.
    Ds.SetFiltered(false);
    Ds.SetFilter(bad);
    if (std::string(bad).empty()) {
      Ds.SetFiltered(true);
      EXPECT_EQ(Ds.RecordCount(), 4) << "an empty filter shows everything";
      continue;
    }
    EXPECT_THROW(Ds.SetFiltered(true), EConvertError) << bad;
    // A refused activation leaves the filter off and all four rows visible, instead of an active
    // flag without a usable expression.
    EXPECT_FALSE(Ds.Filtered());
    EXPECT_EQ(Ds.RecordCount(), 4);
  }
}

// Nesting deeper than the parser allows is refused with a clear message, however deep the text;
// long chains of AND / OR are no nesting and evaluate as written.
TEST_F(FilterTable, NestingHasALimitAndLongChainsDoNot) {
  // Wraps one comparison in the given number of opening and closing pieces. An empty closing piece
  // suits NOT, and leaves parentheses unclosed in the last case.
  auto aninhado = [](int ANiveis, const char* AAbre, const char* AFecha) {
    std::string s;
    for (int i = 0; i < ANiveis; ++i) s += AAbre;
    s += "CodigoGrupoUsuario = 2";
    for (int i = 0; i < ANiveis; ++i) s += AFecha;
    return s;
  };
  struct Caso {
    std::string Filtro;
    const char* Visiveis;  // nullptr: refused
  };
  // The limit is inclusive: 100 levels are accepted and 101 refused, for parentheses and for NOT
  // alike. The cases with hundreds of thousands of levels must end in the same error and not
  // exhaust the stack. The unclosed one also reports its depth, so the limit is checked before the
  // missing parenthesis is noticed.
  const Caso casos[] = {
      {aninhado(100, "(", ")"), "2"},
      {aninhado(101, "(", ")"), nullptr},
      {aninhado(200000, "(", ")"), nullptr},
      {aninhado(100, "not ", ""), "2"},
      {aninhado(101, "not ", ""), nullptr},
      {aninhado(200000, "not (", ")"), nullptr},
      {aninhado(300000, "(", ""), nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Filtro.substr(0, 40) + "... (" + std::to_string(c.Filtro.size()) + " caracteres)");
    Ds.SetFiltered(false);
    Ds.SetFilter(c.Filtro);
    if (c.Visiveis) {
      Ds.SetFiltered(true);
      EXPECT_EQ(Visible(), c.Visiveis);
      continue;
    }
    try {
      Ds.SetFiltered(true);
      ADD_FAILURE() << "aceito";
    } catch (const EConvertError& e) {
      std::string m = e.what();
      // rfind from position 0 tests for a prefix. The length check then makes sure that a text of
      // many thousand characters is not copied whole into the message.
      EXPECT_EQ(m.rfind("Expressão inválida: mais de 100 níveis de parênteses ou NOT em \"", 0), 0u) << m.substr(0, 120);
      EXPECT_LT(m.size(), 400u) << "the text is quoted by its start";
    }
    EXPECT_EQ(Ds.RecordCount(), 4);
  }
  std::string cadeia = "CodigoGrupoUsuario = 4";
  // Each added piece is false for all rows, because AND binds first and no row has code 9. Only
  // the first and last comparisons decide, which gives rows 4 and 1.
  for (int i = 0; i < 100000; ++i) cadeia += " or CodigoGrupoUsuario = 9 and NOME = 'x'";
  cadeia += " or CodigoGrupoUsuario = 1";
  Ds.SetFilter(cadeia);
  Ds.SetFiltered(true);
  EXPECT_EQ(Visible(), "1,4");
  // The filter is still active, so the new text applies immediately. ALTERAR = '1' leaves rows 1
  // and 3, and the chain keeps only row 1 of them.
  Ds.SetFilter("ALTERAR = '1' and (" + cadeia + ")");
  EXPECT_EQ(Visible(), "1");
}

TEST(Expression, LiteralsAsRendered) {
  // Quotes decide the type: '1' is text, while a bare 0 is an integer. A doubled quote stands for
  // one, and a bare name such as CAMPO is refused because a literal has no record to read from.
  EXPECT_EQ(ParseLiteral("'1'"), Variant("1"));
  EXPECT_EQ(ParseLiteral("0").Kind(), TVarKind::Integer);
  EXPECT_EQ(ParseLiteral("-12.50"), Variant(Decimal::Parse("-12.5")));
  EXPECT_EQ(ParseLiteral("'O''Brien'"), Variant("O'Brien"));
  EXPECT_TRUE(ParseLiteral("NULL").IsNull());
  EXPECT_EQ(ParseLiteral("DATE '2024-02-29'").AsDateTime(), EncodeDate(2024, 2, 29));
  EXPECT_THROW(ParseLiteral("CAMPO"), EConvertError);
}

TEST(Expression, RecordExpression) {
  TnClientDataSet ds;
  ds.AddField<TnIntegerField>("STATUS");
  ds.CreateDataSet();
  ds.Append();
  ds.FieldByName("STATUS").SetAsInteger(0);
  // The expression is evaluated on the values being edited, before the record is posted, and works
  // the same way after the post.
  EXPECT_TRUE(AvaliarExpressaoRegistro(ds, "STATUS = 0"));
  ds.Post();
  EXPECT_FALSE(AvaliarExpressaoRegistro(ds, "STATUS <> 0"));
}

}  // namespace
