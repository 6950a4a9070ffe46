/*
 * Finds the footer of an NRG image from the last 12 bytes of the file, loads it whole and turns
 * its track tables into layout tracks. ReadNrgFooter locates and bounds the footer, then
 * FooterReader walks its chunks, with Dao and Etn decoding the two kinds of table and both passing
 * through Add, which checks a track and appends it. Tracks gather in the caller's layout as they
 * are read, so a fault found midway leaves the earlier ones there.
 */
#include "disc_image/nrg_footer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "disc_image/descriptor_file.h"
#include "platform/core/translation.h"

namespace tamberlo {
namespace {

struct NrgMode {
  std::uint32_t code;
  bool audio;
  SectorFormat format;
};

// The track modes an NRG table names, each with the sectors it stores.
constexpr NrgMode kNrgModes[] = {
    {0x00, false, kPlain},        {0x02, false, kPlain},        {0x03, false, kMode2Headless},
    {0x05, false, kRawMode1},     {0x06, false, kRawMode2},     {0x07, true, {2352, 0}},
    {0x0F, false, kRawMode1Sub},  {0x10, true, {2448, 0}},      {0x11, false, kRawMode2Sub},
};

const NrgMode* FindMode(std::uint32_t code) {
  for (const NrgMode& mode : kNrgModes)
    if (mode.code == code) return &mode;
  return nullptr;
}

class FooterReader {
 public:
  FooterReader(const std::string& path, std::uint64_t data_end, TrackLayout& layout)
      : path_(path), data_end_(data_end), layout_(layout) {}

  bool Chunks(std::string_view footer, std::string& fault);

 private:
  bool Dao(std::string_view chunk, bool wide);
  bool Etn(std::string_view chunk, bool wide);
  bool Add(std::uint32_t mode_code, std::uint32_t sector_size, std::uint64_t start,
           std::uint64_t end);
  // Keeps the detail and returns false, so a check can fail in one return statement; Chunks later
  // puts the path in front of it.
  bool Fail(std::string fault) {
    fault_ = std::move(fault);
    return false;
  }

