#include "platform/core/find_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/path_delim.h"

namespace tamberlo {

/// Every entry of one folder that passed the mask it was read with, names
/// stored back to back in one buffer, in yield order.
struct FolderEntries {
  struct Item {
    std::uint32_t offset;
    std::uint32_t size;
    int attr;
  };
  std::string names;
  std::vector<Item> items;

  std::string_view NameOf(const Item& item) const {
    return std::string_view(names).substr(item.offset, item.size);
  }
};

/// An open enumeration: the entries it walks through and the mask it yields by.
struct FindState {
  std::shared_ptr<const FolderEntries> entries;
  int attr = 0;
  std::size_t next = 0;
};

namespace {

constexpr int kChoosingAttributes = faHidden | faSysFile | faVolumeID | faDirectory;

bool IsDotName(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

unsigned char UpperByte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 'a' && b <= 'z' ? static_cast<unsigned char>(b - 'a' + 'A') : b;
}

// The directory entry type answers for nearly every entry; only links and
// file systems that leave the type unknown need a look at the target.
bool IsFolderEntry(int dir_fd, const dirent64& entry) {
  switch (entry.d_type) {
    case DT_DIR:
      return true;
    case DT_LNK:
    case DT_UNKNOWN: {
      struct stat st;
      return fstatat(dir_fd, entry.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    default:
      return false;
  }
}

bool Passes(int entry_attr, int attr) { return (entry_attr & ~attr & kChoosingAttributes) == 0; }

void AddEntry(int dir_fd, const dirent64& entry, int attr, const std::string& name_mask,
              FolderEntries& state) {
  const char* name = entry.d_name;
  int entry_attr = name[0] == '.' && !IsDotName(name) ? faHidden : 0;
  // Tested before the directory bit is known as well as after: a hidden entry
  // that the mask refuses needs no look at its target (a stat for a link).
  if (!Passes(entry_attr, attr)) return;
  if (IsFolderEntry(dir_fd, entry)) entry_attr |= faDirectory;
  if (!Passes(entry_attr, attr)) return;
  if (!name_mask.empty() && fnmatch(name_mask.c_str(), name, 0) != 0) return;
  const std::size_t size = std::strlen(name);
  state.items.push_back({static_cast<std::uint32_t>(state.names.size()),
                         static_cast<std::uint32_t>(size), entry_attr});
  state.names.append(name, size);
}

// Reads every entry of folder that passes attr and name_mask (empty: every
// name). Returns 0 or the errno value of a folder that cannot be opened.
// getdents64 straight into one buffer spares the allocation and the extra
// fstat that opendir costs for every folder.
int ReadEntries(const std::string& folder, const std::string& name_mask, int attr,
                FolderEntries& state) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  // Closed also when storing a name runs out of memory.
  const struct CloseOnExit {
    int fd;
    ~CloseOnExit() { close(fd); }
  } close_on_exit{fd};
  alignas(dirent64) char buffer[32 * 1024];
  // A read error part-way ends the folder like its end does.
  for (ssize_t size; (size = getdents64(fd, buffer, sizeof buffer)) > 0;) {
    for (ssize_t at = 0; at < size;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      AddEntry(fd, *entry, attr, name_mask, state);
      at += entry->d_reclen;
    }
  }
  std::sort(state.items.begin(), state.items.end(),
            [&state](const FolderEntries::Item& a, const FolderEntries::Item& b) {
              return NtfsNameLess(state.NameOf(a), state.NameOf(b));
            });
  return 0;
}

// The folder part of a pattern (with its trailing delimiter) and the name
// mask of the rest, empty when it matches every name.
void SplitPattern(const std::string& pattern, std::string& folder, std::string& name_mask) {
  const std::size_t slash = pattern.rfind(PathDelim);
  folder = slash == std::string::npos ? "." : pattern.substr(0, slash + 1);
  name_mask = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  if (name_mask == "*" || name_mask == "*.*") name_mask.clear();
}

// Moves state to its next entry that passes its mask and fills rec with it.
int Advance(FindState& state, TSearchRec& rec) {
  const std::vector<FolderEntries::Item>& items = state.entries->items;
  while (state.next < items.size() && !Passes(items[state.next].attr, state.attr)) ++state.next;
  if (state.next >= items.size()) return ENOENT;
  const FolderEntries::Item& item = items[state.next++];
  const std::string_view name = state.entries->NameOf(item);
  rec.Name.assign(name.data(), name.size());
  rec.Attr = item.attr;
  return 0;
}

int Open(std::shared_ptr<const FolderEntries> entries, int attr, TSearchRec& rec) {
  auto state = std::make_unique<FindState>();
  state->entries = std::move(entries);
  state->attr = attr;
  if (const int error = Advance(*state, rec)) return error;
  rec.FindHandle = std::move(state);
  return 0;
}

}  // namespace

TSearchRec::TSearchRec() = default;
TSearchRec::~TSearchRec() = default;
TSearchRec::TSearchRec(TSearchRec&&) noexcept = default;
TSearchRec& TSearchRec::operator=(TSearchRec&&) noexcept = default;

bool NtfsNameLess(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const unsigned char ua = UpperByte(a[i]);
    const unsigned char ub = UpperByte(b[i]);
    if (ua != ub) return ua < ub;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;  // char_traits<char> compares bytes as unsigned
}

int FindFirst(const std::string& pattern, int attr, TSearchRec& rec) {
  FindClose(rec);
  std::string folder, name_mask;
  SplitPattern(pattern, folder, name_mask);
  auto entries = std::make_shared<FolderEntries>();
  // Read with the enumeration's own mask: what it refuses is not even stored.
  if (const int error = ReadEntries(folder, name_mask, attr, *entries)) return error;
  return Open(std::move(entries), attr, rec);
}

int FindNext(TSearchRec& rec) {
  FindState* state = rec.FindHandle.get();
  return state == nullptr ? ENOENT : Advance(*state, rec);
}

void FindClose(TSearchRec& rec) { rec.FindHandle.reset(); }

FolderRead::FolderRead(std::string pattern) : pattern_(std::move(pattern)) {}
FolderRead::~FolderRead() = default;

int ReadFolder(FolderRead& folder) {
  std::string path, name_mask;
  SplitPattern(folder.pattern_, path, name_mask);
  auto entries = std::make_shared<FolderEntries>();
  // Every entry is kept, so that any mask can be served later.
  const int error = ReadEntries(path, name_mask, kChoosingAttributes, *entries);
  folder.read_ = true;
  folder.error_ = error;
  if (error == 0) folder.entries_ = std::move(entries);
  return error;
}

int FindFirst(const FolderRead& folder, int attr, TSearchRec& rec) {
  FindClose(rec);
  if (!folder.read_) return EBADF;
  if (folder.error_ != 0) return folder.error_;
  return Open(folder.entries_, attr, rec);
}

int DirectoryEnumerator::ReadFolder(FolderRead& folder) { return tamberlo::ReadFolder(folder); }

int DirectoryEnumerator::FindFirst(FolderRead& folder, int attr, TSearchRec& rec) {
  if (!folder.IsRead()) ReadFolder(folder);
  return tamberlo::FindFirst(folder, attr, rec);
}

int DirectoryEnumerator::FindNext(TSearchRec& rec) { return tamberlo::FindNext(rec); }

void DirectoryEnumerator::FindClose(TSearchRec& rec) { tamberlo::FindClose(rec); }

DirectoryEnumerator& DirectoryEnumerator::System() {
  static DirectoryEnumerator system;
  return system;
}

bool GetFolderId(const std::string& path, FolderId& id) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

int FillFolderRead(FolderRead& folder, int error, const GivenEntry* entries, std::size_t count) {
  folder.read_ = true;
  folder.error_ = error;
  folder.entries_.reset();
  if (error != 0) return error;
  auto state = std::make_shared<FolderEntries>();
  state->items.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view name = entries[i].name;
    int attr = entries[i].folder ? faDirectory : 0;
    if (name.starts_with('.') && name != "." && name != "..") attr |= faHidden;
    state->items.push_back({static_cast<std::uint32_t>(state->names.size()),
                            static_cast<std::uint32_t>(name.size()), attr});
    state->names.append(name);
  }
  std::sort(state->items.begin(), state->items.end(),
            [&state](const FolderEntries::Item& a, const FolderEntries::Item& b) {
              return NtfsNameLess(state->NameOf(a), state->NameOf(b));
            });
  folder.entries_ = std::move(state);
  return 0;
}

}  // namespace tamberlo
