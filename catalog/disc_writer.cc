#include "catalog/disc_writer.h"

#include <limits>
#include <string>

#include "catalog/disc_names.h"
#include "catalog/folder_spans.h"
#include "catalog/name_key.h"
#include "catalog/sqlite_statement.h"
#include "catalog/write_transaction.h"
#include "platform/core/checked_int.h"
#include "platform/core/translation.h"

namespace tamberlo {

/// The transaction and its statements; throws the internal error, which the
/// writer's calls turn into their failure.
class DiscWriter::Rows {
 public:
  explicit Rows(CatalogStore& store)
      : store_(store),
        transaction_(store),
        insert_entry_(store.Db(),
                      "INSERT INTO entries(id, parent, kind, name, size, mtime) "
                      "VALUES(?, ?, ?, ?, ?, ?)"),
        insert_name_(store.Db(), "INSERT INTO entry_names(rowid, name) VALUES(?, ?)"),
        spans_(store.Db()) {
    // Under the write lock: the ids from here on are this disc's alone.
    Statement last(store.Db(), "SELECT coalesce(max(id), 0) FROM entries");
    last.Step();
    if (last.Int(0) >= kLastId) throw NoIdsLeft();
    first_ = next_ = last.Int(0) + 1;
    spans_.Begin(first_);
  }

  std::int64_t Add(std::int64_t parent, std::string_view name, bool folder, std::int64_t size,
                   std::int64_t mtime) {
    if (next_ == kLastId) throw NoIdsLeft();
    const std::int64_t id = next_++;
    insert_entry_.Bind(1, id).Bind(2, parent).Bind(3, folder ? 1 : 0).BindBlob(4, name);
    // A folder's own size is kept for the exports, which show it; it never
    // counts towards the disc's bytes.
    if (size < 0)
      insert_entry_.BindNull(5);
    else
      insert_entry_.Bind(5, size);
    insert_entry_.Bind(6, mtime);
    insert_entry_.Run();
    // One fold serves the index's key and the disc's names.
    FoldNameInto(name, folded_);
    insert_name_.Bind(1, id).BindText(2, NameKeyOfFolded(folded_, key_)).Run();
    AppendFoldedName(names_, folded_);
    spans_.Add(id, parent, folder, name, size);
    if (folder) {
      ++folders_;
    } else {
      ++files_;
      // Sparse files can claim more than any disc holds: the total stops at
      // the largest number rather than wrap.
      if (size > 0) bytes_ = SaturatingAdd(bytes_, size);
    }
    return id;
  }

  DiscRecord Commit(DiscRecord disc) {
    disc.folders = folders_;
    disc.files = files_;
    disc.bytes = bytes_;
    disc.first_entry = first_;
    disc.last_entry = next_ - 1;
    spans_.End();
    Statement insert(store_.Db(),
                     "INSERT INTO discs(name, root_name, source, added, file_system, unreadable, "
                     "folders, files, bytes, first_entry, last_entry) "
                     "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.BindBlob(1, disc.name)
        .BindBlob(2, disc.root_name)
        .BindBlob(3, disc.source)
        .Bind(4, disc.added)
        .BindText(5, disc.file_system)
        .Bind(6, disc.unreadable)
        .Bind(7, disc.folders)
        .Bind(8, disc.files)
        .Bind(9, disc.bytes)
        .Bind(10, disc.first_entry)
        .Bind(11, disc.last_entry)
        .Run();
    disc.number = sqlite3_last_insert_rowid(store_.Db());
    Statement names(store_.Db(), "INSERT INTO disc_names(disc, names) VALUES(?, ?)");
    names.Bind(1, disc.number).BindBlob(2, names_).Run();
    transaction_.Commit();
    return disc;
  }

 private:
  static constexpr std::int64_t kLastId = std::numeric_limits<std::int64_t>::max();
  static CatalogError NoIdsLeft() {
    return CatalogError(CatalogError::Kind::kOther, Tr("the catalogue has no entry numbers left"));
  }

  CatalogStore& store_;
  WriteTransaction transaction_;
  Statement insert_entry_;
  Statement insert_name_;
  FolderSpanRecorder spans_;
  std::int64_t first_ = 0;
  std::int64_t next_ = 0;
  std::int64_t folders_ = 0;
  std::int64_t files_ = 0;
  std::int64_t bytes_ = 0;
  /// The names so far, as disc_names keeps them.
  std::string names_;
  /// Each name's fold and key, their storage kept from one to the next.
  std::string folded_;
  std::string key_;
};

DiscWriter::DiscWriter(std::unique_ptr<Rows> rows) : rows_(std::move(rows)) {}

// Dropping the rows uncommitted rolls the transaction back.
DiscWriter::~DiscWriter() = default;

CatalogResult<std::unique_ptr<DiscWriter>> DiscWriter::Begin(CatalogStore& store) {
  return CatchFailure(
      [&store] { return std::unique_ptr<DiscWriter>(new DiscWriter(std::make_unique<Rows>(store))); });
}

CatalogResult<std::int64_t> DiscWriter::Add(std::int64_t parent, std::string_view name, bool folder,
                                            std::int64_t size, std::int64_t mtime) {
  return CatchFailure([&] { return rows_->Add(parent, name, folder, size, mtime); });
}

CatalogResult<DiscRecord> DiscWriter::Commit(DiscRecord disc) {
  return CatchFailure([&] { return rows_->Commit(std::move(disc)); });
}

}  // namespace tamberlo
