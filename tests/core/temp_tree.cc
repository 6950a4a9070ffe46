#include "tests/core/temp_tree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace tamberlo {

namespace fs = std::filesystem;

TempTree::TempTree(std::initializer_list<std::string_view> entries) {
  std::string pattern = (fs::temp_directory_path() / "tamberlo-tree-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  for (std::string_view entry : entries) Add(entry);
}

TempTree::~TempTree() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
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

void TempTree::Fifo(std::string_view relative) {
  if (mkfifo(Path(relative).c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
}

}  // namespace tamberlo
