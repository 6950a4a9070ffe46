#include "disc_image/track_image.h"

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

std::unique_ptr<DiscImage> OpenTrackImage(const std::string& path, bool& found,
                                          DiscImageError& error) {
  error = {};
  TrackLayout layout;
  std::string fault;
  const LayoutRead read = ReadTrackLayout(path, layout, fault);
  found = read != LayoutRead::kNone;
  if (read != LayoutRead::kRead) {
    if (found) error = {DiscImageError::Kind::kBadTracks, 0, fault};
    return nullptr;
  }
  const std::string fallback = layout.title.empty() ? StemOf(path) : layout.title;
  std::unique_ptr<DiscImage> image;
  if (const LayoutTrack* data = FirstDataTrack(layout)) {
    std::unique_ptr<SectorSource> source = SectorSource::Open(*data, fault);
    if (!source) {
      error = {DiscImageError::Kind::kBadTracks, 0, fault};
      return nullptr;
    }
    image = DiscImage::Open(path, std::move(source), fallback, error);
  } else {
    image = DiscImage::OpenAudio(path, fallback);
  }
  if (image) image->AddAudioTracks(AudioNames(layout));
  return image;
}

}  // namespace tamberlo
