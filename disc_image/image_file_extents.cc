/*
 * Finds where each regular file of a disc image keeps its bytes, then serves reads of those bytes.
 * Open chooses a source (the first data track of a CD layout, or the plain file), reads the volume
 * descriptors from it directly, and only then wraps it in the guard through which folders and file
 * bytes are read. The UDF walk is tried first, and ISO 9660 takes over only when no UDF root
 * folder opens, so the two never mix entries in one list. Both fill the same vector of ImageFile,
 * whose extents are offsets that ReadAt takes.
 */
#include "disc_image/image_file_extents.h"

#include <udfread/blockinput.h>
#include <udfread/udfread.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "disc_image/guarded_source.h"
#include "disc_image/iso_folders.h"
#include "disc_image/sector_source.h"
#include "disc_image/track_layout_reader.h"
#include "disc_image/volume_descriptors.h"

namespace tamberlo {
namespace {

// The bounds the UDF listing keeps: each entry takes at least this many
// bytes of its folder, and no folder is deeper than a path can go.
constexpr std::uint64_t kSmallestUdfEntry = 40;
// The root counts as depth 1, so a folder at depth 1000 is still listed but none below it. This
// also bounds the recursion of UdfWalk::Read.
constexpr std::size_t kDeepestFolder = 1000;
// A file the file system does not place in sectors is read whole through
// libudfread only when it is this small (embedded in its entry).
constexpr std::int64_t kLargestEmbedded = 64 * 1024;

// Gives "a/b" for {"a", "b"}. ReadIsoFiles looks hard link targets up by this form, so the
// separator must stay the one libarchive uses in its paths.
std::string Joined(const std::vector<std::string_view>& names) {
  std::string path;
  for (std::string_view name : names) {
    if (!path.empty()) path += '/';
    path += name;
  }
  return path;
}

// The source a listing reads: a CD image's first data track, or the file.
std::unique_ptr<ImageSource> OpenSource(const std::string& path, DiscImageError& error) {
  using Kind = DiscImageError::Kind;
  TrackLayout layout;
  std::string fault;
  const LayoutRead read = ReadTrackLayout(path, layout, fault);
  if (read == LayoutRead::kFault) {
    error = {Kind::kBadTracks, 0, fault};
    return nullptr;
  }
  if (read == LayoutRead::kRead) {
    // Null with error left at kNone is how Open tells an audio CD from a failure.
    const LayoutTrack* data = FirstDataTrack(layout);
    // Audio tracks only: no file system, no files to read.
    if (data == nullptr) return nullptr;
    std::unique_ptr<SectorSource> source = SectorSource::Open(*data, fault);
    if (!source) error = {Kind::kBadTracks, 0, fault};
    return source;
  }
  int open_error = 0;
  std::unique_ptr<ImageSource> source = OpenPlainImage(path, open_error);
  // An open_error of 0 means the path was no regular file or block device, hence kNotAnImage;
  // otherwise it is an errno.
  if (!source) error = {open_error != 0 ? Kind::kCannotOpen : Kind::kNotAnImage, open_error};
  return source;
}

// libudfread's blocks, read through the guard.
struct UdfInput {
  udfread_block_input base{};
  GuardedSource* image = nullptr;

  // libudfread hands its callbacks only the pointer to base, so the enclosing UdfInput is found by
  // stepping back base's offset.
  static UdfInput* Of(udfread_block_input* input) {
    return reinterpret_cast<UdfInput*>(reinterpret_cast<char*>(input) - offsetof(UdfInput, base));
  }
  static int Read(udfread_block_input* input, uint32_t lba, void* buffer, uint32_t blocks, int) {
    // Both products are widened first: block 2097152 already starts at 4 GiB, which 32 bits cannot
    // hold.
    const std::int64_t read = Of(input)->image->ReadAt(
        std::uint64_t{lba} * UDF_BLOCK_SIZE, buffer, std::size_t{blocks} * UDF_BLOCK_SIZE);
    // The answer is in whole blocks: 5000 bytes read count as 2, and a failed read as 0.
    return read < 0 ? 0 : static_cast<int>(static_cast<std::uint64_t>(read) / UDF_BLOCK_SIZE);
  }
  static uint32_t Size(udfread_block_input* input) {
    const std::uint64_t blocks = Of(input)->image->Size() / UDF_BLOCK_SIZE;
    return blocks > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(blocks);
  }
};

// State of one walk, shared by all levels of the recursion: entries counts over the whole volume,
// and fault keeps the first problem noted.
struct UdfWalk {
  GuardedSource& image;
  std::vector<ImageFile>& files;
  std::size_t entries = 0;
  DiscDamage::Reason fault = DiscDamage::Reason::kNone;

