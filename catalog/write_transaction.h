// One write or read transaction, and plain SQL run on a connection. Inside
// the library only: they throw the internal CatalogError.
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

/// One snapshot for many statements: without it each statement is a
/// transaction of its own, taking and dropping the file's lock and checking
/// the file each time, which costs a search fetching rows one by one more
/// than the rows themselves.
class ReadTransaction {
 public:
  explicit ReadTransaction(CatalogStore& store);
  ~ReadTransaction();
  ReadTransaction(const ReadTransaction&) = delete;
  ReadTransaction& operator=(const ReadTransaction&) = delete;

 private:
  sqlite3* db_;
};

/// Runs sql (no parameters) on db.
void ExecSql(sqlite3* db, const char* sql);

}  // namespace tamberlo
