// The folder picker's tree: one top item that stands for the computer and
// has no path, below it the places a user starts from (home, desktop, mounted
// volumes, the file system's root), and below each place its folders.
//
// Folders are listed by the program's own directory enumeration when the
// user expands one, never before, and no file is ever opened: special files
// (a FIFO, a kernel file under /proc) can block a read for good. A listing
// runs on a thread of its own, the folder showing one item "…" until it
// comes, so a hung network mount never blocks the window. Icons come
// from an item's kind alone. Names are the file system's bytes; paths are
// kept as bytes, so a name that is no valid UTF-8 can still be chosen.
// Disc images (".iso", ".img", ".udf") follow a folder's subfolders, told
// by their names alone, as items without children.
#pragma once

#include <QAbstractItemModel>
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace tamberlo {

/// A starting point offered below the top item.
struct FolderPlace {
  enum class Kind { Home, Desktop, Volume, Root };
  Kind kind;
  QByteArray path;
  QString label;
};

/// A mounted volume a user would pick: removable and optical media, USB
/// drives, network mounts.
/// What the picker shows inside a folder: its subfolders, then its disc
/// images (told by their names), each in the enumeration's order.
struct FolderListing {
  std::vector<QByteArray> folders;
  std::vector<QByteArray> images;
};

struct MountedVolume {
  QByteArray path;
  QString label;
};

/// Where the mounted volumes come from; may block as long as a mount does.
using VolumeSource = std::function<std::vector<MountedVolume>()>;

/// The volumes that source (empty: the system, the ones mounted under
/// /media, /run/media and /mnt) reports within a second; none when it takes
/// longer.
std::vector<MountedVolume> MountedVolumes(const VolumeSource& source = {});

/// Where the tree gets a folder's listing from; called off the GUI thread,
/// and it may block for as long as the folder's mount does.
using FolderSource = std::function<FolderListing(const QByteArray& path)>;

/// Tells a disc image by its name alone, without reading it.
using ImageNameRule = std::function<bool(std::string_view name)>;

/// The file system's folders; files that is_image names go to the images
/// (none when it is empty).
FolderSource FileSystemFolders(ImageNameRule is_image);

/// Home, the desktop folder when it exists, every mounted volume (from
/// volumes, as MountedVolumes asks it), then "/".
std::vector<FolderPlace> FolderPlaces(const VolumeSource& volumes = {});

class TFolderTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  TFolderTreeModel(QString top_label, std::vector<FolderPlace> places, FolderSource source,
                   QObject* parent = nullptr);
  ~TFolderTreeModel() override;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

  /// Whether the folder's listing has been asked for and not come yet.
  bool Pending(const QModelIndex& index) const;

  /// The item standing for the computer.
  QModelIndex Top() const;
  /// The folder's path as the file system's bytes; empty for the top item.
  QByteArray PathOf(const QModelIndex& index) const;

 private:
  struct Node;
  Node* NodeOf(const QModelIndex& index) const;
  QModelIndex IndexOf(const Node* node) const;
  /// Starts listing the node's folder off the GUI thread.
  void StartListing(Node* node);
  /// Puts the folder's subfolders in place of its "…" item, once.
  void Listed(Node* node, const FolderListing& listing);

  const FolderSource source_;
  std::unique_ptr<Node> invisible_root_;
};

}  // namespace tamberlo
