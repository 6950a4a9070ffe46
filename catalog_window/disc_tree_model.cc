/*
 * Shows one disc's folders to Qt views as a tree read piece by piece. When a view wants a folder's
 * rows, fetchMore marks the node as reading and calls FetchChildren; the answer comes back through
 * SetChildren, or FetchFailed when there is none. Each model index carries a raw pointer to its
 * Node, so nodes stay where they are until SetDisc replaces the whole tree. reading_ counts the
 * reads still open and has to match the nodes marked as reading.
 */
#include "catalog_window/disc_tree_model.h"

#include <QApplication>
#include <QLocale>
#include <QStyle>
#include <algorithm>

#include "catalog_window/catalog_text.h"

namespace tamberlo {
namespace {

constexpr const char* kHeaders[] = {"Имя", "Размер", "Файлов", "Изменён"};

QString Text(const std::string& bytes) { return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())); }

}  // namespace

// Nodes are owned by their parent's children and allocated singly, so a growing vector does not
// move them. A null parent marks the top, which stands for the disc and is no row itself. row is
// the node's place in the parent's children and stays right because children are filled in once
// and not reordered.
struct TDiscTreeModel::Node {
  Node* parent = nullptr;
  int row = 0;
  /// 1 on the disc's top.
  int level = 0;
  FolderChild entry;
  std::vector<std::unique_ptr<Node>> children;
  /// What the top holds, once read; a folder's is entry.inside.
  FolderTotals totals;
  bool read = false;
  bool reading = false;
  bool expanded = false;

  // Answers from the counts that came with the entry, so an empty folder is known before its
  // children are read.
  bool HasContents() const { return parent == nullptr || entry.inside.files + entry.inside.folders > 0; }
};

TDiscTreeModel::TDiscTreeModel(QObject* parent)
    : QAbstractItemModel(parent),
      top_(std::make_unique<Node>()),
      folder_icon_(QApplication::style()->standardIcon(QStyle::SP_DirIcon)),
      file_icon_(QApplication::style()->standardIcon(QStyle::SP_FileIcon)) {}

TDiscTreeModel::~TDiscTreeModel() = default;

void TDiscTreeModel::SetDisc(const std::optional<DiscRecord>& disc) {
  // The old nodes must go between the begin and end calls, as indexes held by views point into
  // them. Open reads belonged to those nodes, so their count starts again from 0.
  beginResetModel();
  disc_ = disc;
  top_ = std::make_unique<Node>();
  ++generation_;
  reading_ = 0;
  endResetModel();
}

TDiscTreeModel::Node* TDiscTreeModel::NodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<Node*>(index.internalPointer()) : top_.get();
}

void TDiscTreeModel::SetChildren(const QModelIndex& folder, FolderChildren read) {
  Node* node = NodeOf(folder);
  // Lowers the count only for a node that was marked, so an answer nobody waits for cannot
  // unbalance reading_.
  if (node->reading) {
    node->reading = false;
    --reading_;
  }
  // A second answer for the same folder is dropped here; it would insert its rows twice.
  if (node->read || !disc_) return;
  node->totals = read.totals;
  const auto count = static_cast<int>(read.children.size());
  // Qt needs a non-empty range, so an empty answer announces no rows. It still sets read below,
  // and hasChildren then turns false.
  if (count > 0) beginInsertRows(folder, 0, count - 1);
  node->children.reserve(read.children.size());
  for (FolderChild& entry : read.children) {
    auto child = std::make_unique<Node>();
    child->parent = node;
    child->row = static_cast<int>(node->children.size());
    child->level = node->level + 1;
    child->entry = std::move(entry);
    node->children.push_back(std::move(child));
  }
  // Set before endInsertRows, because views react to that signal and may call canFetchMore, which
  // would otherwise ask for the same folder again.
  node->read = true;
  if (count > 0) endInsertRows();
}

void TDiscTreeModel::FetchFailed(const QModelIndex& folder) {
  Node* node = NodeOf(folder);
  if (!node->reading) return;
  // read stays false, so the folder can be fetched again later.
  node->reading = false;
  --reading_;
}

bool TDiscTreeModel::ChildrenRead(const QModelIndex& folder) const { return NodeOf(folder)->read; }

// A folder's totals come with its entry, the top's only with its children, and a file has none.
std::optional<FolderTotals> TDiscTreeModel::Totals(const QModelIndex& folder) const {
  const Node* node = NodeOf(folder);
  if (node->parent != nullptr) {
    if (!node->entry.folder) return std::nullopt;
    return node->entry.inside;
  }
  if (!node->read) return std::nullopt;
  return node->totals;
}

void TDiscTreeModel::SetExpanded(const QModelIndex& index, bool expanded) {
  if (!index.isValid()) return;
  NodeOf(index)->expanded = expanded;
  // Only the accessible description is announced as changed, since RowText is the one place that
  // shows the expanded flag.
  emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(kColumns - 1),
                   {Qt::AccessibleDescriptionRole});
}

std::string TDiscTreeModel::PathOf(const QModelIndex& index) const {
  std::vector<const Node*> way;
  // Collects names from the node upwards, then joins them in reverse: b.txt in folder a gives
  // "/a/b.txt", a folder c there "/a/c/", and the top just "/".
  for (const Node* node = NodeOf(index); node->parent != nullptr; node = node->parent) way.push_back(node);
  std::string path;
  for (auto at = way.rbegin(); at != way.rend(); ++at) path += "/" + (*at)->entry.name;
  if (way.empty() || way.front()->entry.folder) path += "/";
  return path;
}