  void Note(DiscDamage::Reason problem) {
    if (fault == DiscDamage::Reason::kNone) fault = problem;
  }

  // The file's blocks joined into runs of consecutive sectors.
  static void Place(UDFFILE* file, ImageFile& out) {
    // Rounded up, so 5000 bytes take 3 blocks.
    const std::uint64_t blocks = (out.size + UDF_BLOCK_SIZE - 1) / UDF_BLOCK_SIZE;
    for (std::uint64_t block = 0; block < blocks; ++block) {
      const uint32_t lba = udfread_file_lba(file, static_cast<uint32_t>(block));
      // libudfread answers 0 for a block it can't place. One such block drops the runs found so
      // far, since extents must cover the whole file or be empty; the bytes are then embedded or
      // the file is unplaced.
      if (lba == 0) {
        out.extents.clear();
        if (static_cast<std::int64_t>(out.size) <= kLargestEmbedded) {
          out.embedded.resize(out.size);
          const ssize_t got = udfread_file_read(file, out.embedded.data(), out.size);
          // A short read would leave zeros at the end of embedded, so it makes the file unplaced
          // and the bytes are dropped below.
          if (got != static_cast<ssize_t>(out.size)) out.unplaced = true;
        } else {
          out.unplaced = true;
        }
        if (out.unplaced) out.embedded.clear();
        return;
      }
      const std::uint64_t at = std::uint64_t{lba} * UDF_BLOCK_SIZE;
      // Only the last block can be shorter. With 5000 bytes in blocks 100, 101 and 105, the first
      // two join as {204800, 4096} and the last gives {215040, 904}.
      const std::uint64_t length = std::min<std::uint64_t>(UDF_BLOCK_SIZE, out.size - block * UDF_BLOCK_SIZE);
      if (!out.extents.empty() && out.extents.back().offset + out.extents.back().length == at)
        out.extents.back().length += length;
      else
        out.extents.push_back({at, length});
    }
  }

