// PostgreSQL through libpq. Results come in binary when every column type is one we decode,
// in text otherwise; parameters go as text (types inferred by the server), blobs as binary.
#include <libpq-fe.h>

#include <arpa/inet.h>

#include <cstring>
#include <deque>

#include "common/core/Exceptions.h"
#include "common/db/DriverPrivate.h"
#include "common/db/SqlText.h"

namespace fw::db {
namespace {

// Built-in type numbers as PQftype and PQparamtype report them. They select the field type, the
// decoder in DecodeValue and the format of blob parameters, so the values must match the server's
// own.
enum : Oid {
  kBool = 16,
  kBytea = 17,
  kName = 19,
  kInt8 = 20,
  kInt2 = 21,
  kInt4 = 23,
  kText = 25,
  kOid = 26,
  kFloat4 = 700,
  kFloat8 = 701,
  kUnknown = 705,
  kBpchar = 1042,
  kVarchar = 1043,
  kDate = 1082,
  kTime = 1083,
  kTimestamp = 1114,
  kNumeric = 1700,
};

// Must stay in step with the binary switch in DecodeValue. A type accepted here without a case
// there would fall to its default branch, and its raw network bytes would come out as text.
// kUnknown is not accepted, so one such column makes AllBinary choose text.
bool BinaryDecodable(Oid AType) {
  switch (AType) {
    case kBool: case kBytea: case kName: case kInt8: case kInt2: case kInt4: case kText: case kOid:
    case kFloat4: case kFloat8: case kBpchar: case kVarchar: case kDate: case kTime: case kTimestamp:
    case kNumeric:
      return true;
    default: return false;
  }
}

// Types not listed become ftString. That agrees with DecodeValue, whose text branch hands unlisted
// types over as plain text.
TFieldType FieldTypeOf(Oid AType) {
  switch (AType) {
    case kBool: return TFieldType::ftBoolean;
    case kBytea: return TFieldType::ftBlob;
    case kInt2: return TFieldType::ftSmallint;
    case kInt4: case kOid: return TFieldType::ftInteger;
    case kInt8: return TFieldType::ftLargeint;
    case kFloat4: case kFloat8: return TFieldType::ftFloat;
    case kNumeric: return TFieldType::ftFMTBcd;
    case kBpchar: return TFieldType::ftFixedChar;
    case kVarchar: case kName: case kUnknown: return TFieldType::ftString;
    case kText: return TFieldType::ftMemo;
    case kDate: return TFieldType::ftDate;
    case kTime: return TFieldType::ftTime;
    case kTimestamp: return TFieldType::ftDateTime;
    default: return TFieldType::ftString;
  }
}

// Copies with memcpy because a pointer into a result row need not be aligned for an integer read;
// ntohs then turns network order into host order.
uint16_t Be16(const char* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return ntohs(v);
}
uint32_t Be32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return ntohl(v);
}
// The high half comes first on the wire: bytes 00 00 00 01 00 00 00 02 give (1 << 32) | 2 =
// 4294967298.
uint64_t Be64(const char* p) { return (static_cast<uint64_t>(Be32(p)) << 32) | Be32(p + 4); }

// NUMERIC in binary: digits of base 10000 with a weight, a sign and the display scale.
Decimal DecodeNumeric(const char* p, int, const std::string& ASql) {
  // Powers 10^0 to 10^18. The last index is 18, so the code below checks its exponent against 18
  // before indexing.
  static constexpr int64_t kPow10[] = {1,          10,          100,          1000,          10000,
                                       100000,     1000000,     10000000,     100000000,     1000000000,
                                       10000000000LL, 100000000000LL, 1000000000000LL, 10000000000000LL,
                                       100000000000000LL, 1000000000000000LL, 10000000000000000LL,
                                       100000000000000000LL, 1000000000000000000LL};
  int ndigits = static_cast<int16_t>(Be16(p));
  // Signed, since a value below 1 has a negative weight. 0.0005 arrives as the single digit 5 with
  // weight -1 and scale 4, so exp10 is (-1 - 1 + 1) * 4 + 4 = 0 and the unscaled value is 5.
  int weight = static_cast<int16_t>(Be16(p + 2));
  uint16_t sign = Be16(p + 4);
  int dscale = static_cast<int16_t>(Be16(p + 6));
  if (sign == 0xC000) throw EConvertError("Valor numérico NaN não é suportado");
  if (dscale > Decimal::MaxScale) throw EConvertError("Escala numérica acima de 18: " + ASql);
  // value = digits (base 10000, the last of unit 10000^(weight - ndigits + 1)); unscaled = value * 10^dscale
  __int128 acc = 0;
  for (int i = 0; i < ndigits; ++i) acc = acc * 10000 + Be16(p + 8 + 2 * i);
  // Power of ten that takes acc to the unscaled value. 1.5 has digits 1 and 5000, weight 0 and
  // scale 1: acc is 15000, exp10 is (0 - 2 + 1) * 4 + 1 = -3, and the result is 15 at scale 1.
  // Zero comes with no digits, so its exponent is set to 0 and only the scale is kept.
  int exp10 = ndigits == 0 ? 0 : (weight - ndigits + 1) * 4 + dscale;
  bool fits64 = acc <= INT64_MAX;
  int64_t v = 0;
  if (exp10 >= 0) {
    // Reached when trailing zero groups were left off: 20000 is the digit 2 with weight 1, so
    // exp10 is 4. The tests run in this order so that kPow10 is not indexed past its end, and the
    // division detects an overflow before the multiplication could cause one.
    if (exp10 > 18 || !fits64 || (acc != 0 && static_cast<int64_t>(acc) > INT64_MAX / kPow10[exp10]))
      throw EConvertError("Valor numérico com mais de 18 dígitos: " + ASql);
    v = static_cast<int64_t>(acc) * kPow10[exp10];
  } else if (-exp10 <= 18 && fits64) {
    // Here the last group carries padding zeros beyond the display scale, and one 64-bit division
    // drops them.
    v = static_cast<int64_t>(acc) / kPow10[-exp10];
  } else {
    // The padding can push acc past 64 bits although the final value fits. 12345678901234567.8
    // gathers 123456789012345678000 with exp10 = -3; three divisions by ten bring it back to
    // 123456789012345678. The range is therefore checked after the loop, not before.
    while (exp10 < 0) {
      acc /= 10;
      ++exp10;
    }
    if (acc > INT64_MAX) throw EConvertError("Valor numérico com mais de 18 dígitos: " + ASql);
    v = static_cast<int64_t>(acc);
  }
  // An int64_t could still hold some 19-digit values; this keeps the limit at 18 digits, as the
  // message says.
  if (v > 999999999999999999LL) throw EConvertError("Valor numérico com mais de 18 dígitos: " + ASql);
  return Decimal(sign == 0x4000 ? -v : v, dscale);
}

// Turns the text form of a bytea, \x followed by two hex digits per byte, into bytes. Input
// without that prefix is returned unchanged, and an unpaired last digit is ignored.
std::string HexDecode(const char* p, size_t len) {
  std::string out;
  if (len >= 2 && p[0] == '\\' && p[1] == 'x') {
    out.reserve((len - 2) / 2);
    // Setting bit 0x20 folds upper case to lower, so A and a both give 10. The pair 4A becomes 4
    // << 4 | 10 = 74.
    auto nib = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    for (size_t i = 2; i + 1 < len; i += 2) out += static_cast<char>(nib(p[i]) << 4 | nib(p[i + 1]));
  } else {
    out.assign(p, len);
  }
  return out;
}

class TPgConnection;

// Column decoding shared by prepared and direct results.
struct TPgColumns {
  std::vector<TColumnInfo> Infos;
  std::vector<Oid> Types;
  void Describe(const PGresult* AResult) {
    int n = PQnfields(AResult);
    Infos.resize(static_cast<size_t>(n));
    Types.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      Oid t = PQftype(AResult, i);
      int mod = PQfmod(AResult, i);
      TColumnInfo& c = Infos[static_cast<size_t>(i)];
      c.Name = PQfname(AResult, i);
      int scale = 0, size = 0;
      // The type modifier holds precision and scale in one number, plus 4. For numeric(10,2) it is
      // 655366; less 4, the upper 16 bits give size 10 and the lower 16 give scale 2. A column
      // declared without limits has modifier -1 and keeps both at 0.
      if (t == kNumeric && mod >= 4) {
        size = ((mod - 4) >> 16) & 0xffff;
        scale = (mod - 4) & 0xffff;
      } else if ((t == kVarchar || t == kBpchar) && mod >= 4) {
        // The same offset of 4 applies to character lengths: varchar(20) has modifier 24.
        size = mod - 4;
      }
      c.Type = FieldTypeOf(t);
      c.Scale = scale;
      c.Size = size;
      Types[static_cast<size_t>(i)] = t;
    }
  }
  // libpq takes one result format for the whole query, so a single column that cannot be decoded
  // from binary moves the entire result to text.
  bool AllBinary() const {
    for (Oid t : Types)
      if (!BinaryDecodable(t)) return false;
    return true;
  }
};

