/*
 * Builds disc images in memory as byte strings and writes them out beside their descriptors.
 * DataSectors reads the ISO and, for raw formats, wraps it sector by sector; Raw joins that with
 * blank and silent tracks and records where each starts. MakeCue, MakeMds and MakeCcd write those
 * bytes and then describe the same track table in their own syntax, while MakeNrg bypasses Raw and
 * stores the plain ISO data.
 */
#include "tests/core/cd_images.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>

#include "tests/core/program_outcome.h"

namespace tamberlo {
namespace {

constexpr std::size_t kUser = 2048;
constexpr std::size_t kRaw = 2352;
constexpr std::size_t kAudioSectors = 300;  // 4 seconds
constexpr std::uint32_t kLeadIn = 150;

// Packs two decimal digits into one byte, so value must be 0 to 99: 59 gives 5 * 16 + 9 = 0x59.
std::string Bcd(std::uint32_t value) { return std::string(1, static_cast<char>(value / 10 * 16 + value % 10)); }

// One raw sector around 2048 user bytes: sync, header with the address and
// mode, the Mode 2 Form 1 subheader; error codes left zero, as no reader of
// a file system looks at them.
std::string RawSector(const std::string& user, std::uint32_t lba, bool mode2) {
  std::string sector("\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x00", 12);
  // The address in a sector header runs 150 ahead of the LBA: LBA 0 becomes 150, written as
  // 00:02:00.
  const std::uint32_t address = lba + kLeadIn;
  sector += Bcd(address / 75 / 60) + Bcd(address / 75 % 60) + Bcd(address % 75);
  sector += mode2 ? '\x02' : '\x01';
  if (mode2) sector += std::string("\x00\x00\x08\x00\x00\x00\x08\x00", 8);
  sector += user;
  // Mode 1 reaches 12 + 4 + 2048 = 2064 bytes here and Mode 2, with its subheader, 2072; both are
  // filled up to 2352.
  sector.resize(kRaw, '\0');
  return sector;
}

std::string DataSectors(const CdImage& disc, bool raw) {
  if (disc.iso.empty()) return "";
  const std::string iso = ReadFile(disc.iso);
  EXPECT_EQ(iso.size() % kUser, 0u) << disc.iso;
  if (!raw) return iso;
  std::string sectors;
  sectors.reserve(iso.size() / kUser * kRaw);
  for (std::size_t at = 0; at < iso.size(); at += kUser)
    sectors += RawSector(iso.substr(at, kUser), static_cast<std::uint32_t>(at / kUser), disc.mode2);
  return sectors;
}

std::string AudioSectors() {
  std::string silence(kAudioSectors * kRaw, '\0');
  return silence;
}

// Counts 75 frames to a second with nothing added, unlike the address in RawSector: the cue
// sheet's times are offsets into the .bin, so sector 166 is 00:02:16.
std::string Msf(std::uint64_t frames) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", static_cast<unsigned>(frames / 75 / 60),
                static_cast<unsigned>(frames / 75 % 60), static_cast<unsigned>(frames % 75));
  return text;
}

// Most significant byte first, for the NRG footer: Be(2048, 2) gives 08 00, where Le gives 00 08.
// bytes may be at most 8, the width of value.
std::string Be(std::uint64_t value, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(value >> (8 * i) & 0xFF);
  return out;
}

std::string Le(std::uint64_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
  return out;
}

/// The raw sectors of the whole disc: the data track, then the audio (or
/// the other way round).
struct RawDisc {
  std::string bytes;
  std::vector<std::uint64_t> track_sectors;  ///< first sector of each track
  std::vector<bool> data;                    ///< each track's kind
  /// Each audio track's index in the disc's list.
  std::vector<std::size_t> audio_index;
};

void AddTrack(RawDisc& raw, const std::string& sectors, bool data) {
  // Taken before the append, so it is the new track's own first sector; the division is exact only
  // while earlier tracks are whole raw sectors.
  raw.track_sectors.push_back(raw.bytes.size() / kRaw);
  raw.data.push_back(data);
  raw.bytes += sectors;
}

RawDisc Raw(const CdImage& disc) {
  RawDisc raw;
  const std::string data = DataSectors(disc, true);
  auto audio = [&] {
    for (std::size_t i = 0; i < disc.audio.size(); ++i) {
      raw.audio_index.push_back(i);
      AddTrack(raw, AudioSectors(), false);
    }
  };
  if (disc.audio_first) audio();
  // An audio CD has no ISO and gets no data track here; an empty one would share its start sector
  // with the next track.
  if (!data.empty()) AddTrack(raw, data, true);
  for (std::size_t i = 0; i < disc.blank_data; ++i)
    AddTrack(raw, std::string(100 * kRaw, '\0'), true);
  if (!disc.audio_first) audio();
  return raw;
}

