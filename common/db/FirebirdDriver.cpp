// Firebird through the OO API of libfbclient: embedded (Engine12 provider) or a server.
#include <firebird/Interface.h>

#include <cstring>

#include "common/core/Exceptions.h"
#include "common/db/DriverPrivate.h"
#include "common/db/FirebirdBlob.h"

namespace fw::db {
namespace {

using namespace Firebird;

IMaster* Master() {
  static IMaster* master = fb_get_master_interface();
  return master;
}

constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
constexpr unsigned kMaxVarying = 32765;
constexpr unsigned kBlobSegment = 32768;

// A status for one call sequence; errors become our exceptions with the engine's codes.
class TStatus {
 public:
  TStatus() : FWrap(Master()->getStatus()) {}
  ~TStatus() { FWrap.dispose(); }
  TStatus(const TStatus&) = delete;
  TStatus& operator=(const TStatus&) = delete;
  CheckStatusWrapper* operator&() { return &FWrap; }
  bool Failed() const { return (const_cast<CheckStatusWrapper&>(FWrap).getState() & IStatus::STATE_ERRORS) != 0; }
  void Check(const std::string& AStatement) {
    if (Failed()) Raise(AStatement);
  }
  [[noreturn]] void Raise(const std::string& AStatement) {
    const intptr_t* v = FWrap.getErrors();
    struct TEntry {
      int64_t Code;
      std::vector<std::string> Args;
    };
    std::vector<TEntry> entries;
    for (const intptr_t* p = v; *p != isc_arg_end;) {
      intptr_t tag = *p++;
      if (tag == isc_arg_gds) {
        entries.push_back({static_cast<int64_t>(*p++), {}});
      } else if (tag == isc_arg_string) {
        const char* text = reinterpret_cast<const char*>(*p++);
        if (!entries.empty() && text) entries.back().Args.emplace_back(text);
      } else if (tag == isc_arg_cstring) {
        size_t len = static_cast<size_t>(*p++);
        const char* text = reinterpret_cast<const char*>(*p++);
        if (!entries.empty() && text) entries.back().Args.emplace_back(text, len);
      } else {
        ++p;
      }
    }
    TEngineError e;
    e.Statement = AStatement;
    e.Database = Database;
    auto arg = [](const TEntry& AEntry, size_t AIndex) {
      return AIndex < AEntry.Args.size() ? AEntry.Args[AIndex] : std::string();
    };
    for (const TEntry& x : entries) {
      int64_t code = x.Code;
      if (e.GdsCode == 0) e.GdsCode = code;
      if (code == isc_unique_key_violation) {
        e.Kind = TEngineError::Unique;
        e.Constraint = arg(x, 0);
        e.Table = arg(x, 1);
      } else if (code == isc_no_dup && e.Kind == TEngineError::Other) {
        e.Kind = TEngineError::Unique;
        e.Constraint = arg(x, 0);
      } else if (code == isc_foreign_key) {
        e.Kind = TEngineError::ForeignKey;
        e.Constraint = arg(x, 0);
        e.Table = arg(x, 1);
      } else if (code == isc_foreign_key_references_present) {
        e.StillReferred = true;
      } else if (code == isc_foreign_key_target_doesnt_exist) {
        e.TargetMissing = true;
      } else if (code == isc_idx_key_value) {
        e.Key = KeyValues(arg(x, 0));
      } else if (code == isc_deadlock || code == isc_update_conflict || code == isc_lock_conflict) {
        if (e.Kind == TEngineError::Other) e.Kind = TEngineError::Deadlock;
      } else if (code == isc_network_error || code == isc_net_read_err || code == isc_net_write_err ||
                 code == isc_shutdown || code == isc_att_shutdown || code == isc_conn_lost) {
        e.Kind = TEngineError::Lost;
      } else if (code == isc_already_opened) {
        e.Kind = TEngineError::InUse;
      }
    }
    char buf[2048];
    Master()->getUtilInterface()->formatStatus(buf, sizeof buf, &FWrap);
    e.Text = buf;
    char state[6] = {0};
    fb_sqlstate(state, reinterpret_cast<const ISC_STATUS*>(v));
    e.SqlState = state;
    ThrowEngineError(e);
  }
  // The database a connect names, for the message of a file another process holds.
  std::string Database;

