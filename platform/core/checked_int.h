// Checked integer arithmetic: an operation whose exact result does not fit
// its type raises EIntOverflow instead of wrapping.
#pragma once

#include <concepts>

#include "platform/core/exceptions.h"

namespace tamberlo {

template <std::integral T>
T CheckedAdd(T a, T b) {
  T result;
  if (__builtin_add_overflow(a, b, &result)) throw EIntOverflow();
  return result;
}

template <std::integral T>
T CheckedSub(T a, T b) {
  T result;
  if (__builtin_sub_overflow(a, b, &result)) throw EIntOverflow();
  return result;
}

template <std::integral T>
T CheckedMul(T a, T b) {
  T result;
  if (__builtin_mul_overflow(a, b, &result)) throw EIntOverflow();
  return result;
}

template <std::integral T>
T CheckedInc(T a) { return CheckedAdd<T>(a, 1); }

template <std::integral T>
T CheckedDec(T a) { return CheckedSub<T>(a, 1); }

}  // namespace tamberlo
