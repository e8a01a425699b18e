// Values through the driver layer, exactly, on each engine.
#include <chrono>
#include <random>
#include <thread>

#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/db/SqlText.h"
#include "common/db/tests/DbTestFixture.h"

namespace fw {
namespace {

// Sends values, SQL text, parameters and engine errors through the driver and checks what comes
// back, against one table, RT, that SetUp creates anew for each test on each engine. Tests write
// with bound values or literal SQL and read through a dataset, a single-row lookup or a forward
// cursor, so an assertion covers both the binding and the fetching side. Calls without a
// connection argument use the working connection; a test that needs a second session opens it with
// Banco().Conectar(). Nothing is cleaned up between tests, because the whole database is thrown
// away.
class DriverTest : public test::TDbTest {
 protected:
  void SetUp() override {
    TDbTest::SetUp();
    // A skip in the base SetUp leaves only that function; without this return the CREATE TABLE
    // would still run for an engine that is not available.
    if (IsSkipped()) return;
    const auto& d = Conexao().Dialeto();
    // The two blob types are spelled differently per engine, so the dialect supplies them. Only ID
    // is NOT NULL, which lets tests insert just the columns they are about.
    ExecutarSQLDireto(
        "CREATE TABLE RT (ID INTEGER NOT NULL PRIMARY KEY, VALOR NUMERIC(18,2), NOME VARCHAR(100), DATA DATE, "
        "MOMENTO TIMESTAMP, PEQ SMALLINT, GRANDE BIGINT, FIXO CHAR(3), TEXTO " +
        d.TextBlobType() + ", BIN " + d.BinaryBlobType() + ")");
  }
  // AValues follows the order of the column list, nine values with ID first. BIN is left out and
  // stays NULL.
  void Insert(const VariantArray& AValues) {
    ExecutarSQLDireto(
        "INSERT INTO RT (ID, VALOR, NOME, DATA, MOMENTO, PEQ, GRANDE, FIXO, TEXTO) "
        "VALUES (:ID, :VALOR, :NOME, :DATA, :MOMENTO, :PEQ, :GRANDE, :FIXO, :TEXTO)",
        AValues);
  }
};

TEST_P(DriverTest, ValuesComeBackExactly) {
  // Row 1 fills all 18 digits of NUMERIC(18,2) and takes a leap day, the lowest SMALLINT, the
  // highest BIGINT and a text shorter than its CHAR(3) column. Row 2 has empty texts and a moment
  // before 1900, row 3 is Null in all but the key.
  const VariantArray rows[] = {
      {1, Decimal::Parse("1234567890123456.78"), "Açúcar & Cia D'Ávila", Variant::DateValue(EncodeDate(2024, 2, 29)),
       EncodeDateTime(2024, 2, 29, 13, 45, 59), -32768, 9223372036854775807LL, "ab", "Memo com acentuação: ção"},
      {2, Decimal::Parse("-0.01"), "", Variant::DateValue(EncodeDate(2100, 12, 31)),
       EncodeDateTime(1899, 12, 30, 0, 0, 1), 32767, -1, "", ""},
      {3, Variant(), Variant(), Variant(), Variant(), Variant(), Variant(), Variant(), Variant()},
  };
  for (const auto& r : rows) Insert(r);
  // The order matters: the loop below walks the dataset and the rows array side by side.
  auto ds = ExecutarSQL("SELECT ID, VALOR, NOME, DATA, MOMENTO, PEQ, GRANDE, FIXO, TEXTO FROM RT ORDER BY ID");
  ASSERT_EQ(ds->RecordCount(), 3);
  const char* names[] = {"ID", "VALOR", "NOME", "DATA", "MOMENTO", "PEQ", "GRANDE", "FIXO", "TEXTO"};
  for (const auto& r : rows) {
    ASSERT_FALSE(ds->Eof());
    for (size_t c = 0; c < r.size(); ++c) {
      const Variant& got = ds->FieldByName(names[c]).Value();
      EXPECT_EQ(got, r[c]) << names[c] << ": " << got.DebugString() << " vs " << r[c].DebugString();
      // Nullness is compared on its own, so an empty text and a Null cannot pass for each other
      // even if the equality above were lenient.
      EXPECT_EQ(got.IsNull(), r[c].IsNull()) << names[c];
    }
    ds->Next();
  }
  EXPECT_TRUE(ds->Eof());
  ds->First();
  // Exact decimal kind and scale, and dates as dates.
  EXPECT_EQ(ds->FieldByName("valor").Value().Kind(), TVarKind::Decimal);
  // The field is asked for as valor, Valor and VALOR in turn: the lookup ignores case.
  EXPECT_EQ(ds->FieldByName("Valor").AsDecimal().ToString(), "1234567890123456.78");
  EXPECT_EQ(ds->FieldByName("VALOR").Info().Type, TFieldType::ftFMTBcd);
  EXPECT_EQ(ds->FieldByName("VALOR").Info().Scale, 2);
  EXPECT_EQ(ds->FieldByName("data").Value().Kind(), TVarKind::Date);
  EXPECT_EQ(ds->FieldByName("momento").AsDateTime().IsoDateTime(), "2024-02-29 13:45:59");
  ds->Next();
  EXPECT_FALSE(ds->FieldByName("NOME").IsNull());  // empty text stays apart from Null
  EXPECT_EQ(ds->FieldByName("NOME").AsString(), "");
  // Decimal(-1, 2) is the unscaled integer -1 with two decimal places, that is -0.01.
  EXPECT_EQ(ds->FieldByName("VALOR").AsDecimal(), Decimal(-1, 2));
  // The two lookups differ on an unknown name: FindField answers nullptr, FieldByName throws.
  EXPECT_EQ(ds->FindField("NAOEXISTE"), nullptr);
  EXPECT_THROW(ds->FieldByName("NAOEXISTE"), EUsageError);
}

TEST_P(DriverTest, DecimalsAtTheEdgesStayExact) {
  // The comparison is on text, so the scale counts too: 10000.00 must not come back as 10000. The
  // two values of sixteen nines before the point are the limits of NUMERIC(18,2).
  const char* values[] = {"0.00", "10000.00", "0.10", "-0.01", "-9999999999999999.99", "9999999999999999.99",
                          "100000000.01", "123.00"};
  int id = 0;
  // IDs run from 1 to 8 in array order, so ORDER BY ID gives the values back in the order of the
  // second loop.
  for (const char* v : values) ExecutarSQLDireto("INSERT INTO RT (ID, VALOR) VALUES (:I, :V)", {++id, Decimal::Parse(v)});
  auto ds = ExecutarSQL("SELECT VALOR FROM RT ORDER BY ID");
  for (const char* v : values) {
    EXPECT_EQ(ds->FieldByName("VALOR").AsDecimal().ToString(), v);
    ds->Next();
  }
  // An integer bound to a decimal column, and a decimal of another scale, convert exactly.
  ExecutarSQLDireto("INSERT INTO RT (ID, VALOR, PEQ) VALUES (100, :V, :P)", {Variant(7), Variant(Decimal::Parse("12"))});
  // Scale 1 goes into a column of scale 2, so 1.5 is read back as 1.50.
  ExecutarSQLDireto("INSERT INTO RT (ID, VALOR) VALUES (101, :V)", {Decimal::Parse("1.5")});
  EXPECT_EQ(PegarValorCampo("RT", "VALOR", "ID = 100").AsDecimal().ToString(), "7.00");
  EXPECT_EQ(PegarValorCampo("RT", "PEQ", "ID = 100").AsInteger(), 12);
  EXPECT_EQ(PegarValorCampo("RT", "VALOR", "ID = 101").AsDecimal().ToString(), "1.50");
}

TEST_P(DriverTest, FiveMegabyteBlobRoundTrip) {
  std::string bytes(5 * 1024 * 1024, '\0');
  // A fixed seed gives the same bytes on every run, so a failure can be repeated. The full byte
  // range is used, which a text conversion on the way would damage.
  std::mt19937 rng(7);
  for (auto& b : bytes) b = static_cast<char>(rng());
  ExecutarSQLDireto("INSERT INTO RT (ID, BIN) VALUES (:ID, :BIN)", {1, Blob{bytes}});
  auto v = PegarValorCampo("RT", "BIN", "ID = 1");
  ASSERT_EQ(v.Kind(), TVarKind::Blob);
  EXPECT_EQ(v.BlobBytes().size(), bytes.size());
  // Compared under EXPECT_TRUE because EXPECT_EQ would print both five-megabyte strings on a
  // mismatch.
  EXPECT_TRUE(v.BlobBytes() == bytes);
  std::string text(200000, 'x');
  // The accented tail comes after 200000 plain letters, so a cut at the end or a wrong character
  // set shows up there.
  text += "ção";
  ExecutarSQLDireto("UPDATE RT SET TEXTO = :T WHERE ID = 1", {text});
  EXPECT_EQ(PegarValorCampo("RT", "TEXTO", "ID = 1").AsString(), text);
}

TEST_P(DriverTest, LiteralTextThroughSqlTextComesBackTheSame) {
  // Holds what a careless literal or parser would trip on: single and doubled quotes, comment
  // openers, something that looks like the parameter :p, and a backslash.
  const std::string text = "Açúcar & Cia D'Ávila ' '' -- /* :p */ \\ fim";
  ExecutarSQLDireto("INSERT INTO RT (ID, NOME, VALOR, DATA, MOMENTO) VALUES (7, " + ValorParaSQL(text) + ", " +
                    ValorParaSQL(Decimal::Parse("-0.01")) + ", " + ValorParaSQL(Variant::DateValue(EncodeDate(2024, 2, 29))) +
                    ", " + ValorParaSQL(EncodeDateTime(2100, 12, 31, 23, 59, 58)) + ")");
  // The same text also serves as the search condition, so its literal has to match the stored
  // value as well as store it. Several fields in one lookup come back as an array in the order
  // they were named.
  auto row = PegarValorCampo("RT", "NOME, VALOR, DATA, MOMENTO", ValorParaSQL("NOME", text, "=", true));
  ASSERT_TRUE(row.IsArray());
  EXPECT_EQ(row[0].AsString(), text);
  EXPECT_EQ(row[1], Variant(Decimal::Parse("-0.01")));
  EXPECT_EQ(row[2].AsDateTime(), EncodeDate(2024, 2, 29));
  EXPECT_EQ(row[3].AsDateTime(), EncodeDateTime(2100, 12, 31, 23, 59, 58));
}

TEST_P(DriverTest, RepeatedNamedParameterBindsEveryOccurrence) {
  // :X and :x are one parameter, so the single value 5 fills all three places and the row becomes
  // ID 5, PEQ 5, GRANDE 5 + 1 = 6.
  ExecutarSQLDireto("INSERT INTO RT (ID, PEQ, GRANDE) VALUES (:X, :x, :X + 1)", {5});
  auto ds = ExecutarSQL("SELECT ID, PEQ, GRANDE FROM RT WHERE ID = :P OR PEQ = :P", {5});
  ASSERT_EQ(ds->RecordCount(), 1);
  EXPECT_EQ(ds->FieldByName("PEQ").AsInteger(), 5);
  EXPECT_EQ(ds->FieldByName("GRANDE").AsInteger(), 6);
  // A parameter without a value is the caller's mistake, reported as EUsageError and not as an
  // engine error.
  EXPECT_THROW(ExecutarSQL("SELECT ID FROM RT WHERE ID = :P", {}), EUsageError);
  // Re-run with other values on the same prepared statement.
  ExecutarSQLDireto("INSERT INTO RT (ID) VALUES (6)");
  // With 6 bound to both places only the new row matches: its ID is 6, while the first row has 5
  // in both columns.
  RefreshSQL(*ds, {6});
  ASSERT_EQ(ds->RecordCount(), 1);
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 6);
}

TEST_P(DriverTest, ForwardCursorLetsOtherStatementsRunMeanwhile) {
  for (int i = 1; i <= 50; ++i) ExecutarSQLDireto("INSERT INTO RT (ID, PEQ) VALUES (:I, :I)", {i});
  int rows = 0;
  {
    // Scan, lookups and updates share this transaction. A commit between two rows would end the
    // open cursor on either engine.
    TTransacao t;
    TnSQLCursor cursor(Conexao(), "SELECT ID FROM RT ORDER BY ID");
    while (cursor.Next()) {
      ++rows;
      // A lookup and a write in the middle of the scan, as process loops do.
      int64_t id = cursor.FieldByName("id").AsInt64();
      EXPECT_TRUE(PegarTemRegistro("RT", "ID", "ID = " + ValorParaSQL(id)));
      ExecutarSQLDireto("UPDATE RT SET GRANDE = :G WHERE ID = :I", {id * 10, id});
    }
    t.Commit();
  }
  EXPECT_EQ(rows, 50);
  // Each row got ten times its ID, so the sum is 10 * (50 * 51 / 2) = 12750; a row skipped or
  // updated with another's value would change it.
  EXPECT_EQ(PegarValorCampo("RT", "SUM(GRANDE)", "").AsInt64(), 12750);
  {
    TnSQLCursor early(Conexao(), "SELECT ID FROM RT");
    ASSERT_TRUE(early.Next());
  }  // left with rows unread
  // The count shows that the connection still takes statements after a cursor was dropped halfway,
  // and the one below shows the same after a cursor that failed to open.
  EXPECT_EQ(PegarQtdRegistro("RT", "ID", ""), 50);
  EXPECT_THROW(TnSQLCursor(Conexao(), "SELECT NADA FROM RT"), EDatabaseError);
  EXPECT_EQ(PegarQtdRegistro("RT", "ID", ""), 50);
}

TEST_P(DriverTest, EngineErrorsKeepTheirKind) {
  ExecutarSQLDireto("INSERT INTO RT (ID) VALUES (1)");
  try {
    ExecutarSQLDireto("INSERT INTO RT (ID) VALUES (1)");
    FAIL() << "duplicate accepted";
  } catch (const EUniqueViolation& e) {
    // ErroBanco sorts errors into numbers that these tests pin: 1 duplicate key, 2 foreign key, 3
    // conflict with another transaction, 4 lost connection, 9 a database error of no known kind, 0
    // an exception that is not from the database.
    EXPECT_EQ(ErroBanco(e), 1);
    if (EhFirebird())
      EXPECT_TRUE(e.GdsCode() == 335544665 || e.GdsCode() == 335544349) << e.GdsCode();
    else
      EXPECT_EQ(e.SqlState(), "23505");
    EXPECT_NE(e.Statement().find("INSERT INTO RT"), std::string::npos);
  }
  ExecutarSQLDireto("CREATE TABLE FILHO (ID INTEGER NOT NULL PRIMARY KEY, RTID INTEGER REFERENCES RT (ID))");
  try {
    // RT has no row 99, so the reference has nothing to point at.
    ExecutarSQLDireto("INSERT INTO FILHO (ID, RTID) VALUES (:A, :B)", {1, 99});
    FAIL() << "orphan accepted";
  } catch (const EForeignKeyViolation& e) {
    EXPECT_EQ(ErroBanco(e), 2);
  }
  EXPECT_THROW(ExecutarSQLDireto("SELECT FROM NADA"), EDatabaseError);
  EXPECT_EQ(ErroBanco(std::runtime_error("x")), 0);
}

// What the user reads: what happened and where, in the system's words; the engine's own full text
// stays as the detail.
TEST_P(DriverTest, EngineErrorsSayWhatHappenedAndWhere) {
  ExecutarSQLDireto("CREATE TABLE PAR (A INTEGER NOT NULL, B INTEGER NOT NULL, CONSTRAINT PK_PAR PRIMARY KEY (A, B))");
  // The constraint gets a name of its own because the Firebird message for an orphan row quotes
  // it, where the PostgreSQL one names the table RT.
  ExecutarSQLDireto("CREATE TABLE FILHO (ID INTEGER NOT NULL, RTID INTEGER, CONSTRAINT PK_FILHO PRIMARY KEY (ID), "
                    "CONSTRAINT FK_FILHO_RT FOREIGN KEY (RTID) REFERENCES RT (ID))");
  ExecutarSQLDireto("INSERT INTO RT (ID) VALUES (1)");
  ExecutarSQLDireto("INSERT INTO PAR (A, B) VALUES (1, 2)");
  // This row refers to RT 1, which is what blocks both the delete and the change of key in the
  // cases below.
  ExecutarSQLDireto("INSERT INTO FILHO (ID, RTID) VALUES (1, 1)");
  struct Caso {
    const char* Sql;
    int Tipo;  // ErroBanco
    std::string Mensagem;
    const char* Fragmento;  // of the engine's text, in the detail
  } casos[] = {
      {"INSERT INTO RT (ID) VALUES (1)", 1, "Registro duplicado em RT: já existe um registro com ID = 1.", "1"},
      {"INSERT INTO PAR (A, B) VALUES (1, 2)", 1, "Registro duplicado em PAR: já existe um registro com A = 1, B = 2.",
       "2"},
      {"DELETE FROM RT WHERE ID = 1", 2,
       "O registro de RT com ID = 1 não pode ser excluído: ainda é referido pela tabela FILHO.", "FILHO"},
      {"UPDATE RT SET ID = 5 WHERE ID = 1", 2,
       "O registro de RT com ID = 1 não pode ser alterado: ainda é referido pela tabela FILHO.", "FILHO"},
      {"INSERT INTO FILHO (ID, RTID) VALUES (2, 99)", 2,
       EhFirebird() ? "O registro de FILHO refere-se a RTID = 99, que não existe na tabela referida pela restrição "
                      "FK_FILHO_RT."
                    : "O registro de FILHO refere-se a RTID = 99, que não existe em RT.",
       "99"},
  };
  // Each statement is refused whole, so the rows above stay as they are and no case depends on the
  // one before it.
  for (const Caso& c : casos) {
    try {
      ExecutarSQLDireto(c.Sql);
      ADD_FAILURE() << c.Sql << " accepted";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(ErroBanco(e), c.Tipo) << c.Sql;
      EXPECT_EQ(e.what(), c.Mensagem) << c.Sql;
      // Upper-cased before the search because PostgreSQL folds unquoted names to lower case and
      // would report filho.
      EXPECT_NE(db::UpperAscii(e.Detail()).find(c.Fragmento), std::string::npos) << e.Detail();
      EXPECT_NE(e.Detail(), e.what());
      EXPECT_EQ(e.Statement(), c.Sql);
    }
  }
  // Errors of no known kind keep the engine's text.
  try {
    ExecutarSQLDireto("SELECT NADA FROM RT");
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(ErroBanco(e), 9);
    EXPECT_EQ(e.Detail(), e.what());
  }
}

// A row another transaction holds: PostgreSQL gives up at its lock timeout, Firebird reports the
// update conflict once the other transaction commits.
TEST_P(DriverTest, AConflictWithAnotherTransactionNamesTheTable) {
  ExecutarSQLDireto("INSERT INTO RT (ID, NOME) VALUES (1, 'um')");
  auto outra = Banco().Conectar();
  outra->StartTransaction(1);
  // Left uncommitted, so the working connection's update of the same row runs into it.
  ExecutarSQLDireto(*outra, "UPDATE RT SET NOME = 'outra' WHERE ID = 1");
  std::thread confirmar;
  // On Firebird the main thread is blocked inside its own UPDATE, so the commit has to come from a
  // second thread. The pause lets that update reach the held row first; had the commit already
  // happened, the update would simply succeed and the test would fail.
  if (EhFirebird())
    confirmar = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      outra->Commit(1);
    });
  else
    ExecutarSQLDireto("SET lock_timeout = '300ms'");
  try {
    ExecutarSQLDireto("UPDATE RT SET NOME = 'esta' WHERE ID = 1");
    ADD_FAILURE() << "no conflict";
  } catch (const EDeadlock& e) {
    EXPECT_EQ(ErroBanco(e), 3);
    // rfind with position 0 tests for a prefix only; how the message goes on is left open.
    EXPECT_EQ(std::string(e.what()).rfind("Conflito com outra transação em RT: ", 0), 0u) << e.what();
    EXPECT_FALSE(e.Detail().empty());
  }
  // Joined before outra is used again, since the thread works on that same connection, and because
  // destroying a joinable std::thread ends the program.
  if (confirmar.joinable()) confirmar.join();
  // Firebird's transaction has been committed by the thread; PostgreSQL's is still open here and
  // is undone.
  if (outra->InTransaction()) outra->RollBack(1);
}