// Turns one cell into a Variant. ABinary must be the format the query was run with, since the same
// bytes are read quite differently in the two switches.
void DecodeValue(const PGresult* R, int ARow, int ACol, Oid AType, bool ABinary, Variant& AOut,
                 const std::string& ASql) {
  // Must come first: for a NULL, PQgetvalue returns an empty string, which could not be told from
  // a real empty text, and the fixed-width decoders would read past it.
  if (PQgetisnull(R, ARow, ACol)) {
    AOut.AssignNull();
    return;
  }
  const char* p = PQgetvalue(R, ARow, ACol);
  int len = PQgetlength(R, ARow, ACol);
  if (ABinary) {
    switch (AType) {
      case kBool: AOut = Variant(*p != 0); return;
      case kInt2: AOut.AssignInteger(static_cast<int16_t>(Be16(p))); return;
      case kInt4: AOut.AssignInteger(static_cast<int32_t>(Be32(p))); return;
      // Kept unsigned, unlike kInt4, so that numbers above 2147483647 do not turn negative.
      case kOid: AOut.AssignInteger(Be32(p)); return;
      case kInt8: AOut.AssignInteger(static_cast<int64_t>(Be64(p))); return;
      case kFloat4: {
        uint32_t u = Be32(p);
        float f;
        // The byte order is corrected on the integer, then the same bits are copied into the
        // float; a cast would convert the number instead of reinterpreting it.
        std::memcpy(&f, &u, 4);
        AOut = Variant(static_cast<double>(f));
        return;
      }
      case kFloat8: {
        uint64_t u = Be64(p);
        double d;
        std::memcpy(&d, &u, 8);
        AOut = Variant(d);
        return;
      }
      case kNumeric: AOut.AssignDecimal(DecodeNumeric(p, len, ASql)); return;
      // The server counts days from 2000-01-01, and kPgDateOffset moves that to the day count
      // TDateTime uses. Timestamps get the same shift, multiplied up to microseconds.
      case kDate: AOut.AssignDate(TDateTime::FromDays(static_cast<int32_t>(Be32(p)) + kPgDateOffset)); return;
      // Microseconds since midnight, so no date offset is added.
      case kTime: AOut = Variant(TDateTime::FromMicros(static_cast<int64_t>(Be64(p)))); return;
      case kTimestamp:
        AOut.AssignDateTime(TDateTime::FromMicros(static_cast<int64_t>(Be64(p)) + kPgDateOffset * TDateTime::MicrosPerDay));
        return;
      case kBytea: AOut = Variant(Blob{std::string(p, static_cast<size_t>(len))}); return;
      // The server pads char(n) with spaces; "ab" in a char(5) column arrives as five bytes and
      // leaves as two. The text branch trims likewise, so a value does not depend on the format
      // chosen.
      case kBpchar: {
        size_t n = static_cast<size_t>(len);
        while (n > 0 && p[n - 1] == ' ') --n;
        AOut.AssignText(std::string_view(p, n));
        return;
      }
      default: AOut.AssignText(std::string_view(p, static_cast<size_t>(len))); return;
    }
  }
  std::string_view s(p, static_cast<size_t>(len));
  switch (AType) {
    case kBool: AOut = Variant(s == "t"); return;
    // Wrapping the text in a Variant first reuses its own string conversions; the outer Variant
    // then holds a number instead of text.
    case kInt2: case kInt4: case kInt8: case kOid: AOut = Variant(Variant(s).AsInt64()); return;
    case kFloat4: case kFloat8: AOut = Variant(Variant(s).AsDouble()); return;
    case kNumeric: AOut = Variant(Decimal::Parse(s)); return;
    case kDate: AOut = Variant::DateValue(Variant(s).AsDateTime()); return;
    case kTimestamp: AOut = Variant(Variant(s).AsDateTime()); return;
    case kTime: {
      TDateTime t;
      // The ISO parser is given a full date and time, so a fixed date is put in front: 08:30:00 is
      // parsed as 1899-12-30 08:30:00. Text it cannot parse is passed on as it is.
      if (TryParseIso("1899-12-30 " + std::string(s), t)) AOut = Variant(t);
      else AOut = Variant(s);
      return;
    }
    case kBytea: AOut = Variant(Blob{HexDecode(p, s.size())}); return;
    case kBpchar: {
      while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
      AOut.AssignText(s);
      return;
    }
    default: AOut.AssignText(s); return;
  }
}

