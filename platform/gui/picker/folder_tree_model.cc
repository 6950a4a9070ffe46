#include "platform/gui/picker/folder_tree_model.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPointer>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStyle>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/core/find_files.h"
#include "platform/core/path_delim.h"

namespace tamberlo {

namespace {

// Where desktops mount what a user plugs in, inserts or connects.
bool IsUserMount(const QByteArray& root) {
  for (const char* base : {"/media/", "/run/media/", "/mnt/"})
    if (root.startsWith(base)) return true;
  return root == "/mnt";
}

QByteArray ChildPath(const QByteArray& folder, const QByteArray& name) {
  return folder.endsWith(PathDelim) ? folder + name : folder + PathDelim + name;
}

// The folder's subfolders, hidden ones left out, in the enumeration's order;
// its disc images, told by their names, go to images in the same order.
// Only the folder itself is opened; its entries are told apart by their
// type, so no file in it is ever opened or read.
FolderListing Subfolders(const QByteArray& folder, const ImageNameRule& is_image) {
  FolderListing listing;
  std::vector<QByteArray>& names = listing.folders;
  std::vector<QByteArray>& images = listing.images;
  FolderRead read(folder.toStdString());
  ScopedFind find(DirectoryEnumerator::System(), read);
  if (!find.First(faDirectory)) return listing;
  do {
    const std::string& name = find.Rec().Name;
    if ((find.Rec().Attr & faDirectory) && name != "." && name != "..")
      names.emplace_back(name.data(), static_cast<qsizetype>(name.size()));
    else if (!(find.Rec().Attr & faDirectory) && is_image && is_image(name))
      images.emplace_back(name.data(), static_cast<qsizetype>(name.size()));
  } while (find.Next());
  return listing;
}

std::vector<MountedVolume> QueryVolumes() {
  std::vector<MountedVolume> volumes;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    const QByteArray root = QFile::encodeName(volume.rootPath());
    if (!volume.isValid() || !volume.isReady() || !IsUserMount(root)) continue;
    const QString label = volume.name().isEmpty() ? QFileInfo(volume.rootPath()).fileName() : volume.name();
    volumes.push_back({root, label});
  }
  return volumes;
}

// QStorageInfo asks every mounted file system about itself, and a hung
// network mount never answers: the volumes are gathered on a thread of
// their own, and the picker goes without them when they come too late.
// A thread left waiting on such a mount ends with the process.
std::vector<MountedVolume> VolumesWithin(std::chrono::milliseconds deadline, VolumeSource query) {
  struct Answer {
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    std::vector<MountedVolume> volumes;
  };
  const auto answer = std::make_shared<Answer>();
  if (!query) query = QueryVolumes;
  try {
    std::thread([answer, query = std::move(query)] {
      std::vector<MountedVolume> volumes = query();
      const std::lock_guard<std::mutex> lock(answer->mutex);
      answer->volumes = std::move(volumes);
      answer->done = true;
      answer->ready.notify_one();
    }).detach();
  } catch (const std::system_error&) {
    return {};
  }
  std::unique_lock<std::mutex> lock(answer->mutex);
  if (!answer->ready.wait_for(lock, deadline, [&answer] { return answer->done; })) return {};
  return std::move(answer->volumes);
}

constexpr std::chrono::milliseconds kVolumesDeadline{1000};

}  // namespace

std::vector<MountedVolume> MountedVolumes(const VolumeSource& source) {
  return VolumesWithin(kVolumesDeadline, source);
}

FolderSource FileSystemFolders(ImageNameRule is_image) {
  return [is_image = std::move(is_image)](const QByteArray& folder) { return Subfolders(folder, is_image); };
}

std::vector<FolderPlace> FolderPlaces(const VolumeSource& volumes) {
  using Kind = FolderPlace::Kind;
  std::vector<FolderPlace> places;
  const QString home = QDir::homePath();
  places.push_back({Kind::Home, QFile::encodeName(home), QStringLiteral("Домашняя папка")});
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  if (!desktop.isEmpty() && QDir(desktop) != QDir(home) && QFileInfo(desktop).isDir())
    places.push_back({Kind::Desktop, QFile::encodeName(desktop), QStringLiteral("Рабочий стол")});
  for (MountedVolume& volume : MountedVolumes(volumes))
    places.push_back({Kind::Volume, std::move(volume.path), std::move(volume.label)});
  places.push_back({Kind::Root, QByteArray(1, PathDelim), QString(QLatin1Char(PathDelim))});
  return places;
}

struct TFolderTreeModel::Node {
  enum class Kind { Top, Home, Desktop, Volume, Root, Folder, Image, Waiting };

  Node* parent = nullptr;
  int row = 0;
  Kind kind = Kind::Folder;
  /// Empty for the top item and the invisible root only.
  QByteArray path;
  QString name;
  /// Set once the children are known; the top item's are known from the start.
  bool listed = false;
  /// Set while the listing runs; the only child is then the "…" item.
  bool pending = false;
  std::vector<std::unique_ptr<Node>> children;

  Node* Add(Kind child_kind, QByteArray child_path, QString child_name) {
    auto child = std::make_unique<Node>();
    child->parent = this;
    child->row = static_cast<int>(children.size());
    child->kind = child_kind;
    child->path = std::move(child_path);
    child->name = std::move(child_name);
    children.push_back(std::move(child));
    return children.back().get();
  }
};

