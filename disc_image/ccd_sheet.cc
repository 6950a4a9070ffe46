/*
 * Turns a .ccd sheet into a track layout over the .img beside it. The text is first parsed into a
 * map of tracks and a lead-out position; then each track is checked for completeness and given its
 * format and byte offset, and the whole is compared with the image's size. The first fault ends
 * the reading, with its text in fault.
 */
#include "disc_image/ccd_sheet.h"

#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <string_view>

#include "disc_image/descriptor_file.h"
#include "disc_image/name_in_folder.h"
#include "platform/core/letter_case.h"
#include "platform/core/translation.h"

namespace tamberlo {
namespace {

// Sector 0 of the .img is the disc's LBA 0; no disc reaches this far.
constexpr std::uint64_t kLastLba = 10'000'000;

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A decimal or 0x-hexadecimal number up to limit.
bool Number(std::string_view text, std::uint64_t limit, std::uint64_t& value) {
  int base = 10;
  // A bare "0x" is too short for this branch and fails below, as x is no decimal digit.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // Ten digits at most, so the sum cannot overflow: even ten hexadecimal ones stay below 2^40.
  // "0xA2" gives 10 * 16 + 2 = 162.
  if (text.empty() || text.size() > 10) return false;
  value = 0;
  for (char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return false;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
  }
  return value <= limit;
}

// Both defaults lie outside the accepted ranges, so a track whose MODE or INDEX 1 was never read
// can be told later.
struct SheetTrack {
  std::uint64_t mode = 3;  ///< 3 until MODE= is read: no mode of CloneCD's
  std::uint64_t lba = kLastLba + 1;
};

// The table of contents' point A2 holds where the lead-out starts.
constexpr std::uint64_t kLeadOutPoint = 0xA2;

// Each header sets which section the following lines belong to: a track, a table of contents
// entry, or neither, whose keys are skipped.
bool Tracks(std::string_view text, std::map<std::uint64_t, SheetTrack>& tracks,
            std::uint64_t& lead_out, std::string& fault) {
  SheetTrack* track = nullptr;
  bool in_entry = false;
  std::uint64_t point = 0;
  std::size_t line_number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = Trimmed(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++line_number;
    if (line.starts_with("[")) {
      track = nullptr;
      std::uint64_t number = 0;
      // For "[TRACK 1]" the bracket is at 8, so seven characters are taken: "TRACK 1".
      const std::string_view name = line.substr(1, line.find(']') - 1);
      in_entry = name.size() > 6 && SameIgnoringCase(name.substr(0, 6), "ENTRY ");
      point = 0;
      if (name.size() > 6 && SameIgnoringCase(name.substr(0, 6), "TRACK ")) {
        if (!Number(Trimmed(name.substr(6)), 99, number) || number == 0) {
          fault = Format(Tr("line %zu: a track number from 1 to 99 is needed"), line_number);
          return false;
        }
        // Pointers into a map stay valid as it grows; a repeated header goes on filling the same
        // track.
        track = &tracks[number];
      }
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = Trimmed(line.substr(0, equals));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    if (in_entry) {
      std::uint64_t lba = 0;
      if (SameIgnoringCase(key, "Point") && !Number(value, 0xFF, point)) point = 0;
      // PLBA counts only after the entry's Point line, as each header resets point. An unreadable
      // value is passed over, leaving lead_out as it was.
      if (point == kLeadOutPoint && SameIgnoringCase(key, "PLBA") && Number(value, kLastLba, lba))
        lead_out = lba;
      continue;
    }
    if (track == nullptr) continue;
    // Stays true for keys not known here, so they are ignored rather than reported.
    bool read = true;
    if (SameIgnoringCase(key, "MODE")) read = Number(value, 2, track->mode);
    if (SameIgnoringCase(key, "INDEX 1")) read = Number(value, kLastLba, track->lba);
    if (!read) {
      fault = Format(Tr("line %zu: bad %s"), line_number, std::string(key).c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

bool ReadCcdSheet(const std::string& path, TrackLayout& layout, std::string& fault) {
  std::string text;
  if (!ReadDescriptorFile(path, text, fault)) return false;
  std::map<std::uint64_t, SheetTrack> tracks;
  std::uint64_t lead_out = 0;
  if (!Tracks(text, tracks, lead_out, fault)) {
    fault = Format(Tr("CloneCD sheet '%s', %s"), path.c_str(), fault.c_str());
    return false;
  }
  if (tracks.empty()) {
    fault = Format(Tr("CloneCD sheet '%s' lists no track"), path.c_str());
    return false;
  }
  // Earlier failures leave layout untouched, later ones may leave it partly filled, so its
  // contents count only when true is returned.
  layout = {};
  // The image of the sheet's name, in any letter case.
  std::string img = FindInFolder(FolderOf(path), StemOf(path) + ".img").path;
  if (img.empty()) img = FolderOf(path) + StemOf(path) + ".img";
  // The map yields tracks by rising number, whatever their order in the sheet.
  for (const auto& [number, sheet] : tracks) {
    if (sheet.mode > 2 || sheet.lba > kLastLba) {
      fault = Format(Tr("CloneCD sheet '%s': track %llu lacks its MODE or INDEX 1"), path.c_str(),
                     static_cast<unsigned long long>(number));
      return false;
    }
    LayoutTrack track;
    track.number = static_cast<int>(number);
    track.audio = sheet.mode == 0;
    track.format = sheet.mode == 0 ? SectorFormat{2352, 0} : sheet.mode == 1 ? kRawMode1 : kRawMode2;
    track.file = img;
    // Each sector takes 2352 bytes: LBA 1000 starts at byte 2,352,000.
    track.offset = sheet.lba * 2352;
    layout.tracks.push_back(std::move(track));
  }
  std::uint64_t size = 0;
  if (!DataFileSize(img, size, fault)) return false;
  fault = CountSectors(layout.tracks, img, size);
  // The lead-out may equal the sector count: an image of 2,352,000 bytes holds 1000 sectors, so
  // 1000 passes and 1001 fails. Zero, when none was read, passes too.
  if (fault.empty() && lead_out > size / 2352)
    fault = Format(Tr("CloneCD sheet '%s': its lead-out lies past the end of '%s'"), path.c_str(), img.c_str());
  return fault.empty();
}

}  // namespace tamberlo
