// The runtime's string-to-integer conversion, as the level spin edit and
// anything else that reads a number typed by the user need it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tamberlo {

/// Reads `text` as a signed 32-bit integer: optional leading spaces, then
/// either an optional "+" or "-" followed by decimal digits, or a "$", "0x" or
/// "0X" prefix followed by hexadecimal digits, and nothing after the digits.
/// The hexadecimal prefix stands in place of the sign, so "-$10" and "+0x1F"
/// are no numbers; a hexadecimal number must fit 0..2147483647 like any other.
/// Nothing for anything else, or for a number outside the signed 32-bit range.
std::optional<std::int32_t> TryStrToInt(std::string_view text);

}  // namespace tamberlo
