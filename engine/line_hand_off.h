// LineHandOff: the locked first-in, first-out queue between a scan's worker
// and its owner's thread. The lock is held only to put an item in or take
// every pending item out; the worker never waits for an item to be applied.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/core/listing_format.h"

namespace tamberlo {

/// One item of a scan's output: a listing line, or a folder that could not
/// be read.
struct ScanItem {
  std::string text;  ///< the line's bytes, or the path of the unread folder
  LineKind kind = LineKind::kFile;
  int read_error = 0;  ///< the errno value of an unread folder; 0 for a line
};

class LineHandOff {
 public:
  /// Worker: queues one item. True when the queue was empty, i.e. the owner
  /// needs a wake-up (one wake-up serves every item queued before it drains).
  bool Put(ScanItem item);
  /// Worker: queues the end-of-scan step, always the last item.
  bool PutEnd();
  /// Owner: takes every pending item in order; ended is set once the end item was taken.
  void TakeAll(std::vector<ScanItem>& items, bool& ended);

 private:
  std::mutex mutex_;
  std::vector<ScanItem> items_;
  bool end_ = false;
};

}  // namespace tamberlo