// A whole result held by libpq, read row by row.
class TPgCursor final : public TDbCursor {
 public:
  TPgCursor(PGresult* AResult, bool ABinary, std::string ASql) : FResult(AResult), FBinary(ABinary), FSql(std::move(ASql)) {
    FCols.Describe(AResult);
    FColumns = FCols.Infos;
    FRow.resize(FColumns.size());
    FRows = PQntuples(AResult);
  }
  ~TPgCursor() override {
    if (FResult) PQclear(FResult);
  }
  bool Next() override { return Fetch(FRow.data()); }
  // With FInColumnOrder set, the row is decoded straight into the caller's array without passing
  // through FRow, so ADest needs room for one Variant per column.
  bool NextInto(Variant* ADest) override {
    if (!FInColumnOrder) return TDbCursor::NextInto(ADest);
    return Fetch(ADest);
  }
  // FCurrent starts at -1: with 5 rows the answer is 5 before the first Next and 2 after the
  // third. Once the end is reached FCurrent equals FRows and the answer is 0.
  size_t RowsAhead() const override { return FCurrent + 1 < FRows ? static_cast<size_t>(FRows - FCurrent - 1) : 0; }

 private:
  bool Fetch(Variant* ARow) {
    if (FCurrent + 1 >= FRows) {
      // The result is freed as soon as the end is reached, not when the cursor dies. Clearing the
      // pointer keeps the destructor from freeing it twice, and FCurrent = FRows makes later calls
      // stop here as well.
      if (FResult) {
        PQclear(FResult);
        FResult = nullptr;
      }
      FCurrent = FRows;
      return false;
    }
    ++FCurrent;
    for (size_t c = 0; c < FColumns.size(); ++c)
      DecodeValue(FResult, FCurrent, static_cast<int>(c), FCols.Types[c], FBinary, ARow[c], FSql);
    return true;
  }
  PGresult* FResult;
  bool FBinary;
  std::string FSql;
  TPgColumns FCols;
  int FRows = 0;
  int FCurrent = -1;
};

