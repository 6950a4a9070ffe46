/*
 * Turns an MDS descriptor into a TrackLayout. Tracks walks the bytes in memory from header to
 * sessions to track blocks, checking each offset taken from the file before following it, and
 * fills in each track's format, offset and data file. ReadMdsDescriptor then measures the data
 * files, has CountSectors go over their tracks, and last compares the lengths the descriptor
 * declares. A failure returns false with the reason in fault, and layout may by then hold some of
 * the tracks.
 */
#include "disc_image/mds_descriptor.h"

#include <cstdint>
#include <string_view>

#include "disc_image/descriptor_file.h"
#include "disc_image/name_in_folder.h"
#include "platform/core/translation.h"

namespace tamberlo {
namespace {

constexpr std::string_view kSignature = "MEDIA DESCRIPTOR";
// Checked once at the start of Tracks, it covers the header fields read there, the last of which
// ends at 0x54.
constexpr std::size_t kHeader = 0x58;
// The stride between sessions and also the bound: the last session field read, at 0x14, ends
// exactly at 24.
constexpr std::size_t kSession = 24;
constexpr std::size_t kTrack = 80;

// The data file a track block names: the footer points at a name, and "*"
// there stands for the descriptor's own name.
bool DataFileName(std::string_view mds, std::size_t block, const std::string& path,
                  std::string& file) {
  // Zero means no footer: "disc.mds" then goes with "disc.mdf" in the same folder.
  const std::uint32_t footer = Le32(mds, block + 0x34);
  if (footer == 0) {
    file = FolderOf(path) + StemOf(path) + ".mdf";
    return true;
  }
  // The first test keeps the subtraction from wrapping when footer lies past the end.
  if (footer > mds.size() || mds.size() - footer < 16) return false;
  const std::uint32_t name_at = Le32(mds, footer);
  const bool wide = Le32(mds, footer + 4) != 0;
  if (name_at >= mds.size()) return false;
  std::string name;
  const std::size_t step = wide ? 2 : 1;
  std::size_t at = name_at;
  for (; at + step <= mds.size(); at += step) {
    const std::uint32_t unit = wide ? Le16(mds, at) : static_cast<unsigned char>(mds[at]);
    if (unit == 0) break;
    // A wide name is kept to its ASCII letters: it names a file beside the
    // descriptor, and the other letters could not be told apart anyway.
    name += unit < 0x80 ? static_cast<char>(unit) : '_';
  }
  // The loop leaves at + step past the end only when it met no terminating zero, so a name cut off
  // by the file's end is refused.
  if (at + step > mds.size() || name.empty()) return false;
  // "*.mdf" in "disc.mds" becomes "disc.mdf".
  if (name.starts_with("*")) name = StemOf(path) + name.substr(1);
  // Folders of the machine that wrote it are dropped: "C:\images\disc.mdf" is looked for as
  // "disc.mdf" beside the descriptor.
  const std::size_t cut = name.find_last_of("/\\");
  if (cut != std::string::npos) name = name.substr(cut + 1);
  // Named as on Windows, where it was written: in any letter case.
  file = FindInFolder(FolderOf(path), name).path;
  // Not finding the file is no fault here; the name is kept as written and goes on to
  // DataFileSize.
  if (file.empty()) file = FolderOf(path) + name;
  return true;
}

// Only the low four bits of mode count: 0xA9 is audio and 0xAA is mode 1. Other values pass as
// mode 2, which matters just for 2352 and 2448, as 2048 and 2336 have one format each.
bool TrackFormat(std::uint32_t mode, std::uint32_t sector_size, LayoutTrack& track) {
  track.audio = (mode & 0x0F) == 0x09;
  if (track.audio) {
    track.format = {sector_size, 0};
    return sector_size == 2352 || sector_size == 2448;
  }
  const bool mode1 = (mode & 0x0F) == 0x0A;
  switch (sector_size) {
    case 2048: track.format = kPlain; return true;
    case 2336: track.format = kMode2Headless; return true;
    case 2352: track.format = mode1 ? kRawMode1 : kRawMode2; return true;
    case 2448: track.format = mode1 ? kRawMode1Sub : kRawMode2Sub; return true;
  }
  return false;
}

bool Tracks(std::string_view mds, const std::string& path, TrackLayout& layout,
            std::string& fault) {
  if (mds.size() < kHeader || mds.substr(0, kSignature.size()) != kSignature) {
    fault = Tr("no MDS descriptor");
    return false;
  }
  const std::uint32_t sessions = Le16(mds, 0x14);
  const std::uint32_t sessions_at = Le32(mds, 0x50);
  // Dividing the room left avoids a product that could overflow: 1000 bytes with sessions at 88
  // leave 912, room for 38 sessions.
  if (sessions_at > mds.size() || sessions > (mds.size() - sessions_at) / kSession) {
    fault = Tr("sessions lie past its end");
    return false;
  }
  for (std::uint32_t s = 0; s < sessions; ++s) {
    const std::size_t session = sessions_at + s * kSession;
    const std::uint32_t blocks = static_cast<unsigned char>(mds[session + 0x0A]);
    const std::uint32_t blocks_at = Le32(mds, session + 0x14);
    if (blocks_at > mds.size() || blocks > (mds.size() - blocks_at) / kTrack) {
      fault = Tr("tracks lie past its end");
      return false;
    }
    for (std::uint32_t b = 0; b < blocks; ++b) {
      const std::size_t block = blocks_at + b * kTrack;
      const std::uint32_t point = static_cast<unsigned char>(mds[block + 4]);
      // Points from 0xA0 on are the table of contents' own entries.
      if (point < 1 || point > 99) continue;
      LayoutTrack track;
      track.number = static_cast<int>(point);
      // layout.tracks runs on across sessions, so a number repeated in a later session is refused
      // too.
      if (!layout.tracks.empty() && layout.tracks.back().number >= track.number) {
        fault = Tr("track numbers must rise");
        return false;
      }
      if (!TrackFormat(static_cast<unsigned char>(mds[block]), Le16(mds, block + 0x10), track)) {
        fault = Format(Tr("track %u has an unknown mode or sector size"), point);
        return false;
      }
      track.offset = Le64(mds, block + 0x28);
      // The track's extra block holds its pregap and length in sectors.
      const std::uint32_t extra = Le32(mds, block + 0x0C);
      if (extra != 0 && (extra > mds.size() || mds.size() - extra < 8)) {
        fault = Format(Tr("track %u has its length past its end"), static_cast<unsigned>(point));
        return false;
      }
      // Without an extra block the length stays 0, which stands for none declared.
      track.declared_sectors = extra == 0 ? 0 : Le32(mds, extra + 4);
      if (!DataFileName(mds, block, path, track.file)) {
        fault = Format(Tr("track %u names no readable file name"), point);
        return false;
      }
      layout.tracks.push_back(std::move(track));
    }
  }
  if (layout.tracks.empty()) fault = Tr("it lists no track");
  return !layout.tracks.empty();
}

}  // namespace

bool ReadMdsDescriptor(const std::string& path, TrackLayout& layout, std::string& fault) {
  std::string mds;
  if (!ReadDescriptorFile(path, mds, fault)) return false;
  // Cleared only once the file has been read, so an unreadable descriptor leaves the caller's
  // layout as it was.
  layout = {};
  if (!Tracks(mds, path, layout, fault)) {
    fault = Format(Tr("MDS descriptor '%s': %s"), path.c_str(), fault.c_str());
    return false;
  }
  std::string counted_file;
  for (const LayoutTrack& track : layout.tracks) {
    // Neighbouring tracks often share one data file, and CountSectors takes the whole list, so one
    // call serves them all.
    if (track.file == counted_file) continue;
    counted_file = track.file;
    std::uint64_t size = 0;
    if (!DataFileSize(track.file, size, fault)) return false;
    fault = CountSectors(layout.tracks, track.file, size);
    if (!fault.empty()) return false;
  }
  // Needs the sectors of every track settled first. A declared length below the counted one is
  // accepted.
  for (const LayoutTrack& track : layout.tracks) {
    if (track.declared_sectors > track.sectors) {
      fault = Format(Tr("track %d runs past the end of '%s'"), track.number, track.file.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace tamberlo
