#include "disc_image/track_image.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "disc_image/descriptor_file.h"
#include "disc_image/sector_source.h"
#include "disc_image/track_layout_reader.h"

namespace tamberlo {
namespace {

// Audio tracks are files named as a player shows them; ".cda" (what a
// desktop calls a CD track) keeps a dot in a title from being taken for an
// extension, and drops away in a listing without extensions.
constexpr char kAudioExtension[] = ".cda";

std::vector<std::string> AudioNames(const TrackLayout& layout) {
  std::vector<std::string> names;
  for (const LayoutTrack& track : layout.tracks)
    if (track.audio) names.push_back(AudioTrackName(track, layout.performer) + kAudioExtension);
  return names;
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
  // A disc of audio tracks only has no file system to open.
  const LayoutTrack* data = FirstDataTrack(layout);
  std::unique_ptr<SectorSource> source = data ? SectorSource::Open(*data, fault) : nullptr;
  if (data && !source) return OpenedImage(Failed<DiscImageError>{{Kind::kBadTracks, 0, fault}});
  OpenedImage image = data ? DiscImage::Open(path, std::move(source), fallback)
                           : OpenedImage(DiscImage::OpenAudio(path, fallback));
  if (image) (*image)->AddAudioTracks(AudioNames(layout));
  return image;
}

}  // namespace tamberlo
