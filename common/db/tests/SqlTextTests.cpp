// SQL text handling that needs no database: parameters, escapes, literals, interval filters.
#include <gtest/gtest.h>

#include "common/core/Exceptions.h"
#include <set>

#include "common/db/Filtros.h"
#include "common/db/Schema.h"
#include "common/db/SqlServices.h"
#include "common/db/SqlText.h"

namespace fw {
namespace {

// Names match without regard to case and keep their first spelling: :pCod, :PCOD and :pcod share
// entry 0 and :pOutro is entry 1, so the occurrences in text order are 0, 0, 1, 0. Colons in a
// literal, a quoted identifier, either comment style or a :: cast must not count as parameters.
TEST(NamedParams, RepeatedNameBindsOneValueAndQuotesAreSkipped) {
  const char* sql =
      "select ':nao' as \"a:b\", x::text from T where A = :pCod and B = :PCOD -- :comentario\n"
      " and C = /* :x */ :pOutro and D = :pcod";
  auto fb = db::ParseNamedParams(sql, tcFirebird);
  EXPECT_EQ(fb.Names, (std::vector<std::string>{"pCod", "pOutro"}));
  EXPECT_EQ(fb.Occurrences, (std::vector<int>{0, 0, 1, 0}));
  EXPECT_NE(fb.Sql.find("A = ? and B = ?"), std::string::npos);
  // The PostgreSQL form numbers occurrences, not names: the last :pcod becomes $4 although only
  // two values exist, and Occurrences[3] = 0 leads it back to the value of pCod.
  auto pg = db::ParseNamedParams(sql, tcPostgreSQL);
  EXPECT_EQ(pg.Names, fb.Names);
  EXPECT_NE(pg.Sql.find("A = $1 and B = $2"), std::string::npos);
  EXPECT_NE(pg.Sql.find("C = /* :x */ $3 and D = $4"), std::string::npos);
  EXPECT_NE(pg.Sql.find("x::text"), std::string::npos);
  EXPECT_NE(pg.Sql.find("':nao'"), std::string::npos);
}

TEST(NamedParams, DollarQuotedBodyIsLeftAlone) {
  // In PostgreSQL, text between $$ marks is a string, so :x belongs to the function body and
  // replacing it would change the function being created.
  auto pg = db::ParseNamedParams("create function f() returns int as $$ select :x $$ language sql", tcPostgreSQL);
  EXPECT_TRUE(pg.Names.empty());
}

TEST(Escapes, TranslatedPerEngine) {
  // One input with its expected text on each engine. The nested row needs both the inner and the
  // outer escape translated, with the escape name in any case; the last row shows that braces
  // inside a literal stay as they are.
  struct Case {
    const char* In;
    const char* Firebird;
    const char* Postgres;
  } cases[] = {
      {"select {UCASE(nome)} from T", "select UPPER(nome) from T", "select UPPER(nome) from T"},
      {"select a from T order by a {LIMIT(10)}", "select a from T order by a ROWS 10",
       "select a from T order by a LIMIT 10"},
      {"where {LENGTH(trim(a))} > 2", "where CHAR_LENGTH(trim(a)) > 2", "where LENGTH(trim(a)) > 2"},
      {"select {ucase({LENGTH(x)})}", "select UPPER(CHAR_LENGTH(x))", "select UPPER(LENGTH(x))"},
      {"select '{UCASE(x)}' from T", "select '{UCASE(x)}' from T", "select '{UCASE(x)}' from T"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(db::TranslateEscapes(c.In, tcFirebird), c.Firebird) << c.In;
    EXPECT_EQ(db::TranslateEscapes(c.In, tcPostgreSQL), c.Postgres) << c.In;
  }
}

TEST(Literals, ValorParaSQLRendersEachKind) {
  EXPECT_EQ(ValorParaSQL(Variant()), "NULL");
  EXPECT_EQ(ValorParaSQL(Variant(42)), "42");
  EXPECT_EQ(ValorParaSQL(Variant(Decimal::Parse("-0.01"))), "-0.01");
  // Eighteen significant digits are more than a double can hold exactly, so a detour through
  // floating point would show up here as changed cents.
  EXPECT_EQ(ValorParaSQL(Variant(Decimal::Parse("1234567890123456.78"))), "1234567890123456.78");
  // Each quote is doubled on its own: the one in D'Ávila becomes two and the pair before the x
  // becomes four.
  EXPECT_EQ(ValorParaSQL(Variant("D'Ávila ''x")), "'D''Ávila ''''x'");
  // Empty text stays a literal and is not turned into NULL.
  EXPECT_EQ(ValorParaSQL(Variant("")), "''");
  EXPECT_EQ(ValorParaSQL(Variant::DateValue(EncodeDate(2024, 2, 29))), "DATE '2024-02-29'");
  EXPECT_EQ(ValorParaSQL(Variant(EncodeDateTime(2024, 2, 29, 13, 5, 9))), "TIMESTAMP '2024-02-29 13:05:09'");
  // A typed field converts first: outside text cannot turn into SQL.
  EXPECT_EQ(ValorParaSQL(Variant("17"), TFieldType::ftInteger), "17");
  EXPECT_THROW(ValorParaSQL(Variant("1 or 1=1"), TFieldType::ftInteger), EConvertError);
  // A blob has no literal form here, so it is refused as a usage error, not as a conversion error.
  EXPECT_THROW(ValorParaSQL(Variant(Blob{"\x01"})), EUsageError);
}

// With a date type, a text is taken as users type dates (as the parameter panel does) or as ISO;
// anything else is refused, never rendered as a text literal where a date is meant.
TEST(Literals, DateTypesTakeBrazilianDatesAndRefuseOtherText) {
  // Blanks around the text are ignored, missing seconds become 00 and a missing time becomes
  // midnight. 31/02/2024 has the right shape but is no real day, and 1/1/2024 lacks the two-digit
  // day and month.
  struct Caso {
    const char* Texto;
    TFieldType Tipo;
    const char* Esperado;  // nullptr: refused
  } casos[] = {
      {"31/01/2024", TFieldType::ftDate, "DATE '2024-01-31'"},
      {" 29/02/2024 ", TFieldType::ftDate, "DATE '2024-02-29'"},
      {"2024-01-31", TFieldType::ftDate, "DATE '2024-01-31'"},
      {"31/01/2024 10:20", TFieldType::ftDateTime, "TIMESTAMP '2024-01-31 10:20:00'"},
      {"31/01/2024 10:20:30", TFieldType::ftDateTime, "TIMESTAMP '2024-01-31 10:20:30'"},
      {"31/01/2024", TFieldType::ftDateTime, "TIMESTAMP '2024-01-31 00:00:00'"},
      {"31/02/2024", TFieldType::ftDate, nullptr},
      {"1/1/2024", TFieldType::ftDate, nullptr},
      {"hoje", TFieldType::ftDate, nullptr},
      {"2024-01-31' OR '1'='1", TFieldType::ftDate, nullptr},
      {"31/01/2024 25:00", TFieldType::ftDateTime, nullptr},
  };
  for (const Caso& c : casos) {
    if (c.Esperado)
      EXPECT_EQ(ValorParaSQL(Variant(c.Texto), c.Tipo), c.Esperado) << c.Texto;
    else
      EXPECT_THROW(ValorParaSQL(Variant(c.Texto), c.Tipo), EConvertError) << c.Texto;
  }
  // A value that is already a date gives the same literal as its text form.
  EXPECT_EQ(ValorParaSQL(Variant::DateValue(EncodeDate(2024, 1, 31)), TFieldType::ftDate), "DATE '2024-01-31'");
}

// A null value changes the operator too: in SQL, "= NULL" is never true, so the condition has to
// become IS NULL.
TEST(Literals, FieldFormGivesTheCondition) {
  EXPECT_EQ(ValorParaSQL("CODIGOEMPRESA", Variant(3), "=", true), "CODIGOEMPRESA = 3");
  EXPECT_EQ(ValorParaSQL("CODIGOEMPRESA", Variant(), "=", true), "CODIGOEMPRESA IS NULL");
  EXPECT_EQ(ValorParaFiltro("NOME", Variant("a'b"), "<>", true), "NOME <> 'a''b'");
  // The field name goes into the statement without quotes, so one that holds a semicolon is
  // refused.
  EXPECT_THROW(ValorParaSQL("A;B", Variant(1), "=", true), EUsageError);
}

TEST(FilterInterval, RendersCodesListsAndRanges) {
  // Single codes gather in one IN list and ranges become BETWEEN; a mix is joined by OR inside
  // parentheses, so that an AND put beside it applies to the whole. Repeated codes and a trailing
  // separator are dropped, and empty text gives no condition.
  struct Case {
    const char* Text;
    const char* Expected;
  } cases[] = {
      {"1,3,5-7", "(CODIGOEMPRESA IN (1,3) OR CODIGOEMPRESA BETWEEN 5 AND 7)"},
      {"1;3;5..7", "(CODIGOEMPRESA IN (1,3) OR CODIGOEMPRESA BETWEEN 5 AND 7)"},
      {" 4 ", "CODIGOEMPRESA = 4"},
      {"2..9", "CODIGOEMPRESA BETWEEN 2 AND 9"},
      {"1;1;2;", "CODIGOEMPRESA IN (1,2)"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FilterInterval("CODIGOEMPRESA", c.Text), c.Expected) << c.Text;
  EXPECT_EQ(FilterIntervalAnd("E.CODIGOESTAB", "2"), " and E.CODIGOESTAB = 2");
  // The flag asks for the leading " and ", which lets the result be appended to an existing WHERE;
  // the value 2 in the next call negates the condition.
  EXPECT_EQ(FilterInterval("CODIGOESTAB", "2", 1, true, 0), " and CODIGOESTAB = 2");
  EXPECT_EQ(FilterInterval("CODIGOESTAB", "2;5", 2, false, 0), "NOT (CODIGOESTAB IN (2,5))");
  EXPECT_EQ(FiltroInclusion("CODIGOGRUPOUSUARIO", "1..3", false, 1), "CODIGOGRUPOUSUARIO BETWEEN 1 AND 3");
}

TEST(FilterInterval, RefusesAnythingElseWithAClearMessage) {
  // Besides plain SQL, the list covers an open range, a negative code, a chained range, a decimal
  // and a range whose start is above its end (7..5).
  for (const char* bad : {"1; drop table EMPRESA", "1 or 1=1", "a", "1..", "-3", "1..2..3", "1.5", "7..5", "1)"}) {
    try {
      FilterInterval("CODIGOEMPRESA", bad);
      ADD_FAILURE() << "accepted: " << bad;
    } catch (const Exception& e) {
      std::string m = e.what();
      // Two openings are possible, so only the start of the message is compared here.
      EXPECT_TRUE(m.rfind("Filtro inválido", 0) == 0 || m.rfind("Intervalo inválido", 0) == 0) << m;
    }
  }
  // No failure is added when nothing is thrown, because the loop above already proves that this
  // text is refused; this block checks the full wording.
  try {
    FilterInterval("CODIGOEMPRESA", "1; drop table EMPRESA");
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(),
                 "Filtro inválido: \"1; drop table EMPRESA\". Informe somente códigos numéricos separados por \";\" "
                 "ou \",\" e intervalos com \"..\" ou \"-\" (exemplo: 1;3;5..7)");
  }
  EXPECT_THROW(FilterInterval("CODIGO; x", "1"), EUsageError);
}

TEST(FilterInterval, CompanyListExpandsRanges) {
  // Order of first appearance is kept: 3 comes first, 1..2 adds 1 and 2, and the second 3 is
  // dropped.
  EXPECT_EQ(GetLstCodigoEmpresa("3;1..2,3"), (std::vector<int>{3, 1, 2}));
  EXPECT_TRUE(GetLstCodigoEmpresa("").empty());
  // A range this wide is refused instead of being expanded into a list.
  EXPECT_THROW(GetLstCodigoEmpresa("1..40000"), Exception);
  EXPECT_THROW(GetLstCodigoEmpresa("1;x"), Exception);
  EXPECT_EQ(FiltroIgual("SIGLAESTADO", Variant("SP")), "SIGLAESTADO = 'SP'");
  EXPECT_EQ(FiltroDiferente("CODIGO", Variant()), "CODIGO IS NOT NULL");
}

TEST(SchemaText, StatementsScopedAndTokensMapped) {
  // A scope mark holds until the next one, so each engine gets the table, its own sequence and the
  // trigger: three statements. The block marks keep the trigger whole although its body contains a
  // semicolon.
  const char* text =
      "-- comment\nCREATE TABLE A (X {TEXTBLOB}, Y {BINBLOB}, Z {BOOLEAN});\n-- @firebird\nCREATE SEQUENCE S1;\n"
      "-- @postgres\nCREATE SEQUENCE S2;\n-- @all\n-- @block\nCREATE TRIGGER T FOR A AS BEGIN X = 1; END\n-- @endblock\n";
  auto fb = ComandosSchema(text, tcFirebird);
  ASSERT_EQ(fb.size(), 3u);
  EXPECT_EQ(fb[0], "CREATE TABLE A (X BLOB SUB_TYPE TEXT, Y BLOB SUB_TYPE BINARY, Z BOOLEAN)");
  EXPECT_EQ(fb[1], "CREATE SEQUENCE S1");
  EXPECT_EQ(fb[2], "CREATE TRIGGER T FOR A AS BEGIN X = 1; END");
  auto pg = ComandosSchema(text, tcPostgreSQL);
  ASSERT_EQ(pg.size(), 3u);
  EXPECT_EQ(pg[0], "CREATE TABLE A (X TEXT, Y BYTEA, Z BOOLEAN)");
  EXPECT_EQ(pg[1], "CREATE SEQUENCE S2");
}

TEST(SchemaFiles, NamesAreUniqueAndEveryStatementIsKnown) {
  std::set<std::string> names;
  for (const auto& f : ArquivosSchema()) {
    EXPECT_TRUE(names.insert(f.Nome).second) << f.Nome;
    for (TTipoCon t : {tcFirebird, tcPostgreSQL})
      for (const auto& sql : ComandosSchema(f.Texto, t)) {
        // Tokens are mapped everywhere but inside text literals (a JSON value may hold braces).
        std::string fora;
        // Each quote flips the state. A doubled quote flips it twice, so an escaped quote inside a
        // literal does not end it.
        bool aspas = false;
        for (char c : sql) {
          if (c == '\'') aspas = !aspas;
          else if (!aspas) fora += c;
        }
        // A brace left outside the literals means a token that was not mapped for this engine.
        EXPECT_EQ(fora.find('{'), std::string::npos) << sql;
      }
  }
  // Without a minimum, an empty list of files would pass the loops above.
  EXPECT_GE(names.size(), 7u);
}

}  // namespace
}  // namespace fw
