#pragma once
// The in-memory table that every module edits: typed fields, a cursor with states, an index, a filter,
// a change log whose delta keeps old and new values, and events. Clones share the rows and keep their
// own cursor, index and filter.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "common/core/Variant.h"
#include "common/data/Fields.h"

namespace fw {

enum class TnDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };
const char* DataSetStateNome(TnDataSetState AState);

enum class TnDataEvent { deOpen, deClose, deScroll, deStateChange, deDataChange, deDestroy };

enum class TnUpdateKind { ukModify = 0, ukInsert = 1, ukDelete = 2 };

enum TnLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TnLocateOptions = unsigned;

enum TnFilterOption : unsigned { foCaseInsensitive = 1 };
using TnFilterOptions = unsigned;

// A record's identity; stays valid while the record lives (0: none).
using TnBookmark = int64_t;

struct TnFieldDef {
  std::string Name;
  TnFieldType DataType = TnFieldType::ftUnknown;
  int Size = 0;       // text length or decimal scale
  int Precision = 0;  // decimal digits in all
  bool Required = false;
};

class TnFieldDefs {
 public:
  TnFieldDef& Add(std::string AName, TnFieldType AType, int ASize = 0, bool ARequired = false, int APrecision = 0);
  int Count() const { return static_cast<int>(FItems.size()); }
  const TnFieldDef& operator[](int AIndex) const { return FItems.at(AIndex); }
  const TnFieldDef* Find(std::string_view AName) const;
  void Clear() { FItems.clear(); }

 private:
  std::vector<TnFieldDef> FItems;
};

class TnClientDataSet;
class TnExpression;
struct TnRecord;
struct TnDataStore;

// One column of a change record: FieldByName on a change record gives the new value, else the old one.
class TnDeltaField {
 public:
  TnDeltaField(const TnField* AField, const Variant* AOld, const Variant* ANew, bool AHasNew)
      : FField(AField), FOld(AOld), FNew(ANew), FHasNew(AHasNew) {}
  const std::string& FieldName() const { return FField->FieldName(); }
  const TnField& Field() const { return *FField; }
  const Variant& Value() const { return FHasNew ? *FNew : *FOld; }
  const Variant& OldValue() const { return *FOld; }
  const Variant& NewValue() const { return *FNew; }
  bool IsNull() const { return Value().IsNull(); }
  std::string AsString() const { return FField->FormatValue(Value()); }
  int AsInteger() const { return Value().AsInteger(); }
  int64_t AsLargeInt() const { return Value().AsInt64(); }
  Decimal AsDecimal() const { return Value().AsDecimal(); }
  TDateTime AsDateTime() const { return Value().AsDateTime(); }
  bool AsBoolean() const { return Value().AsBoolean(); }

 private:
  const TnField* FField;
  const Variant* FOld;
  const Variant* FNew;
  bool FHasNew;
};

// A changed record of the delta, with its update kind and its old and new values.
class TnChangeRecord {
 public:
  TnUpdateKind UpdateKind() const { return FKind; }
  TnBookmark RecordId() const { return FId; }
  int FieldCount() const { return static_cast<int>(FOld.size()); }
  const TnField& Field(int AIndex) const { return *FFields->at(AIndex); }
  const Variant& OldValue(int AIndex) const { return FOld.at(AIndex); }
  const Variant& NewValue(int AIndex) const { return FNew.at(AIndex); }
  // Modification: the value differs from the old one; insertion: always; deletion: never.
  bool Changed(int AIndex) const;
  int IndexOf(std::string_view AName) const;  // -1 when absent
  TnDeltaField FieldByName(std::string_view AName) const;  // throws EUsageError when absent
  const Variant& OldValue(std::string_view AName) const { return FieldByName(AName).OldValue(); }
  const Variant& NewValue(std::string_view AName) const { return FieldByName(AName).NewValue(); }
  // A handler may set a new value (a generated key) before the record is written.
  void SetNewValue(std::string_view AName, const Variant& AValue);
  // A handler that wrote the record itself marks it applied: nothing more is written for it.
  bool Applied = false;
  std::string ErrorMessage;