 private:
  CheckStatusWrapper FWrap;
};

std::vector<unsigned char> BuildTpb(bool AReadOnly) {
  std::vector<unsigned char> tpb{isc_tpb_version3, static_cast<unsigned char>(AReadOnly ? isc_tpb_read : isc_tpb_write),
                                 isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
  return tpb;
}

struct TSlot {
  unsigned Type = 0;
  int Scale = 0;
  unsigned Length = 0;
  int SubType = 0;
  unsigned CharSet = 0;
  unsigned Offset = 0;
  unsigned NullOffset = 0;
  bool operator==(const TSlot& o) const {
    return Type == o.Type && Scale == o.Scale && Length == o.Length && SubType == o.SubType && CharSet == o.CharSet;
  }
};

class TFbConnection;

class TFbStatement final : public TDbStatement {
 public:
  TFbStatement(TFbConnection& AConn, std::string_view ASql, bool AParse);
  ~TFbStatement() override;
  int64_t Execute(bool ACountRows = true) override;
  std::unique_ptr<TDbCursor> Open(TFetchMode AMode = TFetchMode::Buffered) override;

  TFbConnection& Conn() { return FConn; }
  IMessageMetadata* OutMeta() { return FOut; }
  const std::vector<TSlot>& OutSlots() const { return FOutSlots; }
  const std::vector<TColumnInfo>& OutColumns() const { return FOutColumns; }
  unsigned OutLength() const { return FOutLength; }
  void Decode(const unsigned char* ABuf, Variant* ARow, ITransaction* ATra);

 private:
  void BuildInput(ITransaction* ATra);
  void Describe();

  TFbConnection& FConn;
  IStatement* FStmt = nullptr;
  unsigned FType = 0;
  IMessageMetadata* FInDescribed = nullptr;
  std::vector<TSlot> FInDescribedSlots;
  IMessageMetadata* FInMeta = nullptr;
  std::vector<TSlot> FInSlots;
  std::vector<TSlot> FWant;
  std::vector<unsigned char> FInBuf;
  IMessageMetadata* FOut = nullptr;
  std::vector<TSlot> FOutSlots;
  std::vector<TColumnInfo> FOutColumns;
  unsigned FOutLength = 0;
  std::vector<unsigned char> FOutBuf;
};

class TFbConnection final : public TDbConnection {
 public:
  TFbConnection(IAttachment* AAtt, const TConnectParams& AParams) : FAtt(AAtt) {
    FParams = AParams;
    FDialect = &DialectOf(tcFirebird);
  }
  ~TFbConnection() override {
    TStatus st;
    if (FTra) {
      FTra->rollback(&st);
      if (st.Failed()) FTra->release();
    }
    if (FAtt) {
      FAtt->detach(&st);
      if (st.Failed()) FAtt->release();
    }
  }
  TTipoCon Kind() const override { return tcFirebird; }
  bool Connected() const override { return FAtt != nullptr; }

  std::unique_ptr<TDbStatement> Prepare(std::string_view ASql) override {
    return std::make_unique<TFbStatement>(*this, ASql, true);
  }
  int64_t ExecuteDirect(std::string_view ASql) override { return TFbStatement(*this, ASql, false).Execute(); }

  void ExecuteAutonomous(std::string_view ASql) override {
    ITransaction* saved = FTra;
    FTra = nullptr;
    try {
      ExecuteDirect(ASql);
    } catch (...) {
      FTra = saved;
      throw;
    }
    FTra = saved;
  }

  ITransaction* StartRaw(bool AReadOnly) {
    static const std::vector<unsigned char> rw = BuildTpb(false), ro = BuildTpb(true);
    const auto& tpb = AReadOnly ? ro : rw;
    TStatus st;
    ITransaction* t = FAtt->startTransaction(&st, static_cast<unsigned>(tpb.size()), tpb.data());
    st.Check("START TRANSACTION");
    return t;
  }
  void StartTransaction(bool AReadOnly) override {
    if (FTra) throw EUsageError("Já existe uma transação aberta nesta conexão");
    FTra = StartRaw(AReadOnly);
  }
  void Commit() override {
    if (!FTra) throw EUsageError("Nenhuma transação aberta para confirmar");
    TStatus st;
    FTra->commit(&st);
    if (st.Failed()) {
      // A failed commit leaves the transaction open: undo it so the connection stays usable.
      TStatus st2;
      FTra->rollback(&st2);
      if (st2.Failed()) FTra->release();
      FTra = nullptr;
      st.Raise("COMMIT");
    }
    FTra = nullptr;
  }
  void Rollback() override {
    if (!FTra) return;
    TStatus st;
    FTra->rollback(&st);
    if (st.Failed()) FTra->release();
    FTra = nullptr;
    st.Check("ROLLBACK");
  }
  bool InTransaction() const override { return FTra != nullptr; }

  IAttachment* Att() { return FAtt; }
  ITransaction* Current() { return FTra; }
  // One status for the hot paths (execute, fetch); the connection is used by one thread.
  TStatus& HotStatus() { return FHot; }

 private:
  IAttachment* FAtt = nullptr;
  ITransaction* FTra = nullptr;
  TStatus FHot;
};

// The explicit transaction when one is open; otherwise one of its own, committed by Done().
class TUseTx {
 public:
  explicit TUseTx(TFbConnection& AConn) : FConn(AConn), FTra(AConn.Current()) {
    if (!FTra) {
      FTra = AConn.StartRaw(false);
      FOwn = true;
    }
  }
  ~TUseTx() {
    if (FOwn) {
      TStatus st;
      FTra->rollback(&st);
      if (st.Failed()) FTra->release();
    }
  }
  ITransaction* Tra() { return FTra; }
  bool Own() const { return FOwn; }
  // Hands the transaction over (to a cursor) instead of ending it here.
  ITransaction* Release() {
    FOwn = false;
    return FTra;
  }
  void Done(const std::string& AStatement) {
    if (!FOwn) return;
    TStatus st;
    FTra->commit(&st);
    if (st.Failed()) st.Raise(AStatement);
    FOwn = false;
  }

 private:
  TFbConnection& FConn;
  ITransaction* FTra;
  bool FOwn = false;
};

TFieldType FieldTypeOf(const TSlot& s) {
  switch (s.Type) {
    case SQL_SHORT: return s.Scale < 0 ? TFieldType::ftFMTBcd : TFieldType::ftSmallint;
    case SQL_LONG: return s.Scale < 0 ? TFieldType::ftFMTBcd : TFieldType::ftInteger;
    case SQL_INT64: return s.Scale < 0 ? TFieldType::ftFMTBcd : TFieldType::ftLargeint;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return TFieldType::ftFloat;
    case SQL_VARYING: return TFieldType::ftString;
    case SQL_TEXT: return TFieldType::ftFixedChar;
    case SQL_TYPE_DATE: return TFieldType::ftDate;
    case SQL_TYPE_TIME: return TFieldType::ftTime;
    case SQL_TIMESTAMP: return TFieldType::ftDateTime;
    case SQL_BLOB: return s.SubType == 1 ? TFieldType::ftMemo : TFieldType::ftBlob;
    case SQL_BOOLEAN: return TFieldType::ftBoolean;
    default: return TFieldType::ftUnknown;
  }
}

std::vector<TSlot> SlotsOf(IMessageMetadata* AMeta, const std::string& ASql) {
  TStatus st;
  unsigned n = AMeta->getCount(&st);
  std::vector<TSlot> slots(n);
  for (unsigned i = 0; i < n; ++i) {
    TSlot& s = slots[i];
    s.Type = AMeta->getType(&st, i) & ~1u;
    s.Scale = AMeta->getScale(&st, i);
    s.Length = AMeta->getLength(&st, i);
    s.SubType = AMeta->getSubType(&st, i);
    s.CharSet = AMeta->getCharSet(&st, i);
    s.Offset = AMeta->getOffset(&st, i);
    s.NullOffset = AMeta->getNullOffset(&st, i);
  }
  st.Check(ASql);
  return slots;
}

int Pow10Digits(unsigned AType) { return AType == SQL_SHORT ? 4 : AType == SQL_LONG ? 9 : 18; }

TFbStatement::TFbStatement(TFbConnection& AConn, std::string_view ASql, bool AParse) : FConn(AConn) {
  FSourceSql = std::string(ASql);
  if (AParse) {
    FParsed = ParseNamedParams(ASql, tcFirebird);
  } else {
    FParsed.Sql = FSourceSql;
  }
  FValues.resize(FParsed.Names.size());
  TUseTx tx(FConn);
  TStatus st;
  FStmt = FConn.Att()->prepare(&st, tx.Tra(), 0, FParsed.Sql.c_str(), SQL_DIALECT_V6,
                               IStatement::PREPARE_PREFETCH_METADATA);
  st.Check(FSourceSql);
  Describe();
  tx.Done(FSourceSql);
}

TFbStatement::~TFbStatement() {
  TStatus st;
  if (FInMeta) FInMeta->release();
  if (FInDescribed) FInDescribed->release();
  if (FOut) FOut->release();
  if (FStmt) {
    FStmt->free(&st);
    if (st.Failed()) FStmt->release();
  }
}

void TFbStatement::Describe() {
  TStatus st;
  FType = FStmt->getType(&st);
  FInDescribed = FStmt->getInputMetadata(&st);
  FOut = FStmt->getOutputMetadata(&st);
  st.Check(FSourceSql);
  FInDescribedSlots = SlotsOf(FInDescribed, FSourceSql);
  if (FInDescribedSlots.size() != FParsed.Occurrences.size())
    throw EUsageError("Parâmetros do comando não conferem com os nomes: " + FSourceSql);
  FOutSlots = SlotsOf(FOut, FSourceSql);
  FOutLength = FOut->getMessageLength(&st);
  FOutColumns.resize(FOutSlots.size());
  for (unsigned i = 0; i < FOutSlots.size(); ++i) {
    TColumnInfo& c = FOutColumns[i];
    const TSlot& s = FOutSlots[i];
    c.Name = FOut->getAlias(&st, i);
    c.Type = FieldTypeOf(s);
    c.Scale = s.Scale < 0 ? -s.Scale : 0;
    if (s.Type == SQL_VARYING || s.Type == SQL_TEXT)
      c.Size = static_cast<int>(s.CharSet == kCharsetUtf8 ? s.Length / 4 : s.Length);
    else if (c.Type == TFieldType::ftFMTBcd)
      c.Size = Pow10Digits(s.Type);
  }
  st.Check(FSourceSql);
}

// The statement's own message format when the value fits it (no conversion in the engine);
// otherwise a type chosen from the value, so that the engine converts or reports the misfit.
bool FitsDescribed(const TSlot& d, const Variant& v) {
  switch (d.Type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
      if (v.Kind() != TVarKind::Integer && v.Kind() != TVarKind::Decimal) return false;
      Decimal x = v.Kind() == TVarKind::Integer ? Decimal(v.AsInt64(), 0) : v.AsDecimal();
      if (x.Scale() > -d.Scale) return false;
      int64_t limit = d.Type == SQL_SHORT ? INT16_MAX : d.Type == SQL_LONG ? INT32_MAX : INT64_MAX;
      int64_t pow = 1;
      for (int i = x.Scale(); i < -d.Scale; ++i) {
        if (pow > INT64_MAX / 10) return false;
        pow *= 10;
      }
      int64_t u = x.Unscaled();
      if (u > limit / pow || u < -(limit / pow)) return false;
      return true;
    }
    case SQL_VARYING:
    case SQL_TEXT:
      return v.Kind() == TVarKind::Text && (d.CharSet == kCharsetUtf8 || d.CharSet == 0) &&
             v.BlobBytes().size() <= d.Length;
    case SQL_TYPE_DATE:
    case SQL_TIMESTAMP: return v.IsDateKind();
    case SQL_TYPE_TIME: return v.Kind() == TVarKind::DateTime;
    case SQL_BOOLEAN: return v.Kind() == TVarKind::Boolean;
    case SQL_DOUBLE:
    case SQL_FLOAT: return v.Kind() == TVarKind::Double;
    default: return false;
  }
}

TSlot SlotForValue(const Variant& v, const TSlot& ACurrent, size_t AIndex) {
  switch (v.Kind()) {
    case TVarKind::Boolean: return TSlot{SQL_BOOLEAN, 0, 1, 0, 0};
    case TVarKind::Integer: return TSlot{SQL_INT64, 0, 8, 0, 0};
    case TVarKind::Double: return TSlot{SQL_DOUBLE, 0, 8, 0, 0};
    case TVarKind::Decimal: return TSlot{SQL_INT64, -v.AsDecimal().Scale(), 8, 0, 0};
    case TVarKind::Date: return TSlot{SQL_TYPE_DATE, 0, 4, 0, 0};
    case TVarKind::DateTime: return TSlot{SQL_TIMESTAMP, 0, 8, 0, 0};
    case TVarKind::Text:
    case TVarKind::Blob: {
      unsigned cs = v.Kind() == TVarKind::Text ? kCharsetUtf8 : kCharsetOctets;
      size_t len = v.BlobBytes().size();
      if (len > kMaxVarying)
        throw EUsageError("Texto longo demais para o parâmetro " + std::to_string(AIndex + 1) + " (" +
                          std::to_string(len) + " bytes)");
      unsigned cap = (ACurrent.Type == SQL_VARYING && ACurrent.CharSet == cs) ? ACurrent.Length : 0;
      if (cap < len) cap = std::max<unsigned>(static_cast<unsigned>(len), std::max(cap * 2, 64u));
      if (cap > kMaxVarying) cap = kMaxVarying;
      return TSlot{SQL_VARYING, 0, cap, 0, cs};
    }
    case TVarKind::Null: break;
  }
  return ACurrent;
}

template <class T>
void Put(unsigned char* p, T AValue) {
  std::memcpy(p, &AValue, sizeof AValue);
}

void TFbStatement::BuildInput(ITransaction* ATra) {
  size_t n = FParsed.Occurrences.size();
  if (n == 0) return;
  bool haveSlots = FInSlots.size() == n;
  FWant.resize(n);
  for (size_t k = 0; k < n; ++k) {
    const Variant& v = FValues[static_cast<size_t>(FParsed.Occurrences[k])];
    const TSlot& d = FInDescribedSlots[k];
    if (d.Type == SQL_BLOB || FitsDescribed(d, v))
      FWant[k] = d;
    else if (v.IsNull())
      FWant[k] = haveSlots ? FInSlots[k] : d;
    else
      FWant[k] = SlotForValue(v, haveSlots ? FInSlots[k] : TSlot{}, k);
  }
  if (!haveSlots || FWant != FInSlots) {
    TStatus st;
    IMessageMetadata* meta = nullptr;
    if (FWant == FInDescribedSlots) {
      meta = FInDescribed;
      meta->addRef();
    } else {
      IMetadataBuilder* b = FInDescribed->getBuilder(&st);
      st.Check(FSourceSql);
      for (unsigned k = 0; k < n; ++k) {
        const TSlot& s = FWant[k];
        b->setType(&st, k, s.Type + 1);
        if (s.Type == SQL_BLOB) b->setSubType(&st, k, s.SubType);
        b->setLength(&st, k, s.Length);
        b->setScale(&st, k, s.Scale);
        if (s.Type == SQL_VARYING || s.Type == SQL_TEXT) b->setCharSet(&st, k, s.CharSet);
      }
      meta = b->getMetadata(&st);
      b->release();
      st.Check(FSourceSql);
    }
    if (FInMeta) FInMeta->release();
    FInMeta = meta;
    FInSlots = SlotsOf(meta, FSourceSql);
    FInBuf.assign(meta->getMessageLength(&st), 0);
  }
  unsigned char* buf = FInBuf.data();
  for (size_t k = 0; k < n; ++k) {
    const Variant& v = FValues[static_cast<size_t>(FParsed.Occurrences[k])];
    const TSlot& s = FInSlots[k];
    Put<int16_t>(buf + s.NullOffset, v.IsNull() ? -1 : 0);
    if (v.IsNull()) continue;
    unsigned char* p = buf + s.Offset;
    switch (s.Type) {
      case SQL_BOOLEAN: *p = v.AsBoolean() ? 1 : 0; break;
      case SQL_SHORT:
      case SQL_LONG:
      case SQL_INT64: {
        int64_t x = v.Kind() == TVarKind::Decimal ? v.AsDecimal().Rescaled(-s.Scale).Unscaled()
                    : s.Scale < 0             ? Decimal(v.AsInt64(), 0).Rescaled(-s.Scale).Unscaled()
                                              : v.AsInt64();
        if (s.Type == SQL_SHORT)
          Put(p, static_cast<int16_t>(x));
        else if (s.Type == SQL_LONG)
          Put(p, static_cast<int32_t>(x));
        else
          Put(p, x);
        break;
      }
      case SQL_DOUBLE: Put(p, v.AsDouble()); break;
      case SQL_FLOAT: Put(p, static_cast<float>(v.AsDouble())); break;
      case SQL_TYPE_DATE: Put(p, static_cast<ISC_DATE>(v.AsDateTime().Days() + kFbDateOffset)); break;
      case SQL_TYPE_TIME: Put(p, static_cast<ISC_TIME>(v.AsDateTime().MicrosOfDay() / 100)); break;
      case SQL_TIMESTAMP: {
        TDateTime t = v.AsDateTime();
        Put(p, ISC_TIMESTAMP{static_cast<ISC_DATE>(t.Days() + kFbDateOffset), static_cast<ISC_TIME>(t.MicrosOfDay() / 100)});
        break;
      }
      case SQL_VARYING: {
        const std::string& bytes = v.BlobBytes();
        Put(p, static_cast<uint16_t>(bytes.size()));
        std::memcpy(p + 2, bytes.data(), bytes.size());
        break;
      }
      case SQL_TEXT: {
        const std::string& bytes = v.BlobBytes();
        std::memcpy(p, bytes.data(), bytes.size());
        std::memset(p + bytes.size(), ' ', s.Length - bytes.size());
        break;
      }
      case SQL_BLOB: {
        std::string text;
        const std::string* bytes = &v.BlobBytes();
        if (v.Kind() != TVarKind::Text && v.Kind() != TVarKind::Blob) {
          text = v.AsString();
          bytes = &text;
        }
        TStatus st;
        ISC_QUAD id;
        TFbBlob blob(FConn.Att()->createBlob(&st, ATra, &id, 0, nullptr));
        st.Check(FSourceSql);
        for (size_t off = 0; off < bytes->size(); off += kBlobSegment) {
          unsigned len = static_cast<unsigned>(std::min<size_t>(kBlobSegment, bytes->size() - off));
          blob->putSegment(&st, len, bytes->data() + off);
          st.Check(FSourceSql);
        }
        blob.Close(&st);
        st.Check(FSourceSql);
        Put(p, id);
        break;
      }
      default: throw EUsageError("Tipo de parâmetro não suportado: " + std::to_string(s.Type));
    }
  }
}

void TFbStatement::Decode(const unsigned char* ABuf, Variant* ARow, ITransaction* ATra) {
  for (size_t i = 0; i < FOutSlots.size(); ++i) {
    const TSlot& s = FOutSlots[i];
    int16_t isNull;
    std::memcpy(&isNull, ABuf + s.NullOffset, 2);
    if (isNull) {
      ARow[i].AssignNull();
      continue;
    }
    const unsigned char* p = ABuf + s.Offset;
    auto integer = [&](int64_t x) {
      if (s.Scale < 0)
        ARow[i].AssignDecimal(Decimal(x, -s.Scale));
      else
        ARow[i].AssignInteger(x);
    };
    switch (s.Type) {
      case SQL_SHORT: {
        int16_t x;
        std::memcpy(&x, p, 2);
        integer(x);
        break;
      }
      case SQL_LONG: {
        int32_t x;
        std::memcpy(&x, p, 4);
        integer(x);
        break;
      }
      case SQL_INT64: {
        int64_t x;
        std::memcpy(&x, p, 8);
        integer(x);
        break;
      }
      case SQL_FLOAT: {
        float x;
        std::memcpy(&x, p, 4);
        ARow[i] = Variant(static_cast<double>(x));
        break;
      }
      case SQL_DOUBLE:
      case SQL_D_FLOAT: {
        double x;
        std::memcpy(&x, p, 8);
        ARow[i] = Variant(x);
        break;
      }
      case SQL_VARYING: {
        uint16_t len;
        std::memcpy(&len, p, 2);
        ARow[i].AssignText(std::string_view(reinterpret_cast<const char*>(p + 2), len));
        break;
      }
      case SQL_TEXT: {
        size_t len = s.Length;
        while (len > 0 && p[len - 1] == ' ') --len;
        ARow[i].AssignText(std::string_view(reinterpret_cast<const char*>(p), len));
        break;
      }
      case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, p, 4);
        ARow[i].AssignDate(TDateTime::FromDays(d - kFbDateOffset));
        break;
      }
      case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, p, 4);
        ARow[i] = Variant(TDateTime::FromMicros(static_cast<int64_t>(t) * 100));
        break;
      }
      case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof ts);
        ARow[i].AssignDateTime(TDateTime::FromMicros((ts.timestamp_date - kFbDateOffset) * TDateTime::MicrosPerDay +
                                                     static_cast<int64_t>(ts.timestamp_time) * 100));
        break;
      }
      case SQL_BOOLEAN: ARow[i] = Variant(*p != 0); break;
      case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        TStatus st;
        TFbBlob blob(FConn.Att()->openBlob(&st, ATra, &id, 0, nullptr));
        st.Check(FSourceSql);
        std::string bytes;
        char chunk[kBlobSegment];
        for (;;) {
          unsigned got = 0;
          int r = blob->getSegment(&st, sizeof chunk, chunk, &got);
          if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT) {
            bytes.append(chunk, got);
            continue;
          }
          if (r == IStatus::RESULT_NO_DATA) break;
          st.Raise(FSourceSql);
        }
        // Everything was read: a failure to close loses nothing.
        TStatus closing;
        blob.Close(&closing);
        if (s.SubType == 1)
          ARow[i] = Variant(std::move(bytes));
        else
          ARow[i] = Variant(Blob{std::move(bytes)});
        break;
      }
      default: ARow[i] = Variant(); break;
    }
  }
}

