/*
 * Reads and changes the discs table, and clears a removed disc out of the tables that hold its
 * entries and names. ReadEachDisc and ReadDisc throw on an error; the public calls wrap them in
 * CatchFailure, which turns the throw into a returned failure. Renaming and removing each run in
 * one write transaction, so a failure before Commit leaves the catalogue unchanged.
 */
#include "catalog/disc_list.h"

#include "catalog/disc_rows.h"
#include "catalog/name_key.h"
#include "catalog/sqlite_statement.h"
#include "catalog/write_transaction.h"

namespace tamberlo {
namespace {

// DiscOf reads these columns by position, from id at 0 to last_entry at 11, so the order here and
// the indexes there must change together.
constexpr char kDiscColumns[] =
    "SELECT id, name, root_name, source, added, file_system, unreadable, folders, files, bytes, "
    "first_entry, last_entry FROM discs";

DiscRecord DiscOf(const Statement& row) {
  DiscRecord disc;
  disc.number = row.Int(0);
  disc.name = row.Bytes(1);
  disc.root_name = row.Bytes(2);
  disc.source = row.Bytes(3);
  disc.added = row.Int(4);
  disc.file_system = row.Bytes(5);
  disc.unreadable = row.Int(6);
  disc.folders = row.Int(7);
  disc.files = row.Int(8);
  disc.bytes = row.Int(9);
  disc.first_entry = row.Int(10);
  disc.last_entry = row.Int(11);
  return disc;
}

}  // namespace

void ReadEachDisc(CatalogStore& store, const std::function<void(const DiscRecord&)>& each) {
  Statement discs(store.Db(), std::string(kDiscColumns) + " ORDER BY id");
  while (discs.Step()) each(DiscOf(discs));
}

std::optional<DiscRecord> ReadDisc(CatalogStore& store, std::int64_t number) {
  Statement disc(store.Db(), std::string(kDiscColumns) + " WHERE id = ?");
  disc.Bind(1, number);
  if (!disc.Step()) return std::nullopt;
  return DiscOf(disc);
}

CatalogStatus ForEachDisc(CatalogStore& store, const std::function<void(const DiscRecord&)>& each) {
  return CatchFailure([&] { ReadEachDisc(store, each); });
}

CatalogResult<std::optional<DiscRecord>> FindDisc(CatalogStore& store, std::int64_t number) {
  return CatchFailure([&] { return ReadDisc(store, number); });
}

CatalogResult<bool> RenameDisc(CatalogStore& store, std::int64_t number, const std::string& name) {
  return CatchFailure([&] {
    WriteTransaction transaction(store);
    Statement rename(store.Db(), "UPDATE discs SET name = ? WHERE id = ?");
    rename.BindBlob(1, name).Bind(2, number).Run();
    // An UPDATE counts the row it matched even if the name stays the same, so zero means no such
    // disc.
    const bool found = sqlite3_changes(store.Db()) > 0;
    transaction.Commit();
    return found;
  });
}

CatalogResult<bool> RemoveDisc(CatalogStore& store, std::int64_t number) {
  return CatchFailure([&] {
    WriteTransaction transaction(store);
    // Read inside the transaction, so the id range still holds when the deletes below use it.
    const std::optional<DiscRecord> disc = ReadDisc(store, number);
    if (!disc) return false;
    // A contentless index forgets a row only when told the text it indexed.
    Statement entries(store.Db(), "SELECT id, name FROM entries WHERE id BETWEEN ? AND ?");
    // A disc without entries ends one below its start: with 41 and 40, BETWEEN matches nothing.
    entries.Bind(1, disc->first_entry).Bind(2, disc->last_entry);
    Statement forget(store.Db(),
                     "INSERT INTO entry_names(entry_names, rowid, name) VALUES('delete', ?, ?)");
    // The names come from the entries rows, so this loop must finish before those rows are
    // deleted.
    while (entries.Step()) {
      forget.Bind(1, entries.Int(0)).BindText(2, NameKey(entries.Bytes(1))).Run();
    }
    Statement drop(store.Db(), "DELETE FROM entries WHERE id BETWEEN ? AND ?");
    drop.Bind(1, disc->first_entry).Bind(2, disc->last_entry).Run();
    Statement drop_spans(store.Db(), "DELETE FROM folder_spans WHERE id BETWEEN ? AND ?");
    drop_spans.Bind(1, disc->first_entry).Bind(2, disc->last_entry).Run();
    Statement drop_disc(store.Db(), "DELETE FROM discs WHERE id = ?");
    drop_disc.Bind(1, number).Run();
    // Keyed by disc number, not by entry id.
    Statement drop_names(store.Db(), "DELETE FROM disc_names WHERE disc = ?");
    drop_names.Bind(1, number).Run();
    transaction.Commit();
    return true;
  });
}

}  // namespace tamberlo
