// The values find's filters and the disc numbers are written as.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tamberlo {

/// A count of bytes: decimal digits, optionally followed by K, M or G (in
/// any letter case; 1024, 1024², 1024³). Nothing for anything else,
/// a negative number or one past 2^63 - 1.
std::optional<std::int64_t> ParseByteCount(std::string_view text);
/// YYYY-MM-DD, a real date: its first second as UTC seconds.
std::optional<std::int64_t> ParseDate(std::string_view text);
/// Decimal digits only, at most 2^63 - 1.
std::optional<std::int64_t> ParseCount(std::string_view text);

}  // namespace tamberlo