/// The audio track of disc at track t of raw.
const AudioTrack& AudioAt(const CdImage& disc, const RawDisc& raw, std::size_t t) {
  // Counts the audio tracks before t, so t itself must be an audio track: with data, audio, audio,
  // t = 2 gives 1, the second in the list.
  std::size_t audio = 0;
  for (std::size_t i = 0; i < t; ++i) audio += raw.data[i] ? 0 : 1;
  return disc.audio[raw.audio_index[audio]];
}

}  // namespace

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing first flushes the buffer, so a write that fails late still shows in good(). A failed
  // ASSERT leaves only this function; the callers go on and return their path.
  out.close();
  ASSERT_TRUE(out.good()) << path;
}

std::string MakeCue(const CdImage& disc, const std::string& folder, const std::string& stem) {
  const RawDisc raw = Raw(disc);
  WriteBytes(folder + "/" + stem + ".bin", raw.bytes);
  std::string cue;
  if (!disc.performer.empty()) cue += "PERFORMER \"" + disc.performer + "\"\r\n";
  if (!disc.title.empty()) cue += "TITLE \"" + disc.title + "\"\r\n";
  cue += "FILE \"" + stem + ".bin\" BINARY\r\n";
  for (std::size_t t = 0; t < raw.track_sectors.size(); ++t) {
    char number[24];
    std::snprintf(number, sizeof number, "%02zu", t + 1);
    const bool data = raw.data[t];
    cue += std::string("  TRACK ") + number + " " +
           (data ? (disc.mode2 ? "MODE2/2352" : "MODE1/2352") : "AUDIO") + "\r\n";
    if (!data) {
      const AudioTrack& audio = AudioAt(disc, raw, t);
      if (!audio.title.empty()) cue += "    TITLE \"" + audio.title + "\"\r\n";
      if (!audio.performer.empty()) cue += "    PERFORMER \"" + audio.performer + "\"\r\n";
    }
    // A mixed-mode disc keeps two seconds of pregap before its first audio
    // track, inside the file.
    if (t > 0 && !data && raw.data[t - 1]) {
      // INDEX 00 marks where the pregap starts and INDEX 01 where the track proper does; after 16
      // data sectors they read 00:00:16 and 00:02:16, leaving 150 of the 300 silent sectors to
      // play.
      cue += "    INDEX 00 " + Msf(raw.track_sectors[t]) + "\r\n";
      cue += "    INDEX 01 " + Msf(raw.track_sectors[t] + 150) + "\r\n";
    } else {
      cue += "    INDEX 01 " + Msf(raw.track_sectors[t]) + "\r\n";
    }
  }
  const std::string path = folder + "/" + stem + ".cue";
  WriteBytes(path, cue);
  return path;
}

// Leaves the audio list, blank_data and mode2 unused: only the ISO's sectors are stored, at 2048
// bytes each.
std::string MakeNrg(const CdImage& disc, const std::string& folder, const std::string& stem) {
  const std::string data = DataSectors(disc, false);
  const std::uint64_t start = kLeadIn * kUser;
  const std::uint64_t end = start + data.size();
  std::string image(start, '\0');
  image += data;
  // Offset of the first chunk, taken before any is appended; the closing NER5 entry holds it, so a
  // reader can find the chunks from the end of the file.
  const std::uint64_t footer = image.size();
  // A cue chunk: lead-in, track 1 index 0 and 1, lead-out, as LBAs.
  std::string cuex;
  cuex += std::string("\x41\x00\x00\x00", 4) + Be(static_cast<std::uint32_t>(-150), 4);
  cuex += std::string("\x41\x01\x00\x00", 4) + Be(static_cast<std::uint32_t>(-150), 4);
  cuex += std::string("\x41\x01\x01\x00", 4) + Be(0, 4);
  cuex += std::string("\x41\xAA\x01\x00", 4) + Be(data.size() / kUser, 4);
  std::string daox = Be(22 + 42, 4) + std::string(14, '\0') + std::string("\x00\x00\x01\x01", 4);
  daox += std::string(12, '\0') + Be(kUser, 2) + std::string("\x00\x00\x00\x00", 4);
  daox += Be(0, 8) + Be(start, 8) + Be(end, 8);
  image += "CUEX" + Be(cuex.size(), 4) + cuex;
  image += "DAOX" + Be(daox.size(), 4) + daox;
  image += "END!" + Be(0, 4);
  image += "NER5" + Be(footer, 8);
  const std::string path = folder + "/" + stem + ".nrg";
  WriteBytes(path, image);
  return path;
}

