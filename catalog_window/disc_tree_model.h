// TDiscTreeModel: one catalogued disc as a tree of folders that open on
// demand. Nothing is read here: a folder's children are asked for through
// FetchChildren when the view first needs them and come back through
// SetChildren, so a disc of any size opens at the cost of its top level.
// A screen reader hears each row's kind, level, state and contents through
// its first cell's description.
#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/disc_record.h"
#include "catalog/folder_children.h"

namespace tamberlo {

class TDiscTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  enum Column { kName, kSize, kFiles, kModified, kColumns };

  explicit TDiscTreeModel(QObject* parent = nullptr);
  ~TDiscTreeModel() override;

  /// Called for a folder (invalid for the disc's top) whose children are
  /// wanted; they are to come back through SetChildren.
  std::function<void(const QModelIndex& folder, const std::vector<std::int64_t>& ids)> FetchChildren;

  /// Shows disc, nothing of it read yet; nothing for no disc.
  void SetDisc(const std::optional<DiscRecord>& disc);
  const std::optional<DiscRecord>& Disc() const { return disc_; }
  /// The same disc read again (a new name): the tree stays as it is.
  void KeepDisc(const DiscRecord& disc) { disc_ = disc; }
  /// Changes with every SetDisc: an answer for an older disc is dropped.
  std::uint64_t Generation() const { return generation_; }
  /// Puts read in as folder's children, unless they are there already.
  void SetChildren(const QModelIndex& folder, FolderChildren read);
  /// A fetch of folder failed: it may be asked for again.
  void FetchFailed(const QModelIndex& folder);
  /// The children of folder have been read.
  bool ChildrenRead(const QModelIndex& folder) const;
  /// A folder's children are being read (tests, bench).
  bool Reading() const { return reading_ > 0; }
  /// What the disc's top (invalid) or a folder holds: known once read.
  std::optional<FolderTotals> Totals(const QModelIndex& folder) const;
  void SetExpanded(const QModelIndex& index, bool expanded);

  /// The entry's path on its disc: "/a/b.txt", a folder's ending with "/".
  std::string PathOf(const QModelIndex& index) const;
  bool IsFolder(const QModelIndex& index) const;
  std::string NameOf(const QModelIndex& index) const;
  /// The ids of the folder at index; empty for the disc's top.
  const std::vector<std::int64_t>& IdsOf(const QModelIndex& index) const;
  /// The child of folder named name that is a folder or not as asked;
  /// invalid when its children are not read or none is.
  QModelIndex ChildNamed(const QModelIndex& folder, std::string_view name, bool is_folder) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  /// What a screen reader says for the row: kind, level, state, contents.
  QString RowText(const QModelIndex& index) const;

 private:
  struct Node;
  Node* NodeOf(const QModelIndex& index) const;

  std::optional<DiscRecord> disc_;
  std::unique_ptr<Node> top_;
  std::uint64_t generation_ = 0;
  int reading_ = 0;
  QIcon folder_icon_;
  QIcon file_icon_;
};

}  // namespace tamberlo