 private:
  friend class TnClientDataSet;
  TnUpdateKind FKind = TnUpdateKind::ukModify;
  TnBookmark FId = 0;
  const std::vector<TnFieldPtr>* FFields = nullptr;
  std::vector<Variant> FOld;
  std::vector<Variant> FNew;
};

// What loads and saves a dataset; the database provider implements it.
class TnDataSetProviderBase {
 public:
  virtual ~TnDataSetProviderBase() = default;
  // Creates the fields when the dataset has none, and loads the rows.
  virtual void OpenDataSet(TnClientDataSet& ADataSet) = 0;
  // Writes the delta and answers the number of failed records.
  virtual int ApplyUpdates(TnClientDataSet& ADataSet, int AMaxErrors) = 0;
  virtual void RefreshRecord(TnClientDataSet& ADataSet) { (void)ADataSet; }
  // Rows fetched on demand: loads the next packet; false when there is nothing more.
  virtual bool FetchMore(TnClientDataSet& ADataSet) { (void)ADataSet; return false; }
  // Blobs fetched on demand: fills the blob fields of one record (UpdateStoredValues).
  virtual void FetchBlobs(TnClientDataSet& ADataSet, TnBookmark ARecord) { (void)ADataSet; (void)ARecord; }
};

class TnClientDataSet {
 public:
  using TDataSetNotify = std::function<void(TnClientDataSet& ADataSet)>;

  explicit TnClientDataSet(std::string AName = "");
  virtual ~TnClientDataSet();
  TnClientDataSet(const TnClientDataSet&) = delete;
  TnClientDataSet& operator=(const TnClientDataSet&) = delete;

  const std::string& Name() const { return FName; }
  void SetName(std::string AName) { FName = std::move(AName); }

  // Structure (only while inactive).
  TnFieldDefs& FieldDefs() { return FFieldDefs; }
  TnField& AddField(TnFieldPtr AField);
  template <class T, class... A>
  T& AddField(std::string AName, A&&... AArgs) {
    return static_cast<T&>(AddField(std::make_unique<T>(std::move(AName), std::forward<A>(AArgs)...)));
  }
  TnField& AddField(std::string_view AClassName, std::string AName, int ASize = 0);
  void RemoveField(std::string_view AName);
  void ClearFields();
  int FieldCount() const { return static_cast<int>(FFields.size()); }
  TnField& Fields(int AIndex) const { return *FFields.at(AIndex); }
  const std::vector<TnFieldPtr>& FieldList() const { return FFields; }
  TnField* FindField(std::string_view AName) const;
  TnField& FieldByName(std::string_view AName) const;  // throws EUsageError naming the field
  // Fields from the definitions when there are none yet.
  void CreateFieldsFromDefs();

  // Opening and closing. Without a provider, Open creates the dataset empty.
  void CreateDataSet();
  void Open();
  void Close();
  bool Active() const { return FState != TnDataSetState::dsInactive; }
  void SetActive(bool AValue) { AValue ? Open() : Close(); }
  TnDataSetState State() const { return FState; }
  bool IsEmpty() const;
  // Removes every row (no change log entries); EmptyDataSet keeps the dataset open.
  void EmptyDataSet();
  void SetProvider(TnDataSetProviderBase* AProvider) { FProvider = AProvider; }
  TnDataSetProviderBase* Provider() const { return FProvider; }
  bool ReadOnly = false;
  // Lets a grid append a record when the user moves past the last one.
  bool AutoInsert = true;

