// A disc's names kept together for search: each folded the way find compares
// it, ended by a zero byte (which no name holds), in id order. A search the
// trigram index cannot narrow runs over them in place instead of reading
// every row.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tamberlo {

/// Appends name, folded, and its end to names.
void AppendDiscName(std::string& names, std::string_view name);
/// Appends a name FoldName has already folded, and its end, to names.
void AppendFoldedName(std::string& names, std::string_view folded);

/// Calls each with the position (from 0) and text of every name in names
/// that holds needle (every name when needle is empty), in order. Returns
/// how many names there are in all.
std::int64_t ForEachNameHolding(std::string_view names, std::string_view needle,
                                const std::function<void(std::int64_t, std::string_view)>& each);

}  // namespace tamberlo
