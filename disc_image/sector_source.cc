#include "disc_image/sector_source.h"
#include "platform/core/translation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tamberlo {
namespace {

// Sectors read in one call: a directory's extent in one read, not one call
// per 2 KB sector.
constexpr std::uint64_t kRun = 32;

}  // namespace

std::unique_ptr<SectorSource> SectorSource::Open(const LayoutTrack& track, std::string& fault) {
  // Not blocking: a FIFO put where the file was must not hang the open.
  const int fd = open(track.file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    fault = Format(Tr("'%s': %s"), track.file.c_str(), fd < 0 ? std::strerror(errno) : Tr("no regular file"));
    if (fd >= 0) close(fd);
    return nullptr;
  }
  return std::unique_ptr<SectorSource>(new SectorSource(fd, track));
}

SectorSource::SectorSource(int fd, const LayoutTrack& track)
    : fd_(fd), start_(track.offset), format_(track.format), sectors_(track.sectors) {}

SectorSource::~SectorSource() { close(fd_); }

std::uint64_t SectorSource::ReadSectors(std::uint64_t sector, std::uint64_t count, char* out) {
  raw_.resize(static_cast<std::size_t>(kRun * format_.size));
  std::uint64_t done = 0;
  while (done < count) {
    const std::uint64_t run = std::min(kRun, count - done);
    const std::size_t wanted = static_cast<std::size_t>(run * format_.size);
    const off_t at = static_cast<off_t>(start_ + (sector + done) * format_.size);
    std::size_t got = 0;
    while (got < wanted) {
      const ssize_t n = pread(fd_, raw_.data() + got, wanted - got, at + static_cast<off_t>(got));
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    const std::uint64_t whole = std::min<std::uint64_t>(got / format_.size, run);
    for (std::uint64_t i = 0; i < whole; ++i)
      std::memcpy(out + (done + i) * kUserBytes, raw_.data() + i * format_.size + format_.user_offset,
                  kUserBytes);
    done += whole;
    if (whole < run) break;
  }
  return done;
}

std::int64_t SectorSource::ReadAt(std::uint64_t offset, void* buf, std::size_t n) {
  if (offset >= Size() || n == 0) return 0;
  n = static_cast<std::size_t>(std::min<std::uint64_t>(n, Size() - offset));
  auto* out = static_cast<char*>(buf);
  // Plain 2048-byte sectors need no picking out.
  if (format_.size == kUserBytes) {
    const ssize_t got = pread(fd_, out, n, static_cast<off_t>(start_ + offset));
    return got;
  }
  // Whole sectors go straight to buf; a sector cut by either end of the
  // range passes through a sector of its own.
  char partial[kUserBytes];
  std::size_t done = 0;
  while (done < n) {
    const std::uint64_t at = offset + done;
    const std::uint64_t sector = at / kUserBytes;
    const std::size_t within = static_cast<std::size_t>(at % kUserBytes);
    const std::size_t left = n - done;
    if (within == 0 && left >= kUserBytes) {
      const std::uint64_t wanted = std::min<std::uint64_t>(left / kUserBytes, kRun);
      const std::uint64_t got = ReadSectors(sector, wanted, out + done);
      done += static_cast<std::size_t>(got * kUserBytes);
      if (got < wanted) break;
    } else {
      if (ReadSectors(sector, 1, partial) != 1) break;
      const std::size_t part = std::min<std::size_t>(left, kUserBytes - within);
      std::memcpy(out + done, partial + within, part);
      done += part;
    }
  }
  if (done > 0) return static_cast<std::int64_t>(done);
  // The file ended sooner than its track table says: it shrank.
  errno = EIO;
  return -1;
}

}  // namespace tamberlo
