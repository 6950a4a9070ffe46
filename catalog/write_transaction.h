// One write transaction, and plain SQL run on a connection. Inside the
// library only: both throw the internal CatalogError.
#pragma once

#include <sqlite3.h>

#include "catalog/catalog_store.h"

namespace tamberlo {

/// BEGIN IMMEDIATE now, COMMIT on Commit(), ROLLBACK when it goes out of
/// scope uncommitted (an error passing out, a failure returned, a stop).
class WriteTransaction {
 public:
  explicit WriteTransaction(CatalogStore& store);
  ~WriteTransaction();
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;
  void Commit();

 private:
  sqlite3* db_;
  bool open_ = true;
};

/// Runs sql (no parameters) on db.
void ExecSql(sqlite3* db, const char* sql);

}  // namespace tamberlo
