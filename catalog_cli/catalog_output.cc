/*
 * Builds the tab-separated lines as strings and writes nothing itself. Names and paths pass
 * through Field before they join a line, so the tabs added here are the only ones in it; numbers
 * and times need no such care. A line is returned without a line break, which the caller adds.
 */
#include "catalog_cli/catalog_output.h"

#include <cstdio>

#include "engine/listing_lines.h"
#include "platform/core/utc_time.h"

namespace tamberlo {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string Field(std::string_view name) {
  std::string field;
  field.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    // Unsigned, because a plain char may be signed, and the bytes from 0x80 up would then count as
    // below 0x20.
    const auto byte = static_cast<unsigned char>(name[i]);
    // C1 controls, U+0080 to U+009F, are two bytes in UTF-8.
    const bool c1 = byte == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) <= 0x9F &&
                    static_cast<unsigned char>(name[i + 1]) >= 0x80;
    if (byte < 0x20 || byte == 0x7F || c1) {
      field += kReplacement;
      // Takes both bytes of the pair: 0xC2 0x85 becomes one U+FFFD, with no lone 0x85 left behind.
      if (c1) ++i;
    } else {
      field += name[i];
    }
  }
  return field;
}

std::string IsoTime(std::int64_t seconds) {
  std::string text;
  AppendIsoTime(text, seconds);
  return text;
}

std::string FoundLine(const FoundEntry& entry, bool long_format) {
  std::string line;
  if (long_format) {
    line += entry.folder || entry.size < 0 ? "-" : std::to_string(entry.size);
    line += '\t';
    line += IsoTime(entry.mtime);
    line += '\t';
  }
  line += Field(entry.disc->name);
  line += '\t';
  line += Field(entry.path);
  return line;
}

std::string DiscLine(const DiscRecord& disc) {
  return std::to_string(disc.number) + '\t' + Field(disc.name) + '\t' + IsoTime(disc.added) +
         '\t' + std::to_string(disc.folders) + '\t' + std::to_string(disc.files) + '\t' +
         std::to_string(disc.bytes);
}

std::string AddedLine(const DiscRecord& disc) {
  return std::to_string(disc.number) + '\t' + Field(disc.name) + '\t' +
         std::to_string(disc.folders) + '\t' + std::to_string(disc.files) + '\t' +
         std::to_string(disc.bytes);
}

}  // namespace tamberlo
