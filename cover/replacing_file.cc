#include "cover/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tamberlo::cover {
namespace {

std::string Describe(const std::string& path, int error) {
  return "cannot write '" + path + "': " + std::strerror(error);
}

mode_t CreationMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

ReplacingFile::ReplacingFile(std::string path) : path_(std::move(path)) {}

ReplacingFile::~ReplacingFile() {
  if (fd_ >= 0) close(fd_);
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

bool ReplacingFile::Open(std::string& error) {
  // A device or a pipe cannot be replaced by renaming; it takes the bytes
  // as they come (and /dev/full refuses them, as a full disk would).
  struct stat st;
  const bool exists = stat(path_.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    fd_ = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) error = Describe(path_, errno);
    return fd_ >= 0;
  }
  // Through a symbolic link the file it points to is replaced, not the link:
  // /dev/stdout redirected to a file stays the system's link.
  std::string target = path_;
  if (exists) {
    if (char* real = realpath(path_.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  target_ = target;
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string pattern = folder + "." + name + ".XXXXXX";
  fd_ = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) {
    error = Describe(path_, errno);
    return false;
  }
  temporary_ = pattern;
  // mkstemp makes the file private; the cover is as shareable as any new file.
  fchmod(fd_, CreationMode());
  return true;
}

bool ReplacingFile::Commit(std::string& error) {
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) {
    error = Describe(path_, errno);
    return false;
  }
  if (temporary_.empty()) return true;
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error = Describe(path_, errno);
    return false;
  }
  temporary_.clear();
  return true;
}

}  // namespace tamberlo::cover
