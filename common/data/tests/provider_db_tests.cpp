// The provider on each engine: loading, writing the change log in one transaction, failures.
#include <functional>

#include "common/core/Exceptions.h"
#include "common/data/DataSetProvider.h"
#include "common/db/SqlServices.h"
#include "common/db/tests/DbTestFixture.h"

namespace fw {
namespace {

// Every test starts from a HISTEMP table holding the same five rows, with Ds bound to Provider but
// still closed. A test can therefore change the provider's settings, or add rows, before its first
// Open.
class ProviderTest : public test::TDbTest {
 protected:
  void SetUp() override {
    TDbTest::SetUp();
    // A skip in the base SetUp only leaves that function. Without this return, the statements
    // below would run for a test that is already marked as skipped.
    if (IsSkipped()) return;
    // The primary key is declared in the table because the provider takes its key fields from the
    // catalogue. No key is set on Ds or Provider.
    ExecutarSQLDireto(
        "CREATE TABLE HISTEMP (CODIGOEMPRESA SMALLINT NOT NULL, SEQ INTEGER NOT NULL, DATAEVENTO DATE, "
        "VALOR NUMERIC(15,2), ANOTACOES VARCHAR(140), DATAHORALCTO TIMESTAMP, PRIMARY KEY (CODIGOEMPRESA, SEQ))");
    // Rows 1 to 3 belong to company 1, rows 4 and 5 to company 2. VALOR is s * 1005 with two
    // decimals, so row 1 holds 10.05 and row 5 holds 50.25. DATAHORALCTO is left out and stays
    // Null.
    for (int s = 1; s <= 5; ++s)
      ExecutarSQLDireto("INSERT INTO HISTEMP (CODIGOEMPRESA, SEQ, DATAEVENTO, VALOR, ANOTACOES) VALUES (:E, :S, :D, :V, :A)",
                        {Variant(s <= 3 ? 1 : 2), Variant(s), Variant::DateValue(EncodeDate(2024, 1, s)),
                         Variant(Decimal(s * 1005, 2)), Variant("nota " + std::to_string(s))});
    Provider.CommandText =
        "Select t_t.CODIGOEMPRESA,t_t.SEQ,t_t.DATAEVENTO,t_t.VALOR,t_t.ANOTACOES,t_t.DATAHORALCTO from HISTEMP t_t "
        "ORDER BY t_t.CodigoEmpresa,t_t.Seq";
    Ds.SetProvider(&Provider);
  }
  // Reads the table itself, past the dataset under test, and flattens the answer into one string:
  // commas between fields, a bar between rows. A Null shows as empty text, so a row 3, 1, Null
  // reads "3,1,". Queries need an ORDER BY when more than one row is expected.
  std::string Db(const std::string& ASql) {
    auto ds = ExecutarSQL(ASql);
    std::string s;
    for (ds->First(); !ds->Eof(); ds->Next()) {
      if (!s.empty()) s += "|";
      for (size_t i = 0; i < ds->FieldCount(); ++i) s += (i ? "," : "") + ds->Fields(i).AsString();
    }
    return s;
  }
  // Declared before Ds, and so destroyed after it: Ds holds a pointer to this provider for its
  // whole life.
  TnDataSetProvider Provider;
  TnClientDataSet Ds{"nClientDataSet"};
};

TEST_P(ProviderTest, OpenCreatesTypedFieldsAndFetchFiltersRows) {
  Ds.Open();
  ASSERT_EQ(Ds.FieldCount(), 6);
  EXPECT_EQ(Ds.Fields(0).FieldName(), "CODIGOEMPRESA") << "upper case on both engines";
  EXPECT_STREQ(Ds.FieldByName("CodigoEmpresa").ClassName(), "TnSmallIntField");
  EXPECT_STREQ(Ds.FieldByName("DATAEVENTO").ClassName(), "TnDateField");
  EXPECT_STREQ(Ds.FieldByName("DATAHORALCTO").ClassName(), "TnSQLTimeStampField");
  // The reference stays bound to the field, not to a record. After Last() below, the same variable
  // reads the VALOR of row 5.
  auto& valor = Ds.FieldByName("VALOR");
  EXPECT_STREQ(valor.ClassName(), "TnFMTBCDField");
  EXPECT_EQ(valor.Size(), 2);
  EXPECT_EQ(Ds.FieldByName("ANOTACOES").Size(), 140);
  EXPECT_EQ(Ds.RecordCount(), 5);
  Ds.Last();
  EXPECT_EQ(valor.AsDecimal(), Decimal::Parse("50.25"));
  // Loading rows is not a change: the log must be empty, or the first apply would try to write
  // back what was just read.
  EXPECT_EQ(Ds.ChangeCount(), 0);

  // The condition is added to the provider's own command for this load and leaves the company 1
  // rows, SEQ 1 to 3.
  Provider.FetchRegistros(Ds, "CODIGOEMPRESA = " + ValorParaSQL(Variant(1)));
  EXPECT_EQ(Ds.RecordCount(), 3);
  // FindKey matches its values against the index fields in their order, so the index must be set
  // first.
  Ds.SetIndexFieldNames("CODIGOEMPRESA;SEQ");
  EXPECT_TRUE(Ds.FindKey({Variant(1), Variant(2)}));
  EXPECT_EQ(Ds.FieldByName("ANOTACOES").AsString(), "nota 2");
  Ds.Refresh();
  EXPECT_EQ(Ds.RecordCount(), 3) << "a refresh keeps the fetch condition";
  EXPECT_EQ(Ds.FieldByName("SEQ").AsInteger(), 2) << "and the record";
  EXPECT_EQ(Provider.CamposChave(Ds), (std::vector<std::string>{"CODIGOEMPRESA", "SEQ"})) << "from the catalogue";
}

// Five edits, a deletion and an insertion end as six changes, because deleting row 5 after editing
// it leaves one deletion in place of its edit. The statements are counted by shape: the four
// remaining edits set the same column from a non-Null value and so share one statement.
TEST_P(ProviderTest, ApplyWritesEveryChangeWithOneStatementPerShape) {
  Ds.Open();
  for (Ds.First(); !Ds.Eof(); Ds.Next()) {
    Ds.Edit();
    // The new text is built from the row's own SEQ, so a value written to the wrong row would show
    // in the final query.
    Ds.FieldByName("ANOTACOES").SetAsString("revista " + Ds.FieldByName("SEQ").AsString());
    Ds.Post();
  }
  ASSERT_TRUE(Ds.Locate("CODIGOEMPRESA;SEQ", {Variant(2), Variant(5)}));
  Ds.Delete();
  Ds.Append();
  Ds.FieldByName("CODIGOEMPRESA").SetAsInteger(3);
  Ds.FieldByName("SEQ").SetAsInteger(1);
  // Text is read with a dot for thousands and a comma for decimals, so this is stored as 1234.56.
  Ds.FieldByName("VALOR").SetAsString("1.234,56");
  Ds.FieldByName("DATAHORALCTO").SetAsDateTime(EncodeDateTime(2024, 5, 6, 7, 8, 9));
  Ds.Post();
  EXPECT_EQ(Ds.ChangeCount(), 6);

  std::vector<std::pair<int, int>> seen;  // kind, CODIGOEMPRESA new-else-old
  // The handler sees each change with its kind. The checks below show 0 for an update, 1 for an
  // insertion and 2 for a deletion.
  Provider.AfterUpdateRecord = [&](TnChangeRecord& d, TnUpdateKind k) {
    seen.emplace_back(static_cast<int>(k), PegarValorDelta(d, "CODIGOEMPRESA").AsInteger());
    EXPECT_TRUE(Conexao().InTransaction()) << "handlers run inside the apply transaction";
  };
  EXPECT_EQ(Ds.ApplyUpdates(0), 0);
  EXPECT_EQ(Ds.ChangeCount(), 0);
  EXPECT_EQ(Provider.StatementsPreparados(), 3) << "four updates, one delete, one insert";
  EXPECT_FALSE(Conexao().InTransaction());
  ASSERT_EQ(seen.size(), 6u);
  // The changes are applied in log order. The deletion comes fifth, in the place where row 5 was
  // first edited, and the insertion comes last.
  EXPECT_EQ(seen[0], std::make_pair(0, 1));
  EXPECT_EQ(seen[4], std::make_pair(2, 2)) << "the deletion gives its old values";
  EXPECT_EQ(seen[5], std::make_pair(1, 3));
  EXPECT_EQ(Db("SELECT CODIGOEMPRESA, SEQ, ANOTACOES FROM HISTEMP ORDER BY CODIGOEMPRESA, SEQ"),
            "1,1,revista 1|1,2,revista 2|1,3,revista 3|2,4,revista 4|3,1,");
  EXPECT_EQ(Db("SELECT VALOR, DATAHORALCTO FROM HISTEMP WHERE CODIGOEMPRESA = 3"), "1234.56,2024-05-06 07:08:09");
}

// The log holds a valid update, an insertion whose key is taken and a valid insertion. The same
// log is applied under two error limits, and then once more with a handler that gives up the
// failed change.
TEST_P(ProviderTest, FailurePastMaxErrorsRollsEverythingBack) {
  Ds.Open();
  Ds.First();
  Ds.Edit();
  Ds.FieldByName("ANOTACOES").SetAsString("gravada?");
  Ds.Post();
  Ds.Append();
  Ds.FieldByName("CODIGOEMPRESA").SetAsInteger(1);
  Ds.FieldByName("SEQ").SetAsInteger(2);  // the key exists
  Ds.Post();
  Ds.Append();
  Ds.FieldByName("CODIGOEMPRESA").SetAsInteger(9);
  Ds.FieldByName("SEQ").SetAsInteger(1);
  Ds.Post();
  std::vector<std::string> errors;
  Provider.OnReconcileError = [&](TnClientDataSet&, const TnChangeRecord& d, const std::string& m, TnReconcileAction&) {
    errors.push_back(PegarValorDelta(d, "SEQ").AsString() + ": " + m);
  };

  // ApplyUpdates returns the number of records that failed. With a limit of 0 a single failure is
  // already too many, so the valid update is rolled back as well.
  EXPECT_EQ(Ds.ApplyUpdates(0), 1);
  EXPECT_EQ(Ds.ChangeCount(), 3) << "nothing leaves the log";
  // Only SEQ is asked for on purpose: had the insertion of company 9 with SEQ 1 survived, a second
  // row would show up in the answer.
  EXPECT_EQ(Db("SELECT ANOTACOES FROM HISTEMP WHERE SEQ = 1"), "nota 1");
  EXPECT_EQ(Db("SELECT COUNT(*) FROM HISTEMP"), "5");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].substr(0, 3), "2: ");