class TFbCursor final : public TDbCursor {
 public:
  TFbCursor(TFbStatement& AStmt, IResultSet* ARs, ITransaction* AOwnTra)
      : FStmt(AStmt), FRs(ARs), FOwnTra(AOwnTra) {
    FColumns = AStmt.OutColumns();
    FRow.resize(FColumns.size());
    FBuf.assign(AStmt.OutLength(), 0);
  }
  // A result already in hand (EXECUTE PROCEDURE, RETURNING): one row.
  TFbCursor(TFbStatement& AStmt, std::vector<Variant> ARow) : FStmt(AStmt), FPending(true) {
    FColumns = AStmt.OutColumns();
    FRow = std::move(ARow);
  }
  ~TFbCursor() override { Close(false); }

  bool Next() override {
    if (FPending) {
      FPending = false;
      return true;
    }
    if (!FRs) {
      if (!FColumns.empty()) FRow.assign(FColumns.size(), Variant());
      return false;
    }
    return Fetch(FRow.data());
  }
  bool NextInto(Variant* ADest) override {
    if (FPending || !FRs || !FInColumnOrder) return TDbCursor::NextInto(ADest);
    return Fetch(ADest);
  }

 private:
  bool Fetch(Variant* ARow) {
    TStatus& st = FStmt.Conn().HotStatus();
    int r = FRs->fetchNext(&st, FBuf.data());
    if (r == IStatus::RESULT_OK) {
      FStmt.Decode(FBuf.data(), ARow, FOwnTra ? FOwnTra : FStmt.Conn().Current());
      return true;
    }
    if (st.Failed()) {
      std::string sql = FStmt.Sql();
      Close(false);
      st.Raise(sql);
    }
    Close(true);
    return false;
  }
  void Close(bool ACommit) {
    TStatus st;
    if (FRs) {
      FRs->close(&st);
      if (st.Failed()) FRs->release();
      FRs = nullptr;
    }
    if (FOwnTra) {
      TStatus st2;
      if (ACommit)
        FOwnTra->commit(&st2);
      else
        FOwnTra->rollback(&st2);
      if (st2.Failed()) FOwnTra->release();
      FOwnTra = nullptr;
    }
  }

