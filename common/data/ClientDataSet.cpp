/*
 * Holds rows in a store that cloned cursors can share, and shows them through each cursor's own
 * list of visible records, narrowed by master link, range and filter and sorted by the index.
 * Edits are made in a buffer; Post checks it and moves it into the store, keeping the original
 * values so that changes can be listed, undone or handed to a provider. Row changes raise the
 * store's version, and a cursor whose view carries another version rebuilds it before reading.
 * Fields are set up while closed, and loading runs as BeginLoad, then the rows, then EndLoad.
 */
#include "common/data/ClientDataSet.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <unordered_map>

#include "common/core/Exceptions.h"
#include "common/core/Finally.h"
#include "common/data/DataStore.h"
#include "common/data/EstadoCampo.h"
#include "common/data/Expression.h"
#include "common/text/TextUtil.h"
#include "common/text/Utf8.h"

namespace fw {

namespace {

// Both ';' and ',' separate names, and empty parts are dropped: "A; B,,C" gives A, B and C.
std::vector<std::string> SplitNames(std::string_view ANames) {
  std::vector<std::string> out;
  while (!ANames.empty()) {
    size_t cut = ANames.find_first_of(";,");
    std::string n = Trim(ANames.substr(0, cut));
    if (!n.empty()) out.push_back(std::move(n));
    // Needed to stop: npos + 1 wraps to 0, so remove_prefix would take nothing and the loop would
    // not end.
    if (cut == std::string_view::npos) break;
    ANames.remove_prefix(cut + 1);
  }
  return out;
}

// Folding can change the length of a text ("ß" becomes "ss"), so both sides of a comparison must
// be folded before their lengths are used.
std::string Folded(const std::string& s) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
  u.foldCase();
  std::string out;
  u.toUTF8String(out);
  return out;
}

int CompareIndexValues(const Variant& A, const Variant& B) { return Variant::Compare(A, B); }

}  // namespace

const char* DataSetStateNome(TnDataSetState AState) {
  switch (AState) {
    case TnDataSetState::dsInactive: return "dsInactive";
    case TnDataSetState::dsBrowse: return "dsBrowse";
    case TnDataSetState::dsEdit: return "dsEdit";
    case TnDataSetState::dsInsert: return "dsInsert";
  }
  return "";
}

// ---- definitions and change records ----

TnFieldDef& TnFieldDefs::Add(std::string AName, TnFieldType AType, int ASize, bool ARequired, int APrecision) {
  if (Find(AName)) throw EUsageError("Definição de campo repetida: \"" + AName + "\"");
  FItems.push_back(TnFieldDef{std::move(AName), AType, ASize, APrecision, ARequired});
  return FItems.back();
}

const TnFieldDef* TnFieldDefs::Find(std::string_view AName) const {
  for (const auto& d : FItems)
    if (SameName(d.Name, AName)) return &d;
  return nullptr;
}

bool TnChangeRecord::Changed(int AIndex) const {
  switch (FKind) {
    case TnUpdateKind::ukInsert: return true;
    case TnUpdateKind::ukDelete: return false;
    // The kinds are compared as well because Variant equality goes by value for numbers: an
    // integer 1 replaced by a decimal 1.00 counts as a change.
    default: return !(FOld.at(AIndex) == FNew.at(AIndex)) || FOld[AIndex].Kind() != FNew[AIndex].Kind();
  }
}

int TnChangeRecord::IndexOf(std::string_view AName) const {
  for (size_t i = 0; i < FFields->size(); ++i)
    if (SameName((*FFields)[i]->FieldName(), AName)) return static_cast<int>(i);
  return -1;
}

TnDeltaField TnChangeRecord::FieldByName(std::string_view AName) const {
  int i = IndexOf(AName);
  if (i < 0) throw EUsageError("Campo \"" + std::string(AName) + "\" não encontrado no registro alterado");
  // The delta field is built on pointers into this record's own vectors, so it must not be used
  // after the record is gone.
  return TnDeltaField((*FFields)[i].get(), &FOld[i], &FNew[i], FKind != TnUpdateKind::ukDelete);
}

void TnChangeRecord::SetNewValue(std::string_view AName, const Variant& AValue) {
  int i = IndexOf(AName);
  if (i < 0) throw EUsageError("Campo \"" + std::string(AName) + "\" não encontrado no registro alterado");
  // Delta() copies the values out, so this changes what the record reports and not the stored row.
  // Convert brings the value to the field's type first.
  FNew[i] = (*FFields)[i]->Convert(AValue);
}

// ---- dataset: structure ----

TnClientDataSet::TnClientDataSet(std::string AName) : FName(std::move(AName)) {}

TnClientDataSet::~TnClientDataSet() {
  // The master's observer captures this object, so it has to go before the object does.
  if (FMaster) FMaster->RemoveObserver(FMasterObserver);
  // Moved out first, so an observer that removes itself during deDestroy does not disturb the
  // loop. Notify is bypassed because it stays silent while controls are disabled, and dependents
  // must still learn that the dataset is going.
  auto observers = std::move(FObservers);
  for (auto& [id, fn] : observers) fn(*this, TnDataEvent::deDestroy);
}

void TnClientDataSet::Notify(TnDataEvent AEvent) {
  // Events raised while disabled are dropped, not queued. Detail datasets follow their master
  // through observers, so they stand still as well.
  if (FDisableCount > 0 || FObservers.empty()) return;
  auto observers = FObservers;  // an observer may remove itself
  for (auto& [id, fn] : observers) fn(*this, AEvent);
}

void TnClientDataSet::EnableControls() {
  // Calls nest with DisableControls, and a surplus call is ignored. The last one sends a single
  // deDataChange in place of the events that were dropped.
  if (FDisableCount == 0) return;
  if (--FDisableCount == 0) Notify(TnDataEvent::deDataChange);
}

int TnClientDataSet::AddObserver(TDataObserver AObserver) {
  // Ids come from a counter and are not handed out again, so an outdated id cannot remove a later
  // observer.
  int id = FNextObserver++;
  FObservers.emplace_back(id, std::move(AObserver));
  return id;
}

void TnClientDataSet::RemoveObserver(int AId) {
  std::erase_if(FObservers, [&](const auto& o) { return o.first == AId; });
}

// Drops the old link first and fills in the new one only after the checks pass, so a refused link
// leaves no half-made one behind. A null master just unlinks. The master and detail lists pair up
// by position, hence the check on their lengths.
void TnClientDataSet::SetMasterLink(TnClientDataSet* AMaster, std::string_view AMasterFields, std::string_view ADetailFields) {
  if (FMaster) FMaster->RemoveObserver(FMasterObserver);
  FMaster = nullptr;
  FMasterObserver = 0;
  FMasterCols.clear();
  FDetailCols.clear();
  FMasterKey.clear();
  if (AMaster) {
    if (AMaster == this) throw EUsageError("Um conjunto de dados não pode ser mestre de si mesmo");
    std::vector<int> masterCols = AMaster->ResolveFieldList(AMasterFields);
    std::vector<int> detailCols;
    for (const std::string& n : SplitNames(ADetailFields)) detailCols.push_back(FieldByName(n).Index());
    if (masterCols.empty() || masterCols.size() != detailCols.size())
      throw EUsageError("Ligação mestre/detalhe de \"" + FName + "\": campos do mestre e do detalhe não conferem");
    FMaster = AMaster;
    FMasterCols = std::move(masterCols);
    FDetailCols = std::move(detailCols);
    FMasterObserver = AMaster->AddObserver([this](TnClientDataSet&, TnDataEvent AEvent) {
      // The master is being destroyed: the pointer is cleared without removing the observer, and
      // the rebuilt view is no longer limited by a master key.
      if (AEvent == TnDataEvent::deDestroy) {
        FMaster = nullptr;
        FMasterKey.clear();
        if (Active()) RebuildView();
        return;
      }
      // Append and Edit raise deStateChange on entering their state. It is ignored, so the detail
      // keeps its rows until the master posts, cancels or scrolls.
      if (AEvent != TnDataEvent::deStateChange) MasterChanged();
    });
  }
  MasterChanged();
}

void TnClientDataSet::MasterChanged() {
  VariantArray key;
  if (FMaster)
    for (int c : FMasterCols) key.push_back(FMaster->Fields(c).Value());
  bool same = key.size() == FMasterKey.size();
  for (size_t i = 0; same && i < key.size(); ++i) same = key[i] == FMasterKey[i] && key[i].Kind() == FMasterKey[i].Kind();
  FMasterKey = std::move(key);
  // Moving between master records with the same key leaves the detail's position alone. A negative
  // view version means the view has not been built since opening, so the shortcut does not apply.
  if (same && FViewVersion >= 0) return;
  // The key was stored before this test, so a dataset that is closed or in edit has it ready for
  // its next rebuild.
  if (!Active() || FState != TnDataSetState::dsBrowse) return;
  // With no current id, RebuildView does not search for a record that belonged to the previous
  // master.
  FCurId = 0;
  FCur = 0;
  RebuildView();
  GoToIndex(FView.empty() ? -1 : 0);
  FBof = true;
  FEof = FView.empty();
  Notify(TnDataEvent::deDataChange);
}

void TnClientDataSet::CheckActive() const {
  if (!Active()) throw EUsageError("O conjunto de dados \"" + FName + "\" não está aberto");
}

void TnClientDataSet::CheckInactive(const char* AWhat) const {
  if (Active())
    throw EUsageError(std::string("Não é possível ") + AWhat + " com o conjunto de dados \"" + FName + "\" aberto");
}

// A field's index is also its column in the records' value arrays, so the list may change only
// while the dataset is closed. The dataset takes ownership of the field, and a repeated name is
// refused before that happens.
TnField& TnClientDataSet::AddField(TnFieldPtr AField) {
  CheckInactive("incluir campos");
  if (!AField) throw EUsageError("Campo nulo");
  if (FindField(AField->FieldName()))
    throw EUsageError("Campo repetido \"" + AField->FieldName() + "\" em \"" + FName + "\"");
  FMaps.clear();
  AField->FDataSet = this;
  AField->FIndex = static_cast<int>(FFields.size());
  FFields.push_back(std::move(AField));
  TnField& f = *FFields.back();
  f.PrepararDicionario();
  return f;
}

TnField& TnClientDataSet::AddField(std::string_view AClassName, std::string AName, int ASize) {
  TnFieldPtr f = CreateFieldByClassName(AClassName, std::move(AName));
  if (ASize > 0) f->SetSize(ASize);
  return AddField(std::move(f));
}

