// WalkSink: what a folder walk finds, as events in listing order. The text
// listing is one sink (listing_line_sink.h); a catalogue or an export is another.
#pragma once

#include <string>

#include "platform/core/find_files.h"

namespace tamberlo {

// EntryInfo (platform/core/find_files.h): size and time of an entry, known
// only when the walk was asked for them.

class WalkSink {
 public:
  virtual ~WalkSink() = default;
  /// A walked folder's block begins (the start folder first), before the
  /// folder is read: its name as the listing heads it, before upper-casing
  /// (the start folder's from StartFolderName), and start for the start
  /// folder. The start folder's info is never known: it is no folder's entry.
  virtual void FolderBegin(const std::string& name, const EntryInfo& info, bool start) = 0;
  /// The walk is about to read the folder just begun and may block on the
  /// file system for a while.
  virtual void BeforeFolderRead() {}
  /// A folder at the last level, named but not walked (only when the
  /// options list folders).
  virtual void LastLevelFolder(const std::string& name, const EntryInfo& info) = 0;
  /// A file that passes the options and the extension filter (the name as
  /// on disc, extension kept).
  virtual void File(const std::string& name, const EntryInfo& info) = 0;
  /// A folder that could not be opened or read to its end (error is its
  /// errno value), in order among the events.
  virtual void FolderUnreadable(const std::string& path, int error) = 0;
  /// The block of the folder last begun ends; each FolderBegin gets one,
  /// unless an error passes out of the walk through the block's own end.
  /// complete is false when the walk stopped inside the block, or when the
  /// levels asked for were below one, so that nothing of it was to be read;
  /// the listing writes its separator line only for a complete block.
  virtual void FolderEnd(bool complete) = 0;
};

}  // namespace tamberlo
