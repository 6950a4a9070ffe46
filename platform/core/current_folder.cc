#include "platform/core/current_folder.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace tamberlo {

std::string CurrentFolder() {
  // A current folder deeper than the usual buffer is rare but legal.
  for (std::size_t size = 4096; size <= (1u << 20); size *= 2) {
    std::vector<char> buffer(size);
    if (getcwd(buffer.data(), buffer.size()) != nullptr) return buffer.data();
    if (errno != ERANGE) break;
  }
  return std::string();
}

}  // namespace tamberlo