class TPgStreamCursor;

// Owns the libpq connection. Statements and streaming cursors keep a reference to it and use it in
// their destructors, so it must outlive them. One cursor at most is registered in FStreaming at a
// time.
class TPgConnection final : public TDbConnection {
 public:
  TPgConnection(PGconn* AConn, const TConnectParams& AParams) : FConn(AConn) {
    FParams = AParams;
    FDialect = &DialectOf(tcPostgreSQL);
  }
  ~TPgConnection() override { PQfinish(FConn); }
  TTipoCon Kind() const override { return tcPostgreSQL; }
  bool Connected() const override { return PQstatus(FConn) == CONNECTION_OK; }

  std::unique_ptr<TDbStatement> Prepare(std::string_view ASql) override;

  int64_t ExecuteDirect(std::string_view ASql) override {
    std::string sql(ASql);
    Tick(sql);
    return ExecRaw(sql);
  }
  // Transaction control and session settings: not counted as statements.
  int64_t ExecRaw(const std::string& sql) {
    // PQexec throws away results still pending on the connection, so a streaming cursor would lose
    // its unread rows without this call.
    Yield();
    PGresult* r = PQexec(FConn, sql.c_str());
    Check(r, sql);
    int64_t n = Affected(r);
    PQclear(r);
    return n;
  }

