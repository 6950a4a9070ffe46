// DigestBytes: one file's bytes read from its start in large reads and
// digested, with the place of the first read that fails found to the
// sector.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "fingerprint/digest.h"
#include "fingerprint/fingerprint.h"
#include "fingerprint/reading_state.h"

namespace tamberlo {

/// One large read's buffer, aligned for the device.
class ReadBuffer {
 public:
  ReadBuffer();
  char* data() { return bytes_.get(); }
  static constexpr std::size_t kSize = std::size_t{1} << 20;

 private:
  struct Free {
    void operator()(char* p) const;
  };
  std::unique_ptr<char, Free> bytes_;
};

/// Reads up to n bytes of the file at offset into buf: the count read (0 at
/// the file's end), or -1 with errno set.
using ReadAtFunction = std::function<std::int64_t(std::uint64_t offset, char* buf, std::size_t n)>;

/// Reads the whole file through read and digests it into file: kRead with
/// its digest and size, kUnreadable with where and why the first read
/// failed, or kNotRead once state's stop is asked. Counts the bytes into
/// state's progress.
void DigestBytes(const ReadAtFunction& read, Hasher& hasher, ReadBuffer& buffer,
                 ReadingState& state, FileDigest& file);

}  // namespace tamberlo
