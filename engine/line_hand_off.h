// LineHandOff: the locked first-in, first-out queue between a scan's worker
// and its owner's thread. The lock is held only to put an item in or take
// every pending item out; the worker never waits for an item to be applied.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace tamberlo {

class LineHandOff {
 public:
  /// Worker: queues one line. True when the queue was empty, i.e. the owner
  /// needs a wake-up (one wake-up serves every item queued before it drains).
  bool PutLine(std::string line);
  /// Worker: queues the end-of-scan step, always the last item.
  bool PutEnd();
  /// Owner: takes every pending line in order; ended is set once the end item was taken.
  void TakeAll(std::vector<std::string>& lines, bool& ended);

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
  bool end_ = false;
};

}  // namespace tamberlo