void TnClientDataSet::RemoveField(std::string_view AName) {
  CheckInactive("remover campos");
  auto it = std::find_if(FFields.begin(), FFields.end(), [&](const TnFieldPtr& f) { return SameName(f->FieldName(), AName); });
  // Removing a field that is not there is not an error.
  if (it == FFields.end()) return;
  FMaps.clear();
  FFields.erase(it);
  // Closes the gap, as indexes must equal positions: after the second of three fields goes, the
  // third moves from 2 to 1.
  for (size_t i = 0; i < FFields.size(); ++i) FFields[i]->FIndex = static_cast<int>(i);
}

void TnClientDataSet::ClearFields() {
  CheckInactive("remover campos");
  FMaps.clear();
  FFields.clear();
}

TnField* TnClientDataSet::FindField(std::string_view AName) const {
  for (const auto& f : FFields)
    if (SameName(f->FieldName(), AName)) return f.get();
  return nullptr;
}

TnField& TnClientDataSet::FieldByName(std::string_view AName) const {
  TnField* f = FindField(AName);
  if (!f) throw EUsageError("Campo \"" + std::string(AName) + "\" não encontrado em \"" + FName + "\"");
  return *f;
}

void TnClientDataSet::CreateFieldsFromDefs() {
  // Fields added by hand win: the definitions are used only when there are none.
  if (!FFields.empty()) return;
  for (int i = 0; i < FFieldDefs.Count(); ++i) {
    const TnFieldDef& d = FFieldDefs[i];
    TnFieldPtr f = CreateFieldOfType(d.DataType, d.Name, d.Size, d.Precision);
    if (d.Required) f->SetRequired(true);
    AddField(std::move(f));
  }
}

std::vector<int> TnClientDataSet::ResolveFieldList(std::string_view ANames) const {
  std::vector<int> cols;
  for (const std::string& n : SplitNames(ANames)) cols.push_back(FieldByName(n).Index());
  return cols;
}

// ---- opening ----

void TnClientDataSet::PrepareFields() {
  for (auto& f : FFields) f->PrepararDicionario();
}

// Creates an empty store and brings everything that depends on column numbers up to date:
// constraint cache, index columns, master key and filter. It leaves the view unbuilt, so callers
// load rows or call RebuildView afterwards, and events are theirs to raise.
void TnClientDataSet::OpenStore() {
  if (FFields.empty()) throw EUsageError("O conjunto de dados \"" + FName + "\" não tem campos");
  PrepareFields();
  FStore = std::make_shared<TnDataStore>(static_cast<int>(FFields.size()));
  FStore->LogChanges = FLogChangesWanted;
  FConstraintCache.assign(FFields.size(), {});
  FIndexCols = ResolveFieldList(FIndexFieldNames);
  if (FMaster) {
    FMasterKey.clear();
    // Read afresh because the master's events do not arrive here while its controls are disabled,
    // so the stored key may lag behind.
    for (int c : FMasterCols) FMasterKey.push_back(FMaster->Fields(c).Value());
  }
  FState = TnDataSetState::dsBrowse;
  try {
    CompileFilter();
  } catch (...) {
    // A filter that does not compile leaves the dataset closed instead of open with no filter.
    FState = TnDataSetState::dsInactive;
    FStore.reset();
    throw;
  }
  FView.clear();
  FCur = -1;
  FCurId = 0;
  // Matches no version of a store in use, so the next SyncView rebuilds the view.
  FViewVersion = -1;
  FEof = FBof = true;
}

void TnClientDataSet::CreateDataSet() {
  // An open dataset is closed first, so this starts from an empty store whatever was there before.
  // The provider is not asked for rows.
  Close();
  CreateFieldsFromDefs();
  if (BeforeOpen) BeforeOpen(*this);
  OpenStore();
  RebuildView();
  FEof = FBof = true;
  if (AfterOpen) AfterOpen(*this);
}

void TnClientDataSet::Open() {
  if (Active()) return;
  if (BeforeOpen) BeforeOpen(*this);
  if (FProvider) {
    try {
      // A provider that loads through BeginLoad opens the store on the way, since BeginLoad calls
      // OpenStore when the dataset is not active.
      FProvider->OpenDataSet(*this);
      if (!Active()) {  // a provider that found no rows to load
        OpenStore();
        RebuildView();
      }
    } catch (...) {
      // Brings a partly loaded dataset back to closed, so that a failed Open can be tried again.
      FState = TnDataSetState::dsInactive;
      FStore.reset();
      FView.clear();
      throw;
    }
  } else {
    CreateFieldsFromDefs();
    OpenStore();
    RebuildView();
  }
  // Opens on the first row whatever position the loading left behind. Bof is true from the start,
  // and Eof too when the view is empty.
  FCur = FView.empty() ? -1 : 0;
  FCurId = FView.empty() ? 0 : FView[0]->Id;
  FBof = true;
  FEof = FView.empty();
  Notify(TnDataEvent::deOpen);
  if (AfterOpen) AfterOpen(*this);
}

void TnClientDataSet::Close() {
  if (!Active()) return;
  // The pending edit is dropped, not posted. It goes before BeforeClose, so that handler finds the
  // dataset in browse state.
  if (FState == TnDataSetState::dsEdit || FState == TnDataSetState::dsInsert) Cancel();
  if (BeforeClose) BeforeClose(*this);
  FState = TnDataSetState::dsInactive;
  // The log setting lives in the store, so it is saved here to carry over to the next opening.
  FLogChangesWanted = FStore ? FStore->LogChanges : FLogChangesWanted;
  FLoadRecord = nullptr;  // it goes with the store
  // Releases this cursor's share; clones that use the same store keep it alive.
  FStore.reset();
  FView.clear();
  FCur = -1;
  FCurId = 0;
  FPositionSavePoints.clear();
  FFilterExpr.reset();
  // The range is forgotten on closing, while filter text, Filtered setting and index names stay
  // and are applied again by OpenStore.
  FRangeActive = false;
  Notify(TnDataEvent::deClose);
  if (AfterClose) AfterClose(*this);
}

bool TnClientDataSet::IsEmpty() const {
  if (!Active()) return true;
  SyncView();
  return FView.empty();
}

void TnClientDataSet::EmptyDataSet() {
  CheckActive();
  if (FState != TnDataSetState::dsBrowse) Cancel();
  // The rows go without being marked as deleted, so Delta() has nothing to report for them.
  // Snapshots go too, as restoring one would bring the old rows back.
  FStore->ClearRows();
  FStore->Snapshots.clear();
  BumpVersion();
  FView.clear();
  FCur = -1;
  FCurId = 0;
  FEof = FBof = true;
}

// ---- the view ----

void TnClientDataSet::BumpVersion() {
  // The higher version makes clones rebuild. Adopting it here declares this cursor's own view up
  // to date, so callers must have corrected FView by hand already or call RebuildView next.
  ++FStore->Version;
  FViewVersion = FStore->Version;
}

void TnClientDataSet::SyncView() const {
  // Must run before FView or FCur is used: a clone may have changed the shared store and freed
  // records that this view still points to.
  if (FStore && FViewVersion != FStore->Version) RebuildView();
}

// Decides whether a record belongs to this cursor's view. The conditions add up: not deleted,
// matching the master key, inside the range and accepted by the filter. It reads the stored
// values, so an edit has no influence until it is posted.
bool TnClientDataSet::RecordVisible(const TnRecord& ARec) const {
  if (ARec.Deleted) return false;
  if (FMaster) {
    // Without a complete master key no record is shown.
    if (FMasterKey.size() != FDetailCols.size()) return false;
    for (size_t i = 0; i < FDetailCols.size(); ++i) {
      const Variant& v = ARec.Values[FDetailCols[i]];
      // A null on either side matches nothing, not even another null, so details without a key do
      // not gather under a master without one.
      if (v.IsNull() || FMasterKey[i].IsNull() || Variant::Compare(v, FMasterKey[i]) != 0) return false;
    }
  }
  if (FRangeActive) {
    // Both bounds are inclusive and an empty one is open. A bound may cover just the leading index
    // columns: on an index of two columns, a start of {5} admits records with 5 and whatever
    // second value.
    if (!FRangeStart.empty() && CompareToKey(ARec, FRangeStart, FRangeStart.size()) < 0) return false;
    if (!FRangeEnd.empty() && CompareToKey(ARec, FRangeEnd, FRangeEnd.size()) > 0) return false;
  }
  if (FFilterExpr && !FFilterExpr->Evaluate(ARec.Values)) return false;
  return true;
}

int TnClientDataSet::CompareKeys(const TnRecord& A, const TnRecord& B) const {
  for (int col : FIndexCols) {
    int c = CompareIndexValues(A.Values[col], B.Values[col]);
    if (c != 0) return c;
  }
  return 0;
}

// Compares the first ACount index columns only, so a short key counts as equal to the whole group
// of records that begin with it. FindKey, FindNearest and ranges rely on this.
int TnClientDataSet::CompareToKey(const TnRecord& ARec, const VariantArray& AKey, size_t ACount) const {
  for (size_t i = 0; i < ACount && i < FIndexCols.size(); ++i) {
    int c = CompareIndexValues(ARec.Values[FIndexCols[i]], AKey[i]);
    if (c != 0) return c;
  }
  return 0;
}

// Builds the visible list anew from the store and puts the cursor back. It is const because
// readers call it through SyncView; the view and position are a cache over the store. It raises no
// events and leaves FBof and FEof to the caller.
void TnClientDataSet::RebuildView() const {
  FView.clear();
  if (!FStore) return;
  FView.reserve(FStore->Rows.size());
  for (const auto& r : FStore->Rows)
    if (RecordVisible(*r)) FView.push_back(r);
  if (!FIndexCols.empty())
    std::stable_sort(FView.begin(), FView.end(), [this](const TnRecord* a, const TnRecord* b) { return CompareKeys(*a, *b) < 0; });
  FViewVersion = FStore->Version;
  int found = -1;
  // The cursor is carried over by record id, since positions shift. If that record is no longer
  // visible, the cursor stays at its old row number within the new view.
  if (FCurId != 0)
    for (size_t i = 0; i < FView.size(); ++i)
      if (FView[i]->Id == FCurId) {
        found = static_cast<int>(i);
        break;
      }
  if (found < 0) found = std::clamp(FCur, 0, static_cast<int>(FView.size()) - 1);
  FCur = FView.empty() ? -1 : found;
  FCurId = FCur >= 0 ? FView[FCur]->Id : 0;
}

// Puts one record into a view that is otherwise current, which spares a full rebuild. The record
// must not be in the view yet, and an indexed view must be sorted. Returns -1 for a record that
// the master link, range or filter hides; it stays in the store all the same.
int TnClientDataSet::PlaceInView(TnRecord* ARec, int APreferred) {
  if (!RecordVisible(*ARec)) return -1;
  int pos;
  if (!FIndexCols.empty()) {
    // upper_bound places the record after those with an equal key: with keys 10, 20, 20, 30 a new
    // 20 goes to index 3.
    auto it = std::upper_bound(FView.begin(), FView.end(), ARec,
                               [this](const TnRecord* a, const TnRecord* b) { return CompareKeys(*a, *b) < 0; });
    pos = static_cast<int>(it - FView.begin());
  } else {
    pos = (APreferred >= 0 && APreferred <= static_cast<int>(FView.size())) ? APreferred : static_cast<int>(FView.size());
  }
  FView.insert(FView.begin() + pos, ARec);
  return pos;
}

