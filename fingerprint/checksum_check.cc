/*
 * Turns a checksum list into one verdict per entry. CheckChecksumFile takes the digest kind from
 * the list's name, loads its text and derives the folder its names start from; CheckChecksums then
 * has the files digested and matches the results back by index. A list that cannot be loaded gives
 * an errno value, while trouble with a listed file shows only in that entry's verdict.
 */
#include "fingerprint/checksum_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tamberlo {
namespace {

// No list a disc carries comes near this; a bigger file is no list.
constexpr off_t kLargestList = 64 * 1024 * 1024;

ChecksumVerdict::Kind VerdictOf(const FileDigest& file, const ChecksumEntry& entry) {
  using Kind = ChecksumVerdict::Kind;
  switch (file.state) {
    case FileDigest::State::kNotRead: return Kind::kNotChecked;
    case FileDigest::State::kRead: return file.digest == entry.expected ? Kind::kSame : Kind::kDiffers;
    case FileDigest::State::kUnreadable:
      // ENOTDIR means that a parent in the path is no folder, so the file is as absent as with
      // ENOENT.
      return file.error == ENOENT || file.error == ENOTDIR ? Kind::kMissing : Kind::kUnreadable;
  }
  return Kind::kNotChecked;
}

}  // namespace

ChecksumCheck CheckChecksums(const ChecksumList& list, DigestKind kind, const std::string& folder,
                             FingerprintOptions options) {
  std::vector<std::string> paths;
  paths.reserve(list.entries.size());
  // One path per entry, duplicates included, because the verdict loop pairs files[i] with
  // entries[i].
  for (const ChecksumEntry& entry : list.entries)
    paths.push_back(!entry.name.empty() && entry.name.front() == '/' ? entry.name : folder + "/" + entry.name);
  options.kind = kind;
  const FingerprintOutcome read = FingerprintFiles(std::move(paths), options);
  ChecksumCheck check;
  check.malformed = list.malformed;
  check.stopped = read.stopped;
  check.read_abandoned = read.read_abandoned;
  for (std::size_t i = 0; i < list.entries.size(); ++i) {
    const ChecksumEntry& entry = list.entries[i];
    const FileDigest& file = read.files[i];
    ChecksumVerdict verdict{entry.line, entry.name, VerdictOf(file, entry)};
    if (verdict.kind == ChecksumVerdict::Kind::kUnreadable) {
      verdict.failed_at = file.failed_at;
      verdict.error = file.error;
    }
    check.verdicts.push_back(std::move(verdict));
  }
  return check;
}

Result<ChecksumCheck, int> CheckChecksumFile(const std::string& path, const FingerprintOptions& options) {
  const std::optional<DigestKind> kind = ChecksumListKind(path);
  if (!kind) return Failed<int>{EINVAL};
  // O_NONBLOCK keeps the open of a FIFO without a writer from blocking before fstat can turn it
  // down.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return Failed<int>{errno};
  struct stat st;
  std::string text;
  int error = 0;
  if (fstat(fd, &st) != 0) {
    error = errno;
  } else if (!S_ISREG(st.st_mode) || st.st_size > kLargestList) {
    error = S_ISDIR(st.st_mode) ? EISDIR : EFBIG;
  } else {
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // A read may bring less than asked, so the next goes on from got; if the file shrank after
    // fstat, a read of 0 ends the loop.
    while (got < text.size()) {
      const ssize_t n = read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error = errno;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    text.resize(got);
  }
  close(fd);
  if (error != 0) return Failed<int>{error};
  const std::size_t slash = path.rfind('/');
  // "disc/MD5SUMS" gives "disc", "MD5SUMS" gives "." and "/MD5SUMS" gives "", since CheckChecksums
  // adds the slash itself.
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "" : path.substr(0, slash);
  return CheckChecksums(ParseChecksumList(text, *kind), *kind, folder, options);
}

}  // namespace tamberlo