  // Navigation.
  void First();
  void Last();
  void Next();
  void Prior();
  int MoveBy(int ADistance);
  bool Eof() const;
  bool Bof() const;
  int RecNo() const;  // 1-based; 0 when empty
  void SetRecNo(int ARecNo);
  int RecordCount() const;
  // The records the cursor shows, in its order (index, filter, range and master link applied).
  std::vector<TnBookmark> VisibleRecords() const;
  TnBookmark GetBookmark() const;
  bool BookmarkValid(TnBookmark ABookmark) const;
  void GotoBookmark(TnBookmark ABookmark);  // throws EUsageError when not valid

  // Editing.
  void Append();
  void Insert();
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  // The current record's changes not yet posted.
  bool Modified() const { return FModified; }
  // Posts when editing; Post-or-nothing before a navigation.
  void CheckBrowseMode();

  // Index, key search and range.
  const std::string& IndexFieldNames() const { return FIndexFieldNames; }
  void SetIndexFieldNames(std::string_view ANames);
  bool FindKey(const VariantArray& AValues);
  void FindNearest(const VariantArray& AValues);
  void SetRange(const VariantArray& AStart, const VariantArray& AEnd);
  void CancelRange();
  bool RangeActive() const { return FRangeActive; }
  bool Locate(std::string_view AKeyFields, const VariantArray& AValues, TnLocateOptions AOptions = 0);
  bool Locate(std::string_view AKeyField, const Variant& AValue, TnLocateOptions AOptions = 0) {
    return Locate(AKeyField, VariantArray{AValue}, AOptions);
  }
  // The result fields (";" list: an array of values) of the first match, without moving; Null when none.
  Variant Lookup(std::string_view AKeyFields, const VariantArray& AValues, std::string_view AResultField);

  // Client-side filter.
  const std::string& Filter() const { return FFilter; }
  void SetFilter(std::string_view AText);
  bool Filtered() const { return FFiltered; }
  void SetFiltered(bool AValue);
  TnFilterOptions FilterOptions = 0;

  // Change log.
  bool nLogChanges() const;
  void SetnLogChanges(bool AValue);
  int ChangeCount() const;
  void CancelUpdates();
  void MergeChangeLog();
  // The changed records in the order they were first changed.
  std::vector<TnChangeRecord> Delta() const;
  // After a save: the written records leave the log; the others stay.
  void MergeChangeRecords(const std::vector<TnBookmark>& AApplied);
  // Undoes the changes of the current record (its own log entry).
  void RevertRecord();
  void RevertRecord(TnBookmark ARecord);
  int ApplyUpdates(int AMaxErrors);
  virtual void Refresh();
  void RefreshRecord();

  // The data's state (rows, values and log) and going back to it. Save points nest.
  int DataSavePoint();
  void RestoreDataSavePoint(int ASavePoint);
  // The grid's place: SetSavePoint keeps the current record, RestoreSavePoint returns to it.
  void SetSavePoint();
  void RestoreSavePoint();

  // Display control.
  // While disabled, observers (grids, editors, linked details) hear nothing; enabling tells them once.
  void DisableControls() { ++FDisableCount; }
  void EnableControls();
  bool ControlsDisabled() const { return FDisableCount > 0; }

  // Observers: the display side and linked details follow the dataset through them.
  using TDataObserver = std::function<void(TnClientDataSet& ADataSet, TnDataEvent AEvent)>;
  int AddObserver(TDataObserver AObserver);
  void RemoveObserver(int AId);

  // Master/detail: this dataset shows only the rows whose ADetailFields equal the master's current
  // AMasterFields, follows the master's moves, and a new record takes the master's values.
  // nullptr unlinks.
  void SetMasterLink(TnClientDataSet* AMaster, std::string_view AMasterFields, std::string_view ADetailFields);
  TnClientDataSet* Master() const { return FMaster; }
  // The master's current values of the link (empty when not linked).
  const VariantArray& MasterKey() const { return FMasterKey; }

  // Every row from the first, with controls disabled; the cursor returns to where it was.
  void ForEach(const std::function<void(TnClientDataSet&)>& AAction);