TEST_P(DriverTest, EscapesRunOnTheEngine) {
  ExecutarSQLDireto("INSERT INTO RT (ID, NOME) VALUES (1, 'ana')");
  ExecutarSQLDireto("INSERT INTO RT (ID, NOME) VALUES (2, 'bruno')");
  // The braces are replaced with each engine's own functions and row limit. In descending order
  // the one row kept is ID 2, bruno, whose name has five letters.
  auto ds = ExecutarSQL("SELECT {UCASE(NOME)} AS N, {LENGTH(NOME)} AS L FROM RT ORDER BY ID DESC {LIMIT(1)}");
  ASSERT_EQ(ds->RecordCount(), 1);
  EXPECT_EQ(ds->FieldByName("N").AsString(), "BRUNO");
  EXPECT_EQ(ds->FieldByName("L").AsInteger(), 5);
}

TEST_P(DriverTest, LostConnectionIsRecognised) {
  if (EhFirebird()) GTEST_SKIP() << "embedded Firebird has no server to lose";
  auto other = Banco().Conectar();
  // The working connection reports its own server process, and the other session ends that
  // process. The loss is only noticed at the next statement sent, inside the try.
  int64_t pid = ExecutarSQL("SELECT pg_backend_pid() AS P")->FieldByName("P").AsLargeInt();
  ExecutarSQL(*other, "SELECT pg_terminate_backend(CAST(:P AS INTEGER))", {pid});
  try {
    ExecutarSQL("SELECT 1 AS X");
    FAIL() << "no error on a lost connection";
  } catch (const EConnectionLost& e) {
    EXPECT_EQ(ErroBanco(e), 4);
    EXPECT_STREQ(e.what(), "A conexão com o banco de dados foi perdida; o que não estava confirmado foi desfeito.");
    EXPECT_FALSE(e.Detail().empty());
  }
}

SUITE_DB_ENGINES(DriverTest);

}  // namespace
}  // namespace fw
