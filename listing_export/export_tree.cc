/*
 * Turns the events of a folder walk into writer calls and adds up totals from the innermost folder
 * outward. Beginning a folder pushes it on open_ and lengthens path_; ending it undoes both and
 * adds its totals to its parent, or to whole_ for the outermost. Finish must come last.
 */
#include "listing_export/export_tree.h"

#include "platform/core/checked_int.h"

namespace tamberlo {
ExportTree::ExportTree(ExportWriter& writer, bool include_root)
    : writer_(writer), include_root_(include_root) {}

void ExportTree::FolderBegin(const std::string& name, const EntryInfo& info, bool start) {
  if (!begun_) {
    writer_.Begin(name);
    begun_ = true;
  }
  const bool written = !start || include_root_;
  if (written) writer_.FolderOpen({name, path_, info, start});
  // Pushed even when not written, so its totals still count. With path_ at "/a", opening "b"
  // stores length 2, and FolderEnd cuts "/a/b" back to that.
  open_.push_back({path_.size(), written, {}, 0});
  if (!start) {
    path_ += '/';
    path_ += name;
  }
}

void ExportTree::LastLevelFolder(const std::string& name, const EntryInfo& info) {
  if (open_.empty()) return;
  // Counted here because this folder is never pushed, so no FolderEnd will count it.
  ++open_.back().totals.directories;
  writer_.LastLevelFolder({name, path_, info});
}

void ExportTree::File(const std::string& name, const EntryInfo& info) {
  if (open_.empty()) return;
  ExportTotals& totals = open_.back().totals;
  ++totals.files;
  if (info.known && info.size > 0) totals.bytes = SaturatingAdd(totals.bytes, info.size);
  writer_.File({name, path_, info});
}

// The walk reports a folder it could not read while that folder is the
// innermost one open.
void ExportTree::FolderUnreadable(const std::string&, int error) {
  if (open_.empty()) {
    ++whole_.errors;
    return;
  }
  OpenFolder& folder = open_.back();
  ++folder.totals.errors;
  // The first error is the one passed to FolderClose; later ones only raise the count.
  if (folder.error == 0) folder.error = error;
}

// A block cut short by a stop ends like any other: what was found stays valid.
void ExportTree::FolderEnd(bool) {
  if (open_.empty()) return;
  const OpenFolder folder = std::move(open_.back());
  open_.pop_back();
  path_.resize(folder.parent_length);
  if (folder.written) writer_.FolderClose(folder.totals, folder.error);
  if (open_.empty()) {
    whole_.files += folder.totals.files;
    whole_.directories += folder.totals.directories;
    whole_.bytes = SaturatingAdd(whole_.bytes, folder.totals.bytes);
    whole_.errors += folder.totals.errors;
    return;
  }
  ExportTotals& parent = open_.back().totals;
  parent.files += folder.totals.files;
  // The extra 1 is the closed folder itself; the outermost has no parent and is not counted.
  parent.directories += folder.totals.directories + 1;
  parent.bytes = SaturatingAdd(parent.bytes, folder.totals.bytes);
  parent.errors += folder.totals.errors;
}

void ExportTree::Finish() {
  // A walk that reported no folder still gets a Begin before its End.
  if (!begun_) {
    writer_.Begin("");
    begun_ = true;
  }
  while (!open_.empty()) FolderEnd(false);
  writer_.End(whole_);
}

}  // namespace tamberlo
