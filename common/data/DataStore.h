#pragma once
// Rows shared by a client dataset and its clones (private to the data layer).
#include <memory>
#include <unordered_map>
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

struct TnDataStore {
  std::vector<std::unique_ptr<TnRecord>> Rows;  // physical order
  std::unordered_map<TnBookmark, TnRecord*> ById;
  std::vector<TnSnapshot> Snapshots;
  TnBookmark NextId = 1;
  int64_t NextSeq = 1;
  int64_t Version = 0;  // bumped on every change, so that other cursors rebuild their views
  int Columns = 0;
  bool LogChanges = true;
};

}  // namespace fw