  TFbStatement& FStmt;
  IResultSet* FRs = nullptr;
  ITransaction* FOwnTra = nullptr;
  std::vector<unsigned char> FBuf;
  bool FPending = false;
};

int64_t TFbStatement::Execute(bool ACountRows) {
  FConn.Tick(FSourceSql);
  TUseTx tx(FConn);
  BuildInput(tx.Tra());
  TStatus& st = FConn.HotStatus();
  if (FType == isc_info_sql_stmt_select || FType == isc_info_sql_stmt_select_for_upd) {
    IResultSet* rs = FStmt->openCursor(&st, tx.Tra(), FInMeta, FInBuf.empty() ? nullptr : FInBuf.data(), FOut, 0);
    st.Check(FSourceSql);
    std::vector<unsigned char> out(FOutLength);
    while (rs->fetchNext(&st, out.data()) == IStatus::RESULT_OK) {
    }
    if (st.Failed()) {
      rs->release();
      st.Raise(FSourceSql);
    }
    rs->close(&st);
    st.Check(FSourceSql);
    tx.Done(FSourceSql);
    return 0;
  }
  if (FOutBuf.size() != FOutLength) FOutBuf.assign(FOutLength, 0);
  FStmt->execute(&st, tx.Tra(), FInMeta, FInBuf.empty() ? nullptr : FInBuf.data(), FOutSlots.empty() ? nullptr : FOut,
                 FOutSlots.empty() ? nullptr : FOutBuf.data());
  st.Check(FSourceSql);
  int64_t affected = ACountRows ? 0 : -1;
  if (ACountRows && (FType == isc_info_sql_stmt_insert || FType == isc_info_sql_stmt_update || FType == isc_info_sql_stmt_delete ||
      FType == isc_info_sql_stmt_exec_procedure)) {
    affected = static_cast<int64_t>(FStmt->getAffectedRecords(&st));
    st.Check(FSourceSql);
  }
  tx.Done(FSourceSql);
  return affected;
}