  // A reference, so the string given to the constructor must outlive the reader.
  const std::string& path_;
  /// Where the sectors end and the footer begins.
  const std::uint64_t data_end_;
  TrackLayout& layout_;
  std::string fault_;
};

bool FooterReader::Chunks(std::string_view footer, std::string& fault) {
  // Every step moves past a whole chunk, so the walk ends at the footer's
  // end whatever sizes the chunks declare.
  std::size_t at = 0;
  bool ended = false;
  while (!ended && footer.size() - at >= 8) {
    const std::string_view id = footer.substr(at, 4);
    const std::uint64_t size = Be32(footer, at + 4);
    // Compared by subtraction, which cannot wrap since the loop ensures 8 bytes remain. Passing
    // this check also keeps at within the footer for the next round.
    if (size > footer.size() - at - 8) {
      fault = Format(Tr("NRG footer of '%s': chunk %s runs past its end"), path_.c_str(), std::string(id).c_str());
      return false;
    }
    const std::string_view chunk = footer.substr(at + 8, static_cast<std::size_t>(size));
    bool read = true;
    if (id == "DAOX" || id == "DAOI") read = Dao(chunk, id == "DAOX");
    if (id == "ETN2" || id == "ETNF") read = Etn(chunk, id == "ETN2");
    // Cue chunks are checked for whole 8-byte entries only; no track is taken from them. Chunks
    // with other ids are stepped over.
    if ((id == "CUEX" || id == "CUES") && size % 8 != 0) read = Fail(Tr("cue chunk of broken length"));
    if (!read) {
      fault = Format(Tr("NRG footer of '%s': %s"), path_.c_str(), fault_.c_str());
      return false;
    }
    ended = id == "END!";
    at += 8 + static_cast<std::size_t>(size);
  }
  if (layout_.tracks.empty()) {
    fault = Format(Tr("NRG footer of '%s' lists no track"), path_.c_str());
    return false;
  }
  return true;
}

// Reads a table with a 22-byte header, whose last two bytes are the first and last track numbers,
// followed by one block per track. The wide form has 64-bit offsets and 42-byte blocks, the narrow
// one 32-bit offsets and 30-byte blocks. Tracks 1 to 3 in the wide form thus need 22 + 3 * 42 =
// 148 bytes.
bool FooterReader::Dao(std::string_view chunk, bool wide) {
  constexpr std::size_t kHeader = 22;
  const std::size_t block = wide ? 42 : 30;
  if (chunk.size() < kHeader) return Fail(Tr("track table too short"));
  const std::uint32_t first = static_cast<unsigned char>(chunk[20]);
  const std::uint32_t last = static_cast<unsigned char>(chunk[21]);
  if (first < 1 || last > 99 || first > last) return Fail(Tr("track table numbers no tracks"));
  if ((last - first + 1) * block > chunk.size() - kHeader)
    return Fail(Tr("track table lists more tracks than it holds"));
  for (std::uint32_t i = 0; i <= last - first; ++i) {
    const std::size_t at = kHeader + i * block;
    const std::uint32_t sector_size = Be16(chunk, at + 12);
    const std::uint32_t mode = static_cast<unsigned char>(chunk[at + 14]);
    const std::uint64_t start = wide ? Be64(chunk, at + 26) : Be32(chunk, at + 22);
    const std::uint64_t end = wide ? Be64(chunk, at + 34) : Be32(chunk, at + 26);
    // Holds across chunks as well: a second table must begin above the last number already in the
    // layout.
    if (!layout_.tracks.empty() && layout_.tracks.back().number >= static_cast<int>(first + i))
      return Fail(Tr("track numbers must rise"));
    if (!Add(mode, sector_size, start, end)) return false;
    // Add does not know the number, so it is set on the track just appended.
    layout_.tracks.back().number = static_cast<int>(first + i);
  }
  return true;
}

// Reads a list without track numbers: each entry gets the number after the last track in the
// layout, so a second list goes on counting where the first ended.
bool FooterReader::Etn(std::string_view chunk, bool wide) {
  const std::size_t entry = wide ? 32 : 20;
  if (chunk.size() % entry != 0) return Fail(Tr("track list of broken length"));
  for (std::size_t at = 0; at < chunk.size(); at += entry) {
    const std::uint64_t start = wide ? Be64(chunk, at) : Be32(chunk, at);
    const std::uint64_t length = wide ? Be64(chunk, at + 8) : Be32(chunk, at + 4);
    const std::uint32_t mode = Be32(chunk, at + (wide ? 16 : 8));
    const NrgMode* known = FindMode(mode);
    const int number = layout_.tracks.empty() ? 1 : layout_.tracks.back().number + 1;
    if (number > 99) return Fail(Tr("more than 99 tracks"));
    // Checked before start + length is formed, so that the sum cannot overflow and slip past the
    // check in Add.
    if (start > data_end_ || length > data_end_ - start) return Fail(Tr("a track lies past the sectors"));
    // These entries are not read for a sector size, so the mode's own is passed. The 0 for an
    // unknown mode is never compared, as Add rejects the mode first.
    if (!Add(mode, known ? known->format.size : 0, start, start + length)) return false;
    layout_.tracks.back().number = number;
  }
  return true;
}

bool FooterReader::Add(std::uint32_t mode_code, std::uint32_t sector_size, std::uint64_t start,
                       std::uint64_t end) {
  const NrgMode* mode = FindMode(mode_code);
  if (mode == nullptr) return Fail(Format(Tr("unknown track mode %u"), static_cast<unsigned>(mode_code)));
  if (sector_size != mode->format.size)
    return Fail(Format(Tr("sector size %u does not fit its track's mode"), static_cast<unsigned>(sector_size)));
  if (start > end || end > data_end_) return Fail(Tr("a track lies past the sectors"));
  LayoutTrack track;
  track.audio = mode->audio;
  track.file = path_;
  track.offset = start;
  track.format = mode->format;
  // Bytes short of a whole sector at the end are dropped: 5000 bytes of 2352-byte sectors count as
  // 2.
  track.sectors = (end - start) / mode->format.size;
  layout_.tracks.push_back(std::move(track));
  return true;
}

}  // namespace

bool ReadNrgFooter(const std::string& path, TrackLayout& layout, std::string& fault) {
  std::uint64_t size = 0;
  if (!DataFileSize(path, size, fault)) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    fault = "'" + path + "': " + std::strerror(errno);
    return false;
  }
  // A file under 12 bytes gets an empty tail, which keeps size - 12 from wrapping below zero.
  std::string tail(size < 12 ? 0 : 12, '\0');
  const bool tail_read =
      !tail.empty() && pread(fd, tail.data(), 12, static_cast<off_t>(size - 12)) == 12;
  std::uint64_t footer = 0, footer_end = 0;
  // NER5 opens the 12 bytes and is followed by a 64-bit footer offset. NERO takes only the last 8
  // bytes, with a 32-bit offset, so its footer may reach 4 bytes further.
  if (tail_read && tail.compare(0, 4, "NER5") == 0) {
    footer = Be64(tail, 4);
    footer_end = size - 12;
  } else if (tail_read && tail.compare(4, 4, "NERO") == 0) {
    footer = Be32(tail, 8);
    footer_end = size - 8;
  }
  std::string chunks;
  if (footer_end == 0) {
    fault = Format(Tr("'%s' has no NRG footer"), path.c_str());
  } else if (footer >= footer_end || footer_end - footer > kLargestDescriptor) {
    fault = Format(Tr("NRG footer of '%s' lies outside the file"), path.c_str());
  } else {
    chunks.resize(static_cast<std::size_t>(footer_end - footer));
    if (pread(fd, chunks.data(), chunks.size(), static_cast<off_t>(footer)) !=
        static_cast<ssize_t>(chunks.size())) {
      fault = Format(Tr("NRG footer of '%s' cannot be read"), path.c_str());
      chunks.clear();
    }
  }
  close(fd);
  // A footer that passed the bounds has at least one byte, so empty chunks mean that a fault was
  // set above. The layout is still untouched here.
  if (chunks.empty()) return false;
  layout = {};
  // The footer's offset doubles as the end of the sector data, the limit for every track.
  FooterReader reader(path, footer, layout);
  return reader.Chunks(chunks, fault);
}

}  // namespace tamberlo
