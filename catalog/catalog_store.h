// CatalogStore: one open catalogue file. Opening checks what the file is
// before anything writes to it: a file that is not a catalogue, is damaged or
// is newer than this program stays exactly as it was. One store is used by
// one thread at a time; a window opens its own on its worker thread.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <memory>
#include <string>

#include "catalog/catalog_failure.h"

namespace tamberlo {

class CatalogStore {
 public:
  enum class Access { kRead, kWrite };

  /// Opens the catalogue at path, creating it (and its folder) when it is
  /// missing. kWrite fails on a read-only file. A failure's detail starts
  /// with the path.
  static CatalogResult<std::unique_ptr<CatalogStore>> Open(const std::string& path, Access access);
  ~CatalogStore();
  CatalogStore(const CatalogStore&) = delete;
  CatalogStore& operator=(const CatalogStore&) = delete;

  sqlite3* Db() const { return db_; }
  const std::string& Path() const { return path_; }
  /// The schema the open file has: below the current one only for an older
  /// catalogue that could not be written.
  int SchemaVersion() const { return version_; }

  /// Set from any thread (or a signal handler) to stop the query or add
  /// under way, and a wait for another writer, with a kCancelled failure.
  void SetStopFlag(const std::atomic<bool>* stop);
  bool StopRequested() const { return stop_ != nullptr && stop_->load(std::memory_order_relaxed); }

 private:
  // Where it lives stays put: SQLite's handlers hold its address.
  explicit CatalogStore(const std::string& path) : path_(path) {}
  void OpenFile(Access access);
  void OpenConnection(const std::string& uri, int flags);
  void OpenReadOnly();
  /// Reads application_id and user_version of the file as it is, read-only.
  void CheckFile(bool& empty, int& version);
  void Close();

  std::string path_;
  sqlite3* db_ = nullptr;
  const std::atomic<bool>* stop_ = nullptr;
  int version_ = 0;
};

}  // namespace tamberlo
