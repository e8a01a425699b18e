/*
 * Checks the SQL text built for a provider, with no database at hand. The first test takes a
 * select command apart and adds a condition to it. The second fills a dataset in memory, edits it
 * and passes each entry of its change log to a statement builder, comparing the text, the
 * parameter values and the columns to be returned.
 */
#include <gtest/gtest.h>

#include "common/core/Exceptions.h"
#include "common/data/ProviderSql.h"

using namespace fw;

TEST(ProviderSql, CommandTextTakenApart) {
  auto c = AnalisarComandoSQL(
      "Select t_t.CODIGOEMPRESA,t_t.NOMEEMPRESA from EMPRESA t_t ORDER BY T_T.CODIGOEMPRESA");
  EXPECT_EQ(c.Tabela, "EMPRESA");
  EXPECT_EQ(c.Alias, "t_t");
  // Without an outer WHERE the position is npos, which callers must test before using it as an
  // index.
  EXPECT_EQ(c.PosWhere, std::string::npos);
  auto d = AnalisarComandoSQL("Select t_t.CODIGOEMPRESA from EMPRESA  t_t");  // two blanks, no order
  EXPECT_EQ(d.Alias, "t_t");
  EXPECT_EQ(AnalisarComandoSQL("select * from PESSOA where X = 1").Alias, "");
  // A command without a table gives nothing to write to, so it is refused instead of answered with
  // an empty name.
  EXPECT_THROW(AnalisarComandoSQL("select 1"), EUsageError);

  // The second case has ORDER BY inside a quoted text, which must not end the condition. Its old
  // condition is put in brackets, so that an OR in it could not escape the added AND. In the third
  // case the WHERE belongs to the subquery, so the outer one is still added.
  struct Case {
    const char* Command;
    const char* Where;
    const char* Result;
  } cases[] = {
      {"Select t_t.A from HISTORICOEMPRESA t_t ORDER BY t_t.A", "CODIGOEMPRESA = 3",
       "Select t_t.A from HISTORICOEMPRESA t_t WHERE CODIGOEMPRESA = 3 ORDER BY t_t.A"},
      {"Select t_t.A from T t_t where t_t.B = 'x order by' order by 1", " A > 0 ",
       "Select t_t.A from T t_t WHERE ( t_t.B = 'x order by' ) AND (A > 0) order by 1"},
      {"Select t_t.A, (select max(B) from U where U.A = t_t.A) M from T t_t", "A = 1",
       "Select t_t.A, (select max(B) from U where U.A = t_t.A) M from T t_t WHERE A = 1"},
      {"Select t_t.A from T t_t", "", "Select t_t.A from T t_t"},
  };
  for (const auto& k : cases) EXPECT_EQ(ComandoComWhere(k.Command, k.Where), k.Result) << k.Command;
}

namespace {

struct Changes : ::testing::Test {
  TnClientDataSet Ds{"cds"};
  void SetUp() override {
    Ds.AddField<TnSmallIntField>("CODIGOEMPRESA");
    Ds.AddField<TnIntegerField>("SEQ");
    Ds.AddField<TnStringField>("ANOTACOES", 140);
    auto& stamp = Ds.AddField<TnSQLTimeStampField>("DATAHORALCTO");
    stamp.ProviderFlags = pfInUpdate;  // written, never in the where clause
    auto& look = Ds.AddField<TnStringField>("NOMEUSUARIO", 40);
    look.ProviderFlags = 0;  // not a column of the table
    Ds.CreateDataSet();
    // Rows loaded between BeginLoad and EndLoad are not logged, so the log later holds just the
    // five changes made by the test.
    Ds.BeginLoad();
    Ds.LoadRow({Variant(1), Variant(1), Variant("a"), Variant(EncodeDate(2024, 1, 1)), Variant("u")});
    Ds.LoadRow({Variant(1), Variant(2), Variant(), Variant(EncodeDate(2024, 1, 2)), Variant("u")});
    Ds.LoadRow({Variant(1), Variant(3), Variant("c"), Variant(), Variant("u")});
    Ds.EndLoad();
  }
};

}  // namespace

