#include "engine/line_hand_off.h"

#include <utility>

namespace tamberlo {

bool LineHandOff::Put(ScanItem item) {
  std::lock_guard lock(mutex_);
  const bool was_empty = items_.empty() && !end_;
  items_.push_back(std::move(item));
  return was_empty;
}

bool LineHandOff::PutEnd() {
  std::lock_guard lock(mutex_);
  const bool was_empty = items_.empty();
  end_ = true;
  return was_empty;
}

void LineHandOff::TakeAll(std::vector<ScanItem>& items, bool& ended) {
  // Swapping hands the worker the drained vector back, so neither side
  // allocates once both have grown to the usual batch size.
  items.clear();
  std::lock_guard lock(mutex_);
  items.swap(items_);
  ended = end_;
  end_ = false;
}

}  // namespace tamberlo