  // Bulk loading by a provider: rows enter as stored data (never in the change log).
  // AAppend keeps the rows already there (the next packet of a fetch on demand) and the cursor.
  void BeginLoad(size_t AExpectedRows = 0, bool AAppend = false);
  // One value per field, in field order; ABlobsPending: the blob fields come later (FetchBlobs).
  void LoadRow(std::vector<Variant>&& AValues, bool ABlobsPending = false);
  // The same in place, for fetch loops: the next row's values (one per field, Null) to be filled,
  // then AddLoadedRow takes the row in. A row not added is dropped by the next call or EndLoad.
  Variant* NewLoadRow();
  void AddLoadedRow(bool ABlobsPending = false);
  void EndLoad();
  // Rows still to come from the provider (fetch on demand): fetches them all.
  void FetchAll();
  // Replaces stored values of a record as the database holds them (refresh, generated keys): the
  // change log is not touched. Null entries of AOnly false: the value is left as it is.
  void UpdateStoredValues(TnBookmark ARecord, const std::vector<Variant>& AValues, const std::vector<bool>& AOnly = {});
  // The stored values of a record, one per field (nullptr when it does not exist).
  const Variant* StoredValues(TnBookmark ARecord) const;
  bool BlobsPending(TnBookmark ARecord) const;

  // XML data packet (DATAPACKET, METADATA, ROWDATA); the current values are saved, not the log.
  std::string SaveToXml() const;
  void LoadFromXml(std::string_view AXml);
  void SaveToFile(const std::string& APath) const;
  void LoadFromFile(const std::string& APath);

  // Events; handlers are plain values that callers may take away and put back.
  TDataSetNotify BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotify BeforeInsert, AfterInsert, OnNewRecord;
  TDataSetNotify BeforeEdit, AfterEdit, BeforePost, AfterPost;
  TDataSetNotify BeforeCancel, AfterCancel, BeforeDelete, AfterDelete;
  TDataSetNotify BeforeScroll, AfterScroll, BeforeRefresh, AfterRefresh;
  TDataSetNotify AfterApplyUpdates;

  // A typed map of fields (a class whose members are field references bound by name in its constructor
  // from this dataset), built once and kept until the fields change.
  template <class T>
  T& Map() {
    auto key = std::type_index(typeid(T));
    auto it = FMaps.find(key);
    if (it == FMaps.end()) it = FMaps.emplace(key, std::make_shared<T>(*this)).first;
    return *static_cast<T*>(it->second.get());
  }

  // A dataset over the same rows with its own cursor (no index, no filter, no events).
  std::unique_ptr<TnClientDataSet> CloneCursor() const;

 private:
  friend class TnField;
  friend void CopyDataCDS(const TnClientDataSet&, TnClientDataSet&);
  friend bool AvaliarExpressaoRegistro(const TnClientDataSet&, std::string_view);
  const Variant* CurrentValues() const;
  const Variant& LookupValue(const TnField& AField) const;

  // Field access.
  const Variant& ColumnValue(int ACol) const;
  Variant ColumnOldValue(int ACol) const;
  void SetColumnValue(TnField& AField, Variant AValue);

  void CheckActive() const;
  void CheckInactive(const char* AWhat) const;
  void CheckBrowse(const char* AWhat);
  void PrepareFields();
  void BindFields();
  void OpenStore();
  void SyncView() const;
  void RebuildView() const;
  bool RecordVisible(const TnRecord& ARec) const;
  int CompareKeys(const TnRecord& A, const TnRecord& B) const;
  int CompareToKey(const TnRecord& ARec, const VariantArray& AKey, size_t ACount) const;
  VariantArray ConvertKey(const VariantArray& AValues) const;
  int PlaceInView(TnRecord* ARec, int APreferred);  // the place taken, -1 when not visible
  void RemoveFromView(TnRecord* ARec);
  TnRecord* CurrentRecord() const;
  void BumpVersion();
  void CheckRecord();
  void DoScroll(const std::function<void()>& AMove);
  void GoToIndex(int AIndex);
  void ResetViewAfterDataChange(TnBookmark AKeep);
  void CompileFilter();
  std::vector<int> ResolveFieldList(std::string_view ANames) const;

