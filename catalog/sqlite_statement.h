// Thin RAII over the SQLite C interface: a prepared statement with bound
// parameters only, and the one error type the catalogue throws.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tamberlo {

/// What went wrong with a catalogue, as one English line.
class CatalogError : public std::runtime_error {
 public:
  enum class Kind { kOther, kNotCatalog, kDamaged, kNewer, kReadOnly, kCancelled, kBusy };
  CatalogError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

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
