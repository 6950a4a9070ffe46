/*
 * Passes text through two stages: Write fills output_, which writes to the descriptor that file_
 * opened, and Close flushes the one before committing the other. Whether the object is open is
 * read from file_ alone. Errors travel as errno values until RaiseInOutError throws.
 */
#include "platform/core/text_file.h"

#include <cerrno>

#include "platform/core/exceptions.h"

namespace tamberlo {

InOutFailure InOutFailureFromErrno(int error) {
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

void RaiseInOutError(int error) {
  if (error == 0) return;
  const InOutFailure failure = InOutFailureFromErrno(error);
  throw EInOutError(failure.Code, failure.Message);
}

TTextFile::~TTextFile() = default;

int TTextFile::Rewrite(const std::string& path) {
  file_.Discard();
  output_.Discard();
  // After a failed Open the descriptor is -1, so Write and Close give EBADF.
  if (const int error = file_.Open(path)) return error;
  output_.Attach(file_.Descriptor());
  return 0;
}

int TTextFile::Write(std::string_view bytes) {
  if (!IsOpen()) return EBADF;
  return output_.Write(bytes);
}

int TTextFile::Close() {
  if (!IsOpen()) return EBADF;
  // Flushed first, because Commit closes the descriptor the buffer writes to.
  const int error = output_.Flush();
  output_.Discard();
  if (error != 0) {
    // Committing after a failed flush would put a truncated file under the target's name.
    file_.Discard();
    return error;
  }
  return file_.Commit();
}

}  // namespace tamberlo