std::unique_ptr<TDbCursor> TFbStatement::Open(TFetchMode) {
  FConn.Tick(FSourceSql);
  TUseTx tx(FConn);
  BuildInput(tx.Tra());
  TStatus st;
  if (FType == isc_info_sql_stmt_select || FType == isc_info_sql_stmt_select_for_upd) {
    IResultSet* rs = FStmt->openCursor(&st, tx.Tra(), FInMeta, FInBuf.empty() ? nullptr : FInBuf.data(), FOut, 0);
    st.Check(FSourceSql);
    ITransaction* own = tx.Own() ? tx.Release() : nullptr;
    return std::make_unique<TFbCursor>(*this, rs, own);
  }
  std::vector<unsigned char> out(FOutLength);
  FStmt->execute(&st, tx.Tra(), FInMeta, FInBuf.empty() ? nullptr : FInBuf.data(), FOutSlots.empty() ? nullptr : FOut,
                 FOutSlots.empty() ? nullptr : out.data());
  st.Check(FSourceSql);
  std::vector<Variant> row(FOutSlots.size());
  if (!FOutSlots.empty()) Decode(out.data(), row.data(), tx.Tra());
  tx.Done(FSourceSql);
  if (FOutSlots.empty()) return std::make_unique<TFbCursor>(*this, nullptr, nullptr);
  return std::make_unique<TFbCursor>(*this, std::move(row));
}

