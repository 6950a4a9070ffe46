// TrackLayout: where a CD image's tracks lie in the files that hold them, as
// a cue sheet, an NRG footer, an MDS descriptor or a CloneCD sheet declares
// it, so that one reader serves the first data track whatever the format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tamberlo {

/// How a track's sectors are stored: each raw sector takes size bytes of its
/// file and holds the 2048 bytes the file system sees at user_offset.
struct SectorFormat {
  std::uint32_t size = 2048;
  std::uint32_t user_offset = 0;
};

inline constexpr std::uint32_t kUserBytes = 2048;

/// The formats a data track comes in: 2048 plain, 2336 Mode 2 (no sync or
/// header), 2352 raw Mode 1 and Mode 2 Form 1, 2448 raw with subchannel.
inline constexpr SectorFormat kPlain{2048, 0};
inline constexpr SectorFormat kMode2Headless{2336, 8};
inline constexpr SectorFormat kRawMode1{2352, 16};
inline constexpr SectorFormat kRawMode2{2352, 24};
inline constexpr SectorFormat kRawMode1Sub{2448, 16};
inline constexpr SectorFormat kRawMode2Sub{2448, 24};

struct LayoutTrack {
  /// As the disc numbers it, 1 to 99.
  int number = 0;
  bool audio = false;
  /// The file holding the track's sectors.
  std::string file;
  /// The byte in file where the track's first sector (index 1) starts.
  std::uint64_t offset = 0;
  /// Bytes of the track's pregap (index 0) held in file just before offset.
  std::uint64_t pregap = 0;
  SectorFormat format;
  /// Whole sectors of the track that file holds; never reaching past its end.
  std::uint64_t sectors = 0;
  /// The sectors its descriptor says it has, where it says (MDS); 0 else.
  std::uint64_t declared_sectors = 0;
  /// Named in a cue sheet; empty elsewhere.
  std::string title;
  std::string performer;
};

struct TrackLayout {
  /// In track order, numbers rising.
  std::vector<LayoutTrack> tracks;
  /// The disc's own title and performer, as a cue sheet names them.
  std::string title;
  std::string performer;
};

/// The first data track, or null for a disc of audio tracks only.
const LayoutTrack* FirstDataTrack(const TrackLayout& layout);

/// An audio track's name in a listing: "NN - TITLE", "NN - PERFORMER -
/// TITLE" when its performer is not the disc's, else "Track NN"; made one
/// name as DiscName makes it.
std::string AudioTrackName(const LayoutTrack& track, const std::string& disc_performer);

/// Sets each track's sector count from where the next track of the same
/// file starts, else from the file's end (file_size). Returns "" or, when a
/// track starts past the end of its file or past the next one, that fault as
/// one English line.
std::string CountSectors(std::vector<LayoutTrack>& tracks, const std::string& file,
                         std::uint64_t file_size);

}  // namespace tamberlo
