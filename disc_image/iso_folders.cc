#include "disc_image/iso_folders.h"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>
#include <unistd.h>

#include <memory>
#include <string_view>
#include <vector>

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

// libarchive's message may quote a name from the image: control characters
// in it must not reach a terminal.
std::string ErrorOf(archive* reader) {
  const char* text = archive_error_string(reader);
  std::string message = text == nullptr ? "the image cannot be read" : text;
  for (char& c : message)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return message;
}

}  // namespace

std::string ReadIsoFolders(int fd, DiscTree& tree) {
  const Utf8Names utf8_names;
  std::unique_ptr<archive, ArchiveFree> reader(archive_read_new());
  if (!reader) return "out of memory";
  archive_read_support_format_iso9660(reader.get());
  if (lseek(fd, 0, SEEK_SET) != 0 ||
      archive_read_open_fd(reader.get(), fd, kReadBlock) != ARCHIVE_OK)
    return "the ISO 9660 folders cannot be read";
  std::string damage;
  std::vector<std::string_view> names;
  archive_entry* entry = nullptr;
  for (;;) {
    const int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
      if (damage.empty()) damage = ErrorOf(reader.get());
      break;
    }
    // A warning comes with an entry that is there all the same.
    if (status == ARCHIVE_WARN && damage.empty()) damage = ErrorOf(reader.get());
    const char* path = archive_entry_pathname(entry);
    if (path != nullptr && SplitPath(path, names) && !names.empty())
      tree.Add(names, archive_entry_filetype(entry) == AE_IFDIR,
               {archive_entry_size_is_set(entry) ? archive_entry_size(entry) : -1,
                archive_entry_mtime(entry), true});
    if (archive_read_data_skip(reader.get()) == ARCHIVE_FATAL) {
      if (damage.empty()) damage = ErrorOf(reader.get());
      break;
    }
  }
  return damage;
}

}  // namespace tamberlo
