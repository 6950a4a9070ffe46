#include "disc_image/iso_folders.h"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "disc_image/rock_ridge_loops.h"

namespace tamberlo {
namespace {

constexpr std::size_t kReadBlock = 64 * 1024;

/// libarchive turns Joliet's UCS-2 names into the thread's character set;
/// while this lives, that is UTF-8, whatever the program's locale.
class Utf8Names {
 public:
  Utf8Names() : utf8_(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr))) {
    if (utf8_ != nullptr) previous_ = uselocale(utf8_);
  }
  ~Utf8Names() {
    if (utf8_ == nullptr) return;
    uselocale(previous_);
    freelocale(utf8_);
  }
  Utf8Names(const Utf8Names&) = delete;
  Utf8Names& operator=(const Utf8Names&) = delete;

 private:
  locale_t utf8_;
  locale_t previous_ = nullptr;
};

struct ArchiveFree {
  void operator()(archive* reader) const { archive_read_free(reader); }
};

// The names of path, or none when the path climbs out with "..". Empty
// names and "." stand for no step at all.
bool SplitPath(std::string_view path, std::vector<std::string_view>& names) {
  names.clear();
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    if (name == "..") return false;
    if (!name.empty() && name != ".") names.push_back(name);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return true;
}

// Some mastering tools write the root's record in a volume descriptor
// longer than the 34 bytes the descriptor has room for; libarchive 3.6
// refuses such a volume where other readers take the first 34 bytes, as
// this does for the bytes libarchive is given.
void TrimRootRecords(unsigned char* bytes, std::size_t n, std::uint64_t at) {
  constexpr std::uint64_t kFirst = 16 * kLogicalSector, kLast = 80 * kLogicalSector;
  constexpr std::size_t kRootRecordAt = 156;
  constexpr unsigned char kRootRecordSize = 34;
  const std::uint64_t next_sector = (at + kLogicalSector - 1) / kLogicalSector * kLogicalSector;
  std::uint64_t start = std::max(kFirst, next_sector);
  for (; start < kLast && start + kLogicalSector <= at + n; start += kLogicalSector) {
    unsigned char* descriptor = bytes + (start - at);
    if ((descriptor[0] == 1 || descriptor[0] == 2) &&
        std::memcmp(descriptor + 1, "CD001", 5) == 0 && descriptor[kRootRecordAt] > kRootRecordSize)
      descriptor[kRootRecordAt] = kRootRecordSize;
  }
}

// libarchive reads the image through these, so that every byte it reads
// passes the guard, and file data is skipped by seeking, never read.
struct Reader {
  GuardedSource& image;
  std::uint64_t position = 0;
  std::vector<unsigned char> block = std::vector<unsigned char>(kReadBlock);
  /// Rock Ridge continuation loops defused so far.
  std::size_t loops = 0;

  static la_ssize_t Read(archive* reader, void* self, const void** buffer) {
    Reader& r = *static_cast<Reader*>(self);
    // Each read ends at a block's end, so that no entry in a block is split
    // between two reads, where the loop check could not see it whole.
    const std::size_t wanted = kReadBlock - r.position % kLogicalSector;
    const std::int64_t got = r.image.ReadAt(r.position, r.block.data(), wanted);
    if (got < 0) {
      archive_set_error(reader, errno, "read error");
      return -1;
    }
    TrimRootRecords(r.block.data(), static_cast<std::size_t>(got), r.position);
    r.loops += DefuseContinuationLoops(r.block.data(), static_cast<std::size_t>(got), r.position);
    r.position += static_cast<std::uint64_t>(got);
    *buffer = r.block.data();
    return got;
  }

  static la_int64_t Skip(archive*, void* self, la_int64_t request) {
    Reader& r = *static_cast<Reader*>(self);
    const std::uint64_t left = r.image.Size() - std::min(r.position, r.image.Size());
    const std::uint64_t step = std::min<std::uint64_t>(static_cast<std::uint64_t>(request), left);
    r.position += step;
    return static_cast<la_int64_t>(step);
  }

