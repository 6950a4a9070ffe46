// ListingLineSink: the walk's events written as the text listing's lines.
#pragma once

#include <string>

#include "engine/scan_options.h"
#include "engine/walk_sink.h"
#include "platform/core/listing_format.h"

namespace tamberlo {

class ListingLineSink : public WalkSink {
 public:
  /// Where the lines go, in order.
  class Output {
   public:
    virtual ~Output() = default;
    /// One listing line, already one line (no CR or LF inside but in the
    /// separator), with what it was written for.
    virtual void Line(std::string line, LineKind kind) = 0;
    /// A folder that could not be read, passed on as the walk reported it.
    virtual void Unreadable(const std::string& path, int error) = 0;
    /// Passed on from the walk: it may block on the file system next.
    virtual void BeforeFolderRead() {}
  };

  /// Headers are written unless options.FilesOnly, the start folder's only
  /// with options.IncludeRoot; file lines lose their extension with
  /// options.StripExtensions.
  ListingLineSink(const ScanOptions& options, Output& output);

  void FolderBegin(const std::string& name, const EntryInfo& info, bool start) override;
  void BeforeFolderRead() override;
  void LastLevelFolder(const std::string& name, const EntryInfo& info) override;
  void File(const std::string& name, const EntryInfo& info) override;
  void FolderUnreadable(const std::string& path, int error) override;
  void FolderEnd(bool complete) override;

 private:
  const bool files_only_;
  const bool include_root_;
  const bool strip_extensions_;
  Output& output_;
};

}  // namespace tamberlo