void TnClientDataSet::RemoveFromView(TnRecord* ARec) {
  // The current record is the usual case, and testing it first saves the search. FCur is not
  // adjusted, so the caller has to position the cursor afterwards.
  if (FCur >= 0 && FCur < static_cast<int>(FView.size()) && FView[FCur] == ARec) {
    FView.erase(FView.begin() + FCur);
    return;
  }
  auto it = std::find(FView.begin(), FView.end(), ARec);
  if (it != FView.end()) FView.erase(it);
}

TnRecord* TnClientDataSet::CurrentRecord() const {
  SyncView();
  if (FCur < 0 || FCur >= static_cast<int>(FView.size())) return nullptr;
  return FView[FCur];
}

void TnClientDataSet::GoToIndex(int AIndex) {
  // Index and id must change together: the index serves reads, and the id finds the record again
  // after a rebuild. An index outside the view gives id 0, meaning no record. FBof and FEof remain
  // the caller's task.
  FCur = AIndex;
  FCurId = (AIndex >= 0 && AIndex < static_cast<int>(FView.size())) ? FView[AIndex]->Id : 0;
}

void TnClientDataSet::ResetViewAfterDataChange(TnBookmark AKeep) {
  // Set before the rebuild, which looks for this id. Passing 0 keeps just the row number.
  FCurId = AKeep;
  BumpVersion();
  RebuildView();
  FBof = FCur <= 0;
  FEof = FView.empty();
  Notify(TnDataEvent::deDataChange);
}

// ---- field access ----

const Variant* TnClientDataSet::CurrentValues() const {
  // During edit or insert the buffer stands in for the record, so handlers and expressions see
  // values that are not posted yet.
  if (FState == TnDataSetState::dsEdit || FState == TnDataSetState::dsInsert) return FBuffer.data();
  TnRecord* r = CurrentRecord();
  return r ? r->Values : nullptr;
}

// Finds a lookup field's value through the lookup dataset and remembers the last result in the
// field, keyed by the values and kinds of its key fields. Repeated reads for the same key skip the
// search. The returned reference points into that cache, so its content changes once the field is
// read for another key.
const Variant& TnClientDataSet::LookupValue(const TnField& AField) const {
  static const Variant kNull;
  const Variant* values = CurrentValues();
  if (!values) return kNull;
  VariantArray key;
  for (const std::string& n : SplitNames(AField.KeyFields)) {
    TnField* k = FindField(n);
    // A key has to be a stored data field; a lookup field as key would have no value in the row.
    if (!k || k->FieldKind() != TnFieldKind::fkData) return kNull;
    key.push_back(values[k->Index()]);
  }
  if (key.empty()) return kNull;
  bool same = AField.FLookupCached && key.size() == AField.FLookupKey.size();
  for (size_t i = 0; same && i < key.size(); ++i) same = key[i] == AField.FLookupKey[i] && key[i].Kind() == AField.FLookupKey[i].Kind();
  if (same) return AField.FLookupValue;
  TnField& f = const_cast<TnField&>(AField);
  // The resolver is asked on first need, and the dataset it finds is kept in the field.
  if (!f.LookupDataSet && f.LookupResolver) f.LookupDataSet = f.LookupResolver();
  Variant result;
  bool anyNull = std::any_of(key.begin(), key.end(), [](const Variant& v) { return v.IsNull(); });
  // A null key part gives null without a search, because LocateMatch pairs null with null and
  // would return a record that has no key.
  if (f.LookupDataSet && f.LookupDataSet->Active() && !anyNull) {
    try {
      result = f.LookupDataSet->Lookup(f.LookupKeyFields, key, f.LookupResultField);
    } catch (const EUsageError&) {  // a result the lookup dataset does not have
    }
  }
  AField.FLookupKey = std::move(key);
  AField.FLookupValue = std::move(result);
  AField.FLookupCached = true;
  return AField.FLookupValue;
}

const Variant& TnClientDataSet::ColumnValue(int ACol) const {
  static const Variant kNull;
  if (!Active()) return kNull;
  if (FFields[ACol]->FieldKind() == TnFieldKind::fkLookup) return LookupValue(*FFields[ACol]);
  if (FState == TnDataSetState::dsBrowse && FProvider && FFields[ACol]->IsBlob()) {
    TnRecord* r = CurrentRecord();
    if (r && r->BlobsPending) {
      // Cleared before the call, so a read of the same column from inside FetchBlobs does not ask
      // the provider again.
      r->BlobsPending = false;
      FProvider->FetchBlobs(const_cast<TnClientDataSet&>(*this), r->Id);
    }
  }
  // Taken after the fetch, which may have replaced the values in the stored row.
  const Variant* values = CurrentValues();
  return values ? values[ACol] : kNull;
}

Variant TnClientDataSet::ColumnOldValue(int ACol) const {
  // A record being inserted has no old value.
  if (!Active() || FState == TnDataSetState::dsInsert) return Variant();
  const TnRecord* r = nullptr;
  if (FState == TnDataSetState::dsEdit) {
    r = FStore->ById.Find(FEditId);
  } else {
    r = CurrentRecord();
  }
  if (!r || r->Status == TnRecStatus::Inserted) return Variant();
  // With logging on, this is the value before the first change since the log was last cleared:
  // loaded as 10, posted as 20 and being edited to 30, it gives 10. A record without logged
  // changes gives its stored value.
  return r->Status == TnRecStatus::Modified ? r->Original[ACol] : r->Values[ACol];
}

void TnClientDataSet::SetColumnValue(TnField& AField, Variant AValue) {
  CheckActive();
  if (FState != TnDataSetState::dsEdit && FState != TnDataSetState::dsInsert)
    throw EUsageError("O conjunto de dados \"" + FName + "\" não está em edição ou inserção (campo \"" +
                      AField.FieldName() + "\")");
  if (AField.ReadOnly() || AField.FieldKind() == TnFieldKind::fkLookup)
    throw EnField(AField.FieldName(), "O campo \"" + AField.DisplayLabel() + "\" não pode ser modificado");
  int col = AField.Index();
  // The new value goes in before OnValidate runs, so the handler can read it through the field. If
  // the handler throws, the old value returns and the error goes on to the caller. The value is
  // stored as given, so it must already have the field's type.
  Variant old = std::move(FBuffer[col]);
  FBuffer[col] = std::move(AValue);
  if (AField.OnValidate) {
    try {
      AField.OnValidate(AField);
    } catch (...) {
      FBuffer[col] = std::move(old);
      throw;
    }
  }
  // Set only once the value is accepted. An error from OnChange comes after this point and does
  // not take the value back.
  FModified = true;
  if (AField.OnChange) AField.OnChange(AField);
}

// ---- navigation ----

void TnClientDataSet::CheckBrowseMode() {
  CheckActive();
  if (FState == TnDataSetState::dsEdit || FState == TnDataSetState::dsInsert) {
    // Values that Append fills in itself do not count as a modification, so leaving an untouched
    // new record discards it. An error from Post travels on and stops whatever operation wanted to
    // leave the record.
    if (FModified)
      Post();
    else
      Cancel();
  }
}

// The common frame of cursor moves: a pending edit is ended and the view synchronized first, so
// AMove works on current positions. BeforeScroll can prevent the move by throwing. AMove itself
// must set the position through GoToIndex as well as FBof and FEof.
void TnClientDataSet::DoScroll(const std::function<void()>& AMove) {
  CheckBrowseMode();
  SyncView();
  if (BeforeScroll) BeforeScroll(*this);
  AMove();
  if (AfterScroll) AfterScroll(*this);
  Notify(TnDataEvent::deScroll);
}

void TnClientDataSet::First() {
  DoScroll([this] {
    GoToIndex(FView.empty() ? -1 : 0);
    FBof = true;
    FEof = FView.empty();
  });
}

void TnClientDataSet::Last() {
  // Without this the cursor would stop at the last row loaded so far, not at the last one the
  // provider has.
  FetchAll();
  DoScroll([this] {
    GoToIndex(static_cast<int>(FView.size()) - 1);
    FEof = true;
    FBof = FView.empty();
  });
}

void TnClientDataSet::Next() {
  CheckBrowseMode();
  SyncView();
  if (FProvider && !FFetching && FCur + 1 >= static_cast<int>(FView.size())) {
    FFetching = true;
    Finally done{[this] { FFetching = false; }};
    // One fetch may not be enough: if the new rows are all hidden by the filter, the view does not
    // grow and the next batch is needed. FFetching keeps handlers that run during the load from
    // starting another fetch.
    while (FCur + 1 >= static_cast<int>(FView.size()) && FProvider->FetchMore(*this)) {
    }
  }
  DoScroll([this] {
    if (FCur + 1 < static_cast<int>(FView.size())) {
      GoToIndex(FCur + 1);
      FBof = FEof = false;
    } else {
      // The cursor stays on the last record and only Eof is raised, so a loop on !Eof() handles
      // that record once and then ends.
      FEof = true;
    }
  });
}

void TnClientDataSet::Prior() {
  DoScroll([this] {
    if (FCur > 0) {
      GoToIndex(FCur - 1);
      FBof = FEof = false;
    } else {
      FBof = true;
    }
  });
}

// Returns the distance really moved. From the eighth of ten rows, FCur = 7, a distance of 5 aims
// at 12, is cut to 9, returns 2 and sets Eof because 2 differs from 5.
int TnClientDataSet::MoveBy(int ADistance) {
  int moved = 0;
  DoScroll([&] {
    int target = std::clamp(FCur + ADistance, 0, std::max(0, static_cast<int>(FView.size()) - 1));
    if (FView.empty()) target = -1;
    moved = target - FCur;
    GoToIndex(target);
    FBof = ADistance < 0 && moved != ADistance;
    FEof = ADistance > 0 && moved != ADistance;
    if (FView.empty()) FBof = FEof = true;
  });
  return moved;
}

bool TnClientDataSet::Eof() const {
  if (!Active()) return true;
  SyncView();
  // The flag can be outdated when a clone has removed the last rows, so an empty view counts as
  // the end by itself; Bof does the same.
  return FEof || FView.empty();
}

bool TnClientDataSet::Bof() const {
  if (!Active()) return true;
  SyncView();
  return FBof || FView.empty();
}

int TnClientDataSet::RecNo() const {
  if (!Active()) return 0;
  SyncView();
  // A record being inserted has no row number yet. An empty view also gives 0, since FCur is -1
  // there.
  if (FState == TnDataSetState::dsInsert) return 0;
  return FCur + 1;
}