std::string MakeMds(const CdImage& disc, const std::string& folder, const std::string& stem) {
  const RawDisc raw = Raw(disc);
  WriteBytes(folder + "/" + stem + ".mdf", raw.bytes);
  const std::size_t tracks = raw.track_sectors.size();
  const std::size_t blocks = tracks + 3;  // the points A0, A1 and A2 first
  // The offsets are worked out ahead because earlier parts point at later ones; each part appended
  // below must keep the size assumed here. Two tracks give 5 blocks, so blocks_at is 112,
  // footer_at 112 + 400 = 512 and name_at 528.
  const std::size_t sessions_at = 0x58, blocks_at = sessions_at + 24;
  const std::size_t footer_at = blocks_at + blocks * 80, name_at = footer_at + 16;
  std::string mds = "MEDIA DESCRIPTOR";
  mds += std::string("\x01\x03", 2) + Le(0, 2) + Le(1, 2);
  mds.resize(0x50, '\0');
  mds += Le(sessions_at, 4) + Le(0, 4);
  // The session: from LBA -150 to the end, its blocks, tracks 1 to n.
  mds += Le(static_cast<std::uint32_t>(-150), 4) + Le(raw.bytes.size() / kRaw, 4) + Le(1, 2);
  mds += static_cast<char>(blocks);
  mds += static_cast<char>(3);
  mds += Le(1, 2) + Le(tracks, 2) + Le(0, 4) + Le(blocks_at, 4);
  for (std::size_t b = 0; b < blocks; ++b) {
    std::string block(80, '\0');
    if (b < 3) {
      block[4] = static_cast<char>(0xA0 + b);
    } else {
      const std::size_t t = b - 3;
      const bool data = raw.data[t];
      block[0] = static_cast<char>(data ? (disc.mode2 ? 0xAC : 0xAA) : 0xA9);
      block[2] = data ? '\x14' : '\x10';
      block[4] = static_cast<char>(t + 1);
      block.replace(0x10, 2, Le(kRaw, 2));
      block.replace(0x24, 4, Le(raw.track_sectors[t], 4));
      // The start is stored twice, as a sector above and as a byte offset into the .mdf here:
      // sector 16 is byte 37632.
      block.replace(0x28, 8, Le(raw.track_sectors[t] * kRaw, 8));
      block.replace(0x30, 4, Le(1, 4));
      block.replace(0x34, 4, Le(footer_at, 4));
    }
    mds += block;
  }
  mds += Le(name_at, 4) + Le(0, 4) + Le(0, 8);
  mds += std::string("*.mdf") + '\0';
  const std::string path = folder + "/" + stem + ".mds";
  WriteBytes(path, mds);
  return path;
}

std::string MakeCcd(const CdImage& disc, const std::string& folder, const std::string& stem) {
  const RawDisc raw = Raw(disc);
  WriteBytes(folder + "/" + stem + ".img", raw.bytes);
  // 96 zero bytes of subchannel go with each raw sector, so the .sub and the .img cover the same
  // number of sectors.
  WriteBytes(folder + "/" + stem + ".sub", std::string(raw.bytes.size() / kRaw * 96, '\0'));
  const std::size_t tracks = raw.track_sectors.size();
  std::string ccd = "[CloneCD]\r\nVersion=3\r\n[Disc]\r\nTocEntries=" + std::to_string(tracks + 3) +
                    "\r\nSessions=1\r\nDataTracksScrambled=0\r\nCDTextLength=0\r\n"
                    "[Session 1]\r\nPreGapMode=" + std::string(disc.mode2 ? "2" : "1") +
                    "\r\nPreGapSubC=0\r\n";
  for (std::size_t t = 0; t < tracks; ++t) {
    const bool data = raw.data[t];
    ccd += "[Entry " + std::to_string(t + 3) + "]\r\nSession=1\r\nPoint=0x0" + std::to_string(t + 1) +
           "\r\nADR=0x01\r\nControl=" + (data ? "0x04" : "0x00") + "\r\nPLBA=" +
           std::to_string(raw.track_sectors[t]) + "\r\n";
  }
  for (std::size_t t = 0; t < tracks; ++t) {
    const bool data = raw.data[t];
    ccd += "[TRACK " + std::to_string(t + 1) + "]\r\nMODE=" + (data ? (disc.mode2 ? "2" : "1") : "0") +
           "\r\nINDEX 1=" + std::to_string(raw.track_sectors[t]) + "\r\n";
  }
  const std::string path = folder + "/" + stem + ".ccd";
  WriteBytes(path, ccd);
  return path;
}

}  // namespace tamberlo
