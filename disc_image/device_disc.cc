#include "disc_image/device_disc.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "disc_image/cd_text.h"
#include "disc_image/image_source.h"
#include "disc_image/track_layout.h"
#include "platform/core/path_delim.h"
#include "platform/core/translation.h"

namespace tamberlo {
namespace {

constexpr char kAudioExtension[] = ".cda";

// A disc of several sessions has the file system to read in its last: its
// volume descriptors lie 16 sectors into that session, its folders wherever
// they say, counted from the disc's start. Reading the descriptors from
// there and everything else as it is gives the readers the newest session
// with no offsets of their own.
class LastSession : public ImageSource {
 public:
  LastSession(std::unique_ptr<ImageSource> disc, std::uint32_t start)
      : disc_(std::move(disc)), shift_(std::uint64_t{start} * kLogicalSector) {}

  std::uint64_t Size() const override { return disc_->Size(); }

  std::int64_t ReadAt(std::uint64_t offset, void* buf, std::size_t n) override {
    auto* out = static_cast<char*>(buf);
    std::size_t done = 0;
    while (done < n) {
      const std::uint64_t at = offset + done;
      // Pieces end where the descriptors' sectors begin or end.
      std::uint64_t end = offset + n;
      if (at < kFirst) end = std::min(end, kFirst);
      else if (at < kLast) end = std::min(end, kLast);
      const bool descriptors = at >= kFirst && at < kLast;
      const std::size_t part = static_cast<std::size_t>(end - at);
      const std::int64_t got = disc_->ReadAt(descriptors ? at + shift_ : at, out + done, part);
      if (got < 0) return done > 0 ? static_cast<std::int64_t>(done) : -1;
      done += static_cast<std::size_t>(got);
      if (static_cast<std::size_t>(got) < part) break;
    }
    return static_cast<std::int64_t>(done);
  }

 private:
  static constexpr std::uint64_t kFirst = 16 * kLogicalSector;
  static constexpr std::uint64_t kLast = 32 * kLogicalSector;
  std::unique_ptr<ImageSource> disc_;
  const std::uint64_t shift_;
};

std::string DeviceName(const std::string& path) {
  const std::size_t slash = path.rfind(PathDelim);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The audio tracks as a player names them: "NN - TITLE", with "Track NN"
// for a track CD-Text names nothing for.
// The table of contents read gives no track lengths: sizes stay unknown.
std::vector<std::pair<std::string, EntryInfo>> AudioNames(const DriveToc& toc, const CdText& text) {
  std::vector<std::pair<std::string, EntryInfo>> names;
  for (const TocTrack& track : toc.tracks) {
    if (!track.audio || track.number < 1 || track.number > 99) continue;
    LayoutTrack named;
    named.number = track.number;
    named.audio = true;
    const auto index = static_cast<std::size_t>(track.number);
    named.title = text.track_titles[index];
    named.performer = text.track_performers[index];
    if (named.title.empty()) {
      char title[16];
      std::snprintf(title, sizeof title, "Track %02d", track.number);
      named.title = title;
    }
    names.emplace_back(AudioTrackName(named, text.performer) + kAudioExtension, EntryInfo{});
  }
  return names;
}

OpenedImage Refused(DiscImageError::Kind kind, int code) {
  return OpenedImage(Failed<DiscImageError>{{kind, code}});
}

}  // namespace

OpenedImage OpenDeviceDisc(const std::string& path, const DriveTocReader& read_toc) {
  using Kind = DiscImageError::Kind;
  DriveToc toc;
  {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Refused(Kind::kCannotOpen, errno);
    toc = read_toc(fd);
    close(fd);
  }
  if (toc.status == DriveToc::Status::kNoDisc) return Refused(Kind::kCannotOpen, ENOMEDIUM);
  // A blank disc has a drive's answer but no tracks, and nothing to read.
  if (toc.status == DriveToc::Status::kRead && toc.tracks.empty()) return Refused(Kind::kNotAnImage, 0);
  const CdText text = ParseCdText(toc.cd_text);
  std::vector<std::pair<std::string, EntryInfo>> audio = AudioNames(toc, text);
  const bool data = toc.tracks.empty() ||
                    std::any_of(toc.tracks.begin(), toc.tracks.end(),
                                [](const TocTrack& track) { return !track.audio; });
  if (!data) {
    std::unique_ptr<DiscImage> disc = DiscImage::OpenAudio(path, text.title.empty() ? kAudioCdLabel : text.title);
    disc->AddTracks(std::move(audio), {});
    return disc;
  }
  int error = 0;
  std::unique_ptr<ImageSource> source = OpenPlainImage(path, error);
  if (!source) return Refused(Kind::kCannotOpen, error != 0 ? error : ENODEV);
  // A drive without a disc, and a loop device with no file behind it, have
  // no bytes at all.
  if (source->Size() == 0) return Refused(Kind::kCannotOpen, ENOMEDIUM);
  if (toc.last_session != 0 && toc.last_session < source->Size() / kLogicalSector)
    source = std::make_unique<LastSession>(std::move(source), toc.last_session);
  OpenedImage disc = DiscImage::Open(path, std::move(source), DeviceName(path));
  if (disc) (*disc)->AddTracks(std::move(audio), {});
  return disc;
}

std::string DescribeDeviceInEnglish(const std::string& path, const DiscImageError& error) {
  using Kind = DiscImageError::Kind;
  if (error.kind == Kind::kCannotOpen && error.code == ENOMEDIUM) return Format(Tr("no disc in '%s'"), path.c_str());
  if (error.kind == Kind::kCannotOpen)
    return Format(Tr("cannot open '%s': %s"), path.c_str(), std::strerror(error.code));
  if (error.kind == Kind::kUnreadable)
    return Format(Tr("the UDF volume of the disc in '%s' cannot be read"), path.c_str());
  return Format(Tr("the disc in '%s' holds no ISO 9660 or UDF file system"), path.c_str());
}

}  // namespace tamberlo
