// ScopedHook: puts a hook into a process-wide slot for as long as it lives,
// then puts back the one it replaced, so an observer a test installs never
// outlives the test, even one that fails half-way.
#pragma once

#include <utility>

namespace tamberlo {

template <typename Hook>
class ScopedHook {
 public:
  ScopedHook(Hook& slot, Hook hook) : slot_(slot), previous_(std::exchange(slot, std::move(hook))) {}
  ~ScopedHook() { slot_ = std::move(previous_); }
  ScopedHook(const ScopedHook&) = delete;
  ScopedHook& operator=(const ScopedHook&) = delete;

 private:
  Hook& slot_;
  Hook previous_;
};

}  // namespace tamberlo
