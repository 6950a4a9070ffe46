#include "disc_image/session_source.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "disc_image/descriptor_file.h"

namespace tamberlo {
namespace {

constexpr std::uint64_t kPrimarySector = 16;
constexpr std::size_t kRootRecordAt = 156;
// The root folder follows the volume descriptors and path tables, which
// take a few sectors, more only for many thousands of folders.
constexpr std::uint64_t kFarthestRoot = 8192;
constexpr std::uint64_t kRun = 32;

// A folder's first record: "." (one name byte, 0), a folder, at extent.
bool IsSelfRecord(const unsigned char* sector, std::uint32_t extent) {
  return sector[0] >= 34 && Le32(sector + 2) == extent && (sector[25] & 2) != 0 &&
         sector[32] == 1 && sector[33] == 0;
}

bool ReadSector(ImageSource& source, std::uint64_t sector, unsigned char* into) {
  return source.ReadAt(sector * kLogicalSector, into, kLogicalSector) ==
         static_cast<std::int64_t>(kLogicalSector);
}

/// The track's sectors from sector base on, sectors below base read from
/// the track's own start (where its volume descriptors are) as far as it
/// goes, zeros past that.
class OnDiscSource : public ImageSource {
 public:
  OnDiscSource(std::unique_ptr<ImageSource> track, std::uint64_t base)
      : track_(std::move(track)), base_(base * kLogicalSector) {}

  std::uint64_t Size() const override { return base_ + track_->Size(); }

  std::int64_t ReadAt(std::uint64_t offset, void* buf, std::size_t n) override {
    auto* out = static_cast<char*>(buf);
    std::size_t done = 0;
    while (done < n && offset + done < Size()) {
      const std::uint64_t at = offset + done;
      std::int64_t got = 0;
      if (at >= base_) {
        got = track_->ReadAt(at - base_, out + done, n - done);
      } else {
        const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(n - done, base_ - at));
        got = at < track_->Size() ? track_->ReadAt(at, out + done, part) : 0;
        if (got >= 0 && static_cast<std::size_t>(got) < part) {
          std::memset(out + done + got, 0, part - static_cast<std::size_t>(got));
          got = static_cast<std::int64_t>(part);
        }
      }
      if (got < 0) return done > 0 ? static_cast<std::int64_t>(done) : -1;
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
  }

 private:
  std::unique_ptr<ImageSource> track_;
  const std::uint64_t base_;
};

}  // namespace

std::unique_ptr<ImageSource> AddressedAsOnDisc(std::unique_ptr<ImageSource> track) {
  unsigned char sector[kLogicalSector];
  if (!ReadSector(*track, kPrimarySector, sector) || sector[0] != 1 ||
      std::memcmp(sector + 1, "CD001", 5) != 0)
    return track;
  const std::uint32_t root = Le32(sector + kRootRecordAt + 2);
  const std::uint64_t sectors = track->Size() / kLogicalSector;
  if (root < sectors && ReadSector(*track, root, sector) && IsSelfRecord(sector, root))
    return track;
  // Where the root folder's records lie in the track tells how far from
  // the disc's start the track begins.
  std::vector<unsigned char> run(kRun * kLogicalSector);
  const std::uint64_t last = std::min<std::uint64_t>({sectors, kFarthestRoot, root + std::uint64_t{1}});
  for (std::uint64_t first = kPrimarySector + 1; first < last; first += kRun) {
    const std::uint64_t count = std::min(kRun, last - first);
    const std::int64_t got = track->ReadAt(first * kLogicalSector, run.data(), count * kLogicalSector);
    if (got <= 0) break;
    for (std::uint64_t i = 0; i < static_cast<std::uint64_t>(got) / kLogicalSector; ++i)
      if (IsSelfRecord(run.data() + i * kLogicalSector, root))
        return std::make_unique<OnDiscSource>(std::move(track), root - (first + i));
  }
  return track;
}

}  // namespace tamberlo