  // Errors allowed: the good records are written, the failed one stays in the log.
  errors.clear();
  // A limit of -1 accepts any number of failures. The table goes from five rows to six, as the
  // insertion for company 9 gets in and the duplicate key does not.
  EXPECT_EQ(Ds.ApplyUpdates(-1), 1);
  EXPECT_EQ(Ds.ChangeCount(), 1);
  // The company is needed in the condition now, because company 9 also has a row with SEQ 1.
  EXPECT_EQ(Db("SELECT ANOTACOES FROM HISTEMP WHERE SEQ = 1 AND CODIGOEMPRESA = 1"), "gravada?");
  EXPECT_EQ(Db("SELECT COUNT(*) FROM HISTEMP"), "6");
  // The reconcile handler may give the failed change up.
  Provider.OnReconcileError = [](TnClientDataSet&, const TnChangeRecord&, const std::string&, TnReconcileAction& a) {
    // Cancelling takes the change out of the log and, as it was an insertion, its record out of
    // the dataset. That leaves the five original rows plus the one for company 9. The apply still
    // returns 1, since the write did fail.
    a = TnReconcileAction::raCancel;
  };
  EXPECT_EQ(Ds.ApplyUpdates(-1), 1);
  EXPECT_EQ(Ds.ChangeCount(), 0);
  EXPECT_EQ(Ds.RecordCount(), 6);
}

