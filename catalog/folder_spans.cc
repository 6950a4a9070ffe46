/*
 * Turns a disc's entries, fed in id order, into one folder_spans row per folder. A stack holds the
 * folders around the current entry, innermost last; an entry whose parent is further out closes
 * those above it, which writes their rows and adds their totals to the folder outside. Each disc
 * needs Begin, then Add per entry, then End, which closes what is left.
 */
#include "catalog/folder_spans.h"

#include <limits>

#include "catalog/disc_writer.h"
#include "platform/core/checked_int.h"

namespace tamberlo {

FolderSpanRecorder::FolderSpanRecorder(sqlite3* db)
    : insert_(db, "INSERT OR REPLACE INTO folder_spans(id, below, folders, files, bytes) VALUES(?, ?, ?, ?, ?)"),
      drop_(db, "DELETE FROM folder_spans WHERE id BETWEEN ? AND ?") {}

void FolderSpanRecorder::Begin(std::int64_t first) {
  open_.clear();
  first_ = next_ = first;
  given_up_ = false;
}

void FolderSpanRecorder::Add(std::int64_t id, std::int64_t parent, bool folder, std::string_view name,
                             std::int64_t size) {
  if (given_up_) return;
  // A gap in the ids would make below miscount, and next_ could not step past the largest id.
  if (id != next_ || id == std::numeric_limits<std::int64_t>::max()) return GiveUp();
  ++next_;
  // The folders this entry comes after all of end before it.
  while (!open_.empty() && open_.back().id != parent) Close(id - 1);
  if (open_.empty() && parent != kDiscTop) return GiveUp();
  if (folder) {
    // Hidden folders are left out of the listing with all they hold.
    open_.push_back({id, {}, !name.empty() && name.front() == '.'});
  } else if (!open_.empty()) {
    FolderTotals& inside = open_.back().inside;
    ++inside.files;
    if (size > 0) inside.bytes = SaturatingAdd(inside.bytes, size);
  }
}

void FolderSpanRecorder::End() {
  if (given_up_) return;
  while (!open_.empty()) Close(next_ - 1);
}

void FolderSpanRecorder::Close(std::int64_t last) {
  const Open done = open_.back();
  open_.pop_back();
  insert_.Bind(1, done.id)
      .Bind(2, last - done.id)
      .Bind(3, done.inside.folders)
      .Bind(4, done.inside.files)
      .Bind(5, done.inside.bytes)
      .Run();
  // A hidden folder keeps its own row, so its entries can be hopped over, but adds nothing to the
  // folder outside.
  if (done.hidden || open_.empty()) return;
  FolderTotals& up = open_.back().inside;
  up.folders = SaturatingAdd(up.folders, SaturatingAdd<std::int64_t>(done.inside.folders, 1));
  up.files = SaturatingAdd(up.files, done.inside.files);
  up.bytes = SaturatingAdd(up.bytes, done.inside.bytes);
}

void FolderSpanRecorder::GiveUp() {
  given_up_ = true;
  open_.clear();
  // Folders closed before the entry that broke the order already have rows, which must go too.
  drop_.Bind(1, first_).Bind(2, next_).Run();
}

void FillFolderSpans(sqlite3* db) {
  Statement discs(db, "SELECT first_entry, last_entry FROM discs");
  Statement entries(db, "SELECT id, parent, kind, name, size FROM entries WHERE id BETWEEN ? AND ? ORDER BY id");
  FolderSpanRecorder spans(db);
  while (discs.Step()) {
    spans.Begin(discs.Int(0));
    entries.Bind(1, discs.Int(0)).Bind(2, discs.Int(1));
    while (entries.Step())
      spans.Add(entries.Int(0), entries.Int(1), entries.Int(2) != 0, entries.Bytes(3),
                entries.IsNull(4) ? -1 : entries.Int(4));
    // SQLite takes new bindings only after a reset.
    entries.Reset();
    spans.End();
  }
}

}  // namespace tamberlo
