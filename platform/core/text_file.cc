#include "platform/core/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/exceptions.h"

namespace tamberlo {

InOutResult InOutResultFromErrno(int error) {
  switch (error) {
    case 0:
      return {};
    case ENOENT:
      return {2, "File not found"};
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
      return {3, "Invalid filename"};
    case EMFILE:
    case ENFILE:
      return {4, "Too many open files"};
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
      return {5, "File access denied"};
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return {101, "Disk full"};
    default:
      return {error, "I/O error " + std::to_string(error)};
  }
}

void RaiseInOutError(const InOutResult& result) {
  if (!result.Ok()) throw EInOutError(result.Code, result.Message);
}

TTextFile::~TTextFile() {
  if (fd_ >= 0) ::close(fd_);
}

InOutResult TTextFile::Rewrite(const std::string& path) {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  output_.Discard();
  // Other programs may go on reading the file; Linux has no share mode that
  // would keep them from writing it as well.
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return InOutResultFromErrno(errno);
  fd_ = fd;
  output_.Attach(fd);
  return {};
}

InOutResult TTextFile::Write(std::string_view bytes) {
  if (fd_ < 0) return InOutResultFromErrno(EBADF);
  return InOutResultFromErrno(output_.Write(bytes));
}

InOutResult TTextFile::Close() {
  if (fd_ < 0) return InOutResultFromErrno(EBADF);
  InOutResult result = InOutResultFromErrno(output_.Flush());
  // Linux releases the descriptor even when close reports EINTR, so it is
  // never retried; an interrupted close is no error of the file's.
  if (::close(fd_) != 0 && errno != EINTR && result.Ok()) result = InOutResultFromErrno(errno);
  fd_ = -1;
  output_.Discard();
  return result;
}

}  // namespace tamberlo