void TnClientDataSet::SetRecNo(int ARecNo) {
  CheckActive();
  SyncView();
  // Numbers outside the view are ignored without an error, and the cursor stays where it is.
  if (ARecNo < 1 || ARecNo > static_cast<int>(FView.size())) return;
  MoveBy(ARecNo - 1 - FCur);
}

int TnClientDataSet::RecordCount() const {
  if (!Active()) return 0;
  SyncView();
  return static_cast<int>(FView.size());
}

// The bookmark is the record's id, not its position, so it survives sorting and filtering. 0 means
// no record.
TnBookmark TnClientDataSet::GetBookmark() const {
  if (!Active() || FState == TnDataSetState::dsInsert) return 0;
  TnRecord* r = CurrentRecord();
  return r ? r->Id : 0;
}

bool TnClientDataSet::BookmarkValid(TnBookmark ABookmark) const {
  if (!Active() || ABookmark == 0) return false;
  SyncView();
  const TnRecord* r = FStore->ById.Find(ABookmark);
  if (!r || r->Deleted) return false;
  // The record must be visible in this cursor's view: one that exists but is filtered out makes
  // the bookmark invalid.
  return std::find(FView.begin(), FView.end(), r) != FView.end();
}

std::vector<TnBookmark> TnClientDataSet::VisibleRecords() const {
  std::vector<TnBookmark> r;
  if (!Active()) return r;
  SyncView();
  r.reserve(FView.size());
  // Ids instead of pointers, so the list can still be walked when the loop changes or removes
  // rows.
  for (const TnRecord* rec : FView) r.push_back(rec->Id);
  return r;
}

void TnClientDataSet::GotoBookmark(TnBookmark ABookmark) {
  if (!BookmarkValid(ABookmark))
    throw EUsageError("Marcador inválido: o registro não existe mais em \"" + FName + "\"");
  DoScroll([&] {
    auto it = std::find_if(FView.begin(), FView.end(), [&](const TnRecord* r) { return r->Id == ABookmark; });
    GoToIndex(static_cast<int>(it - FView.begin()));
    FBof = FEof = false;
  });
}

// ---- editing ----

void TnClientDataSet::CheckBrowse(const char* AWhat) {
  // Refuses to continue during an edit, whereas CheckBrowseMode ends the edit by posting or
  // cancelling it.
  CheckActive();
  if (FState != TnDataSetState::dsBrowse)
    throw EUsageError(std::string("Não é possível ") + AWhat + " em \"" + FName + "\" durante a edição");
}

void TnClientDataSet::Append() {
  CheckBrowseMode();
  if (ReadOnly) throw EUsageError("O conjunto de dados \"" + FName + "\" é somente leitura");
  if (BeforeInsert) BeforeInsert(*this);
  if (BeforeScroll) BeforeScroll(*this);
  SyncView();
  FBuffer.assign(FFields.size(), Variant());
  // The buffer is filled in layers, and later ones overwrite earlier ones: field defaults, the
  // master's key, value expressions and finally what OnNewRecord sets.
  for (size_t i = 0; i < FFields.size(); ++i) FBuffer[i] = FFields[i]->DefaultValue();
  if (FMaster && FMasterKey.size() == FDetailCols.size())
    for (size_t i = 0; i < FDetailCols.size(); ++i) FBuffer[FDetailCols[i]] = FFields[FDetailCols[i]]->Convert(FMasterKey[i]);
  FInsertAppend = true;
  // Post uses this place and the append flag later. FCur does not move meanwhile, so Cancel finds
  // the cursor still on the record from before.
  FInsertPos = static_cast<int>(FView.size());
  FEditId = 0;
  // Must come before the expressions and OnNewRecord: field reads take the buffer only in this
  // state, and SetColumnValue refuses to write outside edit and insert.
  FState = TnDataSetState::dsInsert;
  FModified = false;
  // Value expressions see the defaults and the master's key.
  for (size_t i = 0; i < FFields.size(); ++i) {
    Variant v;
    if (!FFields[i]->Definicao().Expressoes().Value.empty() && ValorExpressaoCampo(*FFields[i], v)) FBuffer[i] = std::move(v);
  }
  try {
    if (OnNewRecord) OnNewRecord(*this);
  } catch (...) {
    // A new record whose handler fails is abandoned, and nothing has reached the store.
    FState = TnDataSetState::dsBrowse;
    throw;
  }
  Notify(TnDataEvent::deStateChange);
  if (AfterInsert) AfterInsert(*this);
  if (AfterScroll) AfterScroll(*this);
}

void TnClientDataSet::Insert() {
  CheckBrowseMode();
  Append();
  // Append has already run in full, events included; only the place is changed for Post to use.
  // The new record goes in front of the current one, or at the end when the view is empty.
  FInsertAppend = FView.empty();
  FInsertPos = FCur < 0 ? 0 : FCur;
}

// A second call during edit or insert does nothing, and on an empty view it starts a new record
// instead.
void TnClientDataSet::Edit() {
  CheckActive();
  if (FState == TnDataSetState::dsEdit || FState == TnDataSetState::dsInsert) return;
  if (ReadOnly) throw EUsageError("O conjunto de dados \"" + FName + "\" é somente leitura");
  TnRecord* r = CurrentRecord();
  if (!r) {
    Append();
    return;
  }
  if (BeforeEdit) BeforeEdit(*this);
  // BeforeEdit may have moved the cursor or changed rows, so the earlier pointer cannot be relied
  // on.
  r = CurrentRecord();
  if (!r) throw EUsageError("Não há registro para editar em \"" + FName + "\"");
  if (r->BlobsPending && FProvider) {
    TnBookmark id = r->Id;
    // Blobs must be in the row before it is copied to the buffer, since Post writes the whole
    // buffer back. The flag is cleared first for the same reason as in ColumnValue.
    r->BlobsPending = false;
    FProvider->FetchBlobs(*this, id);
    r = CurrentRecord();
  }
  FBuffer.assign(r->Values, r->Values + FFields.size());
  FEditId = r->Id;
  FState = TnDataSetState::dsEdit;
  FModified = false;
  Notify(TnDataEvent::deStateChange);
  if (AfterEdit) AfterEdit(*this);
}

namespace {

// A text longer than its field is refused, never cut: characters are code points (an emoji is one).
void ChecarTamanho(const TnField& AField, const Variant& AValue) {
  if (AField.Size() <= 0 || AValue.Kind() != TVarKind::Text) return;
  if (AField.DataType() != TnFieldType::ftString && AField.DataType() != TnFieldType::ftFixedChar) return;
  const std::string& t = AValue.BlobBytes();
  size_t size = static_cast<size_t>(AField.Size());
  // UTF-8 uses at least one byte for each code point, so a text that is short enough in bytes
  // needs no counting.
  if (t.size() <= size) return;
  size_t n = Utf8Length(t);
  if (n <= size) return;
  std::string label = AField.DisplayLabel();
  std::string nome = label == AField.FieldName() ? "\"" + label + "\"" : "\"" + label + "\" (" + AField.FieldName() + ")";
  throw EnField(AField.FieldName(), "O campo " + nome + " aceita até " + std::to_string(size) +
                                        " caracteres; foram informados " + std::to_string(n));
}

}  // namespace

// Checks the buffer before Post touches the store, so a refusal leaves the dataset in edit with
// the user's values intact. The first field that fails ends the check with an EnField naming it.
// Lookup fields are left out, as they hold no data of their own.
void TnClientDataSet::CheckRecord() {
  for (size_t i = 0; i < FFields.size(); ++i) {
    TnField& f = *FFields[i];
    if (f.FieldKind() != TnFieldKind::fkData) continue;
    const TnFieldDefinicao& d = f.Definicao();
    const Variant& v = FBuffer[i];
    if (v.IsNull()) {
      if (CampoRequerido(f)) throw EnField(f.FieldName(), "O campo \"" + f.DisplayLabel() + "\" deve ser informado");
      // A null that is allowed passes without further checks: size, limits and constraint apply to
      // real values.
      continue;
    }
    ChecarTamanho(f, v);
    const Variant& minV = d.MinValue;
    const Variant& maxV = d.MaxValue;
    // The limits are converted to the field's type first. Variant::Compare ranks texts above
    // numbers, so a limit left as the text "10" would count as greater than whatever number the
    // field holds.
    bool below = !minV.IsNull() && Variant::Compare(v, f.Convert(minV)) < 0;
    bool above = !maxV.IsNull() && Variant::Compare(v, f.Convert(maxV)) > 0;
    if (below || above) {
      std::string msg = d.ConstraintErrorMessage();
      if (msg.empty()) {
        if (!minV.IsNull() && !maxV.IsNull())
          msg = "O valor do campo \"" + f.DisplayLabel() + "\" deve estar entre " + f.FormatValue(f.Convert(minV)) +
                " e " + f.FormatValue(f.Convert(maxV));
        else if (below)
          msg = "O valor do campo \"" + f.DisplayLabel() + "\" não pode ser menor que " + f.FormatValue(f.Convert(minV));
        else
          msg = "O valor do campo \"" + f.DisplayLabel() + "\" não pode ser maior que " + f.FormatValue(f.Convert(maxV));
      }
      throw EnField(f.FieldName(), msg);
    }
    const std::string& constraint = d.CustomConstraint;
    if (Trim(constraint).empty()) continue;
    auto& cache = FConstraintCache[i];
    // The compiled constraint is kept per field and compiled again only when its text differs.
    // OpenStore empties the cache, since field indexes may have changed while closed.
    if (!cache.second || cache.first != constraint) {
      int self = static_cast<int>(i);
      cache.second = TnExpression::Compile(constraint, [this, self](std::string_view AName, TnExprBinding& B) {
        // "Campo" stands for the field being checked and is tested before real field names, so the
        // same constraint text can serve several fields.
        if (SameName(AName, "Campo")) {
          B.Slot = self;
          B.Field = FFields[self].get();
          return true;
        }
        TnField* other = FindField(AName);
        if (!other) return false;
        B.Slot = other->Index();
        B.Field = other;
        return true;
      });
      cache.first = constraint;
    }
    // Evaluated on the buffer, so a constraint that compares two fields sees the values about to
    // be posted.
    if (!cache.second->Evaluate(FBuffer.data())) {
      std::string msg = d.ConstraintErrorMessage();
      if (msg.empty()) msg = "Valor inválido para o campo \"" + f.DisplayLabel() + "\"";
      throw EnField(f.FieldName(), msg);
    }
  }
}

