/*
 * Digests the files of a mounted folder or of a disc image in the order they lie on the medium.
 * Both entry points create a shared ReadingState and give RunReading a job that fills it from
 * another thread. A job first gathers paths, sizes and places and hands over the file list, then
 * digests one file at a time and publishes it under its index in that list. The list must be set
 * before the first Publish, which ignores an index outside it. MarkComplete comes after the last
 * file, so an early return leaves the reading incomplete.
 */
#include "fingerprint/fingerprint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <utility>

#include "disc_image/image_file_extents.h"
#include "fingerprint/digest_bytes.h"
#include "fingerprint/physical_order.h"
#include "fingerprint/reading_state.h"

namespace tamberlo {
namespace {

// Owns one descriptor until the end of its scope. A failed open leaves -1 here and the reason in
// errno, which OpenRegular reads, so nothing that may change errno belongs between the two.
class OpenFile {
 public:
  // Not blocking: a FIFO put where a file was must not hang the open.
  explicit OpenFile(const std::string& path)
      : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)) {}
  ~OpenFile() {
    if (fd_ >= 0) close(fd_);
  }
  // A copy would close the same descriptor number twice, the second time perhaps after another
  // thread had been given it.
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Opens path for reading: its descriptor, or why not as an unreadable file.
bool OpenRegular(const std::string& path, const OpenFile& file, FileDigest& digest) {
  struct stat st;
  int error = 0;
  // The descriptor is tested first: fstat on -1 would replace the errno of the failed open with
  // EBADF.
  if (file.fd() < 0)
    error = errno;
  else if (fstat(file.fd(), &st) != 0)
    error = errno;
  else if (!S_ISREG(st.st_mode))
    error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  if (error != 0) {
    digest.state = FileDigest::State::kUnreadable;
    digest.error = error;
    return false;
  }
  digest.path = path;
  digest.size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

// The files of a folder: first where each lies (one open each, which also
// takes the sizes for the progress), then each read whole in that order.
void ReadFolderFiles(const std::vector<std::string>& paths, DigestKind kind, ReadingState& state) {
  std::vector<FileDigest> files(paths.size());
  // -1 is an unknown place. A file that cannot be opened keeps it, and ReadingOrder then puts it
  // beside its walk-order neighbour.
  std::vector<std::int64_t> places(paths.size(), -1);
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (state.stop.load(std::memory_order_relaxed)) return;
    files[i].path = paths[i];
    // Closed again at the end of each turn, so a large folder does not use up the process's
    // descriptors.
    const OpenFile file(paths[i]);
    if (!OpenRegular(paths[i], file, files[i])) continue;
    places[i] = PhysicalStart(file.fd());
    total += files[i].size;
  }
  state.bytes_total.store(total, std::memory_order_relaxed);
  // Passed as a copy, because the second pass goes on writing into files.
  state.SetFiles(files);

  Hasher hasher(kind);
  ReadBuffer buffer;
  std::uint64_t backward = 0;
  // Starting at -1 keeps the first known place, which is at least 0, from counting as a step back.
  std::int64_t last_end = -1;
  for (const std::size_t i : ReadingOrder(places)) {
    if (state.stop.load(std::memory_order_relaxed)) return;
    FileDigest& digest = files[i];
    // A file that failed in the first pass is not opened again, but it is still published and
    // counted as done.
    if (digest.state != FileDigest::State::kUnreadable) {
      const OpenFile file(paths[i]);
      if (OpenRegular(paths[i], file, digest)) {
        // Only a hint to the kernel; the reading works the same if it is refused, so the result is
        // not looked at.
        posix_fadvise(file.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
        const int fd = file.fd();
        DigestBytes(
            [fd](std::uint64_t offset, char* buf, std::size_t n) -> std::int64_t {
              return pread(fd, buf, n, static_cast<off_t>(offset));
            },
            hasher, buffer, state, digest);
      }
      if (places[i] >= 0) {
        // A file at 1000 with 500 bytes sets last_end to 1500; a next file at 1400 counts as a
        // step back, one at 1500 does not. Files of unknown place leave both values alone.
        if (places[i] < last_end) ++backward;
        last_end = places[i] + static_cast<std::int64_t>(digest.size);
      }
    }
    // A stop in the middle of a file leaves it kNotRead. Returning here keeps it out of files_done
    // and skips MarkComplete.
    if (digest.state == FileDigest::State::kNotRead) return;
    state.Publish(i, digest);
    state.files_done.fetch_add(1, std::memory_order_relaxed);
    state.SetBackwardSeeks(backward);
  }
  state.MarkComplete();
}

// Reads one image file's extents in turn; counts reads that go back.
class ExtentReader {
 public:
  // The counters belong to ReadImageFiles and outlive each file, so a jump from one file to the
  // next is counted too.
  ExtentReader(ImageFiles& image, std::uint64_t& backward, std::uint64_t& last_end)
      : image_(image), backward_(backward), last_end_(last_end) {}

  // Finds the extent holding offset and reads no further than that extent's end, so a call may
  // return fewer than n bytes before the file's end. With extents of 2048 and 4096 bytes, offset
  // 3000 falls 952 bytes into the second, and at most 3144 bytes are read.
  std::int64_t Read(const ImageFile& file, std::uint64_t offset, char* buf, std::size_t n) {
    if (offset >= file.size) return 0;
    std::uint64_t skipped = 0;
    for (const ByteRange& range : file.extents) {
      if (offset < skipped + range.length) {
        const std::uint64_t at = range.offset + (offset - skipped);
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(n, skipped + range.length - offset));
        if (at < last_end_) ++backward_;
        const std::int64_t got = image_.ReadAt(at, buf, wanted);
        // A failed read leaves last_end_ at the end of the last bytes that did arrive.
        if (got > 0) last_end_ = at + static_cast<std::uint64_t>(got);
        // Returning 0 would tell the caller that the file had ended normally.
        if (got == 0) {
          // The image ends before the file does.
          errno = ENODATA;
          return -1;
        }
        return got;
      }
      skipped += range.length;
    }
    // Reached when the file's size is larger than its extents together.
    errno = ENODATA;
    return -1;
  }

 private:
  ImageFiles& image_;
  std::uint64_t& backward_;
  std::uint64_t& last_end_;
};

void ReadImageFiles(const std::string& path, DigestKind kind, ReadingState& state) {
  OpenedImageFiles opened = ImageFiles::Open(path, &state.stop);
  if (!opened) {
    // An opening that fails after a stop is put down to the stop and not reported as an image
    // error.
    if (!state.stop.load(std::memory_order_relaxed)) state.SetImageError(opened.why());
    return;
  }
  ImageFiles& image = **opened;
  const std::vector<ImageFile>& listed = image.Files();
  std::vector<FileDigest> files(listed.size());
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    files[i].path = listed[i].path;
    files[i].size = listed[i].size;
    total += listed[i].size;
  }
  state.bytes_total.store(total, std::memory_order_relaxed);
  // The count is first known here; FingerprintImage, unlike FingerprintFiles, cannot set it before
  // the thread starts.
  state.files_total.store(files.size(), std::memory_order_relaxed);
  state.SetFiles(files);
  if (state.stop.load(std::memory_order_relaxed)) return;

