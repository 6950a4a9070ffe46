/*
 * Formats printf-style text into a string, measuring it first, then writing.
 */
#include "platform/core/translation.h"

#include <cstdarg>
#include <cstdio>

namespace tamberlo {

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // Measuring uses up args, so writing needs its own copy.
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  // A formatting error (negative size) gives an empty string.
  std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  if (size > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

}  // namespace tamberlo
