#include "platform/core/replacing_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tamberlo {
namespace {

// Short and fixed, so that a target whose name is as long as a name may be
// still has room for its temporary file beside it.
constexpr char kTemporaryName[] = ".tamberlo-XXXXXX";
// As many links as the kernel itself follows before it gives ELOOP.
constexpr int kMostLinks = 40;

// The temporary file a stop signal removes. The handler reads only these
// two; the name is in place before the flag is set.
char signal_temporary[PATH_MAX];
volatile std::sig_atomic_t signal_temporary_set = 0;

mode_t CreationMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

/// The file that path leads to through any chain of symbolic links, also
/// one that does not exist yet. 0, or the errno value of the failure.
int ResolveLinks(std::string path, std::string& resolved) {
  for (int links = 0; links <= kMostLinks; ++links) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return errno;
      resolved = path;
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) {
      resolved = path;
      return 0;
    }
    // The links of /proc give no size.
    std::string link(st.st_size > 0 ? st.st_size + 1 : PATH_MAX, '\0');
    const ssize_t length = readlink(path.c_str(), link.data(), link.size());
    if (length < 0) return errno;
    if (static_cast<std::size_t>(length) >= link.size()) return ENAMETOOLONG;
    link.resize(length);
    const std::size_t slash = path.rfind('/');
    if (!link.starts_with('/') && slash != std::string::npos) link.insert(0, path, 0, slash + 1);
    path = std::move(link);
  }
  return ELOOP;
}

/// Makes the temporary file from pattern, the name taking the place of its
/// X's; with stop signals held off, the name is ready for their handler
/// before the file exists. -1 with errno set on failure.
int MakeTemporary(std::string& pattern, bool& for_signals) {
  for_signals = false;
  if (pattern.size() >= sizeof signal_temporary) {
    errno = ENAMETOOLONG;
    return -1;
  }
  if (signal_temporary_set) return mkostemp(pattern.data(), O_CLOEXEC);
  sigset_t stop, saved;
  sigemptyset(&stop);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stop, signal);
  pthread_sigmask(SIG_BLOCK, &stop, &saved);
  std::memcpy(signal_temporary, pattern.c_str(), pattern.size() + 1);
  const int fd = mkostemp(signal_temporary, O_CLOEXEC);
  const int error = errno;
  if (fd >= 0) {
    pattern = signal_temporary;
    signal_temporary_set = 1;
    for_signals = true;
  }
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  errno = error;
  return fd;
}

}  // namespace

ReplacingFile::~ReplacingFile() { Discard(); }

int ReplacingFile::Open(const std::string& path) {
  Discard();
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      // Opened as it is; a pipe with no reader must not make the caller wait.
      fd_ = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (fd_ < 0) return errno;
      fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
      return 0;
    }
  } else if (errno != ENOENT) {
    return errno;
  }

  std::string target;
  if (const int error = ResolveLinks(path, target)) return error;
  // Opening the old file proves that it may be written; renaming over it
  // would need only the folder's permission.
  struct stat old;
  bool existed = false;
  const int probe = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (probe >= 0) {
    const int error = fstat(probe, &old) == 0 ? 0 : errno;
    close(probe);
    if (error != 0) return error;
    existed = true;
  } else if (errno != ENOENT) {
    return errno;
  }

  const std::size_t slash = target.rfind('/');
  std::string temporary = target.substr(0, slash == std::string::npos ? 0 : slash + 1) + kTemporaryName;
  fd_ = MakeTemporary(temporary, for_signals_);
  if (fd_ < 0) return errno;
  target_ = std::move(target);
  temporary_ = std::move(temporary);
  if (existed) {
    // Owner first: a change of owner clears the set-ID bits that fchmod then
    // restores. Who may not give the file away keeps at least its group.
    if (fchown(fd_, old.st_uid, old.st_gid) != 0) {
      [[maybe_unused]] const int group_only = fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
    }
    fchmod(fd_, old.st_mode & 07777);
  } else {
    // mkstemp makes the file private; a new file is as shareable as any other.
    fchmod(fd_, CreationMode());
  }
  return 0;
}

int ReplacingFile::Commit() {
  if (fd_ < 0) return EBADF;
  int error = 0;
  // On disk before the rename: a crash must not leave an empty file under
  // the name where the old listing was.
  if (!Direct() && fsync(fd_) != 0) error = errno;
  // Linux releases the descriptor even when close reports EINTR.
  if (close(fd_) != 0 && errno != EINTR && error == 0) error = errno;
  fd_ = -1;
  if (error == 0 && !Direct() && std::rename(temporary_.c_str(), target_.c_str()) != 0) error = errno;
  if (error != 0) {
    Discard();
    return error;
  }
  temporary_.clear();
  if (for_signals_) signal_temporary_set = 0;
  for_signals_ = false;
  return 0;
}

void ReplacingFile::Discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  if (for_signals_) signal_temporary_set = 0;
  for_signals_ = false;
}

void ReplacingFile::RemoveTemporaryForSignal() {
  if (signal_temporary_set) unlink(signal_temporary);
}

}  // namespace tamberlo
