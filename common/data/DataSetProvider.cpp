/*
 * Carries rows from the database into a client dataset and writes the dataset's changes back.
 * Loading runs from FetchRegistros or OpenDataSet through Load, which builds the SQL, opens a
 * cursor and maps columns to fields, and then LoadPacket, which copies rows; FetchMore continues
 * on the cursor that Load left open. Load also settles which blob columns were left out, and
 * FetchBlobs reads those later by key. ApplyUpdates sends the delta in one transaction and merges
 * into the dataset only what was committed. Updating, refreshing and blob reading all depend on
 * KeyIndexes to identify a record. The functions at the end fill datasets straight from a query,
 * without a provider.
 */
#include "common/data/DataSetProvider.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

#include "common/core/Exceptions.h"
#include "common/core/Finally.h"
#include "common/data/ProviderSql.h"
#include "common/db/SqlServices.h"
#include "common/db/SqlText.h"
#include "common/text/TextUtil.h"

namespace fw {

namespace {

// Inserts whose automatically chosen code collided, tried again with a new code.
constexpr int kTentativasCodigo = 5;

}  // namespace

// The upper-cased column name serves as both field name and Origin. A column type without a case
// here raises an exception, so no column is dropped silently.
TnFieldPtr CampoDaColuna(const TColumnInfo& ACol) {
  std::string name = UpperAscii(ACol.Name);
  TnFieldPtr f;
  switch (ACol.Type) {
    case TFieldType::ftBoolean: f = std::make_unique<TnBooleanField>(name); break;
    case TFieldType::ftSmallint: f = std::make_unique<TnSmallIntField>(name); break;
    case TFieldType::ftInteger: f = std::make_unique<TnIntegerField>(name); break;
    case TFieldType::ftLargeint: f = std::make_unique<TnLargeIntField>(name); break;
    case TFieldType::ftFloat: f = std::make_unique<TnFloatField>(name); break;
    case TFieldType::ftFMTBcd:
      // Precision is capped at 18, and a size of 0 or less counts as 18: a column of 10 stays 10,
      // one of 38 becomes 18.
      f = std::make_unique<TnFMTBCDField>(name, ACol.Size > 0 ? std::min(ACol.Size, 18) : 18, ACol.Scale);
      break;
    case TFieldType::ftString: f = std::make_unique<TnStringField>(name, ACol.Size); break;
    case TFieldType::ftFixedChar:
      f = std::make_unique<TnStringField>(name, ACol.Size);
      f->SetFixedChar(true);
      break;
    case TFieldType::ftDate: f = std::make_unique<TnDateField>(name); break;
    // A bare time has no field type of its own here and shares the timestamp field.
    case TFieldType::ftTime:
    case TFieldType::ftDateTime: f = std::make_unique<TnSQLTimeStampField>(name); break;
    case TFieldType::ftMemo: f = std::make_unique<TnMemoField>(name); break;
    case TFieldType::ftBlob: f = std::make_unique<TnBlobField>(name); break;
    default: throw EUsageError("Tipo da coluna \"" + ACol.Name + "\" não suportado no conjunto de dados");
  }
  f->Origin = name;
  return f;
}

TnDataSetProvider::TnDataSetProvider(std::string ACommandText) : CommandText(std::move(ACommandText)) {}

TnDataSetProvider::~TnDataSetProvider() = default;

TnDMConexao& TnDataSetProvider::Con() const { return Conexao ? *Conexao : nDMConexao(); }

// An explicit TabelaAtualizacao wins; otherwise the table comes from parsing CommandText.
std::string TnDataSetProvider::Tabela() const {
  if (!TabelaAtualizacao.empty()) return TabelaAtualizacao;
  return AnalisarComandoSQL(CommandText).Tabela;
}

void TnDataSetProvider::OpenDataSet(TnClientDataSet& ADataSet) { Load(ADataSet); }

// A name not yet present is added with a null value, so a misspelt name raises no error here.
Variant& TnDataSetProvider::ParamByName(std::string_view AName) {
  for (auto& p : Params)
    if (db::SameText(p.first, AName)) return p.second;
  Params.emplace_back(std::string(AName), Variant());
  return Params.back().second;
}

// Combines the stored FWhere with the condition from CondicaoDinamica, which is called anew each
// time. The parentheses keep an OR inside its own part: "A = 1 OR B = 2" with "C = 3" gives "(A =
// 1 OR B = 2) AND (C = 3)".
std::string TnDataSetProvider::ComandoCarga() const {
  std::string onde = FWhere;
  std::string extra = CondicaoDinamica ? db::Trim(CondicaoDinamica()) : std::string();
  if (!extra.empty()) onde = onde.empty() ? extra : "(" + onde + ") AND (" + extra + ")";
  return onde.empty() ? CommandText : ComandoComWhere(CommandText, onde);
}

// Values are collected in the order of the statement's own parameter names, not that of Params. A
// parameter with no entry in Params is bound as null.
std::unique_ptr<db::TDbStatement> TnDataSetProvider::PrepararCarga(TnDMConexao& ACon, const std::string& ASql) {
  auto st = ACon.Prepare(ASql);
  if (!st->ParamNames().empty()) {
    VariantArray valores;
    for (const auto& n : st->ParamNames()) {
      Variant v;
      for (const auto& p : Params)
        if (db::SameText(p.first, n)) v = p.second;
      valores.push_back(std::move(v));
    }
    st->BindAll(valores);
  }
  return st;
}

// The condition stays in FWhere and applies to later loads too, until another call replaces it;
// empty text removes it.
void TnDataSetProvider::FetchRegistros(TnClientDataSet& ADataSet, std::string_view AWhere) {
  FWhere = db::Trim(AWhere);
  if (!ADataSet.Active()) {
    ADataSet.SetProvider(this);
    ADataSet.Open();
    return;
  }
  // An edit in progress is cancelled before the rows beneath it are replaced.
  if (ADataSet.State() != TnDataSetState::dsBrowse) ADataSet.Cancel();
  Load(ADataSet);
}

// Fills two arrays with one entry per field. FColumnOfField holds the cursor column, or -1 if
// there is none; FHasColumn tells the update builder which fields exist in the database. It has to
// run again whenever the cursor's column list changes.
void TnDataSetProvider::MapColumns(TnClientDataSet& ADataSet, const std::vector<TColumnInfo>& AColumns) {
  int n = ADataSet.FieldCount();
  FColumnOfField.assign(n, -1);
  FHasColumn.assign(n, false);
  for (int i = 0; i < n; ++i) {
    const TnField& f = ADataSet.Fields(i);
    std::string col = ColunaDoCampo(f);
    for (size_t c = 0; c < AColumns.size(); ++c)
      if (db::SameText(AColumns[c].Name, f.FieldName()) || db::SameText(AColumns[c].Name, col)) {
        FColumnOfField[i] = static_cast<int>(c);
        FHasColumn[i] = true;
        break;
      }
    // Blob columns left out of the SELECT have no cursor column but can still be written, so they
    // are marked as present.
    for (const auto& b : FBlobColumns)
      if (db::SameText(b, col)) FHasColumn[i] = true;
  }
}

void TnDataSetProvider::Load(TnClientDataSet& ADataSet) {
  FPendingCursor.reset();
  FPendingStatement.reset();
  if (db::Trim(CommandText).empty()) throw EUsageError("O provedor de \"" + ADataSet.Name() + "\" não tem comando SQL");
  TnDMConexao& con = Con();
  std::string sql = ComandoCarga();
  // Inside a caller's transaction a cursor kept open could outlive it: fetch everything then.
  bool demand = ModoFetch == nmfDemanda && !con.InTransaction();
  FDemand = demand;
  std::optional<TTransacao> ro;
  // A full load runs inside its own transaction. In demand mode there is none here, because the
  // cursor has to live on after this method returns.
  if (!demand) ro.emplace(con, true);

  FBlobColumns.clear();
  std::vector<TColumnInfo> probe;
  if (BlobsSobDemanda) {
    if (ADataSet.FieldCount() == 0) {
      // Without fields it is not yet known which columns are blobs, so a query that returns no
      // rows fetches just the column list. That list later creates the fields as well, since the
      // reduced SELECT no longer mentions the blobs.
      auto st = PrepararCarga(con, ComandoComWhere(sql, "1 = 0"));
      auto cur = st->Open();
      probe = cur->Columns();
      while (cur->Next()) {
      }
      for (const auto& c : probe)
        if (c.Type == TFieldType::ftBlob || c.Type == TFieldType::ftMemo) FBlobColumns.push_back(UpperAscii(c.Name));
    } else {
      // Only blobs flagged for update are put off: FetchBlobs reads them from the update table,
      // where a blob joined from another table would not be found.
      for (const auto& f : ADataSet.FieldList())
        if (f->IsBlob() && (f->ProviderFlags & pfInUpdate)) FBlobColumns.push_back(ColunaDoCampo(*f));
    }
    std::string reduced = ComandoSemColunas(sql, FBlobColumns);
    // Unchanged text means that no column was taken out, so the blobs arrive with the rows and
    // nothing may be left marked for later.
    if (reduced == sql) FBlobColumns.clear();
    sql = reduced;
  }

  FPendingStatement = PrepararCarga(con, sql);
  FPendingCursor = FPendingStatement->Open();
  if (ADataSet.FieldCount() == 0) {
    for (const auto& c : probe.empty() ? FPendingCursor->Columns() : probe) ADataSet.AddField(CampoDaColuna(c));
  }
  MapColumns(ADataSet, FPendingCursor->Columns());
  // The key can be asked for only now, because KeyIndexes looks through the dataset's fields and
  // these may have been created just above.
  if (!FBlobColumns.empty() && KeyIndexes(ADataSet).empty()) {
    // Without a key the blobs could not be found later: fetch them now.
    FBlobColumns.clear();
    // Starts again from ComandoCarga to get the blob columns back, which calls CondicaoDinamica a
    // second time. The column positions change with it, hence the new MapColumns.
    FPendingStatement = PrepararCarga(con, ComandoCarga());
    FPendingCursor = FPendingStatement->Open();
    MapColumns(ADataSet, FPendingCursor->Columns());
  }
  LoadPacket(ADataSet, false);
  if (ro) {
    // Cursor and statement must be gone before the commit ends the transaction they were opened
    // in.
    FPendingCursor.reset();
    FPendingStatement.reset();
    ro->Commit();
  }
}

// Copies one packet from the pending cursor. On demand the limit is PacketRecords, but at least 1;
// otherwise SIZE_MAX makes it read to the end.
void TnDataSetProvider::LoadPacket(TnClientDataSet& ADataSet, bool AAppend) {
  bool demand = FDemand;
  size_t limit = demand ? static_cast<size_t>(std::max(1, PacketRecords)) : SIZE_MAX;
  bool blobsLater = !FBlobColumns.empty();
  size_t expected = FPendingCursor->RowsAhead();
  // RowsAhead returning 0 is treated as an unknown count, so a packet of 50 announces 50 rows,
  // whereas 20 known rows announce 20.
  if (expected == 0 && demand) expected = limit;
  ADataSet.BeginLoad(std::min(limit, expected), AAppend);
  FPendingCursor->MapInto(FColumnOfField);
  size_t n = 0;
  bool ended = false;
  try {
    // A packet that fills up exactly does not notice the end. With 100 rows and packets of 50, the
    // cursor stays open after the second, and the third loads nothing and closes it.
    while (n < limit) {
      // The driver decodes straight into the dataset's row.
      if (!FPendingCursor->NextInto(ADataSet.NewLoadRow())) {
        ended = true;
        break;
      }
      ADataSet.AddLoadedRow(blobsLater);
      ++n;
    }
  } catch (...) {
    // The cursor cannot be trusted to continue after an error, so it is dropped and FetchMore then
    // returns false. EndLoad still has to close the BeginLoad above.
    FPendingCursor.reset();
    FPendingStatement.reset();
    ADataSet.EndLoad();
    throw;
  }
  ADataSet.EndLoad();
  if (ended) {
    FPendingCursor.reset();
    FPendingStatement.reset();
  }
}

// True means that a packet was read, not that it held rows: the last one may be empty. False means
// that no cursor is pending or the dataset is closed.
bool TnDataSetProvider::FetchMore(TnClientDataSet& ADataSet) {
  if (!FPendingCursor || !ADataSet.Active()) return false;
  LoadPacket(ADataSet, true);
  return true;
}

// Reads the key columns in key order, once per provider, so the table must be settled before the
// first call. The flag is set only after the query has succeeded, which lets a failed read be
// tried again.
std::vector<std::string> TnDataSetProvider::CataloguePrimaryKey() {
  if (FCatalogueKeyRead) return FCatalogueKey;
  TnDMConexao& con = Con();
  std::string name = con.Dialeto().CatalogName(Tabela());
  std::string sql =
      con.TipoCon() == tcPostgreSQL
          ? "SELECT a.attname FROM pg_index i JOIN pg_class c ON c.oid = i.indrelid "
            "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = ANY(i.indkey) "
            "WHERE i.indisprimary AND c.relname = :NOME AND pg_table_is_visible(c.oid) "
            "ORDER BY array_position(i.indkey::int2[], a.attnum)"
          : "SELECT TRIM(s.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS c "
            "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
            "WHERE c.RDB$RELATION_NAME = :NOME AND c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
            "ORDER BY s.RDB$FIELD_POSITION";
  FCatalogueKey.clear();
  auto ds = ExecutarSQL(con, sql, {Variant(name)});
  for (ds->First(); !ds->Eof(); ds->Next()) FCatalogueKey.push_back(UpperAscii(db::Trim(ds->Fields(0).AsString())));
  FCatalogueKeyRead = true;
  return FCatalogueKey;
}

// The sources are tried in order: ChavePrimaria, then fields flagged pfInKey, then the catalogue.
// The first that yields a key is used, and an empty result means that the record has no usable
// key.
std::vector<int> TnDataSetProvider::KeyIndexes(TnClientDataSet& ADataSet) {
  std::vector<int> keys;
  if (!db::Trim(ChavePrimaria).empty()) {
    for (const std::string& n : db::SplitTopLevel(ChavePrimaria, ';'))
      if (!n.empty()) keys.push_back(ADataSet.FieldByName(n).Index());
    return keys;
  }
  for (const auto& f : ADataSet.FieldList())
    if (f->ProviderFlags & pfInKey) keys.push_back(f->Index());
  if (!keys.empty()) return keys;
  // The catalogue needs a table name and a connection; a dataset used purely in memory ends here
  // without a key.
  if (db::Trim(CommandText).empty() || (!Conexao && !TemConexaoPrincipal())) return keys;
  for (const std::string& col : CataloguePrimaryKey()) {
    TnField* f = nullptr;
    for (const auto& g : ADataSet.FieldList())
      if (db::SameText(ColunaDoCampo(*g), col)) f = g.get();
    if (!f) return {};  // the key is not among the fields: find records by all columns
    keys.push_back(f->Index());
  }
  return keys;
}

std::vector<std::string> TnDataSetProvider::CamposChave(TnClientDataSet& ADataSet) {
  std::vector<std::string> names;
  for (int i : KeyIndexes(ADataSet)) names.push_back(ADataSet.Fields(i).FieldName());
  return names;
}

// Produces for example "C.ID = :KEY_ID AND C.SEQ = :KEY_SEQ", so callers must pass the values in
// the order of AKeys. The alias is needed where the condition joins CommandText, and left off
// where the table is queried alone. An empty AKeys gives empty text, which callers rule out first.
std::string TnDataSetProvider::KeyCondition(TnClientDataSet& ADataSet, const std::vector<int>& AKeys,
                                            bool AQualified) const {
  std::string alias = AQualified ? AnalisarComandoSQL(CommandText).Alias : "";
  std::string w;
  for (int k : AKeys) {
    std::string col = ColunaDoCampo(ADataSet.Fields(k));
    if (!w.empty()) w += " AND ";
    w += (alias.empty() ? "" : alias + ".") + col + " = :KEY_" + col;
  }
  return w;
}

// Returns the number of failed records. AMaxErrors is how many failures are tolerated: with 2, the
// third rolls everything back; with 0, the first does; a negative value sets no limit.
int TnDataSetProvider::ApplyUpdates(TnClientDataSet& ADataSet, int AMaxErrors) {
  FLastPrepared = 0;
  FUltimaFalha = nullptr;
  std::vector<TnChangeRecord> delta = ADataSet.Delta();
  if (delta.empty()) return 0;
  TnDMConexao& con = Con();
  if (FHasColumn.size() != static_cast<size_t>(ADataSet.FieldCount()))
    FHasColumn.assign(ADataSet.FieldCount(), true);  // a dataset built in memory: every field is a column
  TnUpdateSqlBuilder builder(Tabela(), ADataSet.FieldList(), KeyIndexes(ADataSet), FHasColumn);
  // Keyed by the address of the builder's statement, so records that share one also share its
  // prepared form. The builder must therefore outlive this map.
  std::map<const TnSqlStatement*, std::unique_ptr<db::TDbStatement>> prepared;
  std::vector<TnChangeRecord*> applied;
  std::vector<std::pair<TnChangeRecord*, std::string>> failed;
  // With no failure tolerated, the first one undoes the whole transaction, so a savepoint per
  // record would add nothing.
  bool useSavepoints = AMaxErrors != 0;
  auto exceeded = [&] { return AMaxErrors >= 0 && static_cast<int>(failed.size()) > AMaxErrors; };

  {
    TTransacao transacao(con);
    for (TnChangeRecord& change : delta) {
      try {
        std::optional<TSavepoint> sp;
        if (useSavepoints) sp.emplace(con);
        TnUpdateKind kind = change.UpdateKind();
        // The handler may write the record itself and set Applied. The SQL below is then skipped,
        // but the record still counts as applied and is merged.
        if (BeforeUpdateRecord) BeforeUpdateRecord(change, kind);
        if (!change.Applied) {
          if (kind == TnUpdateKind::ukInsert)
            for (int i = 0; i < change.FieldCount(); ++i) {
              const std::string& seq = change.Field(i).Definicao().NomeSequence;
              // Sequence values go only into inserts whose field is still null, and before the
              // statement is built, so that they are part of it.
              if (!seq.empty() && change.NewValue(i).IsNull())
                change.SetNewValue(change.Field(i).FieldName(), Variant(static_cast<long long>(PegarValorGenerator(con, seq))));
            }
          const TnSqlStatement& st = builder.Statement(change);
          // Empty text means there is nothing to write; the record still goes on to count as
          // applied.
          if (!st.Text.empty()) {
            auto& stmt = prepared[&st];
            if (!stmt) {
              stmt = con.Prepare(st.Text);
              ++FLastPrepared;
            }
            bool codigoAutomatico = kind == TnUpdateKind::ukInsert && CodigoAutomatico && EscolherCodigo &&
                                    CodigoAutomatico(change);
            // Leaves the loop on success or by rethrowing. With an automatic code, attempts 1 to 4
            // may each be followed by a new code, and a collision on the fifth is rethrown as an
            // ordinary failure.
            for (int tentativa = 1;; ++tentativa) {
              // On PostgreSQL a failed insert would doom the transaction: the retried one runs under a savepoint.
              std::optional<TSavepoint> spCodigo;
              if (codigoAutomatico && con.TipoCon() == tcPostgreSQL) spCodigo.emplace(con);
              try {
                // Bound again on each attempt, because EscolherCodigo changes the record's values.
                stmt->BindAll(TnUpdateSqlBuilder::Values(st, change));
                if (!st.Returning.empty()) {
                  auto cur = stmt->Open();
                  if (cur->Next())
                    for (size_t r = 0; r < st.Returning.size(); ++r)
                      change.SetNewValue(change.Field(st.Returning[r]).FieldName(), cur->Value(r));
                  while (cur->Next()) {
                  }
                } else {
                  int64_t rows = stmt->Execute(kind != TnUpdateKind::ukInsert);  // inserts need no count
                  // The row matches its old values no more (or is gone): someone else changed it meanwhile.
                  if (kind != TnUpdateKind::ukInsert && rows == 0) throw Exception("O registro foi alterado por outro usuário");
                }
                if (spCodigo) spCodigo->Release();
                break;
              } catch (const EUniqueViolation&) {
                if (!codigoAutomatico || tentativa >= kTentativasCodigo) throw;
              }
              // The failed insert's savepoint has to end before a new code is chosen: after an
              // error PostgreSQL refuses further commands until the transaction goes back to a
              // savepoint.
              spCodigo.reset();
              EscolherCodigo(change);
            }
          }
        }
        if (AfterUpdateRecord) AfterUpdateRecord(change, kind);
        if (sp) sp->Release();
        applied.push_back(&change);
      } catch (const EAbort&) {
        // An EAbort is no record failure: it leaves ApplyUpdates at once, before the commit, the
        // merge and the reconcile handler.
        throw;
      } catch (const std::exception& e) {
        failed.emplace_back(&change, e.what());
        change.ErrorMessage = e.what();
        FUltimaFalha = std::current_exception();
        if (exceeded()) break;
      }
    }
    // Beyond the limit, records that had succeeded are undone too. Clearing applied keeps them out
    // of the merge, so their changes stay pending in the dataset.
    if (exceeded()) {
      transacao.RollBack();
      applied.clear();
    } else {
      transacao.Commit();
    }
  }

  // Runs after the commit, so the dataset never drops a change that the database did not keep.
  if (!applied.empty()) {
    std::vector<TnBookmark> ids;
    for (const TnChangeRecord* c : applied) ids.push_back(c->RecordId());
    ADataSet.MergeChangeRecords(ids);
    // Values decided while writing (generators, handlers) become the stored ones.
    for (const TnChangeRecord* c : applied) {
      // A deleted record has no stored values left to bring up to date.
      if (c->UpdateKind() == TnUpdateKind::ukDelete) continue;
      const Variant* stored = ADataSet.StoredValues(c->RecordId());
      if (!stored) continue;
      bool differs = false;
      for (int i = 0; !differs && i < c->FieldCount(); ++i) differs = !(stored[i] == c->NewValue(i));
      if (differs) {
        std::vector<Variant> values(c->FieldCount());
        for (int i = 0; i < c->FieldCount(); ++i) values[i] = c->NewValue(i);
        ADataSet.UpdateStoredValues(c->RecordId(), values);
      }
    }
  }
  // Handlers run once the transaction is over. The default raSkip leaves the change pending,
  // raCancel reverts the record, and raAbort only ends the round of questions; the count returned
  // stays the same.
  for (auto& [change, message] : failed) {
    TnReconcileAction action = TnReconcileAction::raSkip;
    if (OnReconcileError) OnReconcileError(ADataSet, *change, message, action);
    if (action == TnReconcileAction::raCancel) ADataSet.RevertRecord(change->RecordId());
    if (action == TnReconcileAction::raAbort) break;
  }
  return static_cast<int>(failed.size());
}

// Looks the record up by its stored key values and overwrites only fields that the query returned;
// only marks these, and the others keep what they had. Unlike FetchBlobs, it raises an exception
// if there is no key or the row is gone.
void TnDataSetProvider::RefreshRecord(TnClientDataSet& ADataSet) {
  TnBookmark id = ADataSet.GetBookmark();
  const Variant* stored = ADataSet.StoredValues(id);
  if (!stored) return;
  std::vector<int> keys = KeyIndexes(ADataSet);
  if (keys.empty()) throw EUsageError("\"" + ADataSet.Name() + "\" não tem chave para reler o registro");
  VariantArray keyValues;
  for (int k : keys) keyValues.push_back(stored[k]);
  std::string sql = ComandoComWhere(CommandText, KeyCondition(ADataSet, keys, true));
  auto ds = ExecutarSQL(Con(), sql, keyValues);
  if (ds->IsEmpty()) throw Exception("O registro não existe mais no banco de dados");
  std::vector<Variant> values(ADataSet.FieldCount());
  std::vector<bool> only(ADataSet.FieldCount(), false);
  for (int i = 0; i < ADataSet.FieldCount(); ++i) {
    const TnSQLField* f = ds->FindField(ColunaDoCampo(ADataSet.Fields(i)));
    // A column renamed in the SELECT is found under the field's name instead of its origin.
    if (!f) f = ds->FindField(ADataSet.Fields(i).FieldName());
    if (!f) continue;
    values[i] = f->Value();
    only[i] = true;
  }
  ADataSet.UpdateStoredValues(id, values, only);
}

// Fetches the columns that Load left out, for one record. It returns quietly if nothing was put
// off, or if the record, its key or its database row is missing.
void TnDataSetProvider::FetchBlobs(TnClientDataSet& ADataSet, TnBookmark ARecord) {
  if (FBlobColumns.empty()) return;
  const Variant* stored = ADataSet.StoredValues(ARecord);
  if (!stored) return;
  std::vector<int> keys = KeyIndexes(ADataSet);
  if (keys.empty()) return;
  VariantArray keyValues;
  for (int k : keys) keyValues.push_back(stored[k]);
  std::string cols;
  for (const auto& b : FBlobColumns) cols += (cols.empty() ? "" : ", ") + b;
  std::string sql = "SELECT " + cols + " FROM " + Tabela() + " WHERE " + KeyCondition(ADataSet, keys, false);
  auto ds = ExecutarSQL(Con(), sql, keyValues);
  if (ds->IsEmpty()) return;
  std::vector<Variant> values(ADataSet.FieldCount());
  std::vector<bool> only(ADataSet.FieldCount(), false);
  for (int i = 0; i < ADataSet.FieldCount(); ++i) {
    const TnField& f = ADataSet.Fields(i);
    // Key and ordinary fields are passed over, so that reading a blob does not overwrite their
    // stored values.
    if (!f.IsBlob()) continue;
    const TnSQLField* col = ds->FindField(ColunaDoCampo(f));
    if (!col) continue;
    values[i] = col->Value();
    only[i] = true;
  }
  ADataSet.UpdateStoredValues(ARecord, values, only);
}

// Appends to an open dataset and opens a closed one, creating fields from the cursor only if it
// has none. Returns the number of rows read.
int CarregarCDS(TnClientDataSet& ADestino, std::string_view ASql, const VariantArray& AValores, TnDMConexao* AConexao) {
  TnDMConexao& con = AConexao ? *AConexao : nDMConexao();
  TTransacao ro(con, true);
  TnSQLCursor cursor(con, ASql, AValores);
  if (!ADestino.Active() && ADestino.FieldCount() == 0)
    for (const auto& c : cursor.Columns()) ADestino.AddField(CampoDaColuna(c));
  int nf = ADestino.FieldCount();
  std::vector<int> map(nf, -1);
  for (int i = 0; i < nf; ++i)
    for (size_t c = 0; c < cursor.Columns().size(); ++c)
      if (db::SameText(cursor.Columns()[c].Name, ADestino.Fields(i).FieldName()) ||
          db::SameText(cursor.Columns()[c].Name, ColunaDoCampo(ADestino.Fields(i)))) {
        map[i] = static_cast<int>(c);
        break;
      }
  ADestino.BeginLoad(0, ADestino.Active());
  int n = 0;
  try {
    while (cursor.Next()) {
      Variant* values = ADestino.NewLoadRow();
      // A field without a matching column has -1 in map and is left untouched in the new row.
      for (int i = 0; i < nf; ++i)
        if (map[i] >= 0) values[i] = cursor.Value(map[i]);
      ADestino.AddLoadedRow();
      ++n;
    }
  } catch (...) {
    ADestino.EndLoad();
    throw;
  }
  ADestino.EndLoad();
  ro.Commit();
  return n;
}

std::unique_ptr<TnClientDataSet> ExecutarSQLCDS(std::string_view ASql, const VariantArray& AValores, TnDMConexao* AConexao) {
  auto ds = std::make_unique<TnClientDataSet>("cdsSQL");
  // Change logging is turned off before loading; the result has no provider attached that could
  // apply a delta.
  ds->SetnLogChanges(false);
  CarregarCDS(*ds, ASql, AValores, AConexao);
  return ds;
}

std::unique_ptr<TnReplicadorDataset> TnReplicadorDataset::New(TnClientDataSet& ADestino, TAntesCopiar AAntes,
                                                              TPorRegistro APorRegistro) {
  return std::make_unique<TnReplicadorDataset>(ADestino, std::move(AAntes), std::move(APorRegistro));
}

// Copies through Append and Post, unlike CarregarCDS, which loads rows directly. Only data fields
// with a column of the same name are copied.
int TnReplicadorDataset::Replicar(std::string_view ASql, const VariantArray& AValores, TnDMConexao* AConexao) {
  auto origem = ExecutarSQL(AConexao ? *AConexao : nDMConexao(), ASql, AValores);
  if (!FDestino.Active()) FDestino.CreateDataSet();
  // Runs before fields are paired and before the destination receives its first record.
  if (FAntes) FAntes(*origem);
  std::vector<std::pair<TnField*, const TnSQLField*>> pares;
  for (const auto& f : FDestino.FieldList())
    if (f->FieldKind() == TnFieldKind::fkData)
      if (const TnSQLField* s = origem->FindField(f->FieldName())) pares.emplace_back(f.get(), s);
  FDestino.DisableControls();
  // Controls are enabled again even if a callback or an assignment below throws.
  Finally enable{[this] { FDestino.EnableControls(); }};
  int n = 0;
  for (origem->First(); !origem->Eof(); origem->Next()) {
    FDestino.Append();
    for (auto& [dst, src] : pares) {
      // Read-only fields are to be filled as well, so the flag is lifted for a single assignment
      // and put back on failure too.
      bool ro = dst->ReadOnly();
      dst->SetReadOnly(false);
      try {
        dst->SetValue(src->Value());
      } catch (...) {
        dst->SetReadOnly(ro);
        throw;
      }
      dst->SetReadOnly(ro);
    }
    // Called before Post, so whatever it sets is stored with the same record.
    if (FPorRegistro) FPorRegistro(FDestino);
    FDestino.Post();
    ++n;
  }
  return n;
}

Variant PegarValorDelta(const TnChangeRecord& ADelta, std::string_view AFieldName) {
  return ADelta.FieldByName(AFieldName).Value();
}

}  // namespace fw
