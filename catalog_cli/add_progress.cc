#include "catalog_cli/add_progress.h"

#include <unistd.h>

#include "platform/core/strings.h"
#include "platform/core/translation.h"

namespace tamberlo {
namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
// Wide enough to tell the folder, short enough for any terminal.
constexpr std::size_t kLineWidth = 79;

void WriteAll(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

AddProgress::AddProgress(int fd) : fd_(fd), terminal_(isatty(fd) == 1) {}

void AddProgress::Show(std::int64_t entries, const std::string& folder) {
  if (!terminal_) return;
  const auto now = std::chrono::steady_clock::now();
  if (shown_ && now - last_ < kRedrawInterval) return;
  last_ = now;
  const auto count = static_cast<long long>(entries);
  std::string line = Format(TrN("%lld entry  %s", "%lld entries  %s", static_cast<unsigned long>(count)),
                            count, Printable(folder).c_str());
  // The end of the path tells the most; bytes are cut, which a terminal
  // shows as one odd character at worst.
  if (line.size() > kLineWidth) line = "..." + line.substr(line.size() - (kLineWidth - 3));
  WriteAll(fd_, "\r\x1b[K" + line);
  shown_ = true;
}

void AddProgress::Clear() {
  if (!shown_) return;
  WriteAll(fd_, "\r\x1b[K");
  shown_ = false;
}

}  // namespace tamberlo
