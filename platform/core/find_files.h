// The runtime's directory enumeration: FindFirst / FindNext / FindClose over
// a pattern "<folder>/*.*" and an attribute mask.
//
// Attributes on this platform: faDirectory when the entry, after following
// symbolic links, is a folder ("." and ".." included); faHidden when its name
// begins with "." and it is not one of those two. Nothing carries faSysFile or
// faVolumeID. An entry is yielded unless it carries one of faHidden,
// faSysFile, faVolumeID or faDirectory that the mask lacks; the other bits
// play no part. Entries come sorted the way NTFS orders a folder (names
// compared as if their ASCII letters were upper case, ties broken by the
// unchanged bytes, all bytes unsigned); names are the file system's bytes.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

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

struct TSearchRec {
  TSearchRec();
  ~TSearchRec();
  TSearchRec(TSearchRec&&) noexcept;
  TSearchRec& operator=(TSearchRec&&) noexcept;

  std::string Name;
  int Attr = 0;
  /// The open enumeration; empty before FindFirst succeeds and after FindClose.
  std::unique_ptr<FindState> FindHandle;
};

/// Opens an enumeration and fills rec with its first entry. 0 on success;
/// otherwise an errno value (ENOENT when no entry passes the mask) and rec
/// holds no enumeration. The whole folder is read here: an error part-way
/// ends the enumeration at the entries read so far.
int FindFirst(const std::string& pattern, int attr, TSearchRec& rec);
/// Fills rec with the next entry: 0, or ENOENT when none is left.
int FindNext(TSearchRec& rec);
/// Releases the enumeration; harmless on a rec that holds none.
void FindClose(TSearchRec& rec);

/// The order in which an enumeration yields names.
bool NtfsNameLess(std::string_view a, std::string_view b);

/// One folder read once in full, whatever the attributes of its entries, so
/// that several enumerations with different masks cost one directory read.
/// Each yields what FindFirst of the pattern with its mask would have yielded
/// at the time of the read. Holds the read until it goes out of scope.
class FolderRead {
 public:
  explicit FolderRead(std::string pattern);
  ~FolderRead();
  FolderRead(const FolderRead&) = delete;
  FolderRead& operator=(const FolderRead&) = delete;

  const std::string& Pattern() const { return pattern_; }
  /// True once ReadFolder has run, whether or not the folder could be read.
  bool IsRead() const { return read_; }

 private:
  friend int ReadFolder(FolderRead& folder);
  friend int FindFirst(const FolderRead& folder, int attr, TSearchRec& rec);
  friend int FillFolderRead(FolderRead& folder, int error, const struct GivenEntry* entries,
                            std::size_t count);

  std::string pattern_;
  bool read_ = false;
  int error_ = 0;
  std::shared_ptr<const FolderEntries> entries_;
};

/// Reads the folder of folder's pattern: 0, or the errno value of a folder
/// that cannot be opened, which every enumeration of it then returns. An
/// error part-way keeps the entries read so far.
int ReadFolder(FolderRead& folder);
/// Opens an enumeration of a folder that ReadFolder has read, yielding its
/// entries that pass attr; reads nothing. Results as for FindFirst.
int FindFirst(const FolderRead& folder, int attr, TSearchRec& rec);

/// The enumeration as a replaceable service: the walk reads folders only
/// through one of these, so a test can count, fail or hold its calls.
class DirectoryEnumerator {
 public:
  virtual ~DirectoryEnumerator() = default;
  /// The one directory read of a folder.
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

/// What makes two paths the same folder: device and inode after following links.
struct FolderId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FolderId&) const = default;
};

/// The identity of the folder at path; false when it cannot be had.
bool GetFolderId(const std::string& path, FolderId& id);

/// An entry of a folder that is held in memory rather than on a file system.
struct GivenEntry {
  std::string_view name;
  bool folder = false;
};

/// Makes folder read, as ReadFolder would, from count entries held in memory
/// (a folder inside a disc image, for one): names beginning with "." other
/// than the dot entries are hidden, as on the file system, and enumerations
/// yield the entries in the same order. With error non-zero the folder
/// counts as unreadable with that errno value and entries are not looked at.
/// Returns error.
int FillFolderRead(FolderRead& folder, int error, const GivenEntry* entries, std::size_t count);

}  // namespace tamberlo
