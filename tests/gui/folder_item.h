// Goes to a folder in the picker's tree as a user does: each folder on the
// way opened, its listing waited for on the event loop, the next one taken
// from what it shows.
#pragma once

#include <QByteArray>
#include <QModelIndex>
#include <QTest>

#include "platform/gui/picker/folder_tree_model.h"

/// The item of the folder (or image) at path, below the first place that
/// holds it; invalid when there is none or a listing on the way never comes.
inline QModelIndex FolderItem(tamberlo::TFolderTreeModel& model, const QByteArray& path) {
  const auto below = [](const QByteArray& folder) { return folder.endsWith('/') ? folder : folder + '/'; };
  const QModelIndex top = model.Top();
  for (int place = 0; place < model.rowCount(top); ++place) {
    QModelIndex item = model.index(place, 0, top);
    const QByteArray base = model.PathOf(item);
    if (path != base && !path.startsWith(below(base))) continue;
    for (const QByteArray& name : path.mid(base.size()).split('/')) {
      if (name.isEmpty()) continue;
      if (model.canFetchMore(item)) model.fetchMore(item);
      if (!QTest::qWaitFor([&] { return !model.Pending(item); })) return QModelIndex();
      const QByteArray wanted = below(model.PathOf(item)) + name;
      QModelIndex next;
      for (int row = 0; row < model.rowCount(item); ++row)
        if (model.PathOf(model.index(row, 0, item)) == wanted) next = model.index(row, 0, item);
      item = next;
      if (!item.isValid()) break;
    }
    if (item.isValid()) return item;
  }
  return QModelIndex();
}
