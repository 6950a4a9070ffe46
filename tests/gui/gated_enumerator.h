// A directory enumeration for window tests whose first folder read waits
// until the test opens it; every read after it goes to the file system.
#pragma once

#include <atomic>
#include <future>

#include "platform/core/find_files.h"

namespace tamberlo {

/// An enumeration whose first folder read waits until the test opens it, so
/// the window can be looked at while the scan runs.
class GatedEnumerator : public DirectoryEnumerator {
 public:
  int FindFirst(FolderRead& folder, int attr, TSearchRec& rec) override {
    if (!held_.exchange(true)) {
      reached_.set_value();
      gate_.get_future().wait();
    }
    return DirectoryEnumerator::FindFirst(folder, attr, rec);
  }
  void WaitUntilHeld() { reached_.get_future().wait(); }
  void Open() { gate_.set_value(); }

 private:
  std::atomic<bool> held_{false};
  std::promise<void> reached_;
  std::promise<void> gate_;
};

}  // namespace tamberlo
