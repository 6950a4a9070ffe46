#include "disc_image/udf_volume.h"

#include <sys/stat.h>
#include <udfread/blockinput.h>
#include <udfread/udfread.h>
#include <unistd.h>

#include <cstddef>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace tamberlo {
namespace {

constexpr std::uint64_t kSmallestEntry = 40;
// Deeper than any file system a disc is mounted with allows a path to go.
constexpr std::size_t kDeepestFolder = 1000;

bool IsDotOrEmpty(std::string_view name) { return name.empty() || name == "." || name == ".."; }

/// One pass over the folders below the root. The first problem met is the
/// one reported; the read goes on past it.
struct FolderWalk {
  DiscTree& tree;
  /// Every block of the image read so far. Each directory entry takes at
  /// least kSmallestEntry bytes of a folder's blocks, and each folder is
  /// read once, so the entries cannot outnumber what these blocks hold.
  /// More means folders read again as their own descendants, a loop that
  /// would otherwise grow the tree until memory runs out, and the read stops.
  const std::unordered_set<std::uint32_t>& blocks_read;
  bool with_info;
  std::string damage;

  void Note(const char* problem) {
    if (damage.empty()) damage = problem;
  }

  void Read(UDFDIR* dir, DiscTree::FolderIndex into, std::size_t depth);
};

// depth counts the folders from the root down to dir's entries.
void FolderWalk::Read(UDFDIR* dir, DiscTree::FolderIndex into, std::size_t depth) {
  udfread_dirent entry;
  while (udfread_readdir(dir, &entry) != nullptr) {
    if (tree.EntryCount() >= blocks_read.size() * std::uint64_t{UDF_BLOCK_SIZE} / kSmallestEntry) {
      Note("folders hold more entries than the image has room for");
      return;
    }
    const std::string_view stored = entry.d_name == nullptr ? "" : entry.d_name;
    if (IsDotOrEmpty(stored)) continue;
    // A "/" would split the name in two wherever a path is made of it;
    // Linux's own UDF driver shows it as "_" too.
    std::string name(stored);
    for (char& c : name)
      if (c == '/') c = '_';
    const bool folder = entry.d_type == UDF_DT_DIR;
    EntryInfo info;
    if (with_info && !folder) {
      if (UDFFILE* file = udfread_file_openat(dir, entry.d_name)) {
        info.size = udfread_file_size(file);
        info.known = info.size >= 0;
        udfread_file_close(file);
      }
    }
    const DiscTree::FolderIndex added = tree.AddEntry(into, name, folder, info);
    if (!folder) continue;
    if (depth >= kDeepestFolder) {
      Note("folders nested deeper than a path can go");
    } else if (UDFDIR* sub = udfread_opendir_at(dir, entry.d_name)) {
      Read(sub, added, depth + 1);
      udfread_closedir(sub);
    } else {
      Note("a folder cannot be read");
    }
  }
}

}  // namespace

/// Blocks of the image read from the descriptor the image was opened with,
/// so that the library never opens the path a second time.
struct UdfVolume::Input {
  udfread_block_input base{};
  int fd = -1;
  std::unordered_set<std::uint32_t> blocks_read;

  static Input* Of(udfread_block_input* input) {
    return reinterpret_cast<Input*>(reinterpret_cast<char*>(input) - offsetof(Input, base));
  }

  static int Read(udfread_block_input* input, uint32_t lba, void* buffer, uint32_t blocks, int) {
    const int fd = Of(input)->fd;
    const off_t at = static_cast<off_t>(lba) * UDF_BLOCK_SIZE;
    std::size_t wanted = static_cast<std::size_t>(blocks) * UDF_BLOCK_SIZE;
    auto* into = static_cast<char*>(buffer);
    std::size_t got = 0;
    while (got < wanted) {
      const ssize_t n = pread(fd, into + got, wanted - got, at + static_cast<off_t>(got));
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    // A block cut off by the end of the file is not there.
    const auto whole = static_cast<std::uint32_t>(got / UDF_BLOCK_SIZE);
    for (std::uint32_t block = 0; block < whole; ++block) Of(input)->blocks_read.insert(lba + block);
    return static_cast<int>(whole);
  }

  static uint32_t Size(udfread_block_input* input) {
    struct stat st;
    if (fstat(Of(input)->fd, &st) != 0 || st.st_size < 0) return 0;
    const std::uint64_t blocks = static_cast<std::uint64_t>(st.st_size) / UDF_BLOCK_SIZE;
    return blocks > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(blocks);
  }
};

std::unique_ptr<UdfVolume> UdfVolume::Open(int fd) {
  auto input = std::make_unique<Input>();
  input->fd = fd;
  input->base.read = &Input::Read;
  input->base.size = &Input::Size;
  udfread* udf = udfread_init();
  if (udf == nullptr) return nullptr;
  if (udfread_open_input(udf, &input->base) < 0) {
    udfread_close(udf);
    return nullptr;
  }
  return std::unique_ptr<UdfVolume>(new UdfVolume(std::move(input), udf));
}

UdfVolume::UdfVolume(std::unique_ptr<Input> input, udfread* udf)
    : input_(std::move(input)), udf_(udf) {}

UdfVolume::~UdfVolume() { udfread_close(udf_); }

std::string UdfVolume::Label() const {
  const char* id = udfread_get_volume_id(udf_);
  return id == nullptr ? std::string() : std::string(id);
}

std::string UdfVolume::ReadFolders(DiscTree& tree, bool with_info) {
  UDFDIR* root = udfread_opendir(udf_, "/");
  if (root == nullptr) return "the root folder cannot be read";
  FolderWalk walk{tree, input_->blocks_read, with_info, {}};
  walk.Read(root, DiscTree::kRoot, 1);
  udfread_closedir(root);
  return walk.damage;
}

}  // namespace tamberlo
