// find: the entries of a catalogue that match a pattern and filters, handed
// out one by one in disc number order, then path order, holding no more
// than one disc's matches at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "catalog/catalog_failure.h"
#include "catalog/catalog_store.h"
#include "catalog/disc_record.h"
#include "catalog/name_pattern.h"

namespace tamberlo {

struct EntryQuery {
  NamePattern::Form form = NamePattern::Form::kSubstring;
  std::string pattern;
  /// Match the whole path inside the disc instead of the name.
  bool whole_path = false;
  std::optional<std::int64_t> disc;
  /// Size filters let folders through never: a folder's own size is not
  /// what it holds.
  std::optional<std::int64_t> min_size;
  std::optional<std::int64_t> max_size;
  /// Modified at or after newer, before older (UTC seconds).
  std::optional<std::int64_t> newer;
  std::optional<std::int64_t> older;
  /// Stop after this many; none when empty.
  std::optional<std::int64_t> limit;
};

struct FoundEntry {
  const DiscRecord* disc;
  /// From the disc's top, starting with "/"; a folder's ends with "/".
  std::string path;
  bool folder = false;
  /// -1 when not known.
  std::int64_t size = -1;
  std::int64_t mtime = 0;
};

/// Calls each for every match in order; each returns false to stop early.
/// Returns how many were handed out, or why not (a bad regular expression,
/// a disc that is not there, a damaged file, a stop).
CatalogResult<std::int64_t> FindEntries(CatalogStore& store, const EntryQuery& query,
                                        const std::function<bool(const FoundEntry&)>& each);

/// Orders paths folder by folder: "/a/" and all below it before "/a b".
bool PathLess(const std::string& a, const std::string& b);

}  // namespace tamberlo
