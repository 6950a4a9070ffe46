// Checked integer arithmetic: an operation whose exact result does not fit
// its type raises EIntOverflow instead of wrapping.
#pragma once

#include <concepts>
#include <limits>

#include "platform/core/exceptions.h"

namespace tamberlo {

namespace checked_int_detail {

// The overflow flag of one of the compiler's checked operations, raised as
// the runtime's error; result is read only when it holds the exact value.
template <std::integral T>
T RaiseOnOverflow(bool overflowed, const T& result) {
  if (overflowed) throw EIntOverflow();
  return result;
}

}  // namespace checked_int_detail

template <std::integral T>
T CheckedAdd(T a, T b) {
  T result;
  return checked_int_detail::RaiseOnOverflow(__builtin_add_overflow(a, b, &result), result);
}

template <std::integral T>
T CheckedSub(T a, T b) {
  T result;
  return checked_int_detail::RaiseOnOverflow(__builtin_sub_overflow(a, b, &result), result);
}

template <std::integral T>
T CheckedMul(T a, T b) {
  T result;
  return checked_int_detail::RaiseOnOverflow(__builtin_mul_overflow(a, b, &result), result);
}

/// a + b, or the type's bound in the direction it overflowed: for totals of
/// sizes read from a file, where a wrong sign would be worse than a ceiling.
template <std::integral T>
T SaturatingAdd(T a, T b) {
  T result;
  if (!__builtin_add_overflow(a, b, &result)) return result;
  return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <std::integral T>
T CheckedInc(T a) { return CheckedAdd<T>(a, 1); }

template <std::integral T>
T CheckedDec(T a) { return CheckedSub<T>(a, 1); }

}  // namespace tamberlo
