#include "catalog_cli/catalog_output.h"

#include "engine/listing_lines.h"
#include "platform/core/utc_time.h"

namespace tamberlo {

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
  line += OneLine(entry.disc->name);
  line += '\t';
  line += OneLine(entry.path);
  return line;
}

std::string DiscLine(const DiscRecord& disc) {
  return std::to_string(disc.number) + '\t' + OneLine(disc.name) + '\t' + IsoTime(disc.added) +
         '\t' + std::to_string(disc.folders) + '\t' + std::to_string(disc.files) + '\t' +
         std::to_string(disc.bytes);
}

std::string AddedLine(const DiscRecord& disc) {
  return std::to_string(disc.number) + '\t' + OneLine(disc.name) + '\t' +
         std::to_string(disc.folders) + '\t' + std::to_string(disc.files) + '\t' +
         std::to_string(disc.bytes);
}

}  // namespace tamberlo
