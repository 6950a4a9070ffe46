#include "platform/core/find_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/letter_case.h"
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
  /// Each name read from the file system is followed by a NUL (not counted
  /// in its size), so that it can be looked at without a copy.
  std::string names;
  std::vector<Item> items;
  /// Size and time of each item, in the same order; empty unless the folder
  /// was read with them.
  std::vector<EntryInfo> infos;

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

// The entry type that the directory gives spares a look at each entry, but
// only where the file system fills it in: ISO 9660 and some network file
// systems leave it unknown for every entry, which then costs a look at the
// entry itself, and a link costs a look at its target.
int TypeAttributes(int dir_fd, const dirent64& entry) {
  unsigned char type = entry.d_type;
  struct stat st;
  if (type == DT_UNKNOWN) {
    if (fstatat(dir_fd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return 0;
    if (S_ISDIR(st.st_mode)) return faDirectory;
    if (!S_ISLNK(st.st_mode)) return 0;
    type = DT_LNK;
  }
  switch (type) {
    case DT_DIR:
      return faDirectory;
    case DT_LNK:
      return fstatat(dir_fd, entry.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode)
                 ? faSymLink | faDirectory
                 : faSymLink;
    default:
      return 0;
  }
}

bool Passes(int entry_attr, int attr) { return (entry_attr & ~attr & kChoosingAttributes) == 0; }

void AddEntry(int dir_fd, const dirent64& entry, FolderEntries& state) {
  const char* name = entry.d_name;
  const int entry_attr =
      (name[0] == '.' && !IsDotName(name) ? faHidden : 0) | TypeAttributes(dir_fd, entry);
  const std::size_t size = std::strlen(name);
  state.items.push_back({static_cast<std::uint32_t>(state.names.size()),
                         static_cast<std::uint32_t>(size), entry_attr});
  state.names.append(name, size + 1);
}

// Reads every entry of the open folder fd in yield order. Returns 0, or the
// errno value of a read that failed part-way, keeping the entries read so far.
// getdents64 straight into one buffer spares the allocation and the extra
// fstat that opendir costs for every folder.
int ReadEntries(int fd, FolderEntries& state) {
  alignas(dirent64) char buffer[32 * 1024];
  int error = 0;
  for (;;) {
    const ssize_t size = getdents64(fd, buffer, sizeof buffer);
    if (size <= 0) {
      if (size < 0) error = errno;
      break;
    }
    for (ssize_t at = 0; at < size;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      AddEntry(fd, *entry, state);
      at += entry->d_reclen;
    }
  }
  std::sort(state.items.begin(), state.items.end(),
            [&state](const FolderEntries::Item& a, const FolderEntries::Item& b) {
              return NtfsNameLess(state.NameOf(a), state.NameOf(b));
            });
  return error;
}

EntryInfo InfoOf(const struct stat& st) {
  return {static_cast<std::int64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
          true};
}

// Looks at every entry of the open folder fd, in yield order, following
// links; a dangling link gives its own size and time, an entry gone since
// the read none.
void ReadInfos(int fd, FolderEntries& state) {
  state.infos.reserve(state.items.size());
  for (const FolderEntries::Item& item : state.items) {
    const char* name = state.names.data() + item.offset;
    struct stat st;
    if (fstatat(fd, name, &st, 0) == 0 || fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0)
      state.infos.push_back(InfoOf(st));
    else
      state.infos.emplace_back();
  }
}

/// Closes a descriptor when the scope ends unless it was handed on.
struct OwnedFd {
  int fd;
  ~OwnedFd() {
    if (fd >= 0) close(fd);
  }
  int Release() { return std::exchange(fd, -1); }
};

// Moves state to its next entry that passes its mask and fills rec with it.
int Advance(FindState& state, TSearchRec& rec) {
  const std::vector<FolderEntries::Item>& items = state.entries->items;
  while (state.next < items.size() && !Passes(items[state.next].attr, state.attr)) ++state.next;
  if (state.next >= items.size()) return ENOENT;
  const std::size_t index = state.next++;
  const FolderEntries::Item& item = items[index];
  const std::string_view name = state.entries->NameOf(item);
  rec.Name.assign(name.data(), name.size());
  rec.Attr = item.attr;
  const std::vector<EntryInfo>& infos = state.entries->infos;
  rec.Info = index < infos.size() ? infos[index] : EntryInfo{};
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
  if (const int by_case = CompareUpperCase(a, b)) return by_case < 0;
  return a < b;  // char_traits<char> compares bytes as unsigned
}

int FindNext(TSearchRec& rec) {
  FindState* state = rec.FindHandle.get();
  return state == nullptr ? ENOENT : Advance(*state, rec);
}

void FindClose(TSearchRec& rec) { rec.FindHandle.reset(); }

// A deep walk keeps every folder on its path open so that each opens the
// next; below this depth a folder closes its parent once it is open itself
// and opens it again from ".." when it is done, so that the descriptors a
// walk holds stay bounded however deep it goes.
constexpr int kOpenLevels = 64;

FolderRead::FolderRead(std::string path) : name_(std::move(path)) {}

FolderRead::FolderRead(FolderRead& parent, std::string name, bool link)
    : parent_(&parent), name_(std::move(name)), link_(link), depth_(parent.depth_ + 1) {}

FolderRead::~FolderRead() {
  if (parent_ != nullptr && parent_->closed_for_child_) ReopenParent();
  if (fd_ >= 0) close(fd_);
}

// Built from the start folder down in one string: a path made up level by
// level would cost the square of the depth.
std::string FolderRead::Path() const {
  std::vector<const FolderRead*> chain;
  chain.reserve(static_cast<std::size_t>(depth_) + 1);
  for (const FolderRead* folder = this; folder != nullptr; folder = folder->parent_)
    chain.push_back(folder);
  std::string path = chain.back()->name_;
  for (auto folder = chain.rbegin() + 1; folder != chain.rend(); ++folder) AppendToPath(path, (*folder)->name_);
  return path;
}

void AppendToPath(std::string& path, std::string_view name) {
  if (path.empty() || path.back() != PathDelim) path += PathDelim;
  path += name;
}

bool FolderRead::Id(FolderId& id) const {
  if (has_id_) id = id_;
  return has_id_;
}

int FolderRead::OpenFolder() {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  if (parent_ != nullptr && parent_->fd_ >= 0) return openat(parent_->fd_, name_.c_str(), kFlags);
  return open(Path().c_str(), kFlags);
}

// ".." of a folder reached through a link is the target's parent, not the
// walk's, so only a real subfolder closes its parent; the identity check
// catches a tree moved meanwhile. Should the parent not open again, its
// remaining subfolders are opened by path, and those that cannot be are
// reported like any folder that cannot be read.
void FolderRead::ReopenParent() {
  parent_->closed_for_child_ = false;
  if (fd_ < 0) return;
  OwnedFd up{openat(fd_, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  struct stat st;
  if (up.fd >= 0 && fstat(up.fd, &st) == 0 && parent_->has_id_ &&
      parent_->id_ == FolderId{st.st_dev, st.st_ino})
    parent_->fd_ = up.Release();
}

int ReadFolder(FolderRead& folder) {
  folder.read_ = true;
  OwnedFd fd{folder.OpenFolder()};
  if (fd.fd < 0) return folder.error_ = errno;
  struct stat st;
  if (fstat(fd.fd, &st) == 0) {
    folder.id_ = {st.st_dev, st.st_ino};
    folder.has_id_ = true;
  }
  auto entries = std::make_shared<FolderEntries>();
  folder.error_ = ReadEntries(fd.fd, *entries);
  if (folder.with_info) ReadInfos(fd.fd, *entries);
  folder.entries_ = std::move(entries);
  if (folder.keep_open) folder.KeepOpen(fd.Release());
  return folder.error_;
}

void FolderRead::KeepOpen(int fd) {
  fd_ = fd;
  if (depth_ > kOpenLevels && !link_ && parent_ != nullptr && parent_->fd_ >= 0) {
    close(std::exchange(parent_->fd_, -1));
    parent_->closed_for_child_ = true;
  }
}

int ReadFolderAt(const std::string& path, bool with_info, FolderSnapshot& snapshot) {
  OwnedFd fd{open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  struct stat st;
  if (fd.fd < 0 || fstat(fd.fd, &st) != 0) return errno;
  auto entries = std::make_shared<FolderEntries>();
  if (const int error = ReadEntries(fd.fd, *entries)) return error;
  if (with_info) ReadInfos(fd.fd, *entries);
  snapshot = {std::move(entries), {st.st_dev, st.st_ino}};
  return 0;
}

namespace {

std::vector<std::string> WalkedSubfolders(const FolderEntries& entries) {
  std::vector<std::string> names;
  for (const FolderEntries::Item& item : entries.items) {
    const std::string_view name = entries.NameOf(item);
    if ((item.attr & (faDirectory | faSymLink | faHidden)) == faDirectory && name != "." && name != "..")
      names.emplace_back(name);
  }
  return names;
}

bool HoldsFolders(const FolderEntries& entries) {
  return std::any_of(entries.items.begin(), entries.items.end(), [&entries](const FolderEntries::Item& item) {
    const std::string_view name = entries.NameOf(item);
    return (item.attr & faDirectory) && name != "." && name != "..";
  });
}

}  // namespace

std::vector<std::string> WalkedSubfolders(const FolderSnapshot& snapshot) {
  return snapshot.entries ? WalkedSubfolders(*snapshot.entries) : std::vector<std::string>();
}

std::size_t EntryCount(const FolderSnapshot& snapshot) {
  return snapshot.entries ? snapshot.entries->items.size() : 0;
}

std::vector<std::string> WalkedSubfolders(const FolderRead& folder) {
  return folder.entries_ ? WalkedSubfolders(*folder.entries_) : std::vector<std::string>();
}

// Only a folder with subfolders is opened: the walk opens each of them from
// it. Its identity must be the snapshot's, or the tree changed meanwhile.
int AdoptFolderRead(FolderRead& folder, const FolderSnapshot& snapshot) {
  if (!snapshot.entries) return EINVAL;
  if (folder.keep_open && HoldsFolders(*snapshot.entries)) {
    OwnedFd fd{folder.OpenFolder()};
    struct stat st;
    if (fd.fd < 0 || fstat(fd.fd, &st) != 0) return errno;
    if (FolderId{st.st_dev, st.st_ino} != snapshot.id) return ESTALE;
    folder.KeepOpen(fd.Release());
  }
  folder.read_ = true;
  folder.error_ = 0;
  folder.id_ = snapshot.id;
  folder.has_id_ = true;
  folder.entries_ = snapshot.entries;
  return 0;
}

int FailRead(FolderRead& folder, int error) {
  folder.read_ = true;
  folder.error_ = error;
  return error;
}

int FindFirst(const FolderRead& folder, int attr, TSearchRec& rec) {
  FindClose(rec);
  if (!folder.read_) return EBADF;
  if (!folder.entries_) return folder.error_;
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
  const auto less = [&state](const FolderEntries::Item& a, const FolderEntries::Item& b) {
    return NtfsNameLess(state->NameOf(a), state->NameOf(b));
  };
  if (!folder.with_info) {
    std::sort(state->items.begin(), state->items.end(), less);
  } else {
    // Sorted by position so that each item keeps its info.
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return less(state->items[a], state->items[b]);
    });
    std::vector<FolderEntries::Item> sorted;
    sorted.reserve(count);
    state->infos.reserve(count);
    for (const std::size_t i : order) {
      sorted.push_back(state->items[i]);
      state->infos.push_back(entries[i].info);
    }
    state->items = std::move(sorted);
  }
  folder.entries_ = std::move(state);
  return 0;
}

}  // namespace tamberlo
