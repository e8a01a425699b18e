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
  Variant* Values = nullptr;      // the store's row of this record: one value per column
  std::vector<Variant> Original;  // the stored values of a modified record
  int64_t ChangeSeq = 0;          // order of the first change, for the delta
  TnRecStatus Status = TnRecStatus::Unmodified;
  bool Deleted = false;       // kept until the log is merged, so that the delta can say so
  bool BlobsPending = false;  // blob values not fetched yet
};

// A record as a save point keeps it.
struct TnSavedRecord {
  TnBookmark Id = 0;
  std::vector<Variant> Values;
  std::vector<Variant> Original;
  int64_t ChangeSeq = 0;
  TnRecStatus Status = TnRecStatus::Unmodified;
  bool Deleted = false;
  bool BlobsPending = false;
};

struct TnSnapshot {
  std::vector<TnSavedRecord> Rows;
  int64_t NextSeq = 1;
};

// The memory of record blocks. Large blocks are mapped apart from the allocator and, when their
// store goes, kept for the next load (up to a bound), their pages left to the system to take back
// if it runs short: a large module opened again or refreshed then fills pages it already has,
// where fresh ones would each be faulted in and zeroed by the kernel (some 30 MB for 100,000 rows
// of five columns). Thread-safe.
namespace RecordBlocks {
// A block of at least ABytes; ABytes becomes its size (a kept block may be larger).
void* Take(size_t& ABytes);
void Release(void* ABlock, size_t ABytes);
}  // namespace RecordBlocks

// Records and their values live in blocks owned by the store: a block is one piece of memory, its
// records and then its values row after row, so that a load fills it in order without an
// allocation per row, and nothing moves while the block lives. A removed record's place is reused.
// Storage is constructed as records are handed out, so the unused end of a block costs no more
// than its address space.
class TnRecordPool {
 public:
  explicit TnRecordPool(size_t AColumns) : FColumns(AColumns) {}
  TnRecordPool(const TnRecordPool&) = delete;
  TnRecordPool& operator=(const TnRecordPool&) = delete;
  ~TnRecordPool() { Clear(); }

  // A record with Null values.
  TnRecord* New() {
    if (!FFree.empty()) {
      TnRecord* r = FFree.back();
      FFree.pop_back();
      return r;
    }
    if (FBlocks.empty() || FBlocks.back().Used == FBlocks.back().Capacity) AddBlock(NextCapacity(1));
    TBlock& b = FBlocks.back();
    Variant* values = b.Values + b.Used * FColumns;
    std::uninitialized_value_construct_n(values, FColumns);
    TnRecord* r = std::construct_at(b.Records + b.Used);
    r->Values = values;
    ++b.Used;
    return r;
  }
  void Free(TnRecord* ARec) {
    Variant* values = ARec->Values;
    std::fill_n(values, FColumns, Variant());
    *ARec = TnRecord{};
    ARec->Values = values;
    FFree.push_back(ARec);
  }
  // Room for ARows more records without another block (a load that knows its size).
  void Reserve(size_t ARows) {
    size_t room = FFree.size() + (FBlocks.empty() ? 0 : FBlocks.back().Capacity - FBlocks.back().Used);
    if (room < ARows) AddBlock(NextCapacity(ARows - FFree.size()));  // the last block's rest stays unused
  }
  // Every record goes: only when no row points into the pool any more.
  void Clear() {
    for (TBlock& b : FBlocks) {
      std::destroy_n(b.Records, b.Used);
      std::destroy_n(b.Values, b.Used * FColumns);
      RecordBlocks::Release(b.Records, b.Bytes);
    }
    FBlocks.clear();
    FFree.clear();
  }
  size_t Columns() const { return FColumns; }

 private:
  struct TBlock {
    TnRecord* Records;
    Variant* Values;
    size_t Capacity;
    size_t Used;
    size_t Bytes;
  };
  size_t RowBytes() const { return sizeof(TnRecord) + FColumns * sizeof(Variant); }
  // Blocks grow by doubling, from a small one for the many small datasets.
  size_t NextCapacity(size_t AAtLeast) const {
    size_t grown = FBlocks.empty() ? kFirstBlock : std::min(FBlocks.back().Capacity * 2, kGrowthLimit);
    return std::max(grown, AAtLeast);
  }
  void AddBlock(size_t ACapacity) {
    static_assert(sizeof(TnRecord) % alignof(Variant) == 0, "the values follow the records");
    FBlocks.reserve(FBlocks.size() + 1);
    size_t bytes = ACapacity * RowBytes();
    auto* records = static_cast<TnRecord*>(RecordBlocks::Take(bytes));
    size_t capacity = bytes / RowBytes();
    FBlocks.push_back(TBlock{records, reinterpret_cast<Variant*>(records + capacity), capacity, 0, bytes});
  }
  static constexpr size_t kFirstBlock = 16;
  static constexpr size_t kGrowthLimit = 65536;
  size_t FColumns;
  std::vector<TBlock> FBlocks;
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
  explicit TnDataStore(int AColumns) : Pool(static_cast<size_t>(AColumns)), Columns(AColumns) {}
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