void TnClientDataSet::Post() {
  CheckActive();
  if (FState != TnDataSetState::dsEdit && FState != TnDataSetState::dsInsert) return;
  // Runs before the checks, so a handler can still fill in values that CheckRecord requires.
  if (BeforePost) BeforePost(*this);
  CheckRecord();
  // A clone may have changed the store during the edit, and the view positions used below must be
  // current.
  SyncView();
  TnDataStore& st = *FStore;
  if (FState == TnDataSetState::dsInsert) {
    TnRecord* raw = st.Pool.New();
    raw->Id = st.NextId++;
    std::move(FBuffer.begin(), FBuffer.end(), raw->Values);
    if (st.LogChanges) {
      // With logging off the record gets no status or sequence here, so Delta() does not report
      // it.
      raw->Status = TnRecStatus::Inserted;
      raw->ChangeSeq = st.NextSeq++;
    }
    // Physical place: before the current record for Insert, at the end for Append.
    size_t phys = st.Rows.size();
    // FInsertPos counts in the view, which can be sorted and filtered, so the neighbour is
    // identified there first and then looked up in the store's own order.
    TnRecord* before = (!FInsertAppend && FInsertPos >= 0 && FInsertPos < static_cast<int>(FView.size())) ? FView[FInsertPos] : nullptr;
    if (before)
      for (size_t i = 0; i < st.Rows.size(); ++i)
        if (st.Rows[i] == before) {
          phys = i;
          break;
        }
    st.Rows.insert(st.Rows.begin() + static_cast<std::ptrdiff_t>(phys), raw);
    st.ById.Set(raw->Id, raw);
    // Placed before BumpVersion, which declares the view current. In an indexed view the key
    // decides the position and the preferred one is ignored.
    int placed = PlaceInView(raw, FInsertAppend ? static_cast<int>(FView.size()) : FInsertPos);
    BumpVersion();
    GoToIndex(placed >= 0 ? placed : std::clamp(FInsertPos, 0, static_cast<int>(FView.size()) - 1));
  } else {
    TnRecord* rec = st.ById.Find(FEditId);
    // A clone that shares the store may have deleted the record while it was being edited here.
    if (!rec || rec->Deleted) throw EUsageError("O registro em edição foi excluído em \"" + FName + "\"");
    bool same = true;
    for (size_t i = 0; same && i < FBuffer.size(); ++i)
      same = rec->Values[i] == FBuffer[i] && rec->Values[i].Kind() == FBuffer[i].Kind();
    // Posting without a real change skips the log, the version and the view, so clones have
    // nothing to rebuild.
    if (!same) {
      bool keyChanged = false;
      // Worked out before the buffer is moved into the row, while old and new values can still be
      // compared.
      for (int col : FIndexCols) keyChanged = keyChanged || Variant::Compare(rec->Values[col], FBuffer[col]) != 0;
      // The original is taken at the first change only, so later posts still lead back to the
      // values from before it. An inserted record stays Inserted, as its current values are what
      // would be sent.
      if (st.LogChanges && rec->Status == TnRecStatus::Unmodified) {
        rec->Original.assign(rec->Values, rec->Values + FBuffer.size());
        rec->Status = TnRecStatus::Modified;
        rec->ChangeSeq = st.NextSeq++;
      }
      std::move(FBuffer.begin(), FBuffer.end(), rec->Values);
      if (rec->Status == TnRecStatus::Modified) {
        bool back = true;
        for (size_t i = 0; back && i < rec->Original.size(); ++i)
          back = rec->Values[i] == rec->Original[i] && rec->Values[i].Kind() == rec->Original[i].Kind();
        // A record edited back to its original leaves the log: 10 to 20 and later to 10 again is
        // no change to send.
        if (back && st.LogChanges) {
          rec->Status = TnRecStatus::Unmodified;
          rec->Original.clear();
          rec->ChangeSeq = 0;
        }
      }
      int pos = FCur;
      // The edited record is usually still at the cursor; a search is needed only when it is not.
      if (pos < 0 || pos >= static_cast<int>(FView.size()) || FView[pos] != rec) {
        auto it = std::find(FView.begin(), FView.end(), rec);
        pos = it == FView.end() ? -1 : static_cast<int>(it - FView.begin());
      }
      bool hidden = (FFilterExpr || FRangeActive) && !RecordVisible(*rec);
      if (pos < 0 || keyChanged || hidden) {
        int oldPos = pos < 0 ? FCur : pos;
        // Taken out before being placed again: PlaceInView searches by order and would otherwise
        // meet the record at its outdated place and leave it in the view twice. A record whose key
        // is unchanged and still visible keeps its place without this work.
        if (pos >= 0) FView.erase(FView.begin() + pos);
        pos = PlaceInView(rec, oldPos);
        if (pos < 0) pos = std::clamp(oldPos, 0, static_cast<int>(FView.size()) - 1);
      }
      BumpVersion();
      GoToIndex(FView.empty() ? -1 : pos);
    }
  }
  FBuffer.clear();
  FEditId = 0;
  // The state is back to browse before the notification and AfterPost, so handlers there can
  // navigate or start another edit.
  FState = TnDataSetState::dsBrowse;
  FModified = false;
  FBof = FEof = false;
  if (FView.empty()) FBof = FEof = true;
  Notify(TnDataEvent::deDataChange);
  if (AfterPost) AfterPost(*this);
}

void TnClientDataSet::Cancel() {
  CheckActive();
  if (FState != TnDataSetState::dsEdit && FState != TnDataSetState::dsInsert) return;
  // Runs while the buffer is still there, so a handler can read the values about to be lost or
  // throw to keep the edit going.
  if (BeforeCancel) BeforeCancel(*this);
  FBuffer.clear();
  FEditId = 0;
  // The cursor did not move during the edit, so dropping the buffer is enough to show the stored
  // record again.
  FState = TnDataSetState::dsBrowse;
  FModified = false;
  Notify(TnDataEvent::deDataChange);
  if (AfterCancel) AfterCancel(*this);
}

void TnClientDataSet::Delete() {
  CheckActive();
  // A record not yet posted is not in the store, so deleting it means cancelling the insert. The
  // delete events do not fire in that case.
  if (FState == TnDataSetState::dsInsert) {
    Cancel();
    return;
  }
  if (ReadOnly) throw EUsageError("O conjunto de dados \"" + FName + "\" é somente leitura");
  if (!CurrentRecord()) throw EUsageError("Não há registro para excluir em \"" + FName + "\"");
  if (BeforeDelete) BeforeDelete(*this);
  // An edit is cancelled only after BeforeDelete has agreed, so a handler that throws leaves the
  // edit as it was.
  if (FState == TnDataSetState::dsEdit) Cancel();
  if (BeforeScroll) BeforeScroll(*this);
  // The handlers above may have moved the cursor or removed the record, so it is fetched again.
  TnRecord* rec = CurrentRecord();
  if (!rec) throw EUsageError("Não há registro para excluir em \"" + FName + "\"");
  TnDataStore& st = *FStore;
  int pos = FCur;
  RemoveFromView(rec);
  // A record that was inserted since the last merge is unknown outside, so it is removed for good.
  // Other logged records are marked as deleted and stay in the store for Delta(), hidden by
  // RecordVisible.
  if (rec->Status == TnRecStatus::Inserted || !st.LogChanges) {
    st.RemoveRow(rec);
  } else {
    rec->Deleted = true;
    // A record that was modified earlier keeps its number, so Delta() lists the deletion at the
    // place of its first change.
    if (rec->ChangeSeq == 0) rec->ChangeSeq = st.NextSeq++;
  }
  BumpVersion();
  // The following record moves into the freed position and becomes current; after the last record
  // is deleted it is the one before.
  GoToIndex(FView.empty() ? -1 : std::min(pos, static_cast<int>(FView.size()) - 1));
  FBof = FCur <= 0;
  // Deleting the last row does not raise Eof while others remain, so a loop that deletes until Eof
  // empties the view.
  FEof = FView.empty();
  Notify(TnDataEvent::deDataChange);
  if (AfterDelete) AfterDelete(*this);
  if (AfterScroll) AfterScroll(*this);
}

// ---- index, search, range ----

void TnClientDataSet::SetIndexFieldNames(std::string_view ANames) {
  std::vector<int> cols;
  // Resolved before anything is stored, so an unknown name throws and leaves the current index in
  // force. While closed only the text is kept, and OpenStore resolves it.
  if (Active()) cols = ResolveFieldList(ANames);
  FIndexFieldNames = std::string(ANames);
  if (!Active()) return;
  FIndexCols = std::move(cols);
  // The range's bounds belong to the columns of the previous index and mean nothing for the new
  // one.
  FRangeActive = false;
  TnBookmark keep = FCurId;
  RebuildView();
  FCurId = keep;
  RebuildView();
}

// Converts key values to the types of the index columns, so that they compare within one rank.
// Fewer values than columns are allowed and stand for the leading ones; more are refused.
// Searching or ranging without an index throws here.
VariantArray TnClientDataSet::ConvertKey(const VariantArray& AValues) const {
  if (FIndexCols.empty()) throw EUsageError("Não há índice ativo em \"" + FName + "\"");
  if (AValues.size() > FIndexCols.size())
    throw EUsageError("Mais valores de chave que campos no índice de \"" + FName + "\"");
  VariantArray key;
  key.reserve(AValues.size());
  for (size_t i = 0; i < AValues.size(); ++i) key.push_back(FFields[FIndexCols[i]]->Convert(AValues[i]));
  return key;
}

bool TnClientDataSet::FindKey(const VariantArray& AValues) {
  CheckBrowseMode();
  FetchAll();
  SyncView();
  VariantArray key;
  try {
    key = ConvertKey(AValues);
  } catch (const EConvertError&) {
    // A value that the column's type cannot hold cannot be found either, so the answer is false
    // and not an error.
    return false;
  }
  // The binary search needs a view sorted by the index; ConvertKey has already thrown if there is
  // none. With a partial key it lands on the first record of the matching group.
  auto it = std::lower_bound(FView.begin(), FView.end(), key, [this, &key](const TnRecord* r, const VariantArray&) {
    return CompareToKey(*r, key, key.size()) < 0;
  });
  if (it == FView.end() || CompareToKey(**it, key, key.size()) != 0) return false;
  int pos = static_cast<int>(it - FView.begin());
  DoScroll([&] {
    GoToIndex(pos);
    FBof = FEof = false;
  });
  return true;
}

void TnClientDataSet::FindNearest(const VariantArray& AValues) {
  CheckBrowseMode();
  FetchAll();
  SyncView();
  // A value that does not convert throws here, whereas FindKey answers false.
  VariantArray key = ConvertKey(AValues);
  auto it = std::lower_bound(FView.begin(), FView.end(), key, [this, &key](const TnRecord* r, const VariantArray&) {
    return CompareToKey(*r, key, key.size()) < 0;
  });
  // Goes to the first record not below the key, or to the last when all are smaller: with keys 10,
  // 20, 30, searching 15 finds 20 and searching 40 finds 30.
  int pos = it == FView.end() ? static_cast<int>(FView.size()) - 1 : static_cast<int>(it - FView.begin());
  DoScroll([&] {
    GoToIndex(pos);
    FBof = FEof = FView.empty();
  });
}