  void StartTransaction(bool AReadOnly) override {
    if (FInTx) throw EUsageError("Já existe uma transação aberta nesta conexão");
    ExecRaw(AReadOnly ? "BEGIN ISOLATION LEVEL READ COMMITTED READ ONLY" : "BEGIN ISOLATION LEVEL READ COMMITTED");
    // Set after BEGIN has succeeded; if ExecRaw throws, the connection stays outside a
    // transaction.
    FInTx = true;
  }
  void Commit() override {
    if (!FInTx) throw EUsageError("Nenhuma transação aberta para confirmar");
    // While a cursor is still streaming, libpq reports the transaction as active, not as failed.
    // Reading the rest first makes the status test below see the real state.
    Yield();
    // Cleared before COMMIT is sent, so a commit that fails, for instance on a deferred
    // constraint, does not leave the object believing a transaction is open.
    FInTx = false;
    if (PQtransactionStatus(FConn) == PQTRANS_INERROR) {
      // The server would answer ROLLBACK to COMMIT: say so instead of reporting success.
      ExecRaw("ROLLBACK");
      throw EDatabaseError("A transação foi desfeita por um erro anterior e não pôde ser confirmada", 0, "25P02",
                           "COMMIT");
    }
    ExecRaw("COMMIT");
  }
  void Rollback() override {
    // Calling it with no open transaction does nothing. On a broken connection the flag alone is
    // reset, as there is no session left to send ROLLBACK to.
    if (!FInTx) return;
    FInTx = false;
    if (PQstatus(FConn) != CONNECTION_OK) return;
    ExecRaw("ROLLBACK");
  }
  bool InTransaction() const override { return FInTx; }

  PGconn* Raw() { return FConn; }
  // A cursor reading rows one by one holds the connection; before anything else runs on it, the
  // cursor takes the rest of its rows into memory.
  void Yield();
  void SetStreaming(TPgStreamCursor* ACursor) { FStreaming = ACursor; }
  TPgStreamCursor* Streaming() const { return FStreaming; }
  // The counter only grows, giving s1, s2 and so on, so a name is not reused within the
  // connection.
  std::string NextStatementName() { return "s" + std::to_string(++FStatementCounter); }

  // Throws when the result is an error; clears it first.
  void Check(PGresult* R, const std::string& ASql) {
    // A null result means libpq could not produce one, and counts as a fatal error whose text
    // comes from the connection. Statuses outside the three accepted below are errors too,
    // including PGRES_SINGLE_TUPLE, so streamed rows must not be passed here.
    ExecStatusType st = R ? PQresultStatus(R) : PGRES_FATAL_ERROR;
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY) return;
    // Copies the field into a string because libpq's pointers die with PQclear below. A missing
    // field becomes an empty string.
    auto field = [R](int ACode) {
      const char* v = R ? PQresultErrorField(R, ACode) : nullptr;
      return v ? std::string(v) : std::string();
    };
    TEngineError e;
    e.Statement = ASql;
    e.SqlState = field(PG_DIAG_SQLSTATE);
    e.Text = R && PQresultErrorMessage(R)[0] ? PQresultErrorMessage(R) : PQerrorMessage(FConn);
    while (!e.Text.empty() && (e.Text.back() == '\n' || e.Text.back() == ' ')) e.Text.pop_back();
    e.Table = UpperAscii(field(PG_DIAG_TABLE_NAME));
    e.Constraint = UpperAscii(field(PG_DIAG_CONSTRAINT_NAME));
    std::string detail = field(PG_DIAG_MESSAGE_DETAIL);
    if (R) PQclear(R);
    const std::string& state = e.SqlState;
    // SQLSTATE class 08 covers connection failures and 57P01 a session ended by the administrator;
    // both count as lost even if libpq still shows the connection as good.
    bool lost = PQstatus(FConn) != CONNECTION_OK || state.rfind("08", 0) == 0 || state == "57P01";
    if (lost) {
      // The transaction ended with the session, so a later Rollback has nothing to do.
      FInTx = false;
      e.Kind = TEngineError::Lost;
    } else if (state == "23505") {
      e.Kind = TEngineError::Unique;
      e.Key = KeyValues(detail);
    } else if (state == "23503") {
      e.Kind = TEngineError::ForeignKey;
      e.Key = KeyValues(detail);
      // The engine names the referring table: a statement on another table changed a referred row.
      std::string own = StatementTable(ASql);
      e.StillReferred = !own.empty() && !SameText(own, e.Table);
      e.TargetMissing = !e.StillReferred;
      // Takes the name between the last two quotation marks. A detail ending in: is not present in
      // table "customer". gives CUSTOMER. The q2 == 0 test avoids searching from q2 - 1 when
      // nothing lies before the mark.
      size_t q2 = detail.rfind('"');
      size_t q1 = q2 == std::string::npos || q2 == 0 ? std::string::npos : detail.rfind('"', q2 - 1);
      if (e.TargetMissing && q1 != std::string::npos) e.ReferredTable = UpperAscii(detail.substr(q1 + 1, q2 - q1 - 1));
    } else if (state == "40P01" || state == "40001" || state == "55P03") {
      e.Kind = TEngineError::Deadlock;
    }
    ThrowEngineError(e);
  }
  static int64_t Affected(PGresult* R) {
    const char* t = PQcmdTuples(R);
    // PQcmdTuples gives an empty string for commands that have no row count, such as BEGIN, and
    // that becomes 0.
    return t && *t ? std::atoll(t) : 0;
  }

 private:
  PGconn* FConn;
  bool FInTx = false;
  int64_t FStatementCounter = 0;
  TPgStreamCursor* FStreaming = nullptr;
};