TFolderTreeModel::TFolderTreeModel(QString top_label, std::vector<FolderPlace> places,
                                   FolderSource source, QObject* parent)
    : QAbstractItemModel(parent), source_(std::move(source)), invisible_root_(std::make_unique<Node>()) {
  invisible_root_->listed = true;
  Node* top = invisible_root_->Add(Node::Kind::Top, QByteArray(), std::move(top_label));
  top->listed = true;
  for (FolderPlace& place : places) {
    const auto kind = place.kind == FolderPlace::Kind::Home      ? Node::Kind::Home
                      : place.kind == FolderPlace::Kind::Desktop ? Node::Kind::Desktop
                      : place.kind == FolderPlace::Kind::Volume  ? Node::Kind::Volume
                                                                 : Node::Kind::Root;
    top->Add(kind, std::move(place.path), std::move(place.label));
  }
}

TFolderTreeModel::~TFolderTreeModel() = default;

TFolderTreeModel::Node* TFolderTreeModel::NodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<Node*>(index.internalPointer()) : invisible_root_.get();
}

QModelIndex TFolderTreeModel::IndexOf(const Node* node) const {
  if (node == invisible_root_.get()) return QModelIndex();
  return createIndex(node->row, 0, const_cast<Node*>(node));
}

QModelIndex TFolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const Node* node = NodeOf(parent);
  if (column != 0 || row < 0 || row >= static_cast<int>(node->children.size())) return QModelIndex();
  return IndexOf(node->children[static_cast<std::size_t>(row)].get());
}

QModelIndex TFolderTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return QModelIndex();
  return IndexOf(NodeOf(child)->parent);
}

int TFolderTreeModel::rowCount(const QModelIndex& parent) const {
  if (parent.column() > 0) return 0;
  return static_cast<int>(NodeOf(parent)->children.size());
}

int TFolderTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TFolderTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return QVariant();
  const Node* node = NodeOf(index);
  if (role == Qt::DisplayRole) return node->name;
  if (role != Qt::DecorationRole || node->kind == Node::Kind::Waiting) return QVariant();
  QStyle::StandardPixmap icon = QStyle::SP_DirIcon;
  switch (node->kind) {
    case Node::Kind::Top: icon = QStyle::SP_ComputerIcon; break;
    case Node::Kind::Home: icon = QStyle::SP_DirHomeIcon; break;
    case Node::Kind::Desktop: icon = QStyle::SP_DesktopIcon; break;
    case Node::Kind::Volume:
    case Node::Kind::Root: icon = QStyle::SP_DriveHDIcon; break;
    case Node::Kind::Image: icon = QStyle::SP_DriveCDIcon; break;
    case Node::Kind::Folder:
    case Node::Kind::Waiting: break;
  }
  return QApplication::style()->standardIcon(icon);
}

bool TFolderTreeModel::hasChildren(const QModelIndex& parent) const {
  // A folder not yet listed may have subfolders; finding out would mean
  // reading it before the user asks for it.
  const Node* node = NodeOf(parent);
  return !node->listed || !node->children.empty();
}

bool TFolderTreeModel::canFetchMore(const QModelIndex& parent) const {
  const Node* node = NodeOf(parent);
  return !node->listed && !node->pending;
}

void TFolderTreeModel::fetchMore(const QModelIndex& parent) {
  Node* node = NodeOf(parent);
  if (node->listed || node->pending) return;
  node->pending = true;
  beginInsertRows(parent, 0, 0);
  node->Add(Node::Kind::Waiting, QByteArray(), QStringLiteral("\u2026"))->listed = true;
  endInsertRows();
  StartListing(node);
}

bool TFolderTreeModel::Pending(const QModelIndex& index) const { return NodeOf(index)->pending; }

void TFolderTreeModel::StartListing(Node* node) {
  FolderSource list = source_;
  // The answer comes back through the application object, which outlives
  // every model; a model gone by then takes no answer. A thread left waiting
  // on a hung mount ends with the process.
  const QPointer<TFolderTreeModel> model(this);
  const auto answer = [model, node](FolderListing listing) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [model, node, listing = std::move(listing)] {
          if (model) model->Listed(node, listing);
        },
        Qt::QueuedConnection);
  };
  try {
    std::thread([path = node->path, list = std::move(list), answer] { answer(list(path)); }).detach();
  } catch (const std::system_error&) {
    Listed(node, FolderListing{});
  }
}

void TFolderTreeModel::Listed(Node* node, const FolderListing& listing) {
  if (node->listed) return;
  const QModelIndex parent = IndexOf(node);
  if (node->pending) {
    beginRemoveRows(parent, 0, 0);
    node->children.clear();
    endRemoveRows();
    node->pending = false;
  }
  node->listed = true;
  const std::vector<QByteArray>& names = listing.folders;
  const std::vector<QByteArray>& images = listing.images;
  if (names.empty() && images.empty()) {
    // The expand mark goes.
    emit dataChanged(parent, parent);
    return;
  }
  beginInsertRows(parent, 0, static_cast<int>(names.size() + images.size()) - 1);
  for (const QByteArray& name : names)
    node->Add(Node::Kind::Folder, ChildPath(node->path, name), QFile::decodeName(name));
  // An image is chosen like a folder but has nothing below it to show.
  for (const QByteArray& name : images)
    node->Add(Node::Kind::Image, ChildPath(node->path, name), QFile::decodeName(name))->listed = true;
  endInsertRows();
}

QModelIndex TFolderTreeModel::Top() const { return IndexOf(invisible_root_->children.front().get()); }

QByteArray TFolderTreeModel::PathOf(const QModelIndex& index) const { return NodeOf(index)->path; }

}  // namespace tamberlo
