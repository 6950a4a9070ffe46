#include "disc_image/track_image.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "disc_image/descriptor_file.h"
#include "disc_image/sector_source.h"
#include "disc_image/session_source.h"
#include "disc_image/track_layout_reader.h"

namespace tamberlo {
namespace {

// Audio tracks are files named as a player shows them; ".cda" (what a
// desktop calls a CD track) keeps a dot in a title from being taken for an
// extension, and drops away in a listing without extensions.
constexpr char kAudioExtension[] = ".cda";

constexpr std::int64_t kAudioSectorBytes = 2352;

// Each audio track with the bytes of its sound as its size; it stores no
// time, so it takes the image file's own.
std::vector<std::pair<std::string, EntryInfo>> AudioTracks(const TrackLayout& layout,
                                                           const std::string& path) {
  struct stat st;
  const std::int64_t mtime = stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
  std::vector<std::pair<std::string, EntryInfo>> tracks;
  for (const LayoutTrack& track : layout.tracks) {
    if (!track.audio) continue;
    const EntryInfo info{static_cast<std::int64_t>(track.sectors) * kAudioSectorBytes, mtime,
                         track.sectors > 0};
    tracks.emplace_back(AudioTrackName(track, layout.performer) + kAudioExtension, info);
  }
  return tracks;
}

std::string DataTrackName(const LayoutTrack& track) {
  char name[16];
  std::snprintf(name, sizeof name, "Track %02d", track.number);
  return name;
}

}  // namespace

std::optional<OpenedImage> OpenTrackImage(const std::string& path) {
  TrackLayout layout;
  std::string fault;
  const LayoutRead read = ReadTrackLayout(path, layout, fault);
  if (read == LayoutRead::kNone) return std::nullopt;
  using Kind = DiscImageError::Kind;
  if (read != LayoutRead::kRead) return OpenedImage(Failed<DiscImageError>{{Kind::kBadTracks, 0, fault}});
  const std::string fallback = layout.title.empty() ? StemOf(path) : layout.title;
  // The file system listed is the last data track's that has one: a disc
  // written in sessions keeps the whole of it in its last, and an Enhanced
  // CD its data after its audio. A data track that holds none (a Video
  // CD's MPEG track, a CD-i's own) is named as a folder that cannot be read.
  std::optional<OpenedImage> listed;
  std::vector<std::string> unreadable;
  for (auto track = layout.tracks.rbegin(); track != layout.tracks.rend(); ++track) {
    if (track->audio) continue;
    std::unique_ptr<SectorSource> source = SectorSource::Open(*track, fault);
    if (!source) return OpenedImage(Failed<DiscImageError>{{Kind::kBadTracks, 0, fault}});
    OpenedImage opened = DiscImage::Open(path, AddressedAsOnDisc(std::move(source)), fallback);
    if (!opened) {
      unreadable.insert(unreadable.begin(), DataTrackName(*track));
    } else if (!listed) {
      listed = std::move(opened);
    }
  }
  OpenedImage image = listed ? std::move(*listed) : OpenedImage(DiscImage::OpenAudio(path, fallback));
  (*image)->AddTracks(AudioTracks(layout, path), std::move(unreadable));
  return image;
}

}  // namespace tamberlo
