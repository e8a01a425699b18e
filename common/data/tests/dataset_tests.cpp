/*
 * Exercises the in-memory dataset without a provider: navigation, editing states, the change log,
 * indexes, clones, save points, master and detail, and the storage behind them. Rows enter in two
 * ways that matter to every count of changes: a load between BeginLoad and EndLoad counts as
 * stored data, while Append and Post leave an entry in the log. Registry gives most tests a small
 * table with a few rows, and Store gives the storage tests bulk loads. Many steps build on where
 * the previous one left the cursor, so their order within a test matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/core/Exceptions.h"
#include "common/data/ClientDataSet.h"

using namespace fw;

namespace {

// A small registry table: CODIGO (key, required), NOME, VALOR, ATIVO ('1'/'0').
struct Registry : ::testing::Test {
  TnClientDataSet Ds{"cdsEmpresa"};
  // Shortcuts to the fields of Ds. They read and write the record its cursor is on, so what they
  // answer changes with each move.
  TnField *Codigo, *Nome, *Valor, *Ativo;

  // The order in which the fields are added is the order of the values in LoadRow, and they must
  // exist before CreateDataSet.
  void SetUp() override {
    Codigo = &Ds.AddField<TnIntegerField>("CODIGO");
    Nome = &Ds.AddField<TnStringField>("NOME", 20);
    Valor = &Ds.AddField<TnFMTBCDField>("VALOR", 15, 2);
    Ativo = &Ds.AddField<TnStringField>("ATIVO", 1);
    Codigo->SetRequired(true);
    Ds.CreateDataSet();
  }
  // Rows as stored data (as a provider loads them): not in the change log.
  void Load(std::initializer_list<std::tuple<int, const char*>> ARows) {
    Ds.BeginLoad();
    // Every loaded row gets VALOR 1.00 and ATIVO "1"; later tests expect these values back.
    for (auto& [c, n] : ARows) Ds.LoadRow({Variant(c), Variant(n), Variant(Decimal::Parse("1.00")), Variant("1")});
    Ds.EndLoad();
  }
  std::string Codes(TnClientDataSet& ADs) {
    std::string s;
    // The walk moves the dataset's cursor and leaves it at Eof, so a test that goes on to read a
    // field has to position it again.
    for (ADs.First(); !ADs.Eof(); ADs.Next()) s += (s.empty() ? "" : ",") + ADs.FieldByName("CODIGO").AsString();
    return s;
  }
  std::string Codes() { return Codes(Ds); }
};

}  // namespace

TEST_F(Registry, NavigationAndBookmarks) {
  // An empty dataset is at both ends at once and its record number is 0; with rows, numbers start
  // at 1.
  EXPECT_TRUE(Ds.Eof());
  EXPECT_TRUE(Ds.Bof());
  EXPECT_EQ(Ds.RecNo(), 0);
  Load({{1, "A"}, {2, "B"}, {3, "C"}});
  EXPECT_EQ(Ds.RecordCount(), 3);
  EXPECT_TRUE(Ds.Bof());
  EXPECT_FALSE(Ds.Eof());
  Ds.Next();
  Ds.Next();
  EXPECT_EQ(Ds.RecNo(), 3);
  EXPECT_FALSE(Ds.Eof());
  // Standing on the last record is not yet Eof. It takes a Next that finds no further record.
  Ds.Next();
  EXPECT_TRUE(Ds.Eof());
  EXPECT_EQ(Codigo->AsInteger(), 3) << "Next at the end stays on the last record";
  // From record 3 this goes to record 2, whose bookmark is then used to come back and to delete.
  Ds.Prior();
  TnBookmark b = Ds.GetBookmark();
  Ds.First();
  EXPECT_TRUE(Ds.BookmarkValid(b));
  Ds.GotoBookmark(b);
  EXPECT_EQ(Codigo->AsInteger(), 2);
  Ds.Delete();
  EXPECT_EQ(Codigo->AsInteger(), 3) << "after a delete the cursor is on the next record";
  EXPECT_FALSE(Ds.BookmarkValid(b));
  EXPECT_THROW(Ds.GotoBookmark(b), EUsageError);
  Ds.SetRecNo(1);
  EXPECT_EQ(Codigo->AsInteger(), 1);
  // Records 1 and 3 are left and the cursor is on the first, so of the five steps asked only one
  // is made, and that is the number answered.
  EXPECT_EQ(Ds.MoveBy(5), 1);
  EXPECT_TRUE(Ds.Eof());
}

TEST_F(Registry, StatesAndRefusalsLeaveTheRecordInEdit) {
  Load({{1, "A"}});
  EXPECT_EQ(Ds.State(), TnDataSetState::dsBrowse);
  EXPECT_THROW(Nome->SetAsString("x"), EUsageError) << "browse: no writes";

  Ds.Append();
  EXPECT_EQ(Ds.State(), TnDataSetState::dsInsert);
  // CODIGO is left Null on purpose: it is the required field that the first Post has to refuse by
  // name.
  Nome->SetAsString("Sem código");
  try {
    Ds.Post();
    FAIL() << "required field accepted";
  } catch (const EnField& e) {
    EXPECT_EQ(e.FieldName(), "CODIGO");
  }
  EXPECT_EQ(Ds.State(), TnDataSetState::dsInsert);
  EXPECT_EQ(Nome->AsString(), "Sem código") << "the typed values stay";
  EXPECT_EQ(Ds.RecordCount(), 1);
  EXPECT_EQ(Ds.ChangeCount(), 0);

  // These rules are set while the refused insert is still open, and the next Post already applies
  // them.
  Ativo->Definicao().CustomConstraint = "Campo = '1' or Campo = '0'";
  Ativo->Definicao().ConstraintErrorMessage = "Valor lógico inválido!";
  Codigo->Definicao().MinValue = Variant(1);
  Codigo->Definicao().MaxValue = Variant(32767);
  // Each case breaks one rule and respects the other: a wrong ATIVO with a valid code, then a code
  // below and one above the limits. This way the field named in the error shows which check
  // refused.
  struct Case {
    int Codigo;
    const char* Ativo;
    const char* Field;
    const char* Message;
  } cases[] = {
      {2, "S", "ATIVO", "Valor lógico inválido!"},
      {0, "1", "CODIGO", "O valor do campo \"CODIGO\" deve estar entre 1 e 32767"},
      {40000, "1", "CODIGO", "O valor do campo \"CODIGO\" deve estar entre 1 e 32767"},
  };
  for (const auto& c : cases) {
    // All the cases reuse the same open insert, which works only because a refused Post leaves the
    // dataset in dsInsert.
    Codigo->SetAsInteger(c.Codigo);
    Ativo->SetAsString(c.Ativo);
    try {
      Ds.Post();
      ADD_FAILURE() << c.Codigo << " " << c.Ativo << " accepted";
    } catch (const EnField& e) {
      EXPECT_EQ(e.FieldName(), c.Field);
      EXPECT_EQ(e.Message(), c.Message);
    }
    EXPECT_EQ(Ds.State(), TnDataSetState::dsInsert);
    EXPECT_EQ(Ds.RecordCount(), 1);
  }
  Ativo->Clear();  // Null passes the constraint; Required alone refuses Null
  Codigo->SetAsInteger(2);
  Ds.Post();
  EXPECT_EQ(Ds.RecordCount(), 2);

  // Edit of a stored record refused in post: the stored values stay as they were.
  Ds.First();
  Ds.Edit();
  Ativo->SetAsString("X");
  EXPECT_THROW(Ds.Post(), EnField);
  EXPECT_EQ(Ds.State(), TnDataSetState::dsEdit);
  Ds.Cancel();
  EXPECT_EQ(Ativo->AsString(), "1");
  EXPECT_EQ(Ds.ChangeCount(), 1) << "only the insert";

  Codigo->SetReadOnly(true);
  // A read-only field refuses at the assignment, before any Post, so the edit is still open and
  // has to be cancelled.
  Ds.Edit();
  EXPECT_THROW(Codigo->SetAsInteger(9), EnField);
  Ds.Cancel();
}

TEST_F(Registry, DefaultExpressionAndEditOfEmptyDataSet) {
  // The expression is a quoted literal, which yields the text 1. The plain 0 below takes the scale
  // of VALOR and reads back as 0.00.
  Ativo->Definicao().DefaultExpression = "'1'";
  Valor->Definicao().DefaultExpression = "0";
  Ds.Edit();  // nothing to edit: a new record
  EXPECT_EQ(Ds.State(), TnDataSetState::dsInsert);
  EXPECT_EQ(Ativo->AsString(), "1");
  EXPECT_EQ(Valor->AsDecimal().ToString(), "0.00");
  // Values that came from defaults do not count as typed, so the new record is not modified and
  // Cancel leaves the dataset empty.
  EXPECT_FALSE(Ds.Modified());
  Ds.Cancel();
  EXPECT_TRUE(Ds.IsEmpty());
}

TEST_F(Registry, DeltaOfInsertEditDeleteSequences) {
  Load({{1, "A"}, {2, "B"}, {3, "C"}});
  ASSERT_EQ(Ds.ChangeCount(), 0);

  // The steps below should leave four entries: 1 modified, 4 inserted, 2 deleted and 3 deleted.
  // Record 5 is inserted and deleted again, so it leaves none.
  Ds.First();
  Ds.Edit();
  Nome->SetAsString("A2");
  Ds.Post();
  Ds.Append();
  Codigo->SetAsInteger(4);
  Nome->SetAsString("D");
  Ds.Post();
  ASSERT_TRUE(Ds.Locate("CODIGO", Variant(2)));
  Ds.Delete();
  // An inserted record edited: still one insertion with the last values.
  ASSERT_TRUE(Ds.Locate("CODIGO", Variant(4)));
  Ds.Edit();
  Nome->SetAsString("D2");
  Ds.Post();
  // An inserted record deleted: no entry at all.
  Ds.Append();
  Codigo->SetAsInteger(5);
  Ds.Post();
  Ds.Delete();
  // A stored record edited and then deleted: a deletion with the stored values.
  ASSERT_TRUE(Ds.Locate("CODIGO", Variant(3)));
  Ds.Edit();
  Nome->SetAsString("C2");
  Ds.Post();
  Ds.Delete();

  auto delta = Ds.Delta();
  ASSERT_EQ(delta.size(), 4u);
  EXPECT_EQ(Ds.ChangeCount(), 4);
  // Old is empty for the insertion and New for the deletions. ByName is what FieldByName answers
  // on a change: the new value, or the old one when the record was deleted.
  struct Expect {
    TnUpdateKind Kind;
    int Codigo;
    const char* Old;
    const char* New;
    const char* ByName;
  } expect[] = {
      {TnUpdateKind::ukModify, 1, "A", "A2", "A2"},
      {TnUpdateKind::ukInsert, 4, "", "D2", "D2"},
      {TnUpdateKind::ukDelete, 2, "B", "", "B"},
      {TnUpdateKind::ukDelete, 3, "C", "", "C"},
  };
  // The entries come in the order in which each record was first changed: the later edit of 4 does
  // not move it behind the deletion of 2.
  for (size_t i = 0; i < 4; ++i) {
    const auto& c = delta[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(c.UpdateKind(), expect[i].Kind);
    EXPECT_EQ(c.FieldByName("codigo").AsInteger(), expect[i].Codigo);
    EXPECT_EQ(c.OldValue("NOME").AsString(), expect[i].Old);
    EXPECT_EQ(c.NewValue("NOME").AsString(), expect[i].New);
    EXPECT_EQ(c.FieldByName("NOME").AsString(), expect[i].ByName);
  }
  // The numbers behind the kinds are fixed here as well, so reordering the enumeration fails this
  // test.
  EXPECT_EQ(static_cast<int>(TnUpdateKind::ukModify), 0);
  EXPECT_EQ(static_cast<int>(TnUpdateKind::ukInsert), 1);
  EXPECT_EQ(static_cast<int>(TnUpdateKind::ukDelete), 2);
  EXPECT_TRUE(delta[0].Changed(1));
  EXPECT_FALSE(delta[0].Changed(0));
  EXPECT_TRUE(delta[2].OldValue("NOME") == Variant("B"));

  // Only the written records leave the log.
  Ds.MergeChangeRecords({delta[0].RecordId(), delta[2].RecordId()});
  EXPECT_EQ(Ds.ChangeCount(), 2);
  Ds.CancelUpdates();
  EXPECT_EQ(Ds.ChangeCount(), 0);
  EXPECT_EQ(Codes(), "1,3") << "the insert is gone, the deletion of 3 undone";
  Ds.First();
  EXPECT_EQ(Nome->AsString(), "A2") << "the merged edit stays";
  Ds.Next();
  EXPECT_EQ(Nome->AsString(), "C") << "the logged edit is undone";
}

TEST_F(Registry, EditBackToTheStoredValuesLeavesNoEntry) {
  Load({{1, "A"}});
  Ds.Edit();
  Nome->SetAsString("B");
  Ds.Post();
  EXPECT_EQ(Nome->OldValue(), Variant("A"));
  // A second edit of a record already in the log still compares with the stored "A", so typing "A"
  // again removes the entry instead of recording a change from "B" to "A".
  Ds.Edit();
  EXPECT_EQ(Nome->OldValue(), Variant("A")) << "the stored value, not the last posted one";
  Nome->SetAsString("A");
  Ds.Post();
  EXPECT_EQ(Ds.ChangeCount(), 0);
  Ds.Edit();
  Ds.Post();  // nothing changed
  EXPECT_EQ(Ds.ChangeCount(), 0);
}

TEST_F(Registry, ChangeLogOffAndMerge) {
  Load({{1, "A"}, {2, "B"}});
  // With the log off, the edit of 1, the deletion of 2 and the insertion of 9 go straight into the
  // stored data, which leaves 1 and 9 with nothing to undo.
  Ds.SetnLogChanges(false);
  Ds.Edit();
  Nome->SetAsString("X");
  Ds.Post();
  Ds.Last();
  Ds.Delete();
  Ds.Append();
  Codigo->SetAsInteger(9);
  Ds.Post();
  EXPECT_EQ(Ds.ChangeCount(), 0);
  EXPECT_EQ(Codes(), "1,9");
  Ds.SetnLogChanges(true);
  Ds.First();
  Ds.Delete();
  EXPECT_EQ(Ds.ChangeCount(), 1);
  // Merging accepts the logged deletion of 1 as stored data: the entry goes away and the record
  // does not come back.
  Ds.MergeChangeLog();
  EXPECT_EQ(Ds.ChangeCount(), 0);
  EXPECT_EQ(Codes(), "9");
  EXPECT_THROW(Ds.ApplyUpdates(0), EUsageError) << "no provider";
}

TEST_F(Registry, IndexOrderWithCompositeKeysAndNull) {
  // This test needs other columns, so it drops the fixture's fields and works with the references
  // taken below instead of Codigo, Nome and the others.
  Ds.Close();
  Ds.ClearFields();
  auto& indice = Ds.AddField<TnIntegerField>("Indice");
  auto& pessoa = Ds.AddField<TnIntegerField>("CodigoPessoa");
  auto& nome = Ds.AddField<TnStringField>("Nome", 20);
  Ds.CreateDataSet();
  // N is chosen so that the sorted rows read in alphabetical order after "nulo". The rows are
  // appended out of order, so a dataset that ignored the index would fail.
  struct Row {
    Variant I, P;
    const char* N;
  } rows[] = {{Variant(2), Variant(5), "e"}, {Variant(1), Variant(7), "b"}, {Variant(), Variant(3), "nulo"},
              {Variant(2), Variant(1), "d"}, {Variant(1), Variant(), "a"},  {Variant(1), Variant(9), "c"}};
  for (const auto& r : rows) {
    Ds.Append();
    indice.SetValue(r.I);
    pessoa.SetValue(r.P);
    nome.SetAsString(r.N);
    Ds.Post();
  }
  // The blank after the semicolon is accepted. Rows with equal Indice are ordered by CodigoPessoa,
  // and there too Null comes first: (1, Null) before (1, 7) and (1, 9).
  Ds.SetIndexFieldNames("Indice; CodigoPessoa");
  std::string order;
  for (Ds.First(); !Ds.Eof(); Ds.Next()) order += nome.AsString() + " ";
  EXPECT_EQ(order, "nulo a b c d e ") << "Null first, then by each key";

  // Starts from the other end, so that finding a key cannot be the effect of the cursor already
  // being there.
  Ds.Last();
  EXPECT_TRUE(Ds.FindKey({Variant(2), Variant(1)}));
  EXPECT_EQ(nome.AsString(), "d");
  EXPECT_TRUE(Ds.FindKey({Variant("1")})) << "a partial key converts to the field type";
  EXPECT_EQ(nome.AsString(), "a") << "first record of the partial key";
  EXPECT_FALSE(Ds.FindKey({Variant(3)}));
  EXPECT_EQ(nome.AsString(), "a") << "not found: the cursor stays";
  // A key value that cannot be converted to the field's type is simply not found; it does not
  // throw.
  EXPECT_FALSE(Ds.FindKey({Variant("abc")}));
  EXPECT_TRUE(Ds.FindKey({Variant(), Variant(3)}));
  EXPECT_EQ(nome.AsString(), "nulo");

  // A posted key change moves the record to its place and the cursor follows it.
  Ds.Edit();
  // Indice goes from Null to 3, above every other row, so the record moves from the first place to
  // the sixth and last.
  indice.SetAsInteger(3);
  Ds.Post();
  EXPECT_EQ(nome.AsString(), "nulo");
  EXPECT_EQ(Ds.RecNo(), 6);

  // The range gives only the first key field, so all three rows with Indice 1 are in it, including
  // the one with a Null CodigoPessoa.
  Ds.SetRange({Variant(1)}, {Variant(1)});
  EXPECT_EQ(Ds.RecordCount(), 3);
  Ds.CancelRange();
  EXPECT_EQ(Ds.RecordCount(), 6);
  EXPECT_THROW(Ds.SetIndexFieldNames("Indice;NaoExiste"), EUsageError);
}

TEST_F(Registry, LocateOnCompositeKeysWithOptions) {
  Load({{1, "José da Silva"}, {2, "JOSÉ"}, {3, "Maria"}});
  Ds.Last();
  EXPECT_FALSE(Ds.Locate("NOME", Variant("josé")));
  EXPECT_EQ(Codigo->AsInteger(), 3) << "not found: the cursor stays";
  // Ignoring case also covers the accented letter. Record 1 begins with the same name but is not
  // found, because without loPartialKey the whole value has to match.
  EXPECT_TRUE(Ds.Locate("NOME", Variant("josé"), loCaseInsensitive));
  EXPECT_EQ(Codigo->AsInteger(), 2);
  EXPECT_TRUE(Ds.Locate("nome", Variant("José d"), loPartialKey));
  EXPECT_EQ(Codigo->AsInteger(), 1);
  // The key values are converted to their fields' types, so the text "3" matches the integer code.
  EXPECT_TRUE(Ds.Locate("CODIGO;NOME", {Variant("3"), Variant("MARIA")}, loCaseInsensitive));
  EXPECT_EQ(Codigo->AsInteger(), 3);
  // The record with code 3 is Maria, which does not begin with "Jo": every key field has to match
  // the same record.
  EXPECT_FALSE(Ds.Locate("CODIGO;NOME", {Variant(3), Variant("Jo")}, loPartialKey));
  // Two fields with a single value is a usage error, not a search that finds nothing.
  EXPECT_THROW(Ds.Locate("CODIGO;NOME", {Variant(3)}), EUsageError);
  EXPECT_EQ(Ds.Lookup("CODIGO", {Variant(2)}, "NOME"), Variant("JOSÉ"));
  EXPECT_EQ(Codigo->AsInteger(), 3) << "Lookup does not move";
}

TEST_F(Registry, CloneHasItsOwnCursorAndFilterOverTheSameRows) {
  Load({{1, "A"}, {2, "B"}, {3, "C"}});
  auto clone = CloneCDS(Ds);
  // The filter is set on the clone alone. The two lists below differ although both cursors read
  // the same rows.
  clone->SetFilter("CODIGO >= 2");
  clone->SetFiltered(true);
  EXPECT_EQ(Codes(*clone), "2,3");
  EXPECT_EQ(Codes(), "1,2,3");
  Ds.First();
  clone->Last();
  EXPECT_EQ(Codigo->AsInteger(), 1);
  EXPECT_EQ(clone->FieldByName("CODIGO").AsInteger(), 3);

  // Changes through either cursor are seen by the other.
  Ds.Append();
  // Code 7 passes the clone's filter, so the record inserted through Ds appears in the clone's
  // view at once.
  Codigo->SetAsInteger(7);
  Ds.Post();
  EXPECT_EQ(Codes(*clone), "2,3,7");
  ASSERT_TRUE(clone->Locate("CODIGO", Variant(2)));
  clone->Delete();
  EXPECT_EQ(Codes(), "1,3,7");
  // The two entries are the insertion of 7, made through Ds, and the deletion of 2, made through
  // the clone.
  EXPECT_EQ(Ds.ChangeCount(), 2) << "one change log for both";
  clone.reset();
  EXPECT_EQ(Codes(), "1,3,7") << "the rows outlive the clone";
}

TEST_F(Registry, DataSavePointGoesBackToTheSavedData) {
  Load({{1, "A"}, {2, "B"}});
  // One edit is logged before the save point, so the test can tell whether restoring keeps the
  // earlier entry or clears the whole log.
  Ds.Edit();
  Nome->SetAsString("A1");
  Ds.Post();
  int sp = Ds.DataSavePoint();
  Ds.Append();
  Codigo->SetAsInteger(3);
  Ds.Post();
  Ds.First();
  Ds.Edit();
  Nome->SetAsString("A2");
  Ds.Post();
  // The last record is the one inserted after the save point. With the second edit of record 1
  // there are now three kinds of later work to take back.
  Ds.Last();
  Ds.Delete();
  Ds.RestoreDataSavePoint(sp);
  EXPECT_EQ(Codes(), "1,2");
  Ds.First();
  EXPECT_EQ(Nome->AsString(), "A1");
  ASSERT_EQ(Ds.Delta().size(), 1u) << "the log as it was at the save point";
  // The old value is still the loaded "A", not the "A1" that record 1 held at the save point.
  EXPECT_EQ(Ds.Delta()[0].OldValue("NOME"), Variant("A"));
  // A number that DataSavePoint has not answered is refused.
  EXPECT_THROW(Ds.RestoreDataSavePoint(sp + 1), EUsageError);
}

TEST_F(Registry, PositionSavePointAndForEach) {
  Load({{1, "A"}, {2, "B"}, {3, "C"}});
  Ds.SetRecNo(2);
  Ds.DisableControls();
  // Remembers where the cursor is, not the data: after the loop it returns to record 2, while the
  // three edits remain.
  Ds.SetSavePoint();
  EXPECT_TRUE(Ds.ControlsDisabled());
  for (Ds.First(); !Ds.Eof(); Ds.Next()) {
    Ds.Edit();
    Ativo->SetAsString("0");
    Ds.Post();
  }
  Ds.RestoreSavePoint();
  Ds.EnableControls();
  EXPECT_FALSE(Ds.ControlsDisabled());
  EXPECT_EQ(Codigo->AsInteger(), 2);
  EXPECT_EQ(Ds.ChangeCount(), 3) << "the marks stay";

  int seen = 0;
  bool disabled = false;
  // ForEach is expected to disable the controls during its walk and to bring the cursor back by
  // itself, which the loop above had to do by hand.
  Ds.ForEach([&](TnClientDataSet& d) {
    ++seen;
    disabled = d.ControlsDisabled();
  });
  EXPECT_EQ(seen, 3);
  EXPECT_TRUE(disabled);
  EXPECT_EQ(Codigo->AsInteger(), 2) << "ForEach returns to the record it started on";
}

TEST_F(Registry, EventsInOrderAndDetachable) {
  Load({{1, "A"}});
  std::vector<std::string> log;
  // Each handler adds its own name to log, which it holds by reference, so log has to outlive
  // every call made through Ds in this test.
  auto note = [&](const char* what) { return [&log, what](TnClientDataSet&) { log.push_back(what); }; };
  Ds.BeforeInsert = note("BeforeInsert");
  Ds.OnNewRecord = note("OnNewRecord");
  Ds.AfterInsert = note("AfterInsert");
  Ds.BeforePost = note("BeforePost");
  Ds.AfterPost = note("AfterPost");
  Ds.BeforeEdit = note("BeforeEdit");
  Ds.AfterEdit = note("AfterEdit");
  Ds.BeforeDelete = note("BeforeDelete");
  Ds.AfterDelete = note("AfterDelete");
  Ds.BeforeCancel = note("BeforeCancel");
  Ds.AfterCancel = note("AfterCancel");
  Ds.AfterScroll = note("AfterScroll");
  Ds.Append();
  Codigo->SetAsInteger(2);
  Ds.Post();
  Ds.Edit();
  Ds.Cancel();
  auto saved = Ds.AfterScroll;
  // Detached for the deletion only. In the expected list no AfterScroll follows AfterDelete
  // directly; the last one comes from First, after the handler is put back.
  Ds.AfterScroll = nullptr;
  Ds.Delete();
  Ds.AfterScroll = saved;
  Ds.First();
  const std::vector<std::string> want = {"BeforeInsert", "OnNewRecord", "AfterInsert", "AfterScroll", "BeforePost",
                                         "AfterPost",    "BeforeEdit",  "AfterEdit",   "BeforeCancel", "AfterCancel",
                                         "BeforeDelete", "AfterDelete", "AfterScroll"};
  EXPECT_EQ(log, want);

  // A refusal in BeforePost (as a module's record check) keeps the insert open.
  Ds.BeforePost = [](TnClientDataSet& d) {
    if (d.FieldByName("CODIGO").AsInteger() == 13) throw EnField("CODIGO", "Código reservado");
  };
  Ds.Append();
  Codigo->SetAsInteger(13);
  EXPECT_THROW(Ds.Post(), EnField);
  EXPECT_EQ(Ds.State(), TnDataSetState::dsInsert);
  Ds.Cancel();
}

TEST_F(Registry, NavigationPostsPendingEdits) {
  Load({{1, "A"}, {2, "B"}});
  Ds.Edit();
  Nome->SetAsString("Z");
  // Moving away from a changed record posts it first, so the edit is in the log without an
  // explicit Post.
  Ds.Next();
  EXPECT_EQ(Ds.State(), TnDataSetState::dsBrowse);
  EXPECT_EQ(Ds.ChangeCount(), 1);
  Ds.Append();  // untouched insert: given up when moving
  Ds.First();
  EXPECT_EQ(Ds.RecordCount(), 2);
  // The cursor is on record 1 after First, so the new record goes in front of it, where Append
  // would have put it at the end.
  Ds.Insert();
  Codigo->SetAsInteger(0);
  Ds.Post();
  EXPECT_EQ(Codes(), "0,1,2") << "Insert places the record before the current one";
}

TEST_F(Registry, CopySynchronizeAndEmpty) {
  Load({{1, "A"}, {2, "B"}});
  TnClientDataSet dest("dest");
  CopyDataCDS(Ds, dest);
  EXPECT_EQ(dest.FieldCount(), 4) << "a closed destination without fields takes the structure";
  EXPECT_EQ(Codes(dest), "1,2");

  TnClientDataSet other("other");
  other.AddField<TnStringField>("nome", 1);  // other case, shorter: converted on copy
  auto& extra = other.AddField<TnIntegerField>("EXTRA");
  other.CreateDataSet();
  // SincronizeDataSetValues copies one record, the current one of each side. The source must
  // therefore be positioned and the destination already in insert; the Post stays with the caller.
  Ds.First();
  other.Append();
  extra.SetAsInteger(5);
  SincronizeDataSetValues(Ds, other);
  other.Post();
  EXPECT_EQ(other.FieldByName("NOME").AsString(), "A");
  EXPECT_EQ(extra.AsInteger(), 5) << "columns absent from the source stay";

  // Clearing keeps the dataset open and leaves no deletions in the log.
  LimparCDS(dest);
  EXPECT_TRUE(dest.Active());
  EXPECT_TRUE(dest.IsEmpty());
  EXPECT_EQ(dest.ChangeCount(), 0);
}

TEST_F(Registry, XmlPacketRoundTrip) {
  Ds.Close();
  // Three fields are added to the fixture's four, so the dataset read back must have seven. The
  // dataset is closed first and created again with the new structure.
  auto& data = Ds.AddField<TnDateField>("DATA");
  auto& hora = Ds.AddField<TnSQLTimeStampField>("DATAHORA");
  auto& logo = Ds.AddField<TnGraphicField>("LOGO");
  Ds.CreateDataSet();
  Ds.Append();
  Codigo->SetAsInteger(1);
  // The ampersand, the quotes and the angle brackets all have a meaning in XML, so this value
  // fails if any of them is written unescaped.
  Nome->SetAsString("Tom & \"Jerry\" <ção>");
  Valor->SetAsString("-1234,56");
  data.SetAsDateTime(EncodeDate(2024, 2, 29));
  hora.SetAsDateTime(EncodeDateTime(2024, 2, 29, 13, 45, 7, 250000));
  // The length is given because the bytes begin with a zero, at which a plain C string would end.
  logo.SetAsBytes(std::string("\0\x01\xff", 3));
  Ds.Post();
  Ds.Append();
  // Only the required code is filled in, so that Null values go through the packet as well.
  Codigo->SetAsInteger(2);
  Ds.Post();
  std::string xml = Ds.SaveToXml();
  EXPECT_NE(xml.find("<DATAPACKET"), std::string::npos);
  EXPECT_NE(xml.find("<ROWDATA>"), std::string::npos);

  TnClientDataSet back;
  // The destination has no fields of its own. It takes names, sizes and the required flag from the
  // packet, and its rows count as stored data, so nothing is in the log.
  back.LoadFromXml(xml);
  ASSERT_EQ(back.FieldCount(), 7);
  EXPECT_EQ(back.FieldByName("NOME").Size(), 20);
  EXPECT_TRUE(back.FieldByName("CODIGO").Required());
  EXPECT_EQ(back.RecordCount(), 2);
  EXPECT_EQ(back.ChangeCount(), 0);
  back.First();
  EXPECT_EQ(back.FieldByName("NOME").AsString(), "Tom & \"Jerry\" <ção>");
  EXPECT_EQ(back.FieldByName("VALOR").AsDecimal(), Decimal::Parse("-1234.56"));
  EXPECT_EQ(back.FieldByName("DATA").AsDateTime(), EncodeDate(2024, 2, 29));
  EXPECT_EQ(back.FieldByName("DATAHORA").AsDateTime(), EncodeDateTime(2024, 2, 29, 13, 45, 7, 250000));
  EXPECT_EQ(back.FieldByName("LOGO").AsBytes(), std::string("\0\x01\xff", 3));
  back.Next();
  EXPECT_TRUE(back.FieldByName("NOME").IsNull());
  // The code is not a number. The load fails as a whole, and the two rows read before are still
  // there.
  EXPECT_THROW(back.LoadFromXml("<DATAPACKET><ROWDATA><ROW CODIGO='x'/></ROWDATA></DATAPACKET>"), EConvertError);
  EXPECT_EQ(back.RecordCount(), 2) << "a bad packet leaves the rows as they were";
}

TEST_F(Registry, GravarTXTAndFieldValues) {
  Load({{1, "Silva; Souza"}, {2, "O \"Rei\""}});
  Ds.First();
  // Values are joined as they are, without quoting: the semicolon within NOME looks just like the
  // separator. VALOR is written as 1 although it has two decimals.
  EXPECT_EQ(GetFieldValues(Ds), "CODIGO=1; NOME=Silva; Souza; VALOR=1; ATIVO=1");
  auto path = (std::filesystem::temp_directory_path() / "data_tests_gravar.csv").string();
  // The file has a fixed name, so one left by an interrupted run is removed before writing.
  std::filesystem::remove(path);
  GravarTXT(Ds, path, false, {"CODIGO", "NOME"});
  // With true the rows are added to the existing file and the heading is not written again, which
  // is why the expected text has one heading and each row twice.
  GravarTXT(Ds, path, true, {"CODIGO", "NOME"});
  // Opened as binary so that the carriage returns reach the comparison on every platform. Texts
  // containing a semicolon or a quote are quoted, and inner quotes are doubled.
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(),
            "CODIGO;NOME\r\n1;\"Silva; Souza\"\r\n2;\"O \"\"Rei\"\"\"\r\n1;\"Silva; Souza\"\r\n2;\"O \"\"Rei\"\"\"\r\n");
  EXPECT_THROW(GravarTXT(Ds, path, false, {"NAOEXISTE"}), EUsageError);
  std::filesystem::remove(path);
}

namespace {
// Looks its fields up by name once, in the constructor. The members are references to the
// dataset's own fields, so they follow its cursor without another search.
struct EmpresaMap {
  TnField& Codigo;
  TnField& Nome;
  explicit EmpresaMap(TnClientDataSet& ADs) : Codigo(ADs.FieldByName("codigo")), Nome(ADs.FieldByName("NOME")) {}
};
}  // namespace

TEST_F(Registry, TypedFieldMapIsBuiltOnce) {
  Load({{1, "A"}});
  EmpresaMap& m = Ds.Map<EmpresaMap>();
  // The second call has to answer the same object, so references taken from the first one stay
  // good.
  EXPECT_EQ(&m, &Ds.Map<EmpresaMap>());
  EXPECT_EQ(m.Codigo.AsInteger(), 1);
  EXPECT_EQ(&m.Nome, Nome);
}

TEST_F(Registry, DetailFollowsItsMaster) {
  Load({{1, "A"}, {2, "B"}});
  // Held by pointer so that the test can destroy it before its master further down.
  auto detail = std::make_unique<TnClientDataSet>("cdsSocio");
  detail->AddField<TnIntegerField>("CODIGOEMPRESA");
  detail->AddField<TnIntegerField>("CODIGOSOCIO");
  detail->CreateDataSet();
  // The rows alternate between masters, and one belongs to code 3, which the master does not have;
  // it must not appear under either of the other two.
  for (auto [e, s] : {std::pair{1, 10}, {2, 20}, {1, 11}, {3, 30}}) {
    detail->Append();
    detail->Fields(0).SetAsInteger(e);
    detail->Fields(1).SetAsInteger(s);
    detail->Post();
  }
  detail->SetMasterLink(&Ds, "CODIGO", "CodigoEmpresa");
  Ds.First();
  std::string socios;
  for (detail->First(); !detail->Eof(); detail->Next()) socios += detail->Fields(1).AsString() + " ";
  EXPECT_EQ(socios, "10 11 ");
  Ds.Next();
  // The master has moved to 2 and the detail follows without a call of its own: it shows only the
  // row with 20.
  EXPECT_EQ(detail->RecordCount(), 1);
  detail->Append();
  EXPECT_EQ(detail->Fields(0).AsInteger(), 2) << "a new detail takes the master's key";
  detail->Fields(1).SetAsInteger(21);
  detail->Post();
  EXPECT_EQ(detail->RecordCount(), 2);

  // With the master's controls disabled the detail waits, and follows when they are enabled.
  Ds.DisableControls();
  Ds.First();
  // The master is already on record 1, but the detail keeps the key 2 until the controls are
  // enabled again.
  EXPECT_EQ(detail->MasterKey().at(0), Variant(2));
  Ds.EnableControls();
  EXPECT_EQ(detail->MasterKey().at(0), Variant(1));
  detail->First();
  EXPECT_EQ(detail->Fields(1).AsInteger(), 10);

  // Either side may go first.
  TnClientDataSet* master = &Ds;
  detail.reset();
  // With the detail destroyed, this move must not reach it any more.
  master->Next();
  TnClientDataSet other;
  other.AddField<TnIntegerField>("CODIGO");
  other.CreateDataSet();
  {
    TnClientDataSet shortLived;
    shortLived.AddField<TnIntegerField>("X");
    shortLived.CreateDataSet();
    // Here the master is the one that goes first: it is destroyed at the end of the block, and the
    // detail must then answer that it has none.
    other.SetMasterLink(&shortLived, "X", "CODIGO");
  }
  EXPECT_EQ(other.Master(), nullptr);
  // Two master fields against one detail field cannot be paired, so the link is refused.
  EXPECT_THROW(other.SetMasterLink(&Ds, "CODIGO;NOME", "CODIGO"), EUsageError);
}

namespace {

// Rows loaded as a provider loads them, many and of every shape: the store keeps a load's values in
// blocks that never move, and reuses a removed record's place.
struct Store : ::testing::Test {
  TnClientDataSet Ds{"cdsLote"};
  TnField *Codigo, *Nome, *Texto, *Valor;

  void SetUp() override {
    Codigo = &Ds.AddField<TnIntegerField>("CODIGO");
    Nome = &Ds.AddField<TnStringField>("NOME", 20);
    Texto = &Ds.AddField<TnMemoField>("TEXTO");
    Valor = &Ds.AddField<TnFMTBCDField>("VALOR", 15, 2);
    Ds.CreateDataSet();
  }
  void Load(int ACount, size_t AExpected = 0) {
    Ds.BeginLoad(AExpected);
    for (int i = 1; i <= ACount; ++i)
      Ds.LoadRow({Variant(i), Variant("nome " + std::to_string(i)), Variant(), Variant(Decimal(i, 2))});
    Ds.EndLoad();
  }
  // Moves the cursor to the record and answers a reference into the dataset's own storage. It
  // reads the stored value directly, without the field's conversion, so the kind of the value can
  // be checked too.
  const Variant& Stored(int ACodigo, TnField* AField) {
    EXPECT_TRUE(Ds.Locate("CODIGO", Variant(ACodigo))) << ACodigo;
    return Ds.StoredValues(Ds.GetBookmark())[AField->Index()];
  }
};

}  // namespace

TEST_F(Store, ALoadStaysInPlaceThroughEditsInsertsDeletesAndUndo) {
  // Without a count the rows fill growing blocks; with a wrong one the rest still finds room.
  for (size_t expected : {size_t{0}, size_t{10}, size_t{3000}}) {
    SCOPED_TRACE(expected);
    // Each round loads over the rows of the one before, and the count of 3000 below shows that
    // they are replaced and not added.
    Load(3000, expected);
    ASSERT_EQ(Ds.RecordCount(), 3000);
    Ds.First();
    TnBookmark first = Ds.GetBookmark();
    // The address is kept through an edit, a deletion and an insertion elsewhere, then compared,
    // to show that none of them moves this record.
    const Variant* firstValues = Ds.StoredValues(first);
    Ds.Last();
    TnBookmark last = Ds.GetBookmark();

    ASSERT_TRUE(Ds.Locate("CODIGO", Variant(1500)));
    Ds.Edit();
    Nome->SetAsString("mudado");
    // A long text in a column that was Null makes the edited record much larger than when it was
    // loaded, and it still must not disturb its neighbours.
    Texto->SetAsString(std::string(70000, 'x'));
    Ds.Post();
    ASSERT_TRUE(Ds.Locate("CODIGO", Variant(20)));
    Ds.Delete();
    Ds.Append();
    Codigo->SetAsInteger(5001);
    Ds.Post();

    EXPECT_EQ(Ds.StoredValues(first), firstValues) << "a record's values do not move";
    EXPECT_EQ(firstValues[Nome->Index()], Variant("nome 1"));
    Ds.GotoBookmark(last);
    EXPECT_EQ(Nome->AsString(), "nome 3000");
    EXPECT_EQ(Valor->AsDecimal(), Decimal::Parse("30.00"));
    std::vector<TnChangeRecord> delta = Ds.Delta();
    ASSERT_EQ(delta.size(), 3u);
    EXPECT_EQ(delta[0].UpdateKind(), TnUpdateKind::ukModify);
    EXPECT_EQ(delta[0].OldValue("NOME"), Variant("nome 1500"));
    EXPECT_EQ(delta[0].NewValue("NOME"), Variant("mudado"));
    EXPECT_TRUE(delta[0].OldValue("TEXTO").IsNull());
    EXPECT_EQ(delta[0].NewValue("TEXTO").AsString().size(), 70000u);
    EXPECT_EQ(delta[1].UpdateKind(), TnUpdateKind::ukDelete);
    EXPECT_EQ(delta[1].OldValue("NOME"), Variant("nome 20"));
    EXPECT_EQ(delta[2].UpdateKind(), TnUpdateKind::ukInsert);
    EXPECT_TRUE(delta[2].NewValue("NOME").IsNull());

    int sp = Ds.DataSavePoint();
    ASSERT_TRUE(Ds.Locate("CODIGO", Variant(1500)));
    // Record 1500 already has an edit in the log. Restoring has to bring back both its edited
    // values and the old ones, not just the record.
    Ds.Delete();
    Ds.RestoreDataSavePoint(sp);
    EXPECT_EQ(Stored(1500, Nome), Variant("mudado")) << "the save point kept the edited values";
    EXPECT_EQ(Ds.Delta().at(0).OldValue("NOME"), Variant("nome 1500")) << "and the old ones";

    // One record deleted and one inserted leave the count at 3000 both before and after, so the
    // codes 20 and 5001 are looked up to prove that each was undone.
    Ds.CancelUpdates();
    EXPECT_EQ(Ds.RecordCount(), 3000);
    EXPECT_EQ(Stored(1500, Nome), Variant("nome 1500"));
    EXPECT_TRUE(Stored(1500, Texto).IsNull());
    EXPECT_TRUE(Ds.Locate("CODIGO", Variant(20)));
    EXPECT_FALSE(Ds.Locate("CODIGO", Variant(5001)));
    EXPECT_EQ(Ds.ChangeCount(), 0);
  }
}

TEST_F(Store, ARemovedRecordsPlaceComesBackEmpty) {
  Load(40);
  ASSERT_TRUE(Ds.Locate("CODIGO", Variant(7)));
  Ds.Edit();
  // Fills the column before the deletion, so that a place reused without being cleared would show
  // this text in the new record.
  Texto->SetAsString("anotação longa o bastante para não caber no próprio texto");
  Ds.Post();
  TnBookmark gone = Ds.GetBookmark();
  const Variant* place = Ds.StoredValues(gone);
  Ds.SetnLogChanges(false);  // a deletion without the log frees the record at once
  Ds.Delete();
  EXPECT_EQ(Ds.StoredValues(gone), nullptr);
  // A row of the next packet takes the freed place; the columns it does not fill stay Null.
  Ds.BeginLoad(0, true);
  Ds.NewLoadRow()[0] = Variant(99);
  Ds.AddLoadedRow();
  Ds.EndLoad();
  ASSERT_TRUE(Ds.Locate("CODIGO", Variant(99)));
  TnBookmark fresh = Ds.GetBookmark();
  EXPECT_EQ(Ds.StoredValues(fresh), place) << "the freed place is taken again";
  EXPECT_NE(fresh, gone) << "under a new bookmark";
  EXPECT_FALSE(Ds.BookmarkValid(gone));
  for (TnField* f : {Nome, Texto, Valor}) EXPECT_TRUE(f->IsNull()) << f->FieldName() << " left from the deleted record";

  // Undoing an insert frees its place too; the next record starts from nothing as well.
  Ds.SetnLogChanges(true);
  Ds.Append();
  Codigo->SetAsInteger(100);
  Nome->SetAsString("desfeito");
  Ds.Post();
  // Takes back the insertion just posted, so record 100 is gone and its place is free for record
  // 101.
  Ds.RevertRecord();
  Ds.Append();
  Codigo->SetAsInteger(101);
  Ds.Post();
  EXPECT_TRUE(Nome->IsNull());
  EXPECT_EQ(Ds.RecordCount(), 41);
}

TEST_F(Store, NullEmptyAndLongTextsAndConversionsOnLoad) {
  std::string longo(100000, 'y');
  // Two rows are announced and more arrive: the number is a hint for reserving room, not a limit.
  Ds.BeginLoad(2);
  Ds.LoadRow({Variant(1), Variant(), Variant(), Variant()});
  Ds.LoadRow({Variant(2), Variant(""), Variant(""), Variant(Decimal(0, 2))});
  Ds.LoadRow({Variant(3), Variant("três"), Variant(longo), Variant(Decimal(5, 0))});
  Ds.LoadRow({Variant("4"), Variant("quatro"), Variant(), Variant(Decimal::Parse("1.5"))});
  // The code cannot be converted, so the row is refused as a whole, while the load stays open and
  // accepts further rows.
  EXPECT_THROW(Ds.LoadRow({Variant("abc"), Variant("ruim"), Variant(), Variant()}), Exception);
  // A row left half filled (a failed decode) is started again from Null.
  Variant* partial = Ds.NewLoadRow();
  partial[1] = Variant("pela metade");
  Variant* row = Ds.NewLoadRow();
  EXPECT_TRUE(row[1].IsNull());
  row[0] = Variant(5);
  Ds.AddLoadedRow();
  Ds.NewLoadRow()[0] = Variant(6);  // never added: EndLoad drops it
  Ds.EndLoad();

  // Codes 1 to 4 came through LoadRow and 5 through AddLoadedRow; "abc" was refused and 6 was
  // never added.
  EXPECT_EQ(Ds.RecordCount(), 5) << "the row that did not convert is not there";
  EXPECT_TRUE(Stored(1, Nome).IsNull());
  EXPECT_TRUE(Stored(1, Valor).IsNull());
  EXPECT_FALSE(Stored(2, Nome).IsNull()) << "empty text is not Null";
  EXPECT_EQ(Stored(2, Nome).Kind(), TVarKind::Text);
  EXPECT_EQ(Stored(2, Texto), Variant(""));
  EXPECT_EQ(Stored(3, Texto).AsString(), longo);
  EXPECT_EQ(Stored(3, Valor).DecimalScale(), 2) << "decimals take the field's scale";
  EXPECT_EQ(Stored(3, Valor), Variant(Decimal::Parse("5.00")));
  EXPECT_EQ(Stored(4, Codigo).Kind(), TVarKind::Integer) << "a text code becomes the field's integer";
  EXPECT_EQ(Stored(4, Valor).AsDecimal().ToString(), "1.50");
  EXPECT_TRUE(Stored(5, Nome).IsNull());
  EXPECT_FALSE(Ds.Locate("CODIGO", Variant(6)));
  EXPECT_THROW(Ds.NewLoadRow(), EUsageError) << "only inside a load";
}

TEST_F(Store, ClonesFollowAReloadAndShareEdits) {
  Load(500);
  auto clone = CloneCDS(Ds);
  clone->Last();
  EXPECT_EQ(clone->FieldByName("CODIGO").AsInteger(), 500);
  // The clone stood on record 500, which no longer exists. It must see the three new rows and be
  // able to move and edit among them.
  Load(3);  // the rows the clone pointed at are gone
  EXPECT_EQ(clone->RecordCount(), 3);
  clone->Last();
  EXPECT_EQ(clone->FieldByName("NOME").AsString(), "nome 3");
  clone->Edit();
  clone->FieldByName("TEXTO").SetAsString("pelo clone");
  clone->Post();
  EXPECT_EQ(Stored(3, Texto), Variant("pelo clone"));
  auto second = CloneCDS(*clone);
  ASSERT_TRUE(second->Locate("CODIGO", Variant(3)));
  EXPECT_EQ(second->FieldByName("TEXTO").AsString(), "pelo clone");
  // TEXTO was Null when loaded, so the second clone, made after the edit, still finds Null as the
  // old value.
  EXPECT_EQ(second->FieldByName("TEXTO").OldValue(), Variant()) << "the log is the same for every clone";
}

TEST_F(Store, AReloadIntoKeptMemoryReadsOnlyItsOwnValues) {
  // Enough rows for blocks of their own, which a closed dataset leaves for the next load.
  constexpr int kRows = 40000;
  for (int round = 0; round < 2; ++round) {
    // Declared inside the loop, so the first round's dataset is destroyed before the second one
    // loads. The second load may then receive memory that still holds the first round's texts.
    TnClientDataSet ds("cdsGrande");
    ds.AddField<TnIntegerField>("CODIGO");
    ds.AddField<TnMemoField>("TEXTO");
    ds.CreateDataSet();
    ds.BeginLoad();
    for (int i = 1; i <= kRows; ++i)
      ds.LoadRow({Variant(i), round == 0 ? Variant("texto da primeira carga " + std::to_string(i)) : Variant()});
    ds.EndLoad();
    ASSERT_EQ(ds.RecordCount(), kRows);
    int nulls = 0;
    ds.ForEach([&](TnClientDataSet& d) { nulls += d.Fields(1).IsNull() ? 1 : 0; });
    EXPECT_EQ(nulls, round == 0 ? 0 : kRows) << "round " << round;
    ds.Last();
    EXPECT_EQ(ds.Fields(0).AsInteger(), kRows);
  }
}

// What a grid shows: the records in the cursor's order, without moving it.
TEST_F(Registry, VisibleRecordsAreTheCursorsViewAndLeaveItWhereItWas) {
  Load({{3, "C"}, {1, "A"}, {2, "B"}});
  // Builds the expected list by walking the dataset, which moves its cursor. VisibleRecords has to
  // give the same list without moving it.
  auto vistos = [&](TnClientDataSet& ADs) {
    std::vector<TnBookmark> r;
    for (ADs.First(); !ADs.Eof(); ADs.Next()) r.push_back(ADs.GetBookmark());
    return r;
  };
  Ds.SetIndexFieldNames("NOME");
  // By name the order is 1, 2, 3, and the filter takes out 2. The view is then 1 and 3, although
  // the rows were loaded as 3, 1, 2.
  Ds.SetFilter("CODIGO <> 2");
  Ds.SetFiltered(true);
  std::vector<TnBookmark> esperado = vistos(Ds);
  ASSERT_EQ(esperado.size(), 2u);
  Ds.First();
  // Leaves the cursor on the second visible record, code 3, so that a VisibleRecords that moved it
  // and did not return would be noticed.
  Ds.Next();
  EXPECT_EQ(Ds.VisibleRecords(), esperado);
  EXPECT_EQ(Ds.RecNo(), 2);
  EXPECT_EQ(Codigo->AsInteger(), 3);

  TnClientDataSet detail("cdsSocio");
  detail.AddField<TnIntegerField>("CODIGOEMPRESA");
  detail.CreateDataSet();
  for (int e : {1, 3, 1}) {
    detail.Append();
    detail.Fields(0).SetAsInteger(e);
    detail.Post();
  }
  detail.SetMasterLink(&Ds, "CODIGO", "CODIGOEMPRESA");
  EXPECT_EQ(detail.VisibleRecords().size(), 1u);  // the master is on 3
  // The master goes to code 1, which has two detail rows, so the list follows the master link as
  // well as the filter and the index.
  Ds.First();
  EXPECT_EQ(detail.VisibleRecords(), vistos(detail));
  EXPECT_EQ(detail.VisibleRecords().size(), 2u);
  // A dataset that was never opened answers an empty list instead of throwing.
  TnClientDataSet fechado;
  EXPECT_TRUE(fechado.VisibleRecords().empty());
}
