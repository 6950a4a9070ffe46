// Result: a value, or why there is none. The one way an expected failure
// (a file that cannot be read, input that is not what was asked for) leaves
// a function: the failure is data, an errno value or a reason code, and the
// front end words it (Russian in the windows, English on a terminal).
// Exceptions are kept for broken invariants and for what the runtime
// stand-ins raise as their originals did.
#pragma once

#include <utility>
#include <variant>

namespace tamberlo {

/// Marks a failure where a Result is made: return Failed(errno).
template <typename Why>
struct Failed {
  Why why;
};

template <typename Value, typename Why>
class Result {
 public:
  Result(Value value) : held_(std::in_place_index<0>, std::move(value)) {}
  Result(Failed<Why> failed) : held_(std::in_place_index<1>, std::move(failed.why)) {}

  bool ok() const { return held_.index() == 0; }
  explicit operator bool() const { return ok(); }
  /// The value; only when ok().
  Value& operator*() { return std::get<0>(held_); }
  const Value& operator*() const { return std::get<0>(held_); }
  Value* operator->() { return &std::get<0>(held_); }
  const Value* operator->() const { return &std::get<0>(held_); }
  /// Why there is no value; only when !ok().
  const Why& why() const { return std::get<1>(held_); }

 private:
  std::variant<Value, Why> held_;
};

}  // namespace tamberlo
