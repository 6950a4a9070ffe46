// Byte-string helpers of the runtime stand-in. Strings are plain bytes;
// positions are 1-based.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/listing_format.h"

namespace tamberlo {

/// 1-based position of the first occurrence of sub in s, byte for byte and
/// case-sensitive; 0 when there is none or either operand is empty.
std::size_t Pos(std::string_view sub, std::string_view s);

/// s with every character upper-cased as letter_case.h does it: the simple
/// Unicode upper case of each UTF-8 character, stray bytes unchanged.
std::string UpperCase(std::string_view s);
/// s with A-Z mapped to a-z; every other byte stays as it is ("Добавить"
/// tells an ASCII letter by it).
std::string LowerCase(std::string_view s);

/// What follows every line of a list's whole text, the last line too: the
/// listing's own line end.
inline constexpr std::string_view kLineBreak = kListingLineEnd;

/// A string list's whole text: every item followed by CR LF, the last one
/// too; empty for an empty list.
std::string ListText(const std::vector<std::string>& items);

/// text with each control character shown as "?", for a message on a
/// terminal: a name may hold any byte, and a line break would split the
/// message and an escape sequence would act on the terminal.
std::string Printable(std::string text);

}  // namespace tamberlo