  static la_int64_t Seek(archive*, void* self, la_int64_t offset, int whence) {
    Reader& r = *static_cast<Reader*>(self);
    const auto size = static_cast<la_int64_t>(r.image.Size());
    const la_int64_t base =
        whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<la_int64_t>(r.position) : size;
    if (offset < -base || offset > size - base) return ARCHIVE_FATAL;
    r.position = static_cast<std::uint64_t>(base + offset);
    return static_cast<la_int64_t>(r.position);
  }
};

}  // namespace

DiscDamage::Reason ReadIsoFolders(GuardedSource& image, DiscTree& tree) {
  return ReadIsoEntries(image, [&tree](const std::vector<std::string_view>& names, bool folder,
                                       const EntryInfo& info, const IsoEntryPlace&) {
    tree.Add(names, folder, info);
  });
}

DiscDamage::Reason ReadIsoEntries(GuardedSource& image, const IsoEntryVisitor& visit) {
  using Reason = DiscDamage::Reason;
  const Utf8Names utf8_names;
  std::unique_ptr<archive, ArchiveFree> reader(archive_read_new());
  if (!reader) throw std::bad_alloc();
  archive_read_support_format_iso9660(reader.get());
  Reader source{image};
  archive_read_set_callback_data(reader.get(), &source);
  archive_read_set_read_callback(reader.get(), &Reader::Read);
  archive_read_set_skip_callback(reader.get(), &Reader::Skip);
  archive_read_set_seek_callback(reader.get(), &Reader::Seek);
  Reason fault = Reason::kNone;
  // Each entry comes from a record of at least this many bytes, which the
  // reader must have read: more entries than the bytes read hold are the
  // same records handed back again and again.
  constexpr std::uint64_t kSmallestRecord = 34;
  std::uint64_t entries = 0;
  if (archive_read_open1(reader.get()) != ARCHIVE_OK) {
    fault = Reason::kUnreadableRecords;
  } else {
    std::vector<std::string_view> names;
    std::unordered_set<std::size_t> seen;
    archive_entry* entry = nullptr;
    for (;;) {
      const int status = archive_read_next_header(reader.get(), &entry);
      if (status == ARCHIVE_EOF) break;
      if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
        fault = Reason::kUnreadableRecords;
        break;
      }
      // A warning comes with an entry that is there all the same.
      if (status == ARCHIVE_WARN && fault == Reason::kNone) fault = Reason::kUnreadableRecords;
      if (image.StopAsked()) break;
      if (++entries > image.DistinctBytesRead() / kSmallestRecord) {
        fault = Reason::kTooManyEntries;
        break;
      }
      const char* path = archive_entry_pathname(entry);
      if (path == nullptr) continue;
      // No path is on a disc twice: libarchive handing one back again is
      // going round the same records (a file whose data starts at sector 0
      // does that), and would for ever.
      // Paths are kept as 64-bit hashes, which cost a fraction of the
      // paths' memory; two paths of one image sharing one is not to be met.
      if (!seen.insert(std::hash<std::string_view>{}(path)).second) {
        fault = Reason::kRepeatedEntries;
        break;
      }
      if (SplitPath(path, names) && !names.empty())
        // The header read has brought the reader to the entry's data.
        visit(names, archive_entry_filetype(entry) == AE_IFDIR,
              {archive_entry_size_is_set(entry) ? archive_entry_size(entry) : -1,
               archive_entry_mtime(entry), true},
              {static_cast<std::uint64_t>(archive_filter_bytes(reader.get(), 0)),
               archive_entry_hardlink(entry)});
      if (archive_read_data_skip(reader.get()) == ARCHIVE_FATAL) {
        if (fault == Reason::kNone) fault = Reason::kUnreadableRecords;
        break;
      }
    }
  }
  if (image.StopAsked()) return Reason::kNone;
  if (image.OverBudget()) return Reason::kReadTooMuch;
  if (fault == Reason::kNone && source.loops > 0) return Reason::kRecordLoop;
  return fault;
}

}  // namespace tamberlo
