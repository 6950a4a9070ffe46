#include "disc_image/udf_volume.h"

#include <udfread/blockinput.h>
#include <udfread/udfread.h>

#include <cstddef>
#include <string_view>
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
  /// Each directory entry takes at least kSmallestEntry bytes of a folder's
  /// blocks, and each folder is read once, so the entries cannot outnumber
  /// what the blocks read so far hold. More means folders read again as
  /// their own descendants, a loop that would otherwise grow the tree until
  /// memory runs out, and the read stops.
  const GuardedSource& image;
  DiscDamage::Reason fault = DiscDamage::Reason::kNone;

  void Note(DiscDamage::Reason problem) {
    if (fault == DiscDamage::Reason::kNone) fault = problem;
  }

  void Read(UDFDIR* dir, DiscTree::FolderIndex into, std::size_t depth);
};

// depth counts the folders from the root down to dir's entries.
void FolderWalk::Read(UDFDIR* dir, DiscTree::FolderIndex into, std::size_t depth) {
  udfread_dirent entry;
  while (udfread_readdir(dir, &entry) != nullptr) {
    if (image.StopAsked() || image.OverBudget()) return;
    if (tree.EntryCount() >= image.DistinctBytesRead() / kSmallestEntry) {
      Note(DiscDamage::Reason::kTooManyEntries);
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
    const DiscTree::FolderIndex added = tree.AddEntry(into, name, folder);
    if (!folder) continue;
    if (depth >= kDeepestFolder) {
      Note(DiscDamage::Reason::kTooDeep);
    } else if (UDFDIR* sub = udfread_opendir_at(dir, entry.d_name)) {
      Read(sub, added, depth + 1);
      udfread_closedir(sub);
    } else {
      Note(DiscDamage::Reason::kUnreadableFolder);
    }
  }
}

}  // namespace

/// Blocks of the image read through its guard, so that the library never
/// opens the path a second time and never reads round a loop for ever.
struct UdfVolume::Input {
  udfread_block_input base{};
  GuardedSource* image = nullptr;

  static Input* Of(udfread_block_input* input) {
    return reinterpret_cast<Input*>(reinterpret_cast<char*>(input) - offsetof(Input, base));
  }

  static int Read(udfread_block_input* input, uint32_t lba, void* buffer, uint32_t blocks, int) {
    const std::uint64_t at = std::uint64_t{lba} * UDF_BLOCK_SIZE;
    const std::size_t wanted = static_cast<std::size_t>(blocks) * UDF_BLOCK_SIZE;
    const std::int64_t read = Of(input)->image->ReadAt(at, buffer, wanted);
    // A block cut off by the end of the image is not there.
    return read < 0 ? 0 : static_cast<int>(static_cast<std::uint64_t>(read) / UDF_BLOCK_SIZE);
  }

  static uint32_t Size(udfread_block_input* input) {
    const std::uint64_t blocks = Of(input)->image->Size() / UDF_BLOCK_SIZE;
    return blocks > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(blocks);
  }
};

std::unique_ptr<UdfVolume> UdfVolume::Open(GuardedSource& image) {
  auto input = std::make_unique<Input>();
  input->image = &image;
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

DiscDamage::Reason UdfVolume::ReadFolders(DiscTree& tree) {
  const GuardedSource& image = *input_->image;
  UDFDIR* root = udfread_opendir(udf_, "/");
  if (root == nullptr)
    return image.StopAsked() ? DiscDamage::Reason::kNone : DiscDamage::Reason::kUnreadableFolder;
  FolderWalk walk{tree, image};
  walk.Read(root, DiscTree::kRoot, 1);
  udfread_closedir(root);
  if (image.StopAsked()) return DiscDamage::Reason::kNone;
  if (image.OverBudget()) return DiscDamage::Reason::kReadTooMuch;
  return walk.fault;
}

}  // namespace tamberlo
