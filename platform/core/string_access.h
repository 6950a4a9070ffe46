// Range-checked character access with the runtime's 1-based positions: an
// index outside the string raises ERangeError instead of reading past it.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/core/exceptions.h"

namespace tamberlo {

/// The character at 1-based position index of s.
inline char CharAt(std::string_view s, std::ptrdiff_t index) {
  if (index < 1 || static_cast<std::size_t>(index) > s.size()) throw ERangeError();
  return s[static_cast<std::size_t>(index) - 1];
}

/// The last character of s; ERangeError for the empty string.
inline char LastChar(std::string_view s) {
  return CharAt(s, static_cast<std::ptrdiff_t>(s.size()));
}

}  // namespace tamberlo
