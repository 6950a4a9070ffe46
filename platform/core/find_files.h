// The runtime's directory enumeration: a folder is read once in full
// (FolderRead), then enumerated with FindFirst / FindNext / FindClose under
// an attribute mask.
//
// Attributes on this platform: faDirectory when the entry, after following
// symbolic links, is a folder ("." and ".." included); faSymLink when the
// entry itself is a symbolic link; faHidden when its name begins with "." and
// it is not one of those two. Nothing carries faSysFile or faVolumeID. An
// entry is yielded unless it carries one of faHidden, faSysFile, faVolumeID
// or faDirectory that the mask lacks; the other bits play no part. Entries
// come sorted the way NTFS orders a folder: names compared upper-cased (every
// UTF-8 letter, letter_case.h), byte by byte as unsigned values, so by code
// point; ties broken by the unchanged bytes. Names are the file system's bytes.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tamberlo {

inline constexpr int faReadOnly = 0x01;
inline constexpr int faHidden = 0x02;
inline constexpr int faSysFile = 0x04;
inline constexpr int faVolumeID = 0x08;
inline constexpr int faDirectory = 0x10;
inline constexpr int faArchive = 0x20;
inline constexpr int faSymLink = 0x40;

struct FindState;
struct FolderEntries;

/// An entry's size and modification time, read only when its folder is read
/// with FolderRead::with_info set.
struct EntryInfo {
  /// Bytes, after following links; -1 when not known or not asked.
  std::int64_t size = -1;
  /// Modification time, UTC seconds since the epoch; 0 when not known.
  std::int64_t mtime = 0;
  bool known = false;
  bool operator==(const EntryInfo&) const = default;
};

struct TSearchRec {
  TSearchRec();
  ~TSearchRec();
  TSearchRec(TSearchRec&&) noexcept;
  TSearchRec& operator=(TSearchRec&&) noexcept;

  std::string Name;
  int Attr = 0;
  /// Size and time of the entry; known only when its folder was read with
  /// FolderRead::with_info.
  EntryInfo Info;
  /// The open enumeration; empty before FindFirst succeeds and after FindClose.
  std::unique_ptr<FindState> FindHandle;
};

/// Fills rec with the next entry of its enumeration: 0, or ENOENT when none is left.
int FindNext(TSearchRec& rec);
/// Releases the enumeration; harmless on a rec that holds none.
void FindClose(TSearchRec& rec);

/// The order in which an enumeration yields names.
bool NtfsNameLess(std::string_view a, std::string_view b);

/// What makes two paths the same folder: device and inode after following links.
struct FolderId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FolderId&) const = default;
};

struct FolderIdHash {
  std::size_t operator()(const FolderId& id) const noexcept {
    return std::hash<ino_t>()(id.inode) * 31 + std::hash<dev_t>()(id.device);
  }
};

/// One folder read once in full, whatever the attributes of its entries, so
/// that several enumerations with different masks cost one directory read.
/// Each yields what the folder held, under its mask, at the time of the read.
/// A subfolder is opened relative to its parent's open folder, so that depth
/// is not limited by the length of a path. Holds the read, and the open
/// folder while it is kept open, until it goes out of scope.
class FolderRead {
 public:
  /// The folder at path (relative paths from the current folder).
  explicit FolderRead(std::string path);
  /// The subfolder name of parent, reached through a symbolic link when
  /// link is set. parent must outlive it.
  FolderRead(FolderRead& parent, std::string name, bool link);
  ~FolderRead();
  FolderRead(const FolderRead&) = delete;
  FolderRead& operator=(const FolderRead&) = delete;

  /// The folder's path: the start path joined with the names below it.
  std::string Path() const;
  /// True once it has been read, whether or not the read succeeded.
  bool IsRead() const { return read_; }
  /// The identity of the folder that was read; false when it is not known.
  bool Id(FolderId& id) const;

  /// Set before the read when subfolders will be opened from this folder:
  /// it is then kept open until it goes out of scope.
  bool keep_open = false;
  /// Set before the read when the entries' sizes and times are wanted: each
  /// entry then costs one more look at it (its link followed; a dangling
  /// link gives the link's own). Unset, nothing is looked at for them.
  bool with_info = false;

 private:
  friend int ReadFolder(FolderRead& folder);
  friend int FailRead(FolderRead& folder, int error);
  friend int FindFirst(const FolderRead& folder, int attr, TSearchRec& rec);
  int OpenFolder();
  void ReopenParent();
  friend int FillFolderRead(FolderRead& folder, int error, const struct GivenEntry* entries,
                            std::size_t count);
  friend int AdoptFolderRead(FolderRead& folder, const struct FolderSnapshot& snapshot);
  friend std::vector<std::string> WalkedSubfolders(const FolderRead& folder);
  void KeepOpen(int fd);

