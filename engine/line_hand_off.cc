#include "engine/line_hand_off.h"

#include <utility>

namespace tamberlo {

bool LineHandOff::PutLine(std::string line) {
  std::lock_guard lock(mutex_);
  const bool was_empty = lines_.empty() && !end_;
  lines_.push_back(std::move(line));
  return was_empty;
}

bool LineHandOff::PutEnd() {
  std::lock_guard lock(mutex_);
  const bool was_empty = lines_.empty();
  end_ = true;
  return was_empty;
}

void LineHandOff::TakeAll(std::vector<std::string>& lines, bool& ended) {
  // Swapping hands the worker the drained vector back, so neither side
  // allocates once both have grown to the usual batch size.
  lines.clear();
  std::lock_guard lock(mutex_);
  lines.swap(lines_);
  ended = end_;
  end_ = false;
}

}  // namespace tamberlo