// Shows that one failed record within the limit costs only its own write, and that its change
// stays in the log. The second apply below relies on that leftover change for row 2.
TEST_P(ProviderTest, HandlerExceptionFailsItsRecordOnly) {
  Ds.Open();
  for (int seq : {1, 2}) {
    ASSERT_TRUE(Ds.Locate("SEQ", Variant(seq)));
    Ds.Edit();
    Ds.FieldByName("VALOR").SetAsInteger(0);
    Ds.Post();
  }
  Provider.AfterUpdateRecord = [](TnChangeRecord& d, TnUpdateKind) {
    // Thrown after the record's own statement has run, so the provider has a completed write to
    // undo, not just one to leave out.
    if (d.FieldByName("SEQ").AsInteger() == 2) throw Exception("recusado pelo módulo");
  };
  // One failure is within the limit of 5, so row 1 is committed with 0.00 while row 2 keeps 20.10.
  EXPECT_EQ(Ds.ApplyUpdates(5), 1);
  EXPECT_EQ(Db("SELECT SEQ, VALOR FROM HISTEMP WHERE SEQ <= 2 ORDER BY SEQ"), "1,0.00|2,20.10")
      << "the failed record's write is undone, the other kept";
  // A before-handler that writes the record itself marks it applied.
  Provider.AfterUpdateRecord = nullptr;
  Provider.BeforeUpdateRecord = [](TnChangeRecord& d, TnUpdateKind) {
    ExecutarSQLDireto("UPDATE HISTEMP SET ANOTACOES = 'pelo handler' WHERE SEQ = :S", {d.FieldByName("SEQ").Value()});
    // Tells the provider to skip its own statement. The logged change sets VALOR to 0, yet the
    // column keeps 20.10 because only the handler's statement ran. The change still counts as
    // applied and leaves the log.
    d.Applied = true;
  };
  EXPECT_EQ(Ds.ApplyUpdates(0), 0);
  EXPECT_EQ(Db("SELECT VALOR, ANOTACOES FROM HISTEMP WHERE SEQ = 2"), "20.10,pelo handler");
}

TEST_P(ProviderTest, ApplyJoinsTheCallersTransaction) {
  Ds.Open();
  Ds.First();
  Ds.Delete();
  // The number 1 names the transaction for the RollBack(1) below. As it is open already,
  // ApplyUpdates works inside it and leaves the commit or rollback to the caller.
  Conexao().StartTransaction(1, true, false);
  EXPECT_EQ(Ds.ApplyUpdates(0), 0);
  EXPECT_TRUE(Conexao().InTransaction()) << "the caller's transaction goes on";
  Conexao().RollBack(1);
  EXPECT_EQ(Db("SELECT COUNT(*) FROM HISTEMP"), "5") << "the caller's rollback undoes the apply";

  // A record changed by someone else since it was read is refused, not overwritten.
  Ds.Refresh();
  // Deletes the row behind the dataset's back: Ds was refreshed just before and still holds SEQ 3,
  // so the edit can be made locally.
  ExecutarSQLDireto("DELETE FROM HISTEMP WHERE SEQ = 3");
  ASSERT_TRUE(Ds.Locate("SEQ", Variant(3)));
  Ds.Edit();
  Ds.FieldByName("ANOTACOES").SetAsString("x");
  Ds.Post();
  // The update finds no row to change, and that is counted as an error, not passed over as a
  // success.
  EXPECT_EQ(Ds.ApplyUpdates(0), 1);
}

TEST_P(ProviderTest, RefreshRecordReadsTheRowAgain) {
  Ds.Open();
  ASSERT_TRUE(Ds.Locate("SEQ", Variant(4)));
  // Written directly to the table, so the record in Ds is out of date until RefreshRecord reads it
  // again.
  ExecutarSQLDireto("UPDATE HISTEMP SET ANOTACOES = 'de fora' WHERE SEQ = 4");
  Ds.RefreshRecord();
  EXPECT_EQ(Ds.FieldByName("ANOTACOES").AsString(), "de fora");
  // The values read again replace the loaded ones without going through the change log.
  EXPECT_EQ(Ds.ChangeCount(), 0);
  ExecutarSQLDireto("DELETE FROM HISTEMP WHERE SEQ = 4");
  // With the row gone there is nothing to read, and the caller learns it by an exception.
  EXPECT_THROW(Ds.RefreshRecord(), Exception);
}