  // By first sector; files with no sectors of their own first.
  std::vector<std::size_t> order(listed.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Adding 1 keeps an extent at offset 0 (key 1) apart from a file without extents (key 0).
  const auto first = [&listed](std::size_t i) {
    return listed[i].extents.empty() ? 0 : listed[i].extents.front().offset + 1;
  };
  std::stable_sort(order.begin(), order.end(),
                   [&first](std::size_t a, std::size_t b) { return first(a) < first(b); });

  Hasher hasher(kind);
  ReadBuffer buffer;
  std::uint64_t backward = 0, last_end = 0;
  ExtentReader reader(image, backward, last_end);
  for (const std::size_t i : order) {
    if (state.stop.load(std::memory_order_relaxed)) return;
    const ImageFile& file = listed[i];
    FileDigest& digest = files[i];
    if (file.unplaced) {
      digest.state = FileDigest::State::kUnreadable;
      digest.error = ENODATA;
    } else if (!file.embedded.empty() || file.extents.empty()) {
      // These bytes are already in memory, or there are none, so the medium is not touched and the
      // seek counters stay as they are.
      hasher.Update(file.embedded.data(), file.embedded.size());
      digest.state = FileDigest::State::kRead;
      digest.digest = hasher.Finish();
      // DigestBytes counts its own bytes; this branch has to do it by hand.
      state.bytes_done.fetch_add(file.embedded.size(), std::memory_order_relaxed);
    } else {
      DigestBytes(
          [&reader, &file](std::uint64_t offset, char* buf, std::size_t n) {
            return reader.Read(file, offset, buf, n);
          },
          hasher, buffer, state, digest);
      if (digest.state == FileDigest::State::kNotRead) return;
    }
    state.Publish(i, digest);
    state.files_done.fetch_add(1, std::memory_order_relaxed);
    state.SetBackwardSeeks(backward);
  }
  state.MarkComplete();
}

}  // namespace

FingerprintOutcome FingerprintFiles(std::vector<std::string> paths, const FingerprintOptions& options) {
  auto state = std::make_shared<ReadingState>();
  // The list is in place before the thread starts, so a stop during the first pass still returns
  // an entry with its path for each file.
  std::vector<FileDigest> files(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) files[i].path = paths[i];
  state->files_total.store(paths.size(), std::memory_order_relaxed);
  state->SetFiles(std::move(files));
  // The job takes copies of kind and the paths, since a thread left behind can outlive this call
  // and its options.
  const DigestKind kind = options.kind;
  return RunReading(
      state,
      [paths = std::move(paths), kind](ReadingState& reading) { ReadFolderFiles(paths, kind, reading); },
      options);
}

Result<FingerprintOutcome, DiscImageError> FingerprintImage(const std::string& path,
                                                            const FingerprintOptions& options) {
  auto state = std::make_shared<ReadingState>();
  const DigestKind kind = options.kind;
  // Stays empty when a stop ends the opening, so the caller then gets an outcome marked stopped
  // instead of an error.
  std::optional<DiscImageError> error;
  FingerprintOutcome outcome = RunReading(
      state, [path, kind](ReadingState& reading) { ReadImageFiles(path, kind, reading); }, options,
      &error);
  if (error) return Failed<DiscImageError>{std::move(*error)};
  return outcome;
}

}  // namespace tamberlo
