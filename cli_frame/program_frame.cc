#include "cli_frame/program_frame.h"

#include <fcntl.h>
#include <libintl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/core/strings.h"
#include "platform/core/translation.h"

namespace tamberlo {
namespace {

const char* program_name = "";
bool output_closed = false;

// The message catalogues' folder. The build tree keeps them one folder above
// its programs (where CMakeCache.txt is): a program run from there speaks
// what was just built. An installed program finds them where they were
// installed beside it, under whatever prefix the package or
// `cmake --install --prefix` chose.
std::string LocaleFolder() {
  std::error_code error;
  const std::filesystem::path folder =
      std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
  if (error) return TAMBERLO_LOCALE_DIR;
  const std::filesystem::path tree = folder.parent_path();
  if (std::filesystem::exists(tree / "CMakeCache.txt", error)) return tree / "locale";
  return (folder / TAMBERLO_LOCALE_FROM_PROGRAM).lexically_normal();
}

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
  // Messages follow the user's locale; what a program writes for other
  // programs (listings, JSON, dates) is built byte by byte and does not.
  // After the descriptors: the locale's files must not take a closed one's number.
  std::setlocale(LC_ALL, "");
  bindtextdomain(kTextDomain, LocaleFolder().c_str());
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
  return Fail(kExitFailed, Format(Tr("write error: %s"), std::strerror(error)));
}

int PrintOut(std::string_view text) {
  if (output_closed) return WriteFailed(EBADF);
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return kExitSucceeded;
  return WriteFailed(errno);
}

}  // namespace tamberlo