bool IsEmbeddedPath(const std::string& ADatabase) {
  if (ADatabase.empty() || ADatabase[0] == '/' || ADatabase[0] == '.') return true;
  return ADatabase.find(':') == std::string::npos;
}

}  // namespace

std::unique_ptr<TDbConnection> ConnectFirebird(const TConnectParams& AParams, bool ACreate, bool AForcedWrites) {
  if (AParams.Database.empty()) throw EUsageError("Informe o arquivo do banco de dados Firebird");
  IMaster* master = Master();
  TStatus st;
  IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
  st.Check("CONNECT");
  bool embedded = IsEmbeddedPath(AParams.Database);
  // A server without a user given takes the client's own settings (ISC_USER, ISC_PASSWORD).
  if (!AParams.User.empty() || embedded)
    dpb->insertString(&st, isc_dpb_user_name, AParams.User.empty() ? "SYSDBA" : AParams.User.c_str());
  if (!AParams.Password.empty()) dpb->insertString(&st, isc_dpb_password, AParams.Password.c_str());
  dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
  dpb->insertString(&st, isc_dpb_config, embedded ? "Providers=Engine12" : "Providers=Remote");
  if (ACreate) {
    dpb->insertInt(&st, isc_dpb_page_size, 8192);
    dpb->insertString(&st, isc_dpb_set_db_charset, "UTF8");
    dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
    if (!AForcedWrites) dpb->insertInt(&st, isc_dpb_force_write, 0);
  }
  st.Check("CONNECT");
  IProvider* prov = master->getDispatcher();
  IAttachment* att = nullptr;
  unsigned len = dpb->getBufferLength(&st);
  const unsigned char* buf = dpb->getBuffer(&st);
  if (ACreate)
    att = prov->createDatabase(&st, AParams.Database.c_str(), len, buf);
  else
    att = prov->attachDatabase(&st, AParams.Database.c_str(), len, buf);
  dpb->dispose();
  prov->release();
  st.Database = AParams.Database;
  st.Check(ACreate ? "CREATE DATABASE '" + AParams.Database + "'" : "CONNECT '" + AParams.Database + "'");
  TConnectParams params = AParams;
  params.Kind = tcFirebird;
  return std::make_unique<TFbConnection>(att, params);
}

}  // namespace fw::db
