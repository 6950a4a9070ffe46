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
// recursion, since a tree may be deeper than any path the system takes.
void EmptyFolder(int fd) {
  std::vector<int> open{fd};
  std::vector<std::string> entered;
  while (!open.empty()) {
    const std::string left = RemoveWhatIsEmpty(open.back());
    // The same subfolder left twice cannot be emptied: give up on it.
    const bool again = !left.empty() && entered.size() >= open.size() &&
                       entered[open.size() - 1] == left;
    const int sub = left.empty() || again ? -1 : openat(open.back(), left.c_str(), kDirFlags);
    if (sub >= 0) {
      entered.resize(open.size() - 1);
      entered.push_back(left);
      open.push_back(sub);
      continue;
    }
    close(open.back());
    open.pop_back();
    entered.resize(open.size());
  }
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

void TempTree::AddChain(std::string_view relative, const std::string& name, int depth) {
  int fd = open(Path(relative).c_str(), kDirFlags);
  for (int level = 0; level < depth && fd >= 0; ++level) {
    if (mkdirat(fd, name.c_str(), 0755) != 0) throw std::runtime_error("mkdirat failed");
    const int next = openat(fd, name.c_str(), kDirFlags);
    close(fd);
    fd = next;
  }
  if (fd < 0) throw std::runtime_error("cannot open a folder of the chain");
  close(fd);
}

void TempTree::Fifo(std::string_view relative) {
  if (mkfifo(Path(relative).c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
}

}  // namespace tamberlo
