#include "catalog/schema.h"

#include <string>

#include "catalog/disc_names.h"
#include "catalog/sqlite_statement.h"

namespace tamberlo {
namespace {

// kSteps[v] takes a file from version v to v + 1. A step, once released, is
// never changed: files of every version out there run the same steps.
//
// A disc's entries take the ids first_entry..last_entry, given in walk order
// under the write lock, so a folder's id is always below its contents' and a
// disc needs no column of its own in each entry. parent is 0 at the disc's
// top. Names are the disc's bytes (BLOB); the trigram index holds them
// upper-cased the way the listing's headers are, and keeps no copy of them.
constexpr const char* kSteps[] = {
    R"sql(
CREATE TABLE discs(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name BLOB NOT NULL,
  root_name BLOB NOT NULL,
  source BLOB NOT NULL,
  added INTEGER NOT NULL,
  file_system TEXT NOT NULL,
  unreadable INTEGER NOT NULL,
  folders INTEGER NOT NULL,
  files INTEGER NOT NULL,
  bytes INTEGER NOT NULL,
  first_entry INTEGER NOT NULL,
  last_entry INTEGER NOT NULL);
CREATE TABLE entries(
  id INTEGER PRIMARY KEY,
  parent INTEGER NOT NULL,
  kind INTEGER NOT NULL,
  name BLOB NOT NULL,
  size INTEGER,
  mtime INTEGER);
CREATE VIRTUAL TABLE entry_names USING fts5(
  name, content='', detail=none, tokenize='trigram case_sensitive 1');
)sql",
    // Every disc's names folded in one value (catalog/disc_names.h), which
    // FillDiscNames writes for the discs already there.
    R"sql(
CREATE TABLE disc_names(
  disc INTEGER PRIMARY KEY,
  names BLOB NOT NULL);
)sql",
};

void Exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  sqlite3_free(message);
  if (rc != SQLITE_OK) ThrowSqlite(db, rc);
}

void FillDiscNames(sqlite3* db) {
  Statement discs(db, "SELECT id, first_entry, last_entry FROM discs");
  Statement entries(db, "SELECT name FROM entries WHERE id BETWEEN ? AND ? ORDER BY id");
  Statement insert(db, "INSERT INTO disc_names(disc, names) VALUES(?, ?)");
  std::string names;
  while (discs.Step()) {
    names.clear();
    entries.Bind(1, discs.Int(1)).Bind(2, discs.Int(2));
    while (entries.Step()) AppendDiscName(names, entries.Bytes(0));
    entries.Reset();
    insert.Bind(1, discs.Int(0)).BindBlob(2, names).Run();
  }
}

}  // namespace

void MigrateSchema(sqlite3* db, int from) {
  static_assert(std::size(kSteps) == kCatalogSchemaVersion);
  for (int version = from; version < kCatalogSchemaVersion; ++version) {
    Exec(db, kSteps[version]);
    if (version == 1) FillDiscNames(db);
  }
  Exec(db, "PRAGMA application_id=" + std::to_string(kCatalogApplicationId) +
               ";PRAGMA user_version=" + std::to_string(kCatalogSchemaVersion));
}

}  // namespace tamberlo
