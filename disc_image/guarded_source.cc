#include "disc_image/guarded_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tamberlo {
namespace {

// A well-formed image is read once, its folders' records only; a few times
// its size is plenty for any reader's read-ahead and re-reads. The fixed part
// covers read-ahead on a tiny image.
constexpr std::uint64_t kBudgetTimes = 4;
constexpr std::uint64_t kBudgetFloor = 8 * 1024 * 1024;

}  // namespace

GuardedSource::GuardedSource(ImageSource& inner, std::uint64_t declared_size)
    : inner_(inner),
      size_(std::max(inner.Size(), declared_size)),
      budget_(kBudgetTimes * inner.Size() + kBudgetFloor),
      sectors_read_((inner.Size() / kLogicalSector + 64) / 64) {}

std::int64_t GuardedSource::ReadAt(std::uint64_t offset, void* buf, std::size_t n) {
  if (StopAsked()) {
    errno = ECANCELED;
    return -1;
  }
  if (offset >= size_) return 0;
  n = static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - offset));
  if (n > budget_ - std::min(read_, budget_)) {
    over_budget_ = true;
    errno = EFBIG;
    return -1;
  }
  read_ += n;
  std::size_t got = 0;
  if (offset < inner_.Size()) {
    const std::int64_t read = inner_.ReadAt(offset, buf, n);
    if (read < 0) return -1;
    got = static_cast<std::size_t>(read);
    const std::uint64_t first = offset / kLogicalSector;
    const std::uint64_t end = (offset + got + kLogicalSector - 1) / kLogicalSector;
    for (std::uint64_t sector = first; sector < end; ++sector) {
      std::uint64_t& word = sectors_read_[sector / 64];
      const std::uint64_t bit = std::uint64_t{1} << (sector % 64);
      if ((word & bit) == 0) {
        word |= bit;
        ++distinct_sectors_;
      }
    }
  }
  // Past the file's end, up to the declared size: the missing sectors.
  if (got < n && offset + got >= inner_.Size()) {
    std::memset(static_cast<char*>(buf) + got, 0, n - got);
    got = n;
  }
  return static_cast<std::int64_t>(got);
}

}  // namespace tamberlo