// One statement per shape; an update finds its row by the key and the old values of what it writes,
// a delete by every comparable column, an insert answers the columns it left to the table.
TEST_F(Changes, OneStatementPerShapeWithKeyAndOldValues) {
  Ds.First();
  Ds.Edit();
  Ds.FieldByName("ANOTACOES").SetAsString("a2");
  // The field has no provider flags, so this change must not appear in the statement.
  Ds.FieldByName("NOMEUSUARIO").SetAsString("ignorado");
  Ds.Post();
  Ds.Next();
  Ds.Edit();
  Ds.FieldByName("ANOTACOES").SetAsString("b2");
  Ds.FieldByName("DATAHORALCTO").SetAsDateTime(EncodeDate(2024, 2, 2));
  Ds.Post();
  Ds.Next();
  Ds.Delete();
  Ds.Append();
  Ds.FieldByName("CODIGOEMPRESA").SetAsInteger(1);
  Ds.FieldByName("SEQ").SetAsInteger(4);
  Ds.Post();
  Ds.Append();
  Ds.FieldByName("CODIGOEMPRESA").SetAsInteger(1);
  Ds.FieldByName("SEQ").SetAsInteger(5);
  Ds.FieldByName("ANOTACOES").SetAsString("e");
  Ds.Post();
  auto delta = Ds.Delta();
  ASSERT_EQ(delta.size(), 5u);

  // The numbers are positions in the field list: CODIGOEMPRESA and SEQ form the key.
  TnUpdateSqlBuilder byKey("HISTORICOEMPRESA", Ds.FieldList(), {0, 1});
  EXPECT_EQ(byKey.Statement(delta[0]).Text,
            "UPDATE HISTORICOEMPRESA SET ANOTACOES = :NEW_ANOTACOES WHERE CODIGOEMPRESA = :OLD_CODIGOEMPRESA AND SEQ = "
            ":OLD_SEQ AND ANOTACOES = :OLD_ANOTACOES");
  // The stamp is written but, out of the where clause by its flags, not compared; a Null old value
  // is a shape of its own.
  const auto& s1 = byKey.Statement(delta[1]);
  EXPECT_EQ(s1.Text,
            "UPDATE HISTORICOEMPRESA SET ANOTACOES = :NEW_ANOTACOES, DATAHORALCTO = :NEW_DATAHORALCTO WHERE "
            "CODIGOEMPRESA = :OLD_CODIGOEMPRESA AND SEQ = :OLD_SEQ AND ANOTACOES IS NULL");
  auto v1 = TnUpdateSqlBuilder::Values(s1, delta[1]);
  // Two new values and two key values. IS NULL takes no parameter, so the old ANOTACOES has none,
  // and position 3 is the old SEQ.
  ASSERT_EQ(v1.size(), 4u);
  EXPECT_EQ(v1[0], Variant("b2"));
  EXPECT_EQ(v1[3], Variant(2));
  EXPECT_EQ(byKey.Statement(delta[2]).Text,
            "DELETE FROM HISTORICOEMPRESA WHERE CODIGOEMPRESA = :OLD_CODIGOEMPRESA AND SEQ = :OLD_SEQ AND ANOTACOES = "
            ":OLD_ANOTACOES");
  const auto& s3 = byKey.Statement(delta[3]);
  EXPECT_EQ(s3.Text,
            "INSERT INTO HISTORICOEMPRESA (CODIGOEMPRESA, SEQ) VALUES (:NEW_CODIGOEMPRESA, :NEW_SEQ) RETURNING "
            "ANOTACOES, DATAHORALCTO");
  // Field positions of ANOTACOES and DATAHORALCTO, in the order of the RETURNING list, so that the
  // answer can be put back into the record.
  EXPECT_EQ(s3.Returning, (std::vector<int>{2, 3}));
  EXPECT_EQ(byKey.Statement(delta[4]).Text,
            "INSERT INTO HISTORICOEMPRESA (CODIGOEMPRESA, SEQ, ANOTACOES) VALUES (:NEW_CODIGOEMPRESA, :NEW_SEQ, "
            ":NEW_ANOTACOES) RETURNING DATAHORALCTO");
  EXPECT_EQ(byKey.ShapeCount(), 5u);
  // Without a key: every comparable column, Null as IS NULL.
  TnUpdateSqlBuilder byAll("HISTORICOEMPRESA", Ds.FieldList(), {});
  EXPECT_EQ(byAll.Statement(delta[1]).Text,
            "UPDATE HISTORICOEMPRESA SET ANOTACOES = :NEW_ANOTACOES, DATAHORALCTO = :NEW_DATAHORALCTO WHERE "
            "CODIGOEMPRESA = :OLD_CODIGOEMPRESA AND SEQ = :OLD_SEQ AND ANOTACOES IS NULL");
}