void TnClientDataSet::SetRange(const VariantArray& AStart, const VariantArray& AEnd) {
  CheckBrowseMode();
  // The bounds are converted by the current index, so the index has to be chosen before the range.
  // Changing it later drops the range.
  FRangeStart = ConvertKey(AStart);
  FRangeEnd = ConvertKey(AEnd);
  FRangeActive = true;
  RebuildView();
  First();
}

void TnClientDataSet::CancelRange() {
  if (!FRangeActive) return;
  FRangeActive = false;
  FRangeStart.clear();
  FRangeEnd.clear();
  // The rebuild finds the current record by id, so the cursor stays on it while the other rows
  // return. No scroll or data event is raised.
  if (Active()) RebuildView();
}

namespace {

bool LocateMatch(const Variant& AValue, const Variant& AKey, TnLocateOptions AOptions) {
  // Null matches null here, unlike in the master link, so records with an empty field can be
  // located.
  if (AValue.IsNull() || AKey.IsNull()) return AValue.IsNull() && AKey.IsNull();
  // The options apply to text against text; other kinds fall through to plain equality.
  if (AValue.Kind() == TVarKind::Text && AKey.Kind() == TVarKind::Text && AOptions != 0) {
    std::string v = AValue.AsString(), k = AKey.AsString();
    if (AOptions & loCaseInsensitive) {
      v = Folded(v);
      k = Folded(k);
    }
    // Looks at the start of the value only, after folding if that was asked for: "jo" finds "João"
    // when case is ignored. An empty key matches every text.
    if (AOptions & loPartialKey) return v.compare(0, k.size(), k) == 0;
    return v == k;
  }
  return AValue == AKey;
}

}  // namespace

// Scans the view from the top and stops at the first match, so hidden records are not found and no
// index is needed. Without a match the cursor stays, though a pending edit has been ended and
// outstanding rows have been fetched by then.
bool TnClientDataSet::Locate(std::string_view AKeyFields, const VariantArray& AValues, TnLocateOptions AOptions) {
  CheckBrowseMode();
  FetchAll();
  SyncView();
  std::vector<int> cols = ResolveFieldList(AKeyFields);
  if (cols.empty() || cols.size() != AValues.size())
    throw EUsageError("Locate em \"" + FName + "\": " + std::to_string(cols.size()) + " campos e " +
                      std::to_string(AValues.size()) + " valores");
  VariantArray key;
  for (size_t i = 0; i < cols.size(); ++i) {
    try {
      key.push_back(FFields[cols[i]]->Convert(AValues[i]));
    } catch (const EConvertError&) {
      // A value that does not convert to the field's type cannot match, so it counts as not found.
      return false;
    }
  }
  for (size_t r = 0; r < FView.size(); ++r) {
    bool ok = true;
    for (size_t i = 0; ok && i < cols.size(); ++i) ok = LocateMatch(FView[r]->Values[cols[i]], key[i], AOptions);
    if (!ok) continue;
    DoScroll([&] {
      GoToIndex(static_cast<int>(r));
      FBof = FEof = false;
    });
    return true;
  }
  return false;
}

// Searches as Locate does, but moves nothing, raises no scroll events and leaves a pending edit
// alone, so lookup fields can call it while their lookup dataset is in use elsewhere. Outstanding
// rows are still fetched.
Variant TnClientDataSet::Lookup(std::string_view AKeyFields, const VariantArray& AValues, std::string_view AResultField) {
  CheckActive();
  FetchAll();
  SyncView();
  std::vector<int> cols = ResolveFieldList(AKeyFields);
  std::vector<int> result = ResolveFieldList(AResultField);
  if (cols.size() != AValues.size()) throw EUsageError("Lookup em \"" + FName + "\": campos e valores não conferem");
  VariantArray key;
  for (size_t i = 0; i < cols.size(); ++i) {
    try {
      key.push_back(FFields[cols[i]]->Convert(AValues[i]));
    } catch (const EConvertError&) {
      return Variant();
    }
  }
  for (const TnRecord* r : FView) {
    bool ok = true;
    for (size_t i = 0; ok && i < cols.size(); ++i) ok = LocateMatch(r->Values[cols[i]], key[i], 0);
    // If several result fields are named, the first one is returned.
    if (ok) return result.empty() ? Variant() : r->Values[result[0]];
  }
  return Variant();
}

// ---- filter ----

void TnClientDataSet::CompileFilter() {
  FFilterExpr.reset();
  // An inactive or blank filter leaves no expression, which RecordVisible takes as accepting the
  // record.
  if (!FFiltered || Trim(FFilter).empty()) return;
  FFilterExpr = TnExpression::Compile(
      FFilter,
      [this](std::string_view AName, TnExprBinding& B) {
        TnField* f = FindField(AName);
        if (!f) return false;
        // Names are bound to column numbers once. They stay right because fields cannot be added
        // or removed while the dataset is open.
        B.Slot = f->Index();
        B.Field = f;
        return true;
      },
      (FilterOptions & foCaseInsensitive) != 0);
}

void TnClientDataSet::SetFilter(std::string_view AText) {
  std::string old = FFilter;
  FFilter = std::string(AText);
  // Here the text is only remembered; it is compiled by SetFiltered or at the next opening, so a
  // mistake in it shows up then.
  if (!Active() || !FFiltered) return;
  CheckBrowseMode();
  try {
    CompileFilter();
  } catch (...) {
    // Puts the previous text back and compiles it again, since CompileFilter has already discarded
    // the old expression. The view has not been rebuilt, so it still agrees with that filter.
    FFilter = old;
    CompileFilter();
    throw;
  }
  RebuildView();
  First();
}

void TnClientDataSet::SetFiltered(bool AValue) {
  if (FFiltered == AValue) return;
  FFiltered = AValue;
  if (!Active()) return;
  CheckBrowseMode();
  try {
    CompileFilter();
  } catch (...) {
    // Only switching on can fail in the compilation, as switching off compiles nothing, so going
    // back means being unfiltered.
    FFiltered = false;
    FFilterExpr.reset();
    throw;
  }
  RebuildView();
  First();
}

// ---- change log ----

bool TnClientDataSet::nLogChanges() const { return FStore ? FStore->LogChanges : FLogChangesWanted; }

void TnClientDataSet::SetnLogChanges(bool AValue) {
  // The wish is remembered for the next opening. In an open dataset the setting belongs to the
  // shared store, so it takes effect for clones too.
  FLogChangesWanted = AValue;
  if (FStore) FStore->LogChanges = AValue;
}

int TnClientDataSet::ChangeCount() const {
  if (!FStore) return 0;
  int n = 0;
  for (const auto& r : FStore->Rows)
    if (r->Deleted || r->Status != TnRecStatus::Unmodified) ++n;
  return n;
}

// Lists the changed records with their values before and after, copied out of the store. Inserts
// have nulls on the old side and deletions on the new side. The order is that of each record's
// first logged change, which lets a provider repeat dependent changes in sequence.
std::vector<TnChangeRecord> TnClientDataSet::Delta() const {
  std::vector<const TnRecord*> changed;
  if (FStore)
    for (const auto& r : FStore->Rows)
      if (r->Deleted || r->Status != TnRecStatus::Unmodified) changed.push_back(r);
  std::stable_sort(changed.begin(), changed.end(), [](const TnRecord* a, const TnRecord* b) { return a->ChangeSeq < b->ChangeSeq; });
  std::vector<TnChangeRecord> out;
  out.reserve(changed.size());
  std::vector<Variant> nulls(FFields.size());
  auto stored = [&](const TnRecord* r) { return std::vector<Variant>(r->Values, r->Values + FFields.size()); };
  for (const TnRecord* r : changed) {
    TnChangeRecord c;
    c.FId = r->Id;
    // Points at this dataset's field list, so the change records must not outlive the dataset.
    c.FFields = &FFields;
    if (r->Deleted) {
      c.FKind = TnUpdateKind::ukDelete;
      // A record modified and then deleted reports its original values, since the later ones were
      // never sent.
      c.FOld = r->Status == TnRecStatus::Modified ? r->Original : stored(r);
      c.FNew = nulls;
    } else if (r->Status == TnRecStatus::Inserted) {
      c.FKind = TnUpdateKind::ukInsert;
      c.FOld = nulls;
      c.FNew = stored(r);
    } else {
      c.FKind = TnUpdateKind::ukModify;
      c.FOld = r->Original;
      c.FNew = stored(r);
    }
    out.push_back(std::move(c));
  }
  return out;
}

void TnClientDataSet::CancelUpdates() {
  CheckActive();
  if (FState != TnDataSetState::dsBrowse) Cancel();
  TnDataStore& st = *FStore;
  std::vector<TnRecord*> kept;
  kept.reserve(st.Rows.size());
  for (TnRecord* r : st.Rows) {
    if (r->Status == TnRecStatus::Inserted) {
      // The id is read from the record, so the index entry has to go before the record is freed.
      // The view still points to freed records until the reset at the end, and nothing here may
      // read it earlier.
      st.ById.Erase(r->Id);
      st.Pool.Free(r);
      continue;
    }
    if (r->Status == TnRecStatus::Modified) std::move(r->Original.begin(), r->Original.end(), r->Values);
    r->Original.clear();
    r->Status = TnRecStatus::Unmodified;
    // Clearing the mark is enough to bring a deleted record back, because it stayed in the store
    // with its values.
    r->Deleted = false;
    r->ChangeSeq = 0;
    kept.push_back(r);
  }
  st.Rows = std::move(kept);
  ResetViewAfterDataChange(FCurId);
}

// Marks the given records as settled, as after they have been written. Their current values become
// the new originals; records not listed keep their logged changes for another attempt.
void TnClientDataSet::MergeChangeRecords(const std::vector<TnBookmark>& AApplied) {
  if (!FStore) return;
  TnDataStore& st = *FStore;
  std::unordered_map<TnBookmark, bool> applied;
  for (TnBookmark b : AApplied) applied[b] = true;
  bool all = false;
  std::vector<TnRecord*> kept;
  kept.reserve(st.Rows.size());
  for (TnRecord* r : st.Rows) {
    if (all || applied.count(r->Id)) {
      // A settled deletion has nothing left to report, so the record is finally freed.
      if (r->Deleted) {
        st.ById.Erase(r->Id);
        st.Pool.Free(r);
        continue;
      }
      r->Original.clear();
      r->Status = TnRecStatus::Unmodified;
      r->ChangeSeq = 0;
    }
    kept.push_back(r);
  }
  st.Rows = std::move(kept);
  ResetViewAfterDataChange(FCurId);
}

