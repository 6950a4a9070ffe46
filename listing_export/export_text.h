// Pieces of text that every export format writes the same way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/utc_time.h"

namespace tamberlo {

/// Appends value in decimal.
void AppendNumber(std::string& out, std::int64_t value);

// Times: AppendIsoTime, the one rule every output follows.

/// Appends bytes as valid UTF-8: each byte that begins no well-formed
/// sequence becomes U+FFFD, everything else stays, control characters too.
/// True when the bytes were valid UTF-8 already.
bool AppendValidUtf8(std::string& out, std::string_view bytes);

/// Appends bytes as lower-case hexadecimal, two digits a byte.
void AppendHex(std::string& out, std::string_view bytes);

}  // namespace tamberlo
