#include "catalog/disc_names.h"

#include <algorithm>
#include <cstring>

#include "catalog/name_key.h"

namespace tamberlo {

void AppendDiscName(std::string& names, std::string_view name) { AppendFoldedName(names, FoldName(name)); }

void AppendFoldedName(std::string& names, std::string_view folded) {
  names += folded;
  names.push_back('\0');
}

std::int64_t ForEachNameHolding(std::string_view names, std::string_view needle,
                                const std::function<void(std::int64_t, std::string_view)>& each) {
  const char* const begin = names.data();
  const char* const end = begin + names.size();
  // at is always where a name begins; ordinal is that name's position.
  const char* at = begin;
  std::int64_t ordinal = 0;
  while (at < end) {
    const char* hit = needle.empty() ? at
                                     : static_cast<const char*>(memmem(at, static_cast<std::size_t>(end - at),
                                                                       needle.data(), needle.size()));
    if (hit == nullptr) break;
    ordinal += std::count(at, hit, '\0');
    const void* last_end = memrchr(at, '\0', static_cast<std::size_t>(hit - at));
    const char* start = last_end ? static_cast<const char*>(last_end) + 1 : at;
    const char* stop = static_cast<const char*>(memchr(hit, '\0', static_cast<std::size_t>(end - hit)));
    if (stop == nullptr) break;
    each(ordinal, std::string_view(start, static_cast<std::size_t>(stop - start)));
    ++ordinal;
    at = stop + 1;
  }
  return ordinal + std::count(at, end, '\0');
}

}  // namespace tamberlo
