#include "common/data/DataStore.h"

#include <sys/mman.h>
#include <unistd.h>

#include <mutex>
#include <new>

namespace fw::RecordBlocks {

namespace {

// Smaller blocks are the allocator's; past the bound the block kept longest goes first.
constexpr size_t kMapped = size_t{1} << 20;
constexpr size_t kKeptLimit = size_t{64} << 20;

struct TKept {
  std::mutex Lock;
  std::vector<std::pair<size_t, void*>> Blocks;  // size, memory; oldest first
  size_t Bytes = 0;
};

// Never destroyed: a store that goes during static destruction still releases into it.
TKept& Kept() {
  static TKept* kept = new TKept;
  return *kept;
}

size_t PageRounded(size_t ABytes) {
  static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  return (ABytes + page - 1) / page * page;
}

}  // namespace

void* Take(size_t& ABytes) {
  if (ABytes < kMapped) return ::operator new(ABytes);
  ABytes = PageRounded(ABytes);
  {
    TKept& k = Kept();
    std::lock_guard<std::mutex> guard(k.Lock);
    size_t best = k.Blocks.size();
    for (size_t i = 0; i < k.Blocks.size(); ++i) {
      size_t n = k.Blocks[i].first;
      if (n >= ABytes && n / 2 <= ABytes && (best == k.Blocks.size() || n < k.Blocks[best].first)) best = i;
    }
    if (best < k.Blocks.size()) {
      auto [n, block] = k.Blocks[best];
      k.Blocks.erase(k.Blocks.begin() + static_cast<std::ptrdiff_t>(best));
      k.Bytes -= n;
      ABytes = n;
      return block;
    }
  }
  void* block = ::mmap(nullptr, ABytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  return block;
}

void Release(void* ABlock, size_t ABytes) {
  if (ABytes < kMapped) {
    ::operator delete(ABlock);
    return;
  }
  if (ABytes > kKeptLimit) {
    ::munmap(ABlock, ABytes);
    return;
  }
  // The pages stay while the system has room; taken back, they read as zero and cost a fault again.
  ::madvise(ABlock, ABytes, MADV_FREE);
  TKept& k = Kept();
  std::lock_guard<std::mutex> guard(k.Lock);
  while (k.Bytes + ABytes > kKeptLimit) {
    ::munmap(k.Blocks.front().second, k.Blocks.front().first);
    k.Bytes -= k.Blocks.front().first;
    k.Blocks.erase(k.Blocks.begin());
  }
  k.Blocks.emplace_back(ABytes, ABlock);
  k.Bytes += ABytes;
}

}  // namespace fw::RecordBlocks
