#include "catalog_cli/catalog_output.h"

#include <chrono>
#include <cstdio>

#include "engine/listing_lines.h"

namespace tamberlo {

std::string IsoTime(std::int64_t seconds) {
  using namespace std::chrono;
  const sys_seconds time{std::chrono::seconds(seconds)};
  const sys_days day = floor<days>(time);
  const year_month_day date(day);
  const hh_mm_ss clock(time - day);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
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
