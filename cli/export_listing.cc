#include "cli/export_listing.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/walker.h"
#include "listing_export/export_format.h"
#include "listing_export/export_tree.h"
#include "platform/core/block_output.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"

namespace tamberlo {
namespace {

constexpr int kFailed = 1;
constexpr int kSignalled = 128;
/// A stopped export ends with its folders closed when it can; a walk caught
/// in a hung folder must not keep it alive longer than this.
constexpr unsigned kStopGraceSeconds = 1;

volatile std::sig_atomic_t stop_signal = 0;

void OnStopSignal(int signal) {
  if (stop_signal != 0) _exit(kSignalled + signal);
  stop_signal = signal;
  alarm(kStopGraceSeconds);
}

void OnStopGraceOver(int) { _exit(kSignalled + stop_signal); }

void InstallStopHandler() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  action.sa_handler = OnStopGraceOver;
  sigaction(SIGALRM, &action, nullptr);
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "tamberlo-list: %s\n", Printable(message).c_str());
  return kFailed;
}

/// The walk's events on their way to the export, which leaves for standard
/// output a block at a time; unreadable folders are named on standard error.
class ExportSink : public WalkSink {
 public:
  ExportSink(ExportTree& tree, std::string& text) : tree_(tree), text_(text) {
    output_.Attach(STDOUT_FILENO);
  }

  void FolderBegin(const std::string& name, const EntryInfo& info, bool start) override {
    tree_.FolderBegin(name, info, start);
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
    std::fprintf(stderr, "tamberlo-list: cannot read %s: %s\n", Printable(path).c_str(),
                 std::strerror(error));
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
  InstallStopHandler();
  std::string text;
  const auto writer = MakeExportWriter(args.format, text, args.options.FilesOnly);
  ExportTree tree(*writer, args.options.IncludeRoot);
  ExportSink sink(tree, text);
  ScanOptions options = args.options;
  if (image) options.StartFolder = image->StartFolder();
  DirectoryEnumerator& enumerator = image ? *image : DirectoryEnumerator::System();
  Walker walker(options, ListText(args.extensions), enumerator, sink, true);
  try {
    walker.Run([&sink] { return stop_signal != 0 || sink.Error() != 0; });
  } catch (const Exception& error) {
    return Fail(error.Message());
  }
  tree.Finish();
  sink.Pass(true);
  if (sink.Error() == EPIPE) return kFailed;
  if (sink.Error() != 0) return Fail(std::string("write error: ") + std::strerror(sink.Error()));
  if (stop_signal != 0) return kSignalled + stop_signal;
  if (image && !image->Damage().empty())
    return Fail("damaged disc image '" + args.options.StartFolder + "': " + image->Damage());
  return walker.Unreadable() > 0 ? kFailed : 0;
}

}  // namespace tamberlo
