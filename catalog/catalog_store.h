// CatalogStore: one open catalogue file. Opening checks what the file is
// before anything writes to it: a file that is not a catalogue, is damaged or
// is newer than this program stays exactly as it was. A read never writes:
// it makes no folder, catalogue, journal, -wal or -shm file and migrates
// nothing. One store is used by one thread at a time; a window opens its own
// on its worker thread. A reader of a catalogue at rest (nobody writing it)
// keeps a writer from starting for as long as it stays open, as SQLite's own
// readers do in rollback mode: a thread closes its reader before it writes.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "catalog/catalog_failure.h"

namespace tamberlo {

/// How long a wait for another program's lock lasts before it is told.
inline constexpr auto kBusyNotice = std::chrono::seconds(1);

/// How a store waits for another program that holds the catalogue.
struct CatalogWait {
  /// Set from any thread (or a signal handler) to stop the query or add
  /// under way, and a wait for another writer, with a kCancelled failure.
  const std::atomic<bool>* stop = nullptr;
  /// A wait this long ends in a kBusy failure; unset: as long as it takes.
  std::optional<std::chrono::milliseconds> limit;
  /// Called on the waiting thread at each pause of a wait that has lasted
  /// kBusyNotice, until the lock is had or the wait given up.
  std::function<void()> waiting;
};

class CatalogStore {
 public:
  /// kRead: an existing catalogue, as it stands. kWrite: created (with its
  /// folder) when missing, brought up to date. kChange: as kWrite, but only
  /// an existing catalogue (a rename or removal makes none).
  enum class Access { kRead, kWrite, kChange };

  /// Opens the catalogue at path. kWrite and kChange fail on a read-only
  /// file. A failure's detail starts with the path.
  static CatalogResult<std::unique_ptr<CatalogStore>> Open(const std::string& path, Access access,
                                                           CatalogWait wait = {});
  ~CatalogStore();
  CatalogStore(const CatalogStore&) = delete;
  CatalogStore& operator=(const CatalogStore&) = delete;

  sqlite3* Db() const { return db_; }
  const std::string& Path() const { return path_; }
  /// The schema the open file has: below the current one only for an older
  /// catalogue opened for reading.
  int SchemaVersion() const { return version_; }

  /// As CatalogWait::stop, for a store already open.
  void SetStopFlag(const std::atomic<bool>* stop);
  bool StopRequested() const { return wait_.stop != nullptr && wait_.stop->load(std::memory_order_relaxed); }

  /// SQLite's busy handler: 1 to try again after a pause, 0 to give up.
  int OnBusy(int count);

 private:
  // Where it lives stays put: SQLite's handlers hold its address.
  CatalogStore(const std::string& path, CatalogWait wait) : path_(path), wait_(std::move(wait)) {}
  void OpenFile(Access access);
  /// wal: a -wal file lies beside it; wal_mode: its header says write-ahead.
  void OpenForReading(bool wal, bool wal_mode);
  void ReadyToRead();
  void OpenForWriting(Access access);
  void OpenConnection(const std::string& uri, int flags);
  /// Takes this program's lock between readers of the file at rest and a
  /// writer that would make its log, waiting as for SQLite's locks; none
  /// where the file system takes none.
  void LockAtRest(bool writer);
  void UnlockAtRest();
  /// Runs sql until no other program's lock stands in its way.
  void ExecWaiting(const char* sql);
  /// Reads application_id and user_version of the open file.
  void CheckFile(bool& empty, int& version);
  void Close();

  std::string path_;
  CatalogWait wait_;
  sqlite3* db_ = nullptr;
  int version_ = 0;
  /// The folder's descriptor LockAtRest locks through, or -1.
  int lock_fd_ = -1;
  std::chrono::steady_clock::time_point busy_since_{};
};

}  // namespace tamberlo
