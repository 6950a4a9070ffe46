#include "catalog/disc_names.h"

#include <cstring>

#include "catalog/name_key.h"

namespace tamberlo {
namespace {

/// Reads the length that begins at at; false when it runs past end or past
/// what any name can be.
bool ReadLength(const char*& at, const char* end, std::size_t& length) {
  length = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    if (at == end) return false;
    const auto byte = static_cast<unsigned char>(*at++);
    length |= static_cast<std::size_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return true;
  }
  return false;
}

const char* Find(const char* from, const char* end, std::string_view needle) {
  return static_cast<const char*>(
      memmem(from, static_cast<std::size_t>(end - from), needle.data(), needle.size()));
}

}  // namespace

void AppendDiscName(std::string& names, std::string_view name) { AppendFoldedName(names, FoldName(name)); }

void AppendFoldedName(std::string& names, std::string_view folded) {
  for (std::size_t length = folded.size(); ; length >>= 7) {
    if (length < 0x80) {
      names.push_back(static_cast<char>(length));
      break;
    }
    names.push_back(static_cast<char>((length & 0x7F) | 0x80));
  }
  names += folded;
}

std::optional<std::int64_t> ForEachNameHolding(
    std::string_view names, std::string_view needle,
    const std::function<void(std::int64_t, std::string_view)>& each) {
  const char* at = names.data();
  const char* const end = at + names.size();
  // The next place the needle occurs at or after a name's start: one search
  // of the whole value skips the names between hits, which only have their
  // lengths read.
  const char* hit = needle.empty() ? nullptr : Find(at, end, needle);
  std::int64_t ordinal = 0;
  for (; at < end; ++ordinal) {
    std::size_t length = 0;
    if (!ReadLength(at, end, length) || length > static_cast<std::size_t>(end - at)) return std::nullopt;
    const char* const name_end = at + length;
    if (needle.empty()) {
      each(ordinal, std::string_view(at, length));
    } else if (hit != nullptr) {
      // A hit in the length before this name is no hit: look again.
      if (hit < at) hit = Find(at, end, needle);
      if (hit != nullptr && hit < name_end) {
        if (hit + needle.size() <= name_end) each(ordinal, std::string_view(at, length));
        hit = Find(name_end, end, needle);
      }
    }
    at = name_end;
  }
  return ordinal;
}

}  // namespace tamberlo
