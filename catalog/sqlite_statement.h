// Thin RAII over the SQLite C interface: a prepared statement with bound
// parameters only. Inside the library only: its errors are thrown as the
// library's internal CatalogError.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "catalog/catalog_error.h"

namespace tamberlo {

/// Throws the CatalogError that result code rc of db stands for.
[[noreturn]] void ThrowSqlite(sqlite3* db, int rc);

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  /// Parameters are numbered from 1.
  Statement& Bind(int index, std::int64_t value);
  Statement& BindBlob(int index, std::string_view bytes);
  Statement& BindText(int index, std::string_view text);
  Statement& BindNull(int index);
  /// True while a row is there to read; false once done.
  bool Step();
  /// Runs a statement that returns no rows it needs.
  void Run();
  /// Makes it ready to run again; bindings stay.
  void Reset();

  std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  bool IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
  /// Valid until the next Step or Reset.
  std::string_view Bytes(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace tamberlo