  std::string FName;
  TnFieldDefs FFieldDefs;
  std::vector<TnFieldPtr> FFields;
  TnDataSetState FState = TnDataSetState::dsInactive;
  TnDataSetProviderBase* FProvider = nullptr;
  std::shared_ptr<TnDataStore> FStore;

  // The cursor's view of the rows (index order, filter and range applied); rebuilt when others change them.
  mutable std::vector<TnRecord*> FView;
  mutable int FCur = -1;
  mutable TnBookmark FCurId = 0;
  mutable int64_t FViewVersion = -1;
  bool FEof = true;
  bool FBof = true;

  // Edit buffer.
  std::vector<Variant> FBuffer;
  TnBookmark FEditId = 0;
  int FInsertPos = -1;  // place in the view for an insert without index
  bool FInsertAppend = false;
  bool FModified = false;

  std::string FIndexFieldNames;
  std::vector<int> FIndexCols;
  bool FRangeActive = false;
  VariantArray FRangeStart, FRangeEnd;
  std::string FFilter;
  bool FFiltered = false;
  std::shared_ptr<TnExpression> FFilterExpr;
  mutable std::vector<std::pair<std::string, std::shared_ptr<TnExpression>>> FConstraintCache;
  int FDisableCount = 0;
  std::vector<TnBookmark> FPositionSavePoints;
  bool FLoading = false;
  bool FLoadAppend = false;
  TnRecord* FLoadRecord = nullptr;  // NewLoadRow's row, not added yet
  // What each field's loaded value must be to be stored as it comes (else it is converted).
  struct TLoadKind {
    TVarKind Kind;
    int Scale;  // decimals; -1: any
  };
  std::vector<TLoadKind> FLoadKinds;
  void PrepareLoadKinds();
  bool FFetching = false;
  bool FLogChangesWanted = true;
  std::unordered_map<std::type_index, std::shared_ptr<void>> FMaps;
  std::vector<std::pair<int, TDataObserver>> FObservers;
  int FNextObserver = 1;
  TnClientDataSet* FMaster = nullptr;
  int FMasterObserver = 0;
  std::vector<int> FMasterCols, FDetailCols;
  VariantArray FMasterKey;
  void Notify(TnDataEvent AEvent);
  void MasterChanged();
};

// Framework helpers over client datasets.
std::unique_ptr<TnClientDataSet> CloneCDS(const TnClientDataSet& ASource);
// Empties the dataset (it stays open with its fields).
void LimparCDS(TnClientDataSet& ADataSet);
// Appends the source's visible rows to the destination, column by equal name (case-insensitive).
// A closed destination without fields takes the source's structure first.
void CopyDataCDS(const TnClientDataSet& ASource, TnClientDataSet& ADestination);
// Copies the current row's columns of equal name into the destination's current (edited) record.
void SincronizeDataSetValues(const TnClientDataSet& ASource, TnClientDataSet& ADestination);
// The dataset as text: a header line of column names, then one line per row, ";" separated, values
// quoted when they hold ";", quotes or line breaks. AColumns empty: every visible field. AAppend adds
// the rows to an existing file (the header only when the file is new).
void GravarTXT(TnClientDataSet& ADataSet, const std::string& APath, bool AAppend = false,
               const std::vector<std::string>& AColumns = {});
// The current row as "FIELD=value" pairs joined by "; ".
std::string GetFieldValues(const TnClientDataSet& ADataSet);

// A restricted expression over the current record (the filter language), for those who need one
// outside a filter: CustomConstraint, enabling expressions kept as text.
bool AvaliarExpressaoRegistro(const TnClientDataSet& ADataSet, std::string_view AExpression);

}  // namespace fw
