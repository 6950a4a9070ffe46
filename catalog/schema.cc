#include "catalog/schema.h"

#include <string>

#include "catalog/disc_names.h"
#include "catalog/folder_spans.h"
#include "catalog/name_key.h"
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
    // Every disc's names folded in one value, each ended by a zero byte,
    // which FillZeroEndedNames writes for the discs already there.
    R"sql(
CREATE TABLE disc_names(
  disc INTEGER PRIMARY KEY,
  names BLOB NOT NULL);
)sql",
    // A name holding a zero byte made the count of its disc's names drift:
    // they are written anew, each after its length (catalog/disc_names.h).
    // The letter-case fold the keys were made with is recorded beside them.
    R"sql(
CREATE TABLE catalog_meta(
  key TEXT PRIMARY KEY,
  value INTEGER NOT NULL) WITHOUT ROWID;
INSERT INTO catalog_meta(key, value) VALUES('fold', 1);
)sql",
    // A folder's children are found without reading all it holds: each
    // folder's span and totals (catalog/folder_spans.h), which
    // FillFolderSpans records for the discs already there.
    R"sql(
CREATE TABLE folder_spans(
  id INTEGER PRIMARY KEY,
  below INTEGER NOT NULL,
  folders INTEGER NOT NULL,
  files INTEGER NOT NULL,
  bytes INTEGER NOT NULL);
)sql",
};

void Exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  sqlite3_free(message);
  if (rc != SQLITE_OK) ThrowSqlite(db, rc);
}

/// Fills disc_names for every disc with append's form of its names.
void FillDiscNames(sqlite3* db, void (*append)(std::string&, std::string_view)) {
  Statement discs(db, "SELECT id, first_entry, last_entry FROM discs");
  Statement entries(db, "SELECT name FROM entries WHERE id BETWEEN ? AND ? ORDER BY id");
  Statement insert(db, "INSERT INTO disc_names(disc, names) VALUES(?, ?)");
  std::string names;
  while (discs.Step()) {
    names.clear();
    entries.Bind(1, discs.Int(1)).Bind(2, discs.Int(2));
    while (entries.Step()) append(names, entries.Bytes(0));
    entries.Reset();
    insert.Bind(1, discs.Int(0)).BindBlob(2, names).Run();
  }
}

// The second version's form, kept as that step wrote it.
void AppendZeroEndedName(std::string& names, std::string_view name) {
  names += FoldName(name);
  names.push_back('\0');
}

void RewriteDiscNames(sqlite3* db) {
  Exec(db, "DELETE FROM disc_names");
  FillDiscNames(db, AppendDiscName);
}

int RecordedFold(sqlite3* db) {
  Statement fold(db, "SELECT value FROM catalog_meta WHERE key = 'fold'");
  return fold.Step() ? static_cast<int>(fold.Int(0)) : 0;
}

}  // namespace

void RebuildFoldedKeys(sqlite3* db) {
  // A contentless index can only be emptied whole, then filled again.
  Exec(db, "INSERT INTO entry_names(entry_names) VALUES('delete-all')");
  Statement entries(db, "SELECT id, name FROM entries");
  Statement insert(db, "INSERT INTO entry_names(rowid, name) VALUES(?, ?)");
  while (entries.Step()) insert.Bind(1, entries.Int(0)).BindText(2, NameKey(entries.Bytes(1))).Run();
  RewriteDiscNames(db);
  Statement record(db, "UPDATE catalog_meta SET value = ? WHERE key = 'fold'");
  record.Bind(1, kNameFoldVersion).Run();
}

int StoredFold(CatalogStore& store) {
  // The versions before the fold was recorded all folded as the first.
  return store.SchemaVersion() < 3 ? 1 : RecordedFold(store.Db());
}

void MigrateSchema(sqlite3* db, int from) {
  static_assert(std::size(kSteps) == kCatalogSchemaVersion);
  for (int version = from; version < kCatalogSchemaVersion; ++version) {
    Exec(db, kSteps[version]);
    if (version == 1) FillDiscNames(db, AppendZeroEndedName);
    if (version == 2) RewriteDiscNames(db);
    if (version == 3) FillFolderSpans(db);
  }
  // A program that folds letters otherwise than the keys were made: they
  // would no longer find what the rows hold.
  if (RecordedFold(db) != kNameFoldVersion) RebuildFoldedKeys(db);
  Exec(db, "PRAGMA application_id=" + std::to_string(kCatalogApplicationId) +
               ";PRAGMA user_version=" + std::to_string(kCatalogSchemaVersion));
}

}  // namespace tamberlo
