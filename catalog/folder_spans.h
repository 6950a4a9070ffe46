// Each folder's span, recorded as a disc's entries are written: the id of
// its last descendant (its part of the disc ends there, a disc's ids being
// given in walk order) and the totals the listing shows in it. The disc's
// tree finds a folder's children by hopping from one child to the next
// (the next one follows the child's last descendant) and shows their
// totals without reading what they hold. Only folders get a row: the
// table folder_spans(id, below, folders, files, bytes) of the schema's
// fourth step, below being the entries inside the folder, so that its last
// descendant is id + below (a small number, kept small on disk).
// Inside the library only: it throws the internal CatalogError.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "catalog/folder_children.h"
#include "catalog/sqlite_statement.h"

namespace tamberlo {

class FolderSpanRecorder {
 public:
  explicit FolderSpanRecorder(sqlite3* db);

  /// Starts a disc whose entries begin at id first.
  void Begin(std::int64_t first);
  /// The disc's next entry, in id order. An entry whose folder is not one
  /// of those it lies in (entries given out of walk order) leaves the whole
  /// disc without spans: the tree then reads it as before they were kept.
  void Add(std::int64_t id, std::int64_t parent, bool folder, std::string_view name, std::int64_t size);
  /// Ends the disc: every folder still open ends at its last entry.
  void End();

 private:
  struct Open {
    std::int64_t id = 0;
    FolderTotals inside;
    bool hidden = false;
  };
  void Close(std::int64_t last);
  void GiveUp();

  Statement insert_;
  Statement drop_;
  std::vector<Open> open_;
  std::int64_t first_ = 0;
  std::int64_t next_ = 0;
  bool given_up_ = false;
};

/// Records the spans of every disc already in the catalogue.
void FillFolderSpans(sqlite3* db);

}  // namespace tamberlo