TEST_P(ProviderTest, RowsOnDemandComeInPackets) {
  // Adds 18 rows to the five of SetUp, 23 in all. That is four full packets of 5 and a last one of
  // 3, so the end is also reached on an incomplete packet.
  for (int s = 6; s <= 23; ++s)
    ExecutarSQLDireto("INSERT INTO HISTEMP (CODIGOEMPRESA, SEQ) VALUES (2, :S)", {Variant(s)});
  // Both settings must be in place before Open, which fetches the first packet.
  Provider.ModoFetch = nmfDemanda;
  Provider.PacketRecords = 5;
  Ds.Open();
  // In this mode RecordCount gives the rows fetched so far, not the rows the query would return.
  EXPECT_EQ(Ds.RecordCount(), 5);
  int n = 0;
  // Next fetches a further packet when it runs past the last loaded row, so Eof is true only when
  // the query itself is exhausted.
  for (Ds.First(); !Ds.Eof(); Ds.Next()) ++n;
  EXPECT_EQ(n, 23);
  Ds.Close();
  // Opening again starts from the first packet. SEQ 20 lies outside it, so Locate has to go on
  // fetching to find it.
  Ds.Open();
  EXPECT_TRUE(Ds.Locate("SEQ", Variant(20))) << "a search fetches the rest";
  EXPECT_EQ(Ds.RecordCount(), 23);
}

TEST_P(ProviderTest, BlobsOnDemandAndGenerators) {
  ExecutarSQLDireto("CREATE TABLE EMPLOGO (CODIGOEMPRESA SMALLINT NOT NULL PRIMARY KEY, NOMEEMPRESA VARCHAR(100), "
                    "LOGOTIPOEMPRESA " + Conexao().Dialeto().BinaryBlobType() + ")");
  ExecutarSQLDireto(Conexao().Dialeto().CreateSequenceSql("GEN_EMPLOGO"));
  ASSERT_EQ(PegarValorGenerator("GEN_EMPLOGO"), 1);  // code 1 is taken by the row below
  // The length is given because the bytes contain a zero: built from the bare literal, the string
  // would stop after 8 bytes and miss the last three.
  std::string png("\x89PNG\r\n\x1a\n\0\x01\x02", 11);
  ExecutarSQLDireto("INSERT INTO EMPLOGO VALUES (1, 'Um', :L)", {Variant(Blob{png})});
  TnDataSetProvider p("Select t_t.CODIGOEMPRESA,t_t.NOMEEMPRESA,t_t.LOGOTIPOEMPRESA from EMPLOGO t_t ORDER BY 1");
  p.BlobsSobDemanda = true;
  TnClientDataSet ds("empresa");
  ds.SetProvider(&p);
  ds.Open();
  ASSERT_EQ(ds.FieldCount(), 3);
  TnBookmark b = ds.GetBookmark();
  EXPECT_TRUE(ds.BlobsPending(b)) << "the logo is not read with the rows";
  // Reading the field is what fetches the blob, for this record. After it the bookmark no longer
  // counts as pending.
  EXPECT_EQ(ds.FieldByName("LOGOTIPOEMPRESA").AsBytes(), png);
  EXPECT_FALSE(ds.BlobsPending(b));

  // Names the sequence that gives the code when an insertion leaves it Null. The value 1 was drawn
  // above, so the appended record gets 2.
  ds.FieldByName("CODIGOEMPRESA").Definicao().NomeSequence = "GEN_EMPLOGO";
  ds.Append();
  ds.FieldByName("NOMEEMPRESA").SetAsString("Dois");
  ds.Post();
  // Edits only the name of a row that has a logo. The update may set nothing but the changed
  // column, otherwise the logo could be lost.
  ds.First();
  ds.Edit();
  ds.FieldByName("NOMEEMPRESA").SetAsString("Um novo");
  ds.Post();
  p.OnReconcileError = [](TnClientDataSet&, const TnChangeRecord&, const std::string& m, TnReconcileAction&) {
    // No failure is expected here, so a reconcile call fails the test and shows the database's
    // message.
    ADD_FAILURE() << m;
  };
  EXPECT_EQ(ds.ApplyUpdates(0), 0);
  EXPECT_EQ(Db("SELECT CODIGOEMPRESA, NOMEEMPRESA FROM EMPLOGO ORDER BY 1"), "1,Um novo|2,Dois");
  auto logo = ExecutarSQL("SELECT LOGOTIPOEMPRESA FROM EMPLOGO WHERE CODIGOEMPRESA = 1");
  EXPECT_EQ(logo->Fields(0).Value().BlobBytes(), png) << "the edit left the logo alone";
  ds.Last();
  EXPECT_EQ(ds.FieldByName("CODIGOEMPRESA").AsInteger(), 2) << "the drawn code is in the dataset";
  EXPECT_EQ(ds.ChangeCount(), 0);
}

