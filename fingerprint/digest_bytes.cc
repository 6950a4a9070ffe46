#include "fingerprint/digest_bytes.h"

#include <cerrno>
#include <cstdlib>
#include <new>

namespace tamberlo {
namespace {

// After a large read fails, the bytes from there are read a disc sector at
// a time, so that the failure is placed to the sector and the bytes before
// it still count.
constexpr std::size_t kSector = 2048;

}  // namespace

void ReadBuffer::Free::operator()(char* p) const { std::free(p); }

ReadBuffer::ReadBuffer() : bytes_(static_cast<char*>(std::aligned_alloc(4096, kSize))) {
  if (!bytes_) throw std::bad_alloc();
}

void DigestBytes(const ReadAtFunction& read, Hasher& hasher, ReadBuffer& buffer,
                 ReadingState& state, FileDigest& file) {
  std::uint64_t position = 0;
  // Up to here, reads are a sector each.
  std::uint64_t careful_until = 0;
  for (;;) {
    if (state.stop.load(std::memory_order_relaxed)) break;
    const std::size_t wanted = position < careful_until ? kSector : ReadBuffer::kSize;
    const std::int64_t got = read(position, buffer.data(), wanted);
    // A read that comes back after a stop is not worth digesting.
    if (state.stop.load(std::memory_order_relaxed)) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      if (wanted == kSector) {
        file.state = FileDigest::State::kUnreadable;
        file.failed_at = position;
        file.error = errno;
        hasher.Finish();
        return;
      }
      careful_until = position + ReadBuffer::kSize;
      continue;
    }
    if (got == 0) {
      file.state = FileDigest::State::kRead;
      file.size = position;
      file.digest = hasher.Finish();
      return;
    }
    hasher.Update(buffer.data(), static_cast<std::size_t>(got));
    position += static_cast<std::uint64_t>(got);
    state.bytes_done.fetch_add(static_cast<std::uint64_t>(got), std::memory_order_relaxed);
  }
  // The digest is left unfinished: a stopped reading reads no further file.
  file.state = FileDigest::State::kNotRead;
}

}  // namespace tamberlo