  void Read(UDFDIR* dir, const std::string& prefix, std::size_t depth) {
    udfread_dirent entry;
    while (udfread_readdir(dir, &entry) != nullptr) {
      // A return leaves just this folder; the levels above meet the same test at their next entry,
      // so the open folders are closed on the way out.
      if (image.StopAsked() || image.OverBudget()) return;
      // Counted before "." and ".." are skipped. With 4000 distinct bytes read the limit is 100,
      // and the 100th entry ends the folder.
      if (++entries >= image.DistinctBytesRead() / kSmallestUdfEntry) {
        Note(DiscDamage::Reason::kTooManyEntries);
        return;
      }
      const std::string_view stored = entry.d_name == nullptr ? "" : entry.d_name;
      if (stored.empty() || stored == "." || stored == "..") continue;
      std::string name(stored);
      // A slash inside a stored name would look like a folder step in the path. Only this copy is
      // changed: the open calls below need entry.d_name as stored.
      for (char& c : name)
        if (c == '/') c = '_';
      const std::string path = prefix.empty() ? name : prefix + "/" + name;
      if (entry.d_type == UDF_DT_DIR) {
        if (depth >= kDeepestFolder) {
          Note(DiscDamage::Reason::kTooDeep);
        } else if (UDFDIR* sub = udfread_opendir_at(dir, entry.d_name)) {
          Read(sub, path, depth + 1);
          udfread_closedir(sub);
        } else {
          // Noted, and the walk goes on with the folder's next entry.
          Note(DiscDamage::Reason::kUnreadableFolder);
        }
      } else if (entry.d_type == UDF_DT_REG) {
        UDFFILE* file = udfread_file_openat(dir, entry.d_name);
        if (file == nullptr) {
          Note(DiscDamage::Reason::kUnreadableRecords);
          continue;
        }
        ImageFile found;
        found.path = path;
        const std::int64_t size = udfread_file_size(file);
        found.size = size < 0 ? 0 : static_cast<std::uint64_t>(size);
        Place(file, found);
        udfread_file_close(file);
        files.push_back(std::move(found));
      }
    }
  }
};

// Every regular file of the UDF volume; false when there is none to read.
bool ReadUdfFiles(GuardedSource& image, std::vector<ImageFile>& files, DiscDamage::Reason& fault) {
  // Declared before udf and closed after it, as libudfread keeps the pointer to base while the
  // volume is open.
  UdfInput input;
  input.image = &image;
  input.base.read = &UdfInput::Read;
  input.base.size = &UdfInput::Size;
  udfread* udf = udfread_init();
  if (udf == nullptr) return false;
  bool read = false;
  if (udfread_open_input(udf, &input.base) >= 0) {
    if (UDFDIR* root = udfread_opendir(udf, "/")) {
      UdfWalk walk{image, files};
      walk.Read(root, "", 1);
      udfread_closedir(root);
      fault = walk.fault;
      // An open root is enough: faults met below it are reported through fault and don't bring on
      // the ISO 9660 read.
      read = true;
    }
  }
  udfread_close(udf);
  return read;
}

// Works in two passes, because a hard link may be listed before the entry it names.
DiscDamage::Reason ReadIsoFiles(GuardedSource& image, std::vector<ImageFile>& files) {
  std::unordered_map<std::string, std::size_t> by_path;
  std::vector<std::pair<std::size_t, std::string>> links;
  const DiscDamage::Reason fault = ReadIsoEntries(
      image, [&](const std::vector<std::string_view>& names, bool folder, const EntryInfo& info,
                 const IsoEntryPlace& place) {
        if (folder) return;
        ImageFile file;
        file.path = Joined(names);
        // A size libarchive doesn't know comes as -1 and is kept as 0.
        file.size = info.size > 0 ? static_cast<std::uint64_t>(info.size) : 0;
        if (place.hardlink != nullptr) {
          // The index is kept rather than a pointer, since files may move as it grows, and the
          // target is copied into a string because libarchive's entry doesn't outlast the next
          // header.
          links.emplace_back(files.size(), place.hardlink);
        } else if (file.size > 0) {
          file.extents.push_back({place.data_offset, file.size});
        }
        by_path.emplace(file.path, files.size());
        files.push_back(std::move(file));
      });
  // A second name for the same bytes reads them where the first name does.
  for (const auto& [index, target] : links) {
    const auto found = by_path.find(target);
    // Without its target a link has no known place, so it is marked unplaced rather than passed
    // off as an empty file.
    if (found == by_path.end()) {
      files[index].unplaced = true;
    } else {
      files[index].size = files[found->second].size;
      files[index].extents = files[found->second].extents;
    }
  }
  return fault;
}

}  // namespace

// Defined here because the header only declares GuardedSource, and unique_ptr needs the whole type
// to delete it. guard_ is declared after source_, so it goes first, while the source it reads
// still exists.
ImageFiles::~ImageFiles() = default;

OpenedImageFiles ImageFiles::Open(const std::string& path, const std::atomic<bool>* stop) {
  DiscImageError error;
  std::unique_ptr<ImageFiles> opened(new ImageFiles());
  opened->source_ = OpenSource(path, error);
  if (error.kind != DiscImageError::Kind::kNone) return Failed<DiscImageError>{error};
  if (!opened->source_) return opened;  // an audio CD
  const VolumeDescriptors descriptors = ReadVolumeDescriptors(*opened->source_);
  if (!descriptors.udf && !descriptors.iso9660)
    return Failed<DiscImageError>{{DiscImageError::Kind::kNotAnImage, 0}};
  opened->guard_ = std::make_unique<GuardedSource>(*opened->source_, descriptors.declared_size);
  opened->guard_->WatchStop(stop);
  // A false return leaves files_ empty and fault_ untouched, ready for the ISO 9660 read.
  bool read = descriptors.udf && ReadUdfFiles(*opened->guard_, opened->files_, opened->fault_);
  // The volume is UDF alone and its root did not open, so nothing is left to try.
  if (!read && !descriptors.iso9660)
    return Failed<DiscImageError>{{DiscImageError::Kind::kUnreadable, 0}};
  if (!read) opened->fault_ = ReadIsoFiles(*opened->guard_, opened->files_);
  return opened;
}

// An audio CD has neither guard_ nor source_, so guard_ must be tested before source_ is used.
std::int64_t ImageFiles::ReadAt(std::uint64_t offset, void* buf, std::size_t n) {
  // Files are read only as far as the image really goes: the zeros the
  // guard puts in place of a cut-off image's missing sectors would give a
  // file a digest it never had.
  if (!guard_ || offset >= source_->Size()) {
    errno = ENODATA;
    return -1;
  }
  // With a source of 10000 bytes, a read of 4096 at 9000 asks for 1000. The test above keeps the
  // subtraction from wrapping.
  return guard_->ReadAt(offset, buf, static_cast<std::size_t>(std::min<std::uint64_t>(n, source_->Size() - offset)));
}

}  // namespace tamberlo