// The driver decodes into the dataset's rows when the fields come in the query's order, else the
// values are moved field by field: both give the same rows, Null apart from empty text.
TEST_P(ProviderTest, LoadedValuesWhicheverOrderTheFieldsAreIn) {
  // Each turn adds 10 characters that take 16 bytes in UTF-8, giving 140 characters in 224 bytes.
  // The text fills the column exactly, so a size counted in bytes anywhere on the way would cut or
  // refuse it.
  std::string longo;
  for (int i = 0; i < 14; ++i) longo += "ação çéôü ";  // 140 characters, more bytes
  ExecutarSQLDireto("INSERT INTO HISTEMP (CODIGOEMPRESA, SEQ, ANOTACOES) VALUES (3, 1, '')");
  ExecutarSQLDireto("INSERT INTO HISTEMP (CODIGOEMPRESA, SEQ, ANOTACOES) VALUES (3, 2, :A)", {Variant(longo)});
  ExecutarSQLDireto("INSERT INTO HISTEMP (CODIGOEMPRESA, SEQ, VALOR) VALUES (3, 3, -0.01)");

  // The fields are in another order than the query's columns, one has no column at all, and
  // DATAHORALCTO has no field. This forces the field by field path, while Ds, which creates its
  // fields from the query, takes the direct one.
  TnClientDataSet reordered("reordenado");
  reordered.AddField<TnStringField>("ANOTACOES", 140);
  reordered.AddField<TnStringField>("SEMCOLUNA", 10);
  reordered.AddField<TnIntegerField>("SEQ");
  reordered.AddField<TnFMTBCDField>("VALOR", 15, 2);
  reordered.AddField<TnSmallIntField>("CODIGOEMPRESA");
  reordered.AddField<TnDateField>("DATAEVENTO");
  TnDataSetProvider p(Provider.CommandText);
  reordered.SetProvider(&p);
  Ds.Open();
  reordered.Open();
  // The five rows of SetUp and the three added here.
  ASSERT_EQ(Ds.RecordCount(), 8);
  ASSERT_EQ(reordered.RecordCount(), 8);

  // The same checks run on both datasets, and the trace gives the name of the one that failed.
  for (TnClientDataSet* d : {&Ds, &reordered}) {
    SCOPED_TRACE(d->Name());
    ASSERT_TRUE(d->Locate("CODIGOEMPRESA;SEQ", {Variant(3), Variant(1)}));
    EXPECT_FALSE(d->FieldByName("ANOTACOES").IsNull()) << "empty text is not Null";
    EXPECT_EQ(d->FieldByName("ANOTACOES").AsString(), "");
    EXPECT_TRUE(d->FieldByName("VALOR").IsNull());
    EXPECT_TRUE(d->FieldByName("DATAEVENTO").IsNull());
    ASSERT_TRUE(d->Locate("CODIGOEMPRESA;SEQ", {Variant(3), Variant(2)}));
    EXPECT_EQ(d->FieldByName("ANOTACOES").AsString(), longo);
    ASSERT_TRUE(d->Locate("CODIGOEMPRESA;SEQ", {Variant(3), Variant(3)}));
    EXPECT_TRUE(d->FieldByName("ANOTACOES").IsNull());
    // A negative value with a zero whole part: the sign has to survive although there is no whole
    // digit to carry it.
    EXPECT_EQ(d->FieldByName("VALOR").AsDecimal(), Decimal::Parse("-0.01"));
    ASSERT_TRUE(d->Locate("CODIGOEMPRESA;SEQ", {Variant(2), Variant(5)}));
    EXPECT_EQ(d->FieldByName("ANOTACOES").AsString(), "nota 5");
    EXPECT_EQ(d->FieldByName("DATAEVENTO").AsDateTime(), EncodeDate(2024, 1, 5));
    EXPECT_EQ(d->FieldByName("VALOR").AsDecimal(), Decimal::Parse("50.25"));
  }
  EXPECT_TRUE(reordered.FieldByName("SEMCOLUNA").IsNull()) << "a field without a column stays Null";

  // An edit of a loaded record goes back to the database with its old values intact.
  ASSERT_TRUE(reordered.Locate("CODIGOEMPRESA;SEQ", {Variant(3), Variant(2)}));
  reordered.Edit();
  reordered.FieldByName("ANOTACOES").SetAsString("curta");
  reordered.Post();
  // The update looks for its row by this old value too. Had loading shortened or altered the text,
  // the row would not be found and the apply below would be refused.
  EXPECT_EQ(reordered.Delta().at(0).OldValue("ANOTACOES").AsString(), longo);
  EXPECT_EQ(reordered.ApplyUpdates(0), 0);
  EXPECT_EQ(Db("SELECT ANOTACOES FROM HISTEMP WHERE CODIGOEMPRESA = 3 AND SEQ = 2"), "curta");
}