// Rows in libpq's single-row mode: the server sends while we decode, and memory stays flat.
class TPgStreamCursor final : public TDbCursor {
 public:
  TPgStreamCursor(TPgConnection& AConn, const TPgColumns& ACols, bool ABinary, std::string ASql, PGresult* AFirst)
      : FConn(AConn), FTypes(ACols.Types), FBinary(ABinary), FSql(std::move(ASql)) {
    FColumns = ACols.Infos;
    FRow.resize(FColumns.size());
    // Open has already fetched the first result to detect errors; queueing it lets Next treat it
    // like the others.
    if (AFirst) FQueue.push_back(AFirst);
    FActive = true;
    FConn.SetStreaming(this);
  }
  ~TPgStreamCursor() override {
    // A new command cannot be sent until PQgetResult has returned null, so an abandoned cursor
    // still reads to the end. This also unregisters it from the connection before the object
    // disappears.
    ReadRest();
    for (PGresult* r : FQueue) PQclear(r);
  }
  bool Next() override {
    for (;;) {
      PGresult* r = Take();
      if (!r) return false;
      ExecStatusType st = PQresultStatus(r);
      if (st == PGRES_SINGLE_TUPLE) {
        for (size_t c = 0; c < FColumns.size(); ++c)
          DecodeValue(r, 0, static_cast<int>(c), FTypes[c], FBinary, FRow[c], FSql);
        PQclear(r);
        return true;
      }
      // Single-row mode ends with a PGRES_TUPLES_OK result without rows. It is dropped and the
      // loop goes on to the null that marks the true end; a query with no rows goes straight this
      // way.
      if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) {
        PQclear(r);
        continue;
      }
      // An error: free the connection first, then raise.
      ReadRest();
      // Cleanup has to come before Check, which throws. Check also frees r itself.
      for (PGresult* q : FQueue) PQclear(q);
      FQueue.clear();
      FConn.Check(r, FSql);
      PQclear(r);
      return false;
    }
  }
  void ReadRest() {
    while (FActive) {
      PGresult* r = PQgetResult(FConn.Raw());
      if (!r) {
        Stop();
        break;
      }
      // Errors are queued like rows. One that arrives while the connection is being freed for
      // another command is raised later, when Next reaches it.
      FQueue.push_back(r);
    }
  }

 private:
  PGresult* Take() {
    // Queued results are older than those still on the wire, so taking them first keeps the row
    // order.
    if (!FQueue.empty()) {
      PGresult* r = FQueue.front();
      FQueue.pop_front();
      return r;
    }
    if (!FActive) return nullptr;
    PGresult* r = PQgetResult(FConn.Raw());
    if (!r) Stop();
    return r;
  }
  void Stop() {
    FActive = false;
    // Unregisters this cursor alone; another one registered in the meantime stays.
    if (FConn.Streaming() == this) FConn.SetStreaming(nullptr);
  }

  TPgConnection& FConn;
  std::vector<Oid> FTypes;
  bool FBinary;
  std::string FSql;
  std::deque<PGresult*> FQueue;
  bool FActive = false;
};

