/*
 * Works on a track layout already read: finds the first data track, builds audio track names for a
 * listing, and turns the tracks' byte offsets into sector counts.
 */
#include "disc_image/track_layout.h"
#include "platform/core/translation.h"

#include <cstdio>

#include "disc_image/disc_name.h"

namespace tamberlo {

const LayoutTrack* FirstDataTrack(const TrackLayout& layout) {
  for (const LayoutTrack& track : layout.tracks)
    if (!track.audio) return &track;
  return nullptr;
}

std::string AudioTrackName(const LayoutTrack& track, const std::string& disc_performer) {
  char number[8];
  std::snprintf(number, sizeof number, "%02d", track.number);
  std::string name;
  if (track.title.empty()) {
    name = std::string("Track ") + number;
  } else {
    name = std::string(number) + " - ";
    if (!track.performer.empty() && track.performer != disc_performer)
      name += track.performer + " - ";
    name += track.title;
  }
  return DiscName(name);
}

std::string CountSectors(std::vector<LayoutTrack>& tracks, const std::string& file,
                         std::uint64_t file_size) {
  LayoutTrack* previous = nullptr;
  for (LayoutTrack& track : tracks) {
    if (track.file != file) continue;
    if (track.offset > file_size)
      return Format(Tr("track %d starts past the end of '%s'"), track.number, file.c_str());
    if (previous != nullptr) {
      if (track.offset - track.pregap < previous->offset)
        return Format(Tr("track %d starts before track %d"), track.number, previous->number);
      // The pregap counts towards neither track, so the previous one ends where it begins: offsets
      // 0 and 1058400 with a pregap of 352800 give 705600 / 2352 = 300 sectors.
      previous->sectors = (track.offset - track.pregap - previous->offset) / previous->format.size;
    }
    previous = &track;
  }
  // The loop has checked this offset against file_size, so the subtraction cannot wrap; the
  // division drops a partial sector at the end.
  if (previous != nullptr) previous->sectors = (file_size - previous->offset) / previous->format.size;
  return "";
}

}  // namespace tamberlo