// Two users on one row: the one who saves second is refused where the first changed what he changes
// (or removed the row), and nothing of his apply is written; changes to other fields of the row both
// stay. The other user works on a connection of his own.
TEST_P(ProviderTest, ARowChangedByAnotherUserIsRefusedNotOverwritten) {
  ExecutarSQLDireto("UPDATE HISTEMP SET ANOTACOES = NULL WHERE SEQ = 4");
  // Its statements run outside the connection of the dataset, so Ds does not learn of them and
  // keeps the values it read before.
  auto outro = Banco().Conectar();
  Ds.Open();
  Ds.SetIndexFieldNames("CODIGOEMPRESA;SEQ");
  // Changes one field of the row with the given SEQ, taking the company from it as SetUp does: 3
  // gives company 1 and 4 gives company 2. A failed assertion leaves only this lambda, not the
  // whole test.
  auto editar = [&](int ASeq, const char* ACampo, const Variant& AValor) {
    ASSERT_TRUE(Ds.FindKey({Variant(ASeq <= 3 ? 1 : 2), Variant(ASeq)}));
    Ds.Edit();
    Ds.FieldByName(ACampo).SetValue(AValor);
    Ds.Post();
  };
  std::vector<std::string> erros;
  Provider.OnReconcileError = [&](TnClientDataSet&, const TnChangeRecord&, const std::string& m, TnReconcileAction&) {
    erros.push_back(m);
  };
  struct Caso {
    const char* Nome;
    const char* Outro;                    // what the other user wrote meanwhile
    // Kept as a function so that it runs after the other user's write, while Ds still holds the
    // values from before it.
    std::function<void()> Meu;            // my change of the same row
    const char* Depois;                   // SEQ 1..5 as the table holds them after my apply
  };
  const std::string antes = "1,nota 1,10.05|2,nota 2,20.10|3,nota 3,30.15|4,,40.20|5,nota 5,50.25";
  // The cases cover each way an old value can stop matching: text against other text, Null against
  // text, a value against Null, and a row that is gone. The last one deletes: a deletion compares
  // more than the key, so VALOR 99 against the 50.25 that was read is enough to refuse it.
  const Caso casos[] = {
      {"same field", "UPDATE HISTEMP SET ANOTACOES = 'dele' WHERE SEQ = 1",
       [&] { editar(1, "ANOTACOES", Variant("minha")); },
       "1,dele,10.05|2,nota 2,20.10|3,nota 3,30.15|4,,40.20|5,nota 5,50.25"},
      {"from Null", "UPDATE HISTEMP SET ANOTACOES = 'dele' WHERE SEQ = 4",
       [&] { editar(4, "ANOTACOES", Variant("minha")); },
       "1,nota 1,10.05|2,nota 2,20.10|3,nota 3,30.15|4,dele,40.20|5,nota 5,50.25"},
      {"to Null", "UPDATE HISTEMP SET VALOR = NULL WHERE SEQ = 2", [&] { editar(2, "VALOR", Variant("7")); },
       "1,nota 1,10.05|2,nota 2,|3,nota 3,30.15|4,,40.20|5,nota 5,50.25"},
      {"deleted meanwhile", "DELETE FROM HISTEMP WHERE SEQ = 3", [&] { editar(3, "ANOTACOES", Variant("minha")); },
       "1,nota 1,10.05|2,nota 2,20.10|4,,40.20|5,nota 5,50.25"},
      {"delete of a changed row", "UPDATE HISTEMP SET VALOR = 99 WHERE SEQ = 5",
       [&] {
         ASSERT_TRUE(Ds.FindKey({Variant(2), Variant(5)}));
         Ds.Delete();
       },
       "1,nota 1,10.05|2,nota 2,20.10|3,nota 3,30.15|4,,40.20|5,nota 5,99.00"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    // The table is filled anew for each case, because what the other user wrote in the case before
    // is still there.
    ExecutarSQLDireto("DELETE FROM HISTEMP");
    for (int s = 1; s <= 5; ++s)
      ExecutarSQLDireto("INSERT INTO HISTEMP (CODIGOEMPRESA, SEQ, VALOR, ANOTACOES) VALUES (:E, :S, :V, :A)",
                        {Variant(s <= 3 ? 1 : 2), Variant(s), Variant(Decimal(s * 1005, 2)),
                         s == 4 ? Variant() : Variant("nota " + std::to_string(s))});
    // Must come before the other user's write: reading after it would give Ds the new values, and
    // there would be no conflict to find.
    Ds.Refresh();
    ASSERT_EQ(Db("SELECT SEQ, ANOTACOES, VALOR FROM HISTEMP ORDER BY SEQ"), antes);
    // A change of mine that nobody touched goes in the same apply: it must not be written either.
    Ds.Append();
    Ds.FieldByName("CODIGOEMPRESA").SetAsInteger(3);
    Ds.FieldByName("SEQ").SetAsInteger(9);
    Ds.Post();
    // The conflict is made here: the other user's write reaches the table between my reading and
    // my saving.
    ExecutarSQLDireto(*outro, c.Outro);
    c.Meu();
    erros.clear();
    // One refused record passes the limit of 0, so the untouched insertion of SEQ 9 is rolled back
    // with it.
    EXPECT_EQ(Ds.ApplyUpdates(0), 1);
    EXPECT_EQ(erros, std::vector<std::string>{"O registro foi alterado por outro usuário"});
    EXPECT_EQ(Db("SELECT SEQ, ANOTACOES, VALOR FROM HISTEMP ORDER BY SEQ"), c.Depois);
    EXPECT_FALSE(PegarTemRegistro("HISTEMP", "SEQ", "SEQ = 9")) << "nothing of the apply is written";
    EXPECT_EQ(Ds.ChangeCount(), 2) << "my changes stay to be redone";
    // Empties the log. Otherwise these two changes would join the next case and upset its count of
    // 2.
    Ds.CancelUpdates();
  }

  // Another field of the row than the one the other user changed: both changes stay.
  Ds.Refresh();
  ExecutarSQLDireto(*outro, "UPDATE HISTEMP SET ANOTACOES = 'dele' WHERE SEQ = 1");
  // The update compares the key and the old VALOR only. ANOTACOES is not in its condition, so the
  // text written by the other user neither blocks it nor gets overwritten.
  editar(1, "VALOR", Variant("11"));
  EXPECT_EQ(Ds.ApplyUpdates(0), 0);
  EXPECT_EQ(Db("SELECT ANOTACOES, VALOR FROM HISTEMP WHERE SEQ = 1"), "dele,11.00");
}

// Blobs and memos: replacing one that someone else replaced meanwhile is refused too; the old value
// of a blob fetched on demand is the one the edit fetched.
TEST_P(ProviderTest, ABlobChangedByAnotherUserIsRefusedToo) {
  ExecutarSQLDireto("CREATE TABLE EMPLOGO (CODIGOEMPRESA SMALLINT NOT NULL PRIMARY KEY, LOGO " +
                    Conexao().Dialeto().BinaryBlobType() + ", OBS " + Conexao().Dialeto().TextBlobType() + ")");
  const std::string png("\x89PNG\r\n\x1a\n\0\x01", 10);
  ExecutarSQLDireto("INSERT INTO EMPLOGO VALUES (1, :L, 'obs 1')", {Variant(Blob{png})});
  ExecutarSQLDireto("INSERT INTO EMPLOGO VALUES (2, NULL, NULL)");
  auto outro = Banco().Conectar();
  // The same conflicts are tried with blobs loaded with the rows and with blobs fetched on demand,
  // as the old value to compare is obtained differently in each mode.
  for (bool demanda : {false, true}) {
    SCOPED_TRACE(demanda ? "on demand" : "with the rows");
    TnDataSetProvider p("Select t_t.CODIGOEMPRESA,t_t.LOGO,t_t.OBS from EMPLOGO t_t ORDER BY 1");
    p.BlobsSobDemanda = demanda;
    TnClientDataSet ds("logo");
    ds.SetProvider(&p);
    ds.Open();
    struct Caso {
      int Codigo;
      const char* Campo;
      const char* Outro;
    } casos[] = {
        {1, "LOGO", "UPDATE EMPLOGO SET LOGO = NULL WHERE CODIGOEMPRESA = 1"},
        {1, "OBS", "UPDATE EMPLOGO SET OBS = 'dele' WHERE CODIGOEMPRESA = 1"},
        {2, "LOGO", "UPDATE EMPLOGO SET LOGO = :L WHERE CODIGOEMPRESA = 2"},
    };
    for (const auto& c : casos) {
      SCOPED_TRACE(std::string(c.Campo) + " " + std::to_string(c.Codigo));
      // Both rows return to their starting values: row 1 with a logo and text, row 2 with Null in
      // both. Ds then reads them before the other user writes.
      ExecutarSQLDireto("UPDATE EMPLOGO SET LOGO = :L, OBS = 'obs 1' WHERE CODIGOEMPRESA = 1", {Variant(Blob{png})});
      ExecutarSQLDireto("UPDATE EMPLOGO SET LOGO = NULL, OBS = NULL WHERE CODIGOEMPRESA = 2");
      ds.Refresh();
      ASSERT_TRUE(ds.Locate("CODIGOEMPRESA", Variant(c.Codigo)));
      ds.Edit();
      ds.FieldByName(c.Campo).SetAsString("meu");
      ds.Post();
      // Only the case for row 2 has a parameter in its statement, so a value is passed just for
      // that one.
      if (std::string(c.Outro).find(":L") != std::string::npos)
        ExecutarSQLDireto(*outro, c.Outro, {Variant(Blob{"dele"})});
      else
        ExecutarSQLDireto(*outro, c.Outro);
      EXPECT_EQ(ds.ApplyUpdates(0), 1);
      // The condition 1 = 1 matches every row, so this counts the table: the refused edit neither
      // removed nor added one.
      EXPECT_EQ(PegarQtdRegistro("EMPLOGO", "CODIGOEMPRESA", "1 = 1"), 2);
      ds.CancelUpdates();
    }
    // Unchallenged, the same edits are written.
    ds.Refresh();
    ASSERT_TRUE(ds.Locate("CODIGOEMPRESA", Variant(1)));
    ds.Edit();
    ds.FieldByName("LOGO").SetAsString("novo");
    ds.FieldByName("OBS").SetAsString("nova");
    ds.Post();
    EXPECT_EQ(ds.ApplyUpdates(0), 0);
    auto r = ExecutarSQL("SELECT LOGO, OBS FROM EMPLOGO WHERE CODIGOEMPRESA = 1");
    EXPECT_EQ(r->Fields(0).Value().BlobBytes(), "novo");
    EXPECT_EQ(r->Fields(1).AsString(), "nova");
  }
}

// A record inserted here holds what the table stored for the columns it left out (their defaults), so
// that editing it later in the same session finds its row; old values of every kind find theirs.
TEST_P(ProviderTest, InsertedDefaultsAndOldValuesOfEveryKindFindTheirRow) {
  // TIPO refuses Null but has a default, so the insertion must leave out the columns nobody
  // filled. Sending them as Null would fail, and would also override the default of DESCR.
  ExecutarSQLDireto("CREATE TABLE CFGLIVRO (CODIGO INTEGER NOT NULL PRIMARY KEY, TIPO SMALLINT DEFAULT 1 NOT NULL, "
                    "DESCR VARCHAR(10) DEFAULT 'livro', OBS VARCHAR(10))");
  TnDataSetProvider p("Select t_t.CODIGO,t_t.TIPO,t_t.DESCR,t_t.OBS from CFGLIVRO t_t ORDER BY 1");
  TnClientDataSet ds("livro");
  ds.SetProvider(&p);
  ds.Open();
  ds.Append();
  ds.FieldByName("CODIGO").SetAsInteger(1);
  ds.Post();
  ds.Append();
  ds.FieldByName("CODIGO").SetAsInteger(2);
  ds.FieldByName("DESCR").SetAsString("folha");
  ds.Post();
  ASSERT_EQ(ds.ApplyUpdates(0), 0);
  ds.First();
  // No refresh has taken place: the defaults come back from the insertion itself into the record.
  EXPECT_EQ(ds.FieldByName("TIPO").AsInteger(), 1);
  EXPECT_EQ(ds.FieldByName("DESCR").AsString(), "livro");
  EXPECT_TRUE(ds.FieldByName("OBS").IsNull());
  EXPECT_EQ(ds.ChangeCount(), 0);
  ds.Edit();
  // The condition of this update needs the stored 1 and 'livro' as old values. If the record still
  // held Null there, it would look for rows with Null and find none.
  ds.FieldByName("TIPO").SetAsInteger(2);
  ds.FieldByName("DESCR").SetAsString("razão");
  ds.FieldByName("OBS").SetAsString("x");
  ds.Post();
  ds.Next();
  ds.Delete();
  EXPECT_EQ(ds.ApplyUpdates(0), 0);
  EXPECT_EQ(Db("SELECT CODIGO, TIPO, DESCR, OBS FROM CFGLIVRO ORDER BY 1"), "1,2,razão,x");

  // Old values of every kind find their row again: fixed-length text, fractions of a second, decimals.
  ExecutarSQLDireto("CREATE TABLE TIPOS (CODIGO INTEGER NOT NULL PRIMARY KEY, UF CHAR(2), MOMENTO TIMESTAMP, "
                    "VALOR NUMERIC(15,4), TAXA DOUBLE PRECISION, DIA DATE)");
  // Values that are easily altered on the way: one letter in a CHAR(2), which is padded with a
  // blank, four digits of a second, 0.1, which has no exact binary form, and a leap day.
  ExecutarSQLDireto("INSERT INTO TIPOS VALUES (1, 'S', TIMESTAMP '2024-05-06 07:08:09.1234', 1.2345, 0.1, DATE '2024-02-29')");
  ExecutarSQLDireto("INSERT INTO TIPOS VALUES (2, 'S', TIMESTAMP '2024-05-06 07:08:09.5', -0.0001, 1e-7, DATE '2024-03-01')");
  TnDataSetProvider pt("Select t_t.CODIGO,t_t.UF,t_t.MOMENTO,t_t.VALOR,t_t.TAXA,t_t.DIA from TIPOS t_t ORDER BY 1");
  TnClientDataSet dt("tipos");
  dt.SetProvider(&pt);
  dt.Open();
  dt.Edit();
  // Clearing every column but the key puts the old value of each into the condition of the update.
  // The deletion of row 2 then tests the comparison on other values.
  for (const char* c : {"UF", "MOMENTO", "VALOR", "TAXA", "DIA"}) dt.FieldByName(c).Clear();
  dt.Post();
  dt.Next();
  dt.Delete();
  std::string erro;
  pt.OnReconcileError = [&](TnClientDataSet&, const TnChangeRecord&, const std::string& m, TnReconcileAction&) { erro = m; };
  // One old value that does not match its column would refuse its record. The text from the
  // handler is shown to tell why.
  EXPECT_EQ(dt.ApplyUpdates(0), 0) << erro;
  EXPECT_EQ(Db("SELECT CODIGO FROM TIPOS WHERE UF IS NULL AND MOMENTO IS NULL AND VALOR IS NULL AND TAXA IS NULL"), "1");
}

TEST_P(ProviderTest, QueriesIntoClientDataSets) {
  // Gives a dataset already open and filled, with the change log off, as such a result is meant
  // for reading and not for an apply.
  auto cds = ExecutarSQLCDS("SELECT SEQ, VALOR FROM HISTEMP WHERE CODIGOEMPRESA = :E ORDER BY SEQ", {Variant(1)});
  EXPECT_EQ(cds->RecordCount(), 3);
  EXPECT_FALSE(cds->nLogChanges());
  cds->Last();
  // Fields are found whatever the case of the name. Row 3 holds 3 * 1005 with two decimals, 30.15.
  EXPECT_EQ(cds->FieldByName("valor").AsDecimal(), Decimal::Parse("30.15"));

  // The replicator copies through Append/Post: the grid's own events run, the handlers see both sides.
  TnClientDataSet grid("grid");
  grid.AddField<TnIntegerField>("SEQ");
  grid.AddField<TnStringField>("ANOTACOES", 20).SetReadOnly(true);
  grid.AddField<TnStringField>("DESCRICAO", 20);
  grid.SetnLogChanges(false);
  // The total starts at -1, a value no record count gives, so a handler that was never called
  // could not pass for one that saw an empty source.
  int posts = 0, total = -1;
  grid.AfterPost = [&](TnClientDataSet&) { ++posts; };
  // The first handler gets the source dataset, here to take its record count. The second gets the
  // grid's record once SEQ has been copied, and fills DESCRICAO, which the query does not return.
  auto rep = TnReplicadorDataset::New(
      grid, [&](TnSQLDataSet& origem) { total = origem.RecordCount(); },
      [](TnClientDataSet& d) { d.FieldByName("DESCRICAO").SetAsString("seq " + d.FieldByName("SEQ").AsString()); });
  // Returns the number of rows copied, SEQ 4 and 5 here. AfterPost runs once for each.
  EXPECT_EQ(rep->Replicar("SELECT SEQ, ANOTACOES FROM HISTEMP WHERE CODIGOEMPRESA = 2 ORDER BY SEQ"), 2);
  EXPECT_EQ(total, 2);
  EXPECT_EQ(posts, 2);
  grid.First();
  EXPECT_EQ(grid.FieldByName("ANOTACOES").AsString(), "nota 4") << "read-only grid columns are filled too";
  EXPECT_EQ(grid.FieldByName("DESCRICAO").AsString(), "seq 4");
  // The field is read-only again after the copy, so the user of the grid still cannot type into
  // it.
  EXPECT_TRUE(grid.FieldByName("ANOTACOES").ReadOnly());
}

// Parameterised tests run only once they are instantiated, which this line does for the database
// engines.
SUITE_DB_ENGINES(ProviderTest);

}  // namespace
}  // namespace fw
