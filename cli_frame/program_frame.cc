#include "cli_frame/program_frame.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/strings.h"

namespace tamberlo {
namespace {

const char* program_name = "";
bool output_closed = false;

}  // namespace

void StartProgram(const char* name) {
  program_name = name;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is taken: this one, as those below are open.
    if (open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) != fd) std::_Exit(kExitFailed);
    output_closed = output_closed || fd == STDOUT_FILENO;
  }
  std::signal(SIGPIPE, SIG_IGN);
}

bool StandardOutputWasClosed() { return output_closed; }

void Tell(std::string_view message) {
  std::fprintf(stderr, "%s: %s\n", program_name, Printable(std::string(message)).c_str());
}

int Fail(int status, std::string_view message) {
  Tell(message);
  return status;
}

int WriteFailed(int error) {
  if (error == EPIPE) return kExitFailed;
  return Fail(kExitFailed, std::string("write error: ") + std::strerror(error));
}

int PrintOut(std::string_view text) {
  if (output_closed) return WriteFailed(EBADF);
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return kExitSucceeded;
  return WriteFailed(errno);
}

}  // namespace tamberlo
