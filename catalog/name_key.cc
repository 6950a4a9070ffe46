#include "catalog/name_key.h"

#include <vector>

#include "platform/core/strings.h"
#include "platform/core/utf8.h"

namespace tamberlo {

std::string FoldName(std::string_view name) {
  std::string folded;
  FoldNameInto(name, folded);
  return folded;
}

void FoldNameInto(std::string_view name, std::string& folded) {
  folded.assign(name);
  for (char& c : folded) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      // Rarely reached for most names; the full fold knows every letter.
      folded = UpperCase(name);
      return;
    }
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

std::string NameKey(std::string_view name) {
  std::string storage;
  return std::string(NameKeyOfFolded(FoldName(name), storage));
}

std::string_view NameKeyOfFolded(std::string_view folded, std::string& storage) {
  for (const char c : folded) {
    if (c < 0x20 || c > 0x7E) {
      storage = ShownUtf8(folded, ControlChars::kReplace);
      return storage;
    }
  }
  return folded;
}

std::string TrigramQuery(std::string_view key) {
  std::vector<std::size_t> starts;
  for (std::size_t pos = 0; pos < key.size();) {
    starts.push_back(pos);
    pos += DecodeUtf8(key, pos, ControlChars::kReplace).bytes;
  }
  starts.push_back(key.size());
  const std::size_t characters = starts.size() - 1;
  if (characters < 3) return {};
  // Trigrams that do not overlap cover the key, and the last one ends it: as
  // narrow as all of them, for fewer posting lists to read.
  std::string query;
  for (std::size_t at = 0;; at += 3) {
    if (at + 3 > characters) at = characters - 3;
    if (!query.empty()) query += " AND ";
    query += '"';
    for (const char c : key.substr(starts[at], starts[at + 3] - starts[at])) {
      if (c == '"') query += '"';
      query += c;
    }
    query += '"';
    if (at + 3 == characters) break;
  }
  return query;
}

}  // namespace tamberlo
