#include "cli/export_listing.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "cli_frame/program_frame.h"
#include "cli_frame/stop_signals.h"
#include "engine/walker.h"
#include "listing_export/export_format.h"
#include "listing_export/export_tree.h"
#include "platform/core/block_output.h"
#include "platform/core/exceptions.h"
#include "platform/core/read_ahead_enumerator.h"
#include "platform/core/strings.h"
#include "platform/core/translation.h"

namespace tamberlo {
namespace {

/// The walk's events on their way to the export, which leaves for standard
/// output a block at a time; unreadable folders are named on standard error.
class ExportSink : public WalkSink {
 public:
  ExportSink(ExportTree& tree, std::string& text) : tree_(tree), text_(text) {
    output_.Attach(STDOUT_FILENO);
  }

  void FolderBegin(const std::string& name, const EntryInfo& info, bool start) override {
    tree_.FolderBegin(name, info, start);
    // A deep chain of folders holds nothing else to pass it on.
    Pass(false);
  }
  void LastLevelFolder(const std::string& name, const EntryInfo& info) override {
    tree_.LastLevelFolder(name, info);
    Pass(false);
  }
  void File(const std::string& name, const EntryInfo& info) override {
    tree_.File(name, info);
    Pass(false);
  }
  void FolderUnreadable(const std::string& path, int error) override {
    tree_.FolderUnreadable(path, error);
    Tell(Format(Tr("cannot read %s: %s"), path.c_str(), std::strerror(error)));
  }
  void FolderEnd(bool complete) override {
    tree_.FolderEnd(complete);
    Pass(false);
  }

  /// Hands the export's text to the output once a block has gathered, or
  /// all of it at the end. After a failed write nothing more is written.
  void Pass(bool all) {
    if (error_ != 0 || (!all && text_.size() < BlockOutput::kBlockSize)) return;
    error_ = output_.Write(text_);
    text_.clear();
    if (all && error_ == 0) error_ = output_.Flush();
  }
  int Error() const { return error_; }

 private:
  ExportTree& tree_;
  std::string& text_;
  BlockOutput output_;
  int error_ = 0;
};

}  // namespace

int ExportListing(const ListerArgs& args, DiscImageEnumerator* image) {
  // The walk runs on this thread and polls for a stop itself: the descriptor
  // only lets the first stop signal be noted instead of ending the program.
  const int wake_fd = eventfd(0, EFD_CLOEXEC);
  if (wake_fd < 0) return Fail(kExitFailed, std::strerror(errno));
  HandleStopSignals(wake_fd);
  std::string text;
  const auto writer = MakeExportWriter(args.format, text, args.options.FilesOnly);
  ExportTree tree(*writer, args.options.IncludeRoot);
  ExportSink sink(tree, text);
  ScanOptions options = args.options;
  if (image) options.StartFolder = image->StartFolder();
  // Every entry's size and time costs a look at it: helpers take those
  // looks ahead of the walk.
  std::optional<ReadAheadEnumerator> read_ahead;
  if (!image) read_ahead.emplace(options.StartFolder, options.Levels);
  DirectoryEnumerator& enumerator = image ? static_cast<DirectoryEnumerator&>(*image) : *read_ahead;
  Walker walker(options, ListText(args.extensions), enumerator, sink, true);
  try {
    walker.Run([&sink] { return StopSignal() != 0 || sink.Error() != 0; });
  } catch (const Exception& error) {
    return Fail(kExitFailed, error.Message());
  }
  tree.Finish();
  sink.Pass(true);
  if (sink.Error() != 0) return WriteFailed(sink.Error());
  if (StopSignal() != 0) return ExitAfterSignal(StopSignal());
  if (image && image->Damage().Any())
    return Fail(kExitFailed, Format(Tr("damaged disc image '%s': %s"),
                                    args.options.StartFolder.c_str(),
                                    DescribeInEnglish(image->Damage()).c_str()));
  return walker.Unreadable() > 0 ? kExitFailed : kExitSucceeded;
}

}  // namespace tamberlo
