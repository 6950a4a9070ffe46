#include "tests/core/temp_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tamberlo {

namespace fs = std::filesystem;

namespace {

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW;

// Removes the files and empty folders in the open folder fd; returns the
// name of a subfolder that is not empty, or nothing when fd is empty now.
std::string RemoveWhatIsEmpty(int fd) {
  DIR* dir = fdopendir(dup(fd));
  if (dir == nullptr) return {};
  rewinddir(dir);  // the duplicate shares its offset with fd
  std::string left;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || unlinkat(fd, name.c_str(), 0) == 0) continue;
    if (unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0 && left.empty()) left = name;
  }
  closedir(dir);
  return left;
}

// Empties the open folder fd and closes it. Works by descriptors and without
// recursion, since a tree may be deeper than any path the system takes, and
// holds one descriptor at a time, going back up through "..", since it may
// be deeper than the descriptors a process may hold.
void EmptyFolder(int fd) {
  std::vector<std::string> entered;  // the names from the first folder down to fd
  std::string came_up_from;
  while (fd >= 0) {
    const std::string left = RemoveWhatIsEmpty(fd);
    // The same subfolder left twice cannot be emptied: give up on it.
    const int sub = left.empty() || left == came_up_from ? -1 : openat(fd, left.c_str(), kDirFlags);
    came_up_from.clear();
    if (sub >= 0) {
      close(fd);
      fd = sub;
      entered.push_back(left);
      continue;
    }
    if (entered.empty()) break;
    const int up = openat(fd, "..", kDirFlags);
    close(fd);
    fd = up;
    came_up_from = entered.back();
    entered.pop_back();
  }
  if (fd >= 0) close(fd);
}

}  // namespace

TempTree::TempTree(std::initializer_list<std::string_view> entries) {
  std::string pattern = (fs::temp_directory_path() / "tamberlo-tree-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  for (std::string_view entry : entries) Add(entry);
}

TempTree::~TempTree() {
  const int fd = open(root_.c_str(), kDirFlags);
  if (fd >= 0) EmptyFolder(fd);
  rmdir(root_.c_str());
}

std::string TempTree::Path(std::string_view relative) const {
  return relative.empty() ? root_ : root_ + "/" + std::string(relative);
}

void TempTree::Add(std::string_view relative) {
  const fs::path path(Path(relative));
  if (relative.ends_with('/')) {
    fs::create_directories(path);
    return;
  }
  fs::create_directories(path.parent_path());
  if (!std::ofstream(path)) throw std::runtime_error("cannot create " + path.string());
}

void TempTree::Link(std::string_view target, std::string_view relative) {
  const fs::path path(Path(relative));
  fs::create_directories(path.parent_path());
  if (symlink(std::string(target).c_str(), path.c_str()) != 0)
    throw std::runtime_error("cannot link " + path.string());
}

void TempTree::AddChain(std::string_view relative, const std::string& name, int depth,
                        const std::string& last_file) {
  int fd = open(Path(relative).c_str(), kDirFlags);
  for (int level = 0; level < depth && fd >= 0; ++level) {
    if (mkdirat(fd, name.c_str(), 0755) != 0) throw std::runtime_error("mkdirat failed");
    const int next = openat(fd, name.c_str(), kDirFlags);
    close(fd);
    fd = next;
  }
  if (fd < 0) throw std::runtime_error("cannot open a folder of the chain");
  const int file = last_file.empty() ? -2 : openat(fd, last_file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  close(fd);
  if (file == -1) throw std::runtime_error("cannot make the chain's last file");
  if (file >= 0) close(file);
}

void TempTree::Fifo(std::string_view relative) {
  if (mkfifo(Path(relative).c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
}

}  // namespace tamberlo
