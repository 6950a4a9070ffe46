// A disc's names kept together for search: each folded the way find compares
// it, written as its length (LEB128) and its bytes, in id order. A name may
// hold any byte, a zero byte too, and the count can never drift from the
// entries': a value that does not parse to the disc's count is damaged, and
// that disc alone. A search the trigram index cannot narrow runs over the
// value in place instead of reading every row.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tamberlo {

/// Appends name, folded, to names.
void AppendDiscName(std::string& names, std::string_view name);
/// Appends a name FoldName has already folded to names.
void AppendFoldedName(std::string& names, std::string_view folded);

/// Calls each with the position (from 0) and text of every name in names
/// that holds needle (every name when needle is empty), in order. Returns
/// how many names there are in all, or nothing when names does not parse
/// (a length running past its end).
std::optional<std::int64_t> ForEachNameHolding(
    std::string_view names, std::string_view needle,
    const std::function<void(std::int64_t, std::string_view)>& each);

}  // namespace tamberlo