  FolderRead* parent_ = nullptr;
  /// The start folder's path as given, or a subfolder's own name.
  std::string name_;
  bool link_ = false;
  /// 0 for the start folder, one more for each level below.
  int depth_ = 0;
  bool read_ = false;
  int error_ = 0;
  bool has_id_ = false;
  FolderId id_;
  /// The open folder while kept open, else -1.
  int fd_ = -1;
  /// Set on a parent whose open folder was closed to bound the descriptors
  /// that a deep walk holds; the child that closed it opens it again.
  bool closed_for_child_ = false;
  /// Entries read; empty when the folder could not be opened.
  std::shared_ptr<const FolderEntries> entries_;
};

/// A folder's whole read, made apart from the walk (on another thread, ahead
/// of it) for a FolderRead to adopt when the walk comes to that folder.
struct FolderSnapshot {
  std::shared_ptr<const FolderEntries> entries;
  FolderId id;
};

/// Reads the folder at path in full, with sizes and times when with_info,
/// as ReadFolder would: 0, or the errno value of a folder that cannot be
/// opened or read to its end (then snapshot is not to be used).
int ReadFolderAt(const std::string& path, bool with_info, FolderSnapshot& snapshot);
/// The names of the real subfolders a walk descends into (not hidden, no
/// links, no dot entries), in yield order, of a snapshot or a read folder.
std::vector<std::string> WalkedSubfolders(const FolderSnapshot& snapshot);
std::vector<std::string> WalkedSubfolders(const FolderRead& folder);
/// How many entries the snapshot holds.
std::size_t EntryCount(const FolderSnapshot& snapshot);
/// Makes folder read from snapshot, as ReadFolder would have read it. A
/// folder to be kept open is opened here, and must be the one the snapshot
/// was read from. 0, or an errno value when the snapshot cannot serve (the
/// folder is then left unread).
int AdoptFolderRead(FolderRead& folder, const FolderSnapshot& snapshot);

/// Appends name to path as FolderRead::Path() joins a subfolder to its parent.
void AppendToPath(std::string& path, std::string_view name);

/// Opens and reads folder: 0, or the errno value of a folder that cannot be
/// opened or read to its end. An error part-way keeps the entries read so
/// far; after a failed open every enumeration of it returns the error.
int ReadFolder(FolderRead& folder);
/// Marks folder as read and failed with error, as if it could not be opened.
/// Returns error.
int FailRead(FolderRead& folder, int error);
/// Opens an enumeration of a folder that ReadFolder has read, yielding its
/// entries that pass attr; reads nothing. 0 on success; otherwise an errno
/// value (ENOENT when no entry passes the mask, EBADF before the read) and
/// rec holds no enumeration.
int FindFirst(const FolderRead& folder, int attr, TSearchRec& rec);

/// The enumeration as a replaceable service: the walk reads folders only
/// through one of these, so a test can count, fail or hold its calls.
class DirectoryEnumerator {
 public:
  virtual ~DirectoryEnumerator() = default;
  /// The one directory read of a folder, which also learns its identity.
  virtual int ReadFolder(FolderRead& folder);
  /// Opens an enumeration of folder with attr, reading the folder first
  /// unless an earlier enumeration has.
  virtual int FindFirst(FolderRead& folder, int attr, TSearchRec& rec);
  virtual int FindNext(TSearchRec& rec);
  virtual void FindClose(TSearchRec& rec);
  /// The file system's enumeration.
  static DirectoryEnumerator& System();
};

/// One enumeration of a folder, closed exactly once when the scope ends, on
/// every path.
class ScopedFind {
 public:
  ScopedFind(DirectoryEnumerator& enumerator, FolderRead& folder)
      : enumerator_(enumerator), folder_(folder) {}
  ~ScopedFind() { if (open_) enumerator_.FindClose(rec_); }
  ScopedFind(const ScopedFind&) = delete;
  ScopedFind& operator=(const ScopedFind&) = delete;

  bool First(int attr) {
    open_ = enumerator_.FindFirst(folder_, attr, rec_) == 0;
    return open_;
  }
  bool Next() { return enumerator_.FindNext(rec_) == 0; }
  const TSearchRec& Rec() const { return rec_; }

 private:
  DirectoryEnumerator& enumerator_;
  FolderRead& folder_;
  TSearchRec rec_;
  bool open_ = false;
};

/// An entry of a folder that is held in memory rather than on a file system.
struct GivenEntry {
  std::string_view name;
  bool folder = false;
  /// Its size and time as the holder knows them; kept only for a folder
  /// read with FolderRead::with_info.
  EntryInfo info;
};

/// Makes folder read, as ReadFolder would, from count entries held in memory
/// (a folder inside a disc image, for one): names beginning with "." other
/// than the dot entries are hidden, as on the file system, and enumerations
/// yield the entries in the same order. With error non-zero the folder
/// counts as unreadable with that errno value and entries are not looked at.
/// Returns error.
int FillFolderRead(FolderRead& folder, int error, const GivenEntry* entries, std::size_t count);

}  // namespace tamberlo
