#include "disc_image/udf_volume.h"

#include <udfread/blockinput.h>
#include <udfread/udfread.h>

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

#include "disc_image/disc_name.h"
#include "disc_image/udf_file_entry.h"

namespace tamberlo {
namespace {

constexpr std::uint64_t kSmallestEntry = 40;
// Deeper than any file system a disc is mounted with allows a path to go.
constexpr std::size_t kDeepestFolder = 1000;

bool IsDotOrEmpty(std::string_view name) { return name.empty() || name == "." || name == ".."; }

}  // namespace

/// Blocks of the image read through its guard, so that the library never
/// opens the path a second time and never reads round a loop for ever.
/// libudfread reads a file entry as one block when it opens a file or a
/// folder, and gives no times: the last one read is kept for the walk.
struct UdfVolume::Input {
  udfread_block_input base{};
  GuardedSource* image = nullptr;
  std::optional<EntryInfo> last_entry;

  static Input* Of(udfread_block_input* input) {
    return reinterpret_cast<Input*>(reinterpret_cast<char*>(input) - offsetof(Input, base));
  }

  static int Read(udfread_block_input* input, uint32_t lba, void* buffer, uint32_t blocks, int) {
    Input& self = *Of(input);
    const std::uint64_t at = std::uint64_t{lba} * UDF_BLOCK_SIZE;
    const std::size_t wanted = static_cast<std::size_t>(blocks) * UDF_BLOCK_SIZE;
    const std::int64_t read = self.image->ReadAt(at, buffer, wanted);
    if (blocks == 1 && read == UDF_BLOCK_SIZE) {
      if (std::optional<EntryInfo> entry =
              UdfFileEntryInfo(static_cast<const unsigned char*>(buffer)))
        self.last_entry = entry;
    }
    // A block cut off by the end of the image is not there.
    return read < 0 ? 0 : static_cast<int>(static_cast<std::uint64_t>(read) / UDF_BLOCK_SIZE);
  }

  static uint32_t Size(udfread_block_input* input) {
    const std::uint64_t blocks = Of(input)->image->Size() / UDF_BLOCK_SIZE;
    return blocks > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(blocks);
  }
};

namespace {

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
  /// The file entry libudfread read last, as the input keeps it.
  std::optional<EntryInfo>& last_entry;
  bool with_info;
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
    const std::string name = DiscNameFromModifiedUtf8(stored);
    if (entry.d_type != UDF_DT_DIR) {
      EntryInfo info;
      if (with_info) {
        last_entry.reset();
        if (UDFFILE* file = udfread_file_openat(dir, entry.d_name)) {
          info = last_entry.value_or(EntryInfo{udfread_file_size(file), 0, true});
          info.known = info.size >= 0;
          udfread_file_close(file);
        }
      }
      tree.AddEntry(into, name, false, info);
      continue;
    }
    if (depth >= kDeepestFolder) {
      tree.AddEntry(into, name, true);
      Note(DiscDamage::Reason::kTooDeep);
      continue;
    }
    // Opening the folder reads its file entry, which holds its size and time.
    last_entry.reset();
    UDFDIR* sub = udfread_opendir_at(dir, entry.d_name);
    const DiscTree::FolderIndex added =
        tree.AddEntry(into, name, true, sub ? last_entry.value_or(EntryInfo{}) : EntryInfo{});
    if (sub == nullptr) {
      Note(DiscDamage::Reason::kUnreadableFolder);
      continue;
    }
    Read(sub, added, depth + 1);
    udfread_closedir(sub);
  }
}

}  // namespace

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

DiscDamage::Reason UdfVolume::ReadFolders(DiscTree& tree, bool with_info) {
  const GuardedSource& image = *input_->image;
  UDFDIR* root = udfread_opendir(udf_, "/");
  if (root == nullptr)
    return image.StopAsked() ? DiscDamage::Reason::kNone : DiscDamage::Reason::kUnreadableFolder;
  FolderWalk walk{tree, image, input_->last_entry, with_info};
  walk.Read(root, DiscTree::kRoot, 1);
  udfread_closedir(root);
  if (image.StopAsked()) return DiscDamage::Reason::kNone;
  if (image.OverBudget()) return DiscDamage::Reason::kReadTooMuch;
  return walk.fault;
}

}  // namespace tamberlo
