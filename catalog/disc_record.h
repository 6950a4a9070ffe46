// DiscRecord: what the catalogue keeps of one disc besides its entries.
#pragma once

#include <cstdint>
#include <string>

namespace tamberlo {

struct DiscRecord {
  /// Given once, never changed or reused.
  std::int64_t number = 0;
  /// The name shown for the disc: the listing's header, or one the user gave.
  std::string name;
  /// The start folder's own name as the walk found it, which heads the
  /// disc's listing whatever the disc is called.
  std::string root_name;
  /// The folder or image path as given to add.
  std::string source;
  /// When it was added: UTC seconds.
  std::int64_t added = 0;
  /// "folder", "ISO 9660", "Joliet", "Rock Ridge" or "UDF".
  std::string file_system;
  std::int64_t unreadable = 0;
  std::int64_t folders = 0;
  std::int64_t files = 0;
  std::int64_t bytes = 0;
  /// The ids of the disc's entries: first_entry..last_entry.
  std::int64_t first_entry = 0;
  std::int64_t last_entry = -1;
};

}  // namespace tamberlo