void TnClientDataSet::MergeChangeLog() {
  CheckActive();
  std::vector<TnBookmark> ids;
  for (const auto& r : FStore->Rows)
    if (r->Deleted || r->Status != TnRecStatus::Unmodified) ids.push_back(r->Id);
  // Accepts the whole log as it stands without sending it to a provider.
  MergeChangeRecords(ids);
}

void TnClientDataSet::RevertRecord() {
  CheckActive();
  if (FState != TnDataSetState::dsBrowse) Cancel();
  TnRecord* r = CurrentRecord();
  if (r) RevertRecord(r->Id);
}

void TnClientDataSet::RevertRecord(TnBookmark ARecord) {
  CheckActive();
  if (FState != TnDataSetState::dsBrowse) Cancel();
  TnDataStore& st = *FStore;
  TnRecord* r = st.ById.Find(ARecord);
  // An id that is not in the store is ignored, and an unchanged record returns just below without
  // disturbing the view.
  if (!r) return;
  if (r->Status == TnRecStatus::Unmodified && !r->Deleted) return;
  if (r->Status == TnRecStatus::Inserted) {
    st.RemoveRow(r);
    // Undoing an insert removes the record. If it was the current one, 0 tells the rebuild to keep
    // the row number instead of searching for an id that is gone.
    ResetViewAfterDataChange(FCurId == ARecord ? 0 : FCurId);
    return;
  }
  if (r->Status == TnRecStatus::Modified) std::move(r->Original.begin(), r->Original.end(), r->Values);
  r->Original.clear();
  r->Status = TnRecStatus::Unmodified;
  r->Deleted = false;
  r->ChangeSeq = 0;
  ResetViewAfterDataChange(FCurId);
}

int TnClientDataSet::ApplyUpdates(int AMaxErrors) {
  // A modified record in edit is posted first, so its change is part of what the provider gets.
  CheckBrowseMode();
  if (!FProvider) throw EUsageError("O conjunto de dados \"" + FName + "\" não tem provedor para gravar as alterações");
  // This method does not clear the log: records stay changed until MergeChangeRecords is called
  // for them.
  int errors = FProvider->ApplyUpdates(*this, AMaxErrors);
  if (AfterApplyUpdates) AfterApplyUpdates(*this);
  return errors;
}

void TnClientDataSet::Refresh() {
  CheckBrowseMode();
  if (BeforeRefresh) BeforeRefresh(*this);
  if (FProvider) {
    // The reload replaces the rows and would lose logged changes, so it is refused while there are
    // any.
    if (ChangeCount() > 0)
      throw EUsageError("Grave ou cancele as alterações de \"" + FName + "\" antes de atualizar os dados");
    // Return to the record of the same key values after the reload.
    std::vector<int> keyCols;
    for (const auto& f : FFields)
      if (f->ProviderFlags & pfInKey) keyCols.push_back(f->Index());
    // Fields flagged as key identify the record; without them the index columns have to serve. If
    // neither exists, the key stays empty and the position is not searched.
    if (keyCols.empty()) keyCols = FIndexCols;
    VariantArray key;
    if (TnRecord* r = CurrentRecord())
      for (int c : keyCols) key.push_back(r->Values[c]);
    FProvider->OpenDataSet(*this);
    if (!key.empty()) {
      SyncView();
      for (size_t i = 0; i < FView.size(); ++i) {
        bool ok = true;
        for (size_t k = 0; ok && k < keyCols.size(); ++k) ok = FView[i]->Values[keyCols[k]] == key[k];
        if (ok) {
          GoToIndex(static_cast<int>(i));
          FBof = FEof = false;
          break;
        }
      }
    }
  }
  if (AfterRefresh) AfterRefresh(*this);
}

void TnClientDataSet::RefreshRecord() {
  CheckBrowseMode();
  if (FProvider) FProvider->RefreshRecord(*this);
}

// ---- save points ----

int TnClientDataSet::DataSavePoint() {
  CheckActive();
  // A pending edit is ended first, so the snapshot holds posted values only.
  CheckBrowseMode();
  TnDataStore& st = *FStore;
  // A full copy of the rows with their change state, including those marked as deleted, so its
  // cost grows with the dataset. The returned number counts from 1.
  TnSnapshot snap;
  snap.NextSeq = st.NextSeq;
  snap.Rows.reserve(st.Rows.size());
  size_t n = FFields.size();
  for (const TnRecord* r : st.Rows)
    snap.Rows.push_back(TnSavedRecord{r->Id, std::vector<Variant>(r->Values, r->Values + n), r->Original, r->ChangeSeq,
                                      r->Status, r->Deleted, r->BlobsPending});
  st.Snapshots.push_back(std::move(snap));
  return static_cast<int>(st.Snapshots.size());
}

void TnClientDataSet::RestoreDataSavePoint(int ASavePoint) {
  CheckActive();
  if (FState != TnDataSetState::dsBrowse) Cancel();
  TnDataStore& st = *FStore;
  if (ASavePoint < 1 || ASavePoint > static_cast<int>(st.Snapshots.size()))
    throw EUsageError("Ponto de salvamento inexistente em \"" + FName + "\"");
  const TnSnapshot& snap = st.Snapshots[ASavePoint - 1];
  // The snapshots are kept apart from the rows, so snap stays valid while the rows are freed and
  // rebuilt from it.
  st.ClearRows();
  st.Rows.reserve(snap.Rows.size());
  st.Pool.Reserve(snap.Rows.size());
  for (const TnSavedRecord& r : snap.Rows) {
    TnRecord* rec = st.Pool.New();
    // The old ids are kept, so bookmarks and the cursor lead to the same records as before.
    rec->Id = r.Id;
    std::copy(r.Values.begin(), r.Values.end(), rec->Values);
    rec->Original = r.Original;
    rec->ChangeSeq = r.ChangeSeq;
    rec->Status = r.Status;
    rec->Deleted = r.Deleted;
    rec->BlobsPending = r.BlobsPending;
    st.Rows.push_back(rec);
    st.ById.Set(r.Id, rec);
  }
  st.NextSeq = snap.NextSeq;
  // Later save points are dropped, while this one stays and can be restored again: restoring 2 out
  // of 4 leaves 1 and 2.
  st.Snapshots.resize(ASavePoint);
  ResetViewAfterDataChange(FCurId);
}

void TnClientDataSet::SetSavePoint() {
  CheckActive();
  // A stack of positions, separate from the data snapshots. Without a current record it stores 0,
  // so that calls to SetSavePoint and RestoreSavePoint still pair up.
  FPositionSavePoints.push_back(GetBookmark());
}

void TnClientDataSet::RestoreSavePoint() {
  CheckActive();
  if (FPositionSavePoints.empty()) return;
  TnBookmark b = FPositionSavePoints.back();
  FPositionSavePoints.pop_back();
  // A record that is gone or hidden by now leaves the cursor where it is; the entry has been taken
  // off either way.
  if (BookmarkValid(b)) GotoBookmark(b);
}

// ---- loops, loading, clones ----

void TnClientDataSet::ForEach(const std::function<void(TnClientDataSet&)>& AAction) {
  CheckBrowseMode();
  // Bound controls and detail datasets stay quiet during the loop and are told once at the end.
  DisableControls();
  TnBookmark back = GetBookmark();
  // Runs from a destructor, so it also acts when AAction throws. A destructor must not let an
  // error out, as that would end the program.
  Finally restore{[&] {
    EnableControls();
    try {
      // AAction may have closed the dataset, left it in edit or removed the starting record, so
      // all three are checked before returning there.
      if (Active() && FState == TnDataSetState::dsBrowse && BookmarkValid(back)) GotoBookmark(back);
    } catch (...) {  // a scroll handler failing while the loop's own error goes up
    }
  }};
  First();
  while (!Eof()) {
    AAction(*this);
    // Next also posts what the action changed and fetches further rows from the provider, so the
    // loop reaches rows not loaded at its start.
    Next();
  }
}

// Starts a load that replaces the rows, or adds to them when AAppend is set and the dataset is
// open. A closed dataset is opened here. NewLoadRow and AddLoadedRow then bring in the rows, and
// EndLoad has to follow, since the view is not updated before it.
void TnClientDataSet::BeginLoad(size_t AExpectedRows, bool AAppend) {
  FLoadAppend = AAppend && Active();
  if (!Active()) {
    OpenStore();
  } else if (!FLoadAppend) {
    if (FState != TnDataSetState::dsBrowse) Cancel();
    FStore->ClearRows();
    FStore->Snapshots.clear();
  }
  FLoadRecord = nullptr;
  FStore->Rows.reserve(FStore->Rows.size() + AExpectedRows);
  FStore->ById.Reserve(FStore->Rows.size() + AExpectedRows);
  if (AExpectedRows > 0) FStore->Pool.Reserve(AExpectedRows + 1);  // and the row that meets the end
  PrepareLoadKinds();
  // Set last, so an error in the preparation leaves the dataset outside the loading state.
  FLoading = true;
}

// Notes the kind, and for decimals the scale, that a value of each column has in its final form.
// AddLoadedRow compares against it and converts only what differs, which matters over many rows.
void TnClientDataSet::PrepareLoadKinds() {
  FLoadKinds.clear();
  for (const auto& f : FFields) {
    TLoadKind k{TVarKind::Null, -1};  // Null: never as it comes, always converted
    switch (f->DataType()) {
      case TnFieldType::ftSmallInt:
      case TnFieldType::ftInteger:
      case TnFieldType::ftLargeInt: k.Kind = TVarKind::Integer; break;
      case TnFieldType::ftString:
        // Fixed-length text keeps the Null kind, so its values go through Convert even though they
        // arrive as text.
        if (!f->FixedChar()) k.Kind = TVarKind::Text;
        break;
      case TnFieldType::ftMemo: k.Kind = TVarKind::Text; break;
      case TnFieldType::ftBlob:
      case TnFieldType::ftGraphic: k.Kind = TVarKind::Blob; break;
      case TnFieldType::ftDate: k.Kind = TVarKind::Date; break;
      case TnFieldType::ftTimeStamp: k.Kind = TVarKind::DateTime; break;
      case TnFieldType::ftFloat: k.Kind = TVarKind::Double; break;
      case TnFieldType::ftBCD:
      case TnFieldType::ftFMTBcd:
        k.Kind = TVarKind::Decimal;
        // A decimal must have the field's scale too: 1.5 in a column of two decimals is still
        // converted.
        k.Scale = f->Size();
        break;
      case TnFieldType::ftBoolean: k.Kind = TVarKind::Boolean; break;
      default: break;
    }
    FLoadKinds.push_back(k);
  }
}