// Afterwards the connection is idle and the cursor carries on from memory. The cost is that its
// remaining rows are all held at once.
void TPgConnection::Yield() {
  if (FStreaming) FStreaming->ReadRest();
}

class TPgStatement final : public TDbStatement {
 public:
  TPgStatement(TPgConnection& AConn, std::string_view ASql) : FConn(AConn) {
    FSourceSql = std::string(ASql);
    FParsed = ParseNamedParams(ASql, tcPostgreSQL);
    // One value per parameter name. FParsed.Occurrences maps placeholders to these values:
    // occurrences 0, 0, 1 send three parameters from two values.
    FValues.resize(FParsed.Names.size());
  }
  ~TPgStatement() override {
    // Frees the server-side statement. The result is discarded without Check, because an exception
    // must not leave a destructor.
    if (FPrepared && FConn.Connected()) {
      FConn.Yield();
      std::string sql = "DEALLOCATE " + FName;
      PGresult* r = PQexec(FConn.Raw(), sql.c_str());
      PQclear(r);
    }
  }

  int64_t Execute(bool = true) override {
    // Text format will do, as the row count is the only thing read from the result.
    PGresult* r = Run(0);
    int64_t n = TPgConnection::Affected(r);
    PQclear(r);
    return n;
  }
  std::unique_ptr<TDbCursor> Open(TFetchMode AMode = TFetchMode::Buffered) override {
    if (AMode == TFetchMode::Buffered) {
      bool binary = FCols.AllBinary();
      PGresult* r = Run(binary ? 1 : 0);
      return std::make_unique<TPgCursor>(r, binary, FSourceSql);
    }
    FConn.Tick(FSourceSql);
    PrepareOnce();
    // Read after PrepareOnce, which fills FCols with the column types this choice depends on.
    bool binary = FCols.AllBinary();
    BindValues();
    size_t n = FParsed.Occurrences.size();
    if (!PQsendQueryPrepared(FConn.Raw(), FName.c_str(), static_cast<int>(n), n ? FPtrs.data() : nullptr,
                             n ? FLens.data() : nullptr, n ? FFormats.data() : nullptr, binary ? 1 : 0))
      FConn.Check(nullptr, FSourceSql);
    // libpq accepts this only right after the send and before the first PQgetResult.
    PQsetSingleRowMode(FConn.Raw());
    // The first answer tells a failing query at once, as on Firebird.
    PGresult* first = PQgetResult(FConn.Raw());
    ExecStatusType st = first ? PQresultStatus(first) : PGRES_FATAL_ERROR;
    // PGRES_TUPLES_OK as the first answer means no rows, not a failure. On an error the remaining
    // results are read off before Check throws, so the connection can take the next command.
    if (st != PGRES_SINGLE_TUPLE && st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
      while (PGresult* rest = PQgetResult(FConn.Raw())) PQclear(rest);
      FConn.Check(first, FSourceSql);
    }
    return std::make_unique<TPgStreamCursor>(FConn, FCols, binary, FSourceSql, first);
  }

 private:
  void PrepareOnce() {
    // Comes before the early return because a statement already prepared also needs a free
    // connection for the execution that follows.
    FConn.Yield();
    if (FPrepared) return;
    FName = FConn.NextStatementName();
    size_t n = FParsed.Occurrences.size();
    // The null type list leaves the parameter types to the server; the description requested next
    // reports what it inferred.
    PGresult* r = PQprepare(FConn.Raw(), FName.c_str(), FParsed.Sql.c_str(), static_cast<int>(n), nullptr);
    FConn.Check(r, FSourceSql);
    PQclear(r);
    r = PQdescribePrepared(FConn.Raw(), FName.c_str());
    FConn.Check(r, FSourceSql);
    FCols.Describe(r);
    FParamTypes.resize(n);
    for (size_t i = 0; i < n; ++i) FParamTypes[i] = PQparamtype(r, static_cast<int>(i));
    PQclear(r);
    // Set last, so if a step above throws, the next run prepares again under a new name.
    FPrepared = true;
  }

