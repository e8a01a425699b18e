#pragma once
// A Firebird blob handle held for its whole use: private to the Firebird driver (and its tests).
#include <firebird/Interface.h>

#include <utility>

namespace fw::db {

// Gives the handle back to the client library whatever happens. Close() closes the blob; when
// closing fails the library keeps the handle, so it is released before the caller raises the
// failure. A holder dropped without Close() (an error on the way) cancels the blob, which discards
// one being written, and releases it when that fails too.
class TFbBlob {
 public:
  explicit TFbBlob(Firebird::IBlob* ABlob = nullptr) : FBlob(ABlob) {}
  ~TFbBlob() {
    Firebird::IBlob* b = std::exchange(FBlob, nullptr);
    if (!b) return;
    Firebird::IStatus* status = Firebird::fb_get_master_interface()->getStatus();
    Firebird::CheckStatusWrapper wrap(status);
    b->cancel(&wrap);
    if (wrap.getState() & Firebird::IStatus::STATE_ERRORS) b->release();
    status->dispose();
  }
  TFbBlob(const TFbBlob&) = delete;
  TFbBlob& operator=(const TFbBlob&) = delete;

  Firebird::IBlob* operator->() const { return FBlob; }
  explicit operator bool() const { return FBlob != nullptr; }

  // Closes the blob; a failure stays in AStatus for the caller to raise, and the handle is gone either way.
  void Close(Firebird::CheckStatusWrapper* AStatus) {
    Firebird::IBlob* b = std::exchange(FBlob, nullptr);
    if (!b) return;
    b->close(AStatus);
    if (AStatus->getState() & Firebird::IStatus::STATE_ERRORS) b->release();
  }

 private:
  Firebird::IBlob* FBlob;
};

}  // namespace fw::db