// Returns the value slots of a fresh record for the caller to fill in place. The record belongs to
// the load and not yet to the store; AddLoadedRow takes it over.
Variant* TnClientDataSet::NewLoadRow() {
  if (!FLoading) throw EUsageError("LoadRow fora de BeginLoad em \"" + FName + "\"");
  if (FLoadRecord) {  // a row whose filling failed
    // The record left by the failed row is used again, blanked so that none of its values leak
    // into this one.
    std::fill_n(FLoadRecord->Values, FFields.size(), Variant());
    return FLoadRecord->Values;
  }
  FLoadRecord = FStore->Pool.New();
  return FLoadRecord->Values;
}

void TnClientDataSet::AddLoadedRow(bool ABlobsPending) {
  if (!FLoading || !FLoadRecord) throw EUsageError("AddLoadedRow sem NewLoadRow em \"" + FName + "\"");
  TnRecord* rec = FLoadRecord;
  Variant* values = rec->Values;
  for (size_t i = 0; i < FLoadKinds.size(); ++i) {
    Variant& v = values[i];
    if (v.IsNull()) continue;
    const TLoadKind& k = FLoadKinds[i];
    if (v.Kind() == k.Kind && (k.Scale < 0 || v.DecimalScale() == k.Scale)) continue;
    v = FFields[i]->Convert(v);  // a failure leaves the row to the next NewLoadRow or EndLoad
  }
  TnDataStore& st = *FStore;
  // The record gets its id and enters the store only after its conversions have succeeded, so a
  // failure leaves no partial row. Unlike Post, nothing is logged: loaded rows are not changes.
  rec->Id = st.NextId++;
  rec->BlobsPending = ABlobsPending;
  st.ById.Set(rec->Id, rec);
  st.Rows.push_back(rec);
  FLoadRecord = nullptr;
}

void TnClientDataSet::LoadRow(std::vector<Variant>&& AValues, bool ABlobsPending) {
  if (!FLoading) throw EUsageError("LoadRow fora de BeginLoad em \"" + FName + "\"");
  // Values are matched to fields by position, so the counts must agree.
  if (AValues.size() != FFields.size())
    throw EUsageError("Linha com " + std::to_string(AValues.size()) + " valores para " + std::to_string(FFields.size()) +
                      " campos em \"" + FName + "\"");
  Variant* values = NewLoadRow();
  std::move(AValues.begin(), AValues.end(), values);
  AddLoadedRow(ABlobsPending);
}

void TnClientDataSet::EndLoad() {
  FLoading = false;
  if (!FStore) return;
  if (FLoadRecord) {
    // A row begun but not completed is given back to the pool.
    FStore->Pool.Free(FLoadRecord);
    FLoadRecord = nullptr;
  }
  if (FLoadAppend) {
    FLoadAppend = false;
    TnBookmark keep = FCurId;
    bool eof = FEof;
    // After an appending load the cursor stays on its record while the view grows, which is what
    // Next waits for at the last loaded row.
    ResetViewAfterDataChange(keep);
    FEof = eof && FView.empty();
    FBof = FCur <= 0;
    return;
  }
  // A full load starts over at the first row; the old id is dropped because its record has been
  // replaced.
  FCurId = 0;
  FCur = 0;
  BumpVersion();
  RebuildView();
  GoToIndex(FView.empty() ? -1 : 0);
  FBof = true;
  FEof = FView.empty();
  Notify(TnDataEvent::deDataChange);
}

void TnClientDataSet::FetchAll() {
  // FFetching blocks a second fetch from handlers that run while rows arrive. Without a provider
  // there is nothing to wait for.
  if (!FProvider || !Active() || FFetching) return;
  FFetching = true;
  Finally done{[this] { FFetching = false; }};
  while (FProvider->FetchMore(*this)) {
  }
}

// Writes values read from the source into a stored row without logging them as the user's changes.
// AOnly limits the update to marked columns and, unless empty, must cover the columns passed in.
// An unknown id is ignored.
void TnClientDataSet::UpdateStoredValues(TnBookmark ARecord, const std::vector<Variant>& AValues,
                                         const std::vector<bool>& AOnly) {
  CheckActive();
  TnRecord* found = FStore->ById.Find(ARecord);
  if (!found) return;
  TnRecord& r = *found;
  // For a modified record the source's values belong in the original, which Delta() reports as the
  // old side.
  Variant* target = r.Status == TnRecStatus::Modified ? r.Original.data() : r.Values;
  bool keysTouched = false;
  for (size_t i = 0; i < AValues.size() && i < FFields.size(); ++i) {
    if (!AOnly.empty() && !AOnly[i]) continue;
    Variant v = FFields[i]->Convert(AValues[i]);
    if (!FFields[i]->IsBlob()) keysTouched = true;
    // A column the user has not changed follows the source as well. With original 10 and current
    // 10, a new 12 goes into both; with current 15 only the original becomes 12, and 15 remains to
    // be sent.
    if (r.Status == TnRecStatus::Modified && r.Values[i] == r.Original[i]) r.Values[i] = v;
    target[i] = std::move(v);
  }
  // A full update brings the blobs along. A partial one leaves the flag to the caller, as
  // ColumnValue and Edit clear it before they fetch.
  if (AOnly.empty()) r.BlobsPending = false;
  if (!keysTouched) return;  // blobs order and filter nothing: the views stand
  BumpVersion();
  RebuildView();
}

const Variant* TnClientDataSet::StoredValues(TnBookmark ARecord) const {
  if (!FStore) return nullptr;
  const TnRecord* r = FStore->ById.Find(ARecord);
  // These are the posted values, even while the record is being edited, and records marked as
  // deleted are found too.
  return r ? r->Values : nullptr;
}

bool TnClientDataSet::BlobsPending(TnBookmark ARecord) const {
  if (!FStore) return false;
  const TnRecord* r = FStore->ById.Find(ARecord);
  return r && r->BlobsPending;
}

// Gives a second cursor over the same rows with its own copies of the fields, position and edit
// state. Index, filter, range, master link, provider and event handlers are not taken over, so the
// clone starts with all rows not marked as deleted. A closed source gives a closed clone with the
// same fields.
std::unique_ptr<TnClientDataSet> TnClientDataSet::CloneCursor() const {
  auto c = std::make_unique<TnClientDataSet>(FName);
  for (const auto& f : FFields) c->AddField(f->CloneField());
  c->FLogChangesWanted = nLogChanges();
  c->ReadOnly = ReadOnly;
  c->AutoInsert = AutoInsert;
  if (!Active()) return c;
  // From here on both cursors share rows, change log and snapshots. What one posts reaches the
  // other through the version number at its next SyncView.
  c->FStore = FStore;
  c->FConstraintCache.assign(c->FFields.size(), {});
  c->FState = TnDataSetState::dsBrowse;
  c->RebuildView();
  c->GoToIndex(c->FView.empty() ? -1 : 0);
  c->FBof = true;
  c->FEof = c->FView.empty();
  return c;
}

// ---- helpers ----

std::unique_ptr<TnClientDataSet> CloneCDS(const TnClientDataSet& ASource) { return ASource.CloneCursor(); }

void LimparCDS(TnClientDataSet& ADataSet) {
  if (!ADataSet.Active()) {
    ADataSet.CreateDataSet();
    return;
  }
  ADataSet.EmptyDataSet();
}

void CopyDataCDS(const TnClientDataSet& ASource, TnClientDataSet& ADestination) {
  if (!ASource.Active()) throw EUsageError("O conjunto de dados \"" + ASource.Name() + "\" não está aberto");
  if (&ASource == &ADestination) return;
  if (!ADestination.Active()) {
    // A destination without fields or definitions takes over the source's structure; otherwise its
    // own is kept.
    if (ADestination.FieldCount() == 0 && ADestination.FieldDefs().Count() == 0)
      for (const auto& f : ASource.FieldList()) ADestination.AddField(f->CloneField());
    ADestination.CreateDataSet();
  }
  ADestination.CheckBrowseMode();
  std::vector<int> map(ADestination.FieldCount(), -1);
  // Fields are paired by name. Those the source lacks keep -1, and their values stay null.
  for (int i = 0; i < ADestination.FieldCount(); ++i)
    if (TnField* s = ASource.FindField(ADestination.Fields(i).FieldName())) map[i] = s->Index();
  ASource.SyncView();
  ADestination.SyncView();
  TnDataStore& st = *ADestination.FStore;
  // Copies what the source shows: hidden records are left out, and the rows arrive in the source's
  // sort order.
  for (const TnRecord* src : ASource.FView) {
    TnRecord* rec = st.Pool.New();
    try {
      for (size_t i = 0; i < map.size(); ++i)
        if (map[i] >= 0) rec->Values[i] = ADestination.Fields(static_cast<int>(i)).Convert(src->Values[map[i]]);
    } catch (...) {
      // The record is not in the store yet, so it must be returned to the pool here when a
      // conversion fails.
      st.Pool.Free(rec);
      throw;
    }
    rec->Id = st.NextId++;
    if (st.LogChanges) {
      // Copied rows count as inserts when the destination keeps a log, so a later ApplyUpdates
      // would send them.
      rec->Status = TnRecStatus::Inserted;
      rec->ChangeSeq = st.NextSeq++;
    }
    st.ById.Set(rec->Id, rec);
    st.Rows.push_back(rec);
  }
  ADestination.ResetViewAfterDataChange(ADestination.FCurId);
}

void SincronizeDataSetValues(const TnClientDataSet& ASource, TnClientDataSet& ADestination) {
  for (const auto& dst : ADestination.FieldList()) {
    TnField* src = ASource.FindField(dst->FieldName());
    // Fields missing in the source and read-only ones are passed over, so the two datasets need
    // not have the same structure.
    if (!src || dst->ReadOnly()) continue;
    dst->SetValue(src->Value());
  }
}

std::string GetFieldValues(const TnClientDataSet& ADataSet) {
  std::string out;
  for (const auto& f : ADataSet.FieldList()) {
    // Binary blobs are left out, while memos are text and included. The result reads like "A=1;
    // B=x".
    if (f->IsBlob() && f->DataType() != TnFieldType::ftMemo) continue;
    if (!out.empty()) out += "; ";
    out += f->FieldName() + "=" + f->AsString();
  }
  return out;
}

bool AvaliarExpressaoRegistro(const TnClientDataSet& ADataSet, std::string_view AExpression) {
  ADataSet.CheckActive();
  // Compiled anew at each call and bound to this dataset's columns.
  auto e = TnExpression::Compile(AExpression, [&](std::string_view AName, TnExprBinding& B) {
    TnField* f = ADataSet.FindField(AName);
    if (!f) return false;
    B.Slot = f->Index();
    B.Field = f;
    return true;
  });
  // During an edit this is the buffer, so the expression judges the values as they stand now.
  // Without a current record the answer is false.
  const Variant* values = ADataSet.CurrentValues();
  if (!values) return false;
  return e->Evaluate(values);
}

}  // namespace fw