  // The order matters: BindValues reads FParamTypes, which PrepareOnce fills. The returned result
  // belongs to the caller; Execute clears it and Open hands it to a TPgCursor.
  PGresult* Run(int AResultFormat) {
    FConn.Tick(FSourceSql);
    PrepareOnce();
    BindValues();
    size_t n = FParsed.Occurrences.size();
    PGresult* r = PQexecPrepared(FConn.Raw(), FName.c_str(), static_cast<int>(n), n ? FPtrs.data() : nullptr,
                                 n ? FLens.data() : nullptr, n ? FFormats.data() : nullptr, AResultFormat);
    FConn.Check(r, FSourceSql);
    return r;
  }

  void BindValues() {
    size_t n = FParsed.Occurrences.size();
    // FText owns the converted strings that FPtrs points to. It gets its full size before the
    // loop, since growing it later could move the strings and leave earlier pointers dangling.
    FText.resize(n);
    FPtrs.resize(n);
    FLens.resize(n);
    FFormats.resize(n);
    for (size_t i = 0; i < n; ++i) {
      const Variant& v = FValues[static_cast<size_t>(FParsed.Occurrences[i])];
      FFormats[i] = 0;
      FLens[i] = 0;
      switch (v.Kind()) {
        // A null pointer is how libpq sends SQL NULL. Cases that set FPtrs themselves use continue
        // to move to the next parameter; those ending in break get their pointer from FText after
        // the switch.
        case TVarKind::Null: FPtrs[i] = nullptr; continue;
        case TVarKind::Text:
          FPtrs[i] = v.BlobBytes().c_str();
          FLens[i] = static_cast<int>(v.BlobBytes().size());
          continue;
        case TVarKind::Blob:
          // Binary goes to parameters the server inferred as bytea. For another type the bytes are
          // sent as text, so the server parses them with that type's usual input rules.
          if (FParamTypes[i] == kBytea) {
            FPtrs[i] = v.BlobBytes().data();
            FLens[i] = static_cast<int>(v.BlobBytes().size());
            FFormats[i] = 1;
          } else {
            FText[i] = v.BlobBytes();
            FPtrs[i] = FText[i].c_str();
          }
          continue;
        case TVarKind::Boolean: FText[i] = v.AsBoolean() ? "true" : "false"; break;
        case TVarKind::DateTime: FText[i] = v.AsDateTime().IsoDateTime(); break;
        default: FText[i] = v.AsString(); break;
      }
      FPtrs[i] = FText[i].c_str();
    }
  }

  TPgConnection& FConn;
  bool FPrepared = false;
  std::string FName;
  TPgColumns FCols;
  std::vector<Oid> FParamTypes;
  std::vector<std::string> FText;
  std::vector<const char*> FPtrs;
  std::vector<int> FLens;
  std::vector<int> FFormats;
};

std::unique_ptr<TDbStatement> TPgConnection::Prepare(std::string_view ASql) {
  return std::make_unique<TPgStatement>(*this, ASql);
}

}  // namespace

std::unique_ptr<TDbConnection> ConnectPostgres(const TConnectParams& AParams) {
  PGconn* c = PQconnectdb(AParams.ConnInfo.c_str());
  if (PQstatus(c) != CONNECTION_OK) {
    // The message is copied before PQfinish, which frees it. libpq needs that call even for a
    // connection that failed.
    std::string msg = PQerrorMessage(c);
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
    PQfinish(c);
    throw EConnectionLost("Não foi possível conectar ao PostgreSQL: " + msg, 0, "08001", "CONNECT");
  }
  PQsetClientEncoding(c, "UTF8");
  // Server notices ("drop cascades to ...") are not errors and have no reader here.
  PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
  TConnectParams params = AParams;
  params.Kind = tcPostgreSQL;
  // From here the object owns c, so if the SET below throws, its destructor closes the connection.
  auto conn = std::make_unique<TPgConnection>(c, params);
  // DecodeValue parses dates and timestamps from text results as ISO, so the session must not
  // follow a different DateStyle configured on the server.
  conn->ExecRaw("SET DateStyle TO ISO, YMD; SET IntervalStyle TO iso_8601");
  return conn;
}

}  // namespace fw::db
