/*
 * Prepares, binds and steps SQL statements, turning a failing result code from any of these into a
 * CatalogError, so that callers test no codes. A statement is bound, stepped until its rows end,
 * then reset before it is bound again. Rows are read in place from the statement, between one Step
 * and the next.
 */
#include "catalog/sqlite_statement.h"
#include "platform/core/translation.h"

namespace tamberlo {

void ThrowSqlite(sqlite3* db, int rc) {
  using Kind = CatalogFailure::Kind;
  const std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  // The low byte is the primary code; extended codes add detail above it. 517
  // (SQLITE_BUSY_SNAPSHOT) & 0xFF is 5, SQLITE_BUSY.
  switch (rc & 0xFF) {
    case SQLITE_NOTADB:
      throw CatalogError(Kind::kNotCatalog, Tr("not a catalogue (not an SQLite database)"));
    case SQLITE_CORRUPT:
      throw CatalogError(Kind::kDamaged, Format(Tr("the catalogue is damaged: %s"), detail.c_str()));
    case SQLITE_READONLY:
      throw CatalogError(Kind::kReadOnly, Tr("the catalogue is read-only"));
    case SQLITE_INTERRUPT:
      throw CatalogError(Kind::kCancelled, Tr("stopped"));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      throw CatalogError(Kind::kBusy, Tr("the catalogue is busy (another program is writing)"));
    default:
      throw CatalogError(Kind::kOther, detail);
  }
}

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                                    SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  // The destructor does not run when this throws, but a failed prepare leaves stmt_ null, so
  // nothing leaks.
  if (rc != SQLITE_OK) ThrowSqlite(db, rc);
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::Bind(int index, std::int64_t value) {
  const int rc = sqlite3_bind_int64(stmt_, index, value);
  if (rc != SQLITE_OK) ThrowSqlite(db_, rc);
  return *this;
}

Statement& Statement::BindBlob(int index, std::string_view bytes) {
  // An empty blob must not turn into NULL.
  const int rc = sqlite3_bind_blob64(stmt_, index, bytes.empty() ? "" : bytes.data(), bytes.size(),
                                     SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) ThrowSqlite(db_, rc);
  return *this;
}

// SQLITE_TRANSIENT makes SQLite copy the text before returning, so a temporary such as NameKey's
// result may be passed.
Statement& Statement::BindText(int index, std::string_view text) {
  const int rc = sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
  if (rc != SQLITE_OK) ThrowSqlite(db_, rc);
  return *this;
}

Statement& Statement::BindNull(int index) {
  const int rc = sqlite3_bind_null(stmt_, index);
  if (rc != SQLITE_OK) ThrowSqlite(db_, rc);
  return *this;
}

bool Statement::Step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Ends the failed run, so that the statement does not stay active while the exception unwinds.
  sqlite3_reset(stmt_);
  ThrowSqlite(db_, rc);
}

void Statement::Run() {
  while (Step()) {
  }
  // Without this the next Bind would fail with SQLITE_MISUSE; insert loops rely on it.
  Reset();
}

void Statement::Reset() { sqlite3_reset(stmt_); }

std::string_view Statement::Bytes(int column) const {
  const void* data = sqlite3_column_blob(stmt_, column);
  const int size = sqlite3_column_bytes(stmt_, column);
  // SQLite gives a null pointer for a zero-length blob as well as for NULL; IsNull tells them
  // apart.
  if (data == nullptr) return {};
  return {static_cast<const char*>(data), static_cast<std::size_t>(size)};
}

}  // namespace tamberlo
