#pragma once
// Rows shared by a client dataset and its clones (private to the data layer).
#include <algorithm>
#include <memory>
#include <vector>

#include "common/core/Variant.h"
#include "common/data/ClientDataSet.h"

namespace fw {

enum class TnRecStatus { Unmodified, Modified, Inserted };

struct TnRecord {
  TnBookmark Id = 0;
  std::vector<Variant> Values;
  std::vector<Variant> Original;  // the stored values of a modified record
  TnRecStatus Status = TnRecStatus::Unmodified;
  bool Deleted = false;   // kept until the log is merged, so that the delta can say so
  int64_t ChangeSeq = 0;  // order of the first change, for the delta
  bool BlobsPending = false;  // blob values not fetched yet
};

struct TnSnapshot {
  std::vector<TnRecord> Rows;
  int64_t NextSeq = 1;
};

// Records live in blocks owned by the store, so that a load of many rows does not allocate one by
// one; a removed record's place is reused.
class TnRecordPool {
 public:
  TnRecord* New() {
    if (!FFree.empty()) {
      TnRecord* r = FFree.back();
      FFree.pop_back();
      return r;
    }
    if (FUsed == kBlock) {
      FBlocks.push_back(std::make_unique<TnRecord[]>(kBlock));
      FUsed = 0;
    }
    return &FBlocks.back()[FUsed++];
  }
  void Free(TnRecord* ARec) {
    *ARec = TnRecord{};
    FFree.push_back(ARec);
  }
  // Every record goes: only when no row points into the pool any more.
  void Clear() {
    FBlocks.clear();
    FFree.clear();
    FUsed = kBlock;
  }

 private:
  static constexpr size_t kBlock = 1024;
  std::vector<std::unique_ptr<TnRecord[]>> FBlocks;
  size_t FUsed = kBlock;
  std::vector<TnRecord*> FFree;
};

// Records by id. Ids are handed out in sequence, so a vector from the first id held does the work
// of a hash map without a node per record.
class TnRecordIndex {
 public:
  TnRecord* Find(TnBookmark AId) const {
    if (AId < FBase || AId - FBase >= static_cast<TnBookmark>(FSlots.size())) return nullptr;
    return FSlots[static_cast<size_t>(AId - FBase)];
  }
  void Set(TnBookmark AId, TnRecord* ARec) {
    if (FSlots.empty()) FBase = AId;
    if (AId < FBase) {
      FSlots.insert(FSlots.begin(), static_cast<size_t>(FBase - AId), nullptr);
      FBase = AId;
    }
    size_t i = static_cast<size_t>(AId - FBase);
    if (i == FSlots.size()) {
      FSlots.push_back(ARec);
      return;
    }
    if (i > FSlots.size()) FSlots.resize(i + 1, nullptr);
    FSlots[i] = ARec;
  }
  void Erase(TnBookmark AId) {
    if (Find(AId)) FSlots[static_cast<size_t>(AId - FBase)] = nullptr;
  }
  void Clear() {
    FSlots.clear();
    FBase = 0;
  }
  void Reserve(size_t ACount) { FSlots.reserve(ACount); }

 private:
  TnBookmark FBase = 0;
  std::vector<TnRecord*> FSlots;
};

struct TnDataStore {
  TnRecordPool Pool;
  std::vector<TnRecord*> Rows;  // physical order, in Pool
  TnRecordIndex ById;
  // Removes every row.
  void ClearRows() {
    Rows.clear();
    ById.Clear();
    Pool.Clear();
  }
  // Takes one row out of Rows, the index and the pool.
  void RemoveRow(TnRecord* ARec) {
    ById.Erase(ARec->Id);
    Rows.erase(std::find(Rows.begin(), Rows.end(), ARec));
    Pool.Free(ARec);
  }
  std::vector<TnSnapshot> Snapshots;
  TnBookmark NextId = 1;
  int64_t NextSeq = 1;
  int64_t Version = 0;  // bumped on every change, so that other cursors rebuild their views
  int Columns = 0;
  bool LogChanges = true;
};

}  // namespace fw