bool TDiscTreeModel::IsFolder(const QModelIndex& index) const {
  return index.isValid() && NodeOf(index)->entry.folder;
}

std::string TDiscTreeModel::NameOf(const QModelIndex& index) const { return NodeOf(index)->entry.name; }

// The reference points into the node, so it must not be kept past the next SetDisc.
const std::vector<std::int64_t>& TDiscTreeModel::IdsOf(const QModelIndex& index) const {
  return NodeOf(index)->entry.ids;
}

// Looks only at children already read. The folder flag is compared too, so a file and a folder of
// the same name are told apart.
QModelIndex TDiscTreeModel::ChildNamed(const QModelIndex& folder, std::string_view name, bool is_folder) const {
  const Node* node = NodeOf(folder);
  for (const auto& child : node->children)
    if (child->entry.folder == is_folder && child->entry.name == name)
      return createIndex(child->row, 0, child.get());
  return {};
}

QModelIndex TDiscTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const Node* node = NodeOf(parent);
  if (row < 0 || column < 0 || column >= kColumns || row >= static_cast<int>(node->children.size()))
    return {};
  return createIndex(row, column, node->children[static_cast<std::size_t>(row)].get());
}

QModelIndex TDiscTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  const Node* up = NodeOf(child)->parent;
  // The top has no index, so entries directly below it report an invalid parent.
  if (up == nullptr || up->parent == nullptr) return {};
  return createIndex(up->row, 0, const_cast<Node*>(up));
}

int TDiscTreeModel::rowCount(const QModelIndex& parent) const {
  // Children hang from column 0 only; a parent in another column has none.
  if (parent.column() > 0) return 0;
  return static_cast<int>(NodeOf(parent)->children.size());
}

int TDiscTreeModel::columnCount(const QModelIndex&) const { return kColumns; }

bool TDiscTreeModel::hasChildren(const QModelIndex& parent) const {
  if (parent.column() > 0) return false;
  const Node* node = NodeOf(parent);
  if (node->parent == nullptr) return disc_.has_value() && (!node->read || !node->children.empty());
  // Until the children are read the entry's counts decide, so a folder can offer to expand before
  // anything is fetched; afterwards the rows themselves decide.
  return node->entry.folder && node->HasContents() && (!node->read || !node->children.empty());
}

bool TDiscTreeModel::canFetchMore(const QModelIndex& parent) const {
  const Node* node = NodeOf(parent);
  return hasChildren(parent) && !node->read && !node->reading;
}

void TDiscTreeModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  Node* node = NodeOf(parent);
  // Marked before the callback, so that a repeated call does not ask twice and an answer given at
  // once from inside FetchChildren finds the mark to clear.
  node->reading = true;
  ++reading_;
  if (FetchChildren) FetchChildren(parent, node->entry.ids);
}

QVariant TDiscTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const Node& node = *NodeOf(index);
  const FolderChild& entry = node.entry;
  // A negative file size means unknown and leaves the cell blank; a folder shows the bytes inside
  // it.
  const bool known_size = entry.folder || entry.size >= 0;
  const std::int64_t size = entry.folder ? entry.inside.bytes : entry.size;
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case kName: return Text(entry.name);
        case kSize: return known_size ? SizeText(size) : QString();
        case kFiles: return entry.folder ? QLocale(QLocale::Russian).toString(qlonglong(entry.inside.files)) : QString();
        default: return entry.mtime != 0 ? DateText(entry.mtime) : QString();
      }
    case Qt::DecorationRole:
      if (index.column() == kName) return entry.folder ? folder_icon_ : file_icon_;
      return {};
    case Qt::ToolTipRole:
      if (index.column() == kSize && known_size) return ExactSizeText(size);
      if (index.column() == kName) return Text(entry.name);
      return {};
    case Qt::TextAlignmentRole:
      if (index.column() == kSize || index.column() == kFiles)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    case Qt::AccessibleDescriptionRole:
      return RowText(index);
    default:
      return {};
  }
}

// Describes the whole row whatever the column, for example "папка, уровень 2, свёрнута, 3 папки,
// 12 файлов, 4,4 ГБ". An empty folder says "пустая" in place of its state and contents; an unknown
// size or an mtime of 0 is left out.
QString TDiscTreeModel::RowText(const QModelIndex& index) const {
  const Node& node = *NodeOf(index);
  const FolderChild& entry = node.entry;
  QStringList parts{entry.folder ? QStringLiteral("папка") : QStringLiteral("файл"),
                    QStringLiteral("уровень %1").arg(node.level)};
  if (entry.folder) {
    if (!node.HasContents())
      parts << QStringLiteral("пустая");
    else
      parts << (node.expanded ? QStringLiteral("развёрнута") : QStringLiteral("свёрнута"))
            << ContentsText(entry.inside.folders, entry.inside.files, entry.inside.bytes);
  } else if (entry.size >= 0) {
    parts << SizeText(entry.size);
  }
  if (entry.mtime != 0) parts << DateText(entry.mtime);
  return parts.join(QStringLiteral(", "));
}

QVariant TDiscTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The section check also guards the array access: kHeaders needs an entry for each of the
  // kColumns columns.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns) return {};
  return QString::fromUtf8(kHeaders[section]);
}

}  // namespace tamberlo
