#include "catalog/disc_adder.h"

#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>
#include <memory>
#include <optional>
#include <vector>

#include "catalog/disc_writer.h"
#include "catalog/image_file_system.h"
#include "catalog/staged_disc.h"
#include "disc_image/block_device.h"
#include "disc_image/disc_image.h"
#include "disc_image/disc_image_enumerator.h"
#include "engine/scan_options.h"
#include "engine/walk_sink.h"
#include "engine/walker.h"
#include "platform/core/path_delim.h"
#include "platform/core/read_ahead_enumerator.h"
#include "platform/core/strings.h"
#include "platform/core/translation.h"

namespace tamberlo {
namespace {

/// Every level of the disc: the walk nests far less deep than this anyway.
constexpr std::int32_t kAllLevels = INT32_MAX;

CatalogFailure StagingFailure(const StagedDisc& staged) {
  return CatalogFailure{CatalogFailure::Kind::kOther,
                        Format(Tr("cannot keep the disc's entries in a temporary file: %s"),
                               std::strerror(staged.Error()))};
}

/// Stages what the walk finds, folder by folder; a failure to stage (the
/// temporary file's) stops the walk.
class CatalogSink : public WalkSink {
 public:
  CatalogSink(StagedDisc& staged, const AddHooks& hooks) : staged_(staged), hooks_(hooks) {}

  void FolderBegin(const std::string& name, const EntryInfo& info, bool start) override {
    if (start) {
      root_name_ = name;
      open_.push_back(kTop);
    } else {
      open_.push_back(Add(name, true, info));
    }
    if (hooks_.progress) hooks_.progress(staged_.Count(), name);
  }
  void LastLevelFolder(const std::string& name, const EntryInfo& info) override {
    Add(name, true, info);
  }
  void File(const std::string& name, const EntryInfo& info) override { Add(name, false, info); }
  void FolderUnreadable(const std::string& path, int error) override {
    ++unreadable_;
    if (hooks_.unreadable) hooks_.unreadable(path, error);
  }
  void FolderEnd(bool) override { open_.pop_back(); }

  const std::string& RootName() const { return root_name_; }
  std::int64_t Unreadable() const { return unreadable_; }
  bool Failed() const { return staged_.Error() != 0; }

 private:
  static constexpr std::int64_t kTop = 0;

  std::int64_t Add(const std::string& name, bool folder, const EntryInfo& info) {
    return staged_.Add(open_.empty() ? kTop : open_.back(), name, folder, info.known ? info.size : -1,
                       info.known ? info.mtime : 0);
  }

  StagedDisc& staged_;
  const AddHooks& hooks_;
  /// The folders the walk is inside, the disc's top first.
  std::vector<std::int64_t> open_;
  std::string root_name_;
  std::int64_t unreadable_ = 0;
};

/// Every folder of the disc, hidden ones too: the catalogue finds a file
/// wherever it lies. The listing made from it walks as the listing does.
class HiddenFoldersToo : public DirectoryEnumerator {
 public:
  explicit HiddenFoldersToo(DirectoryEnumerator& inner) : inner_(inner) {}
  int ReadFolder(FolderRead& folder) override { return inner_.ReadFolder(folder); }
  int FindFirst(FolderRead& folder, int attr, TSearchRec& rec) override {
    return inner_.FindFirst(folder, (attr & faDirectory) != 0 ? attr | faHidden : attr, rec);
  }
  int FindNext(TSearchRec& rec) override { return inner_.FindNext(rec); }
  void FindClose(TSearchRec& rec) override { inner_.FindClose(rec); }

 private:
  DirectoryEnumerator& inner_;
};

/// Writes the staged entries under the write lock; ids follow the staged
/// numbers one for one.
CatalogResult<DiscRecord> WriteDisc(CatalogStore& store, StagedDisc& staged, DiscRecord disc,
                                    const std::function<bool()>& stop) {
  using Kind = CatalogFailure::Kind;
  // Every way out before the commit drops the writer, which rolls back.
  CatalogResult<std::unique_ptr<DiscWriter>> writer = DiscWriter::Begin(store);
  if (!writer) return Failed{writer.why()};
  std::int64_t first = 0;
  std::optional<CatalogFailure> failure;
  const bool written = staged.ForEach([&](const StagedEntry& entry) {
    if (entry.number % 4096 == 0 && stop()) {
      failure = CatalogFailure{Kind::kCancelled, Tr("stopped")};
      return false;
    }
    const std::int64_t parent = entry.parent == 0 ? kDiscTop : first + entry.parent - 1;
    const CatalogResult<std::int64_t> id =
        (*writer)->Add(parent, entry.name, entry.folder, entry.size, entry.mtime);
    if (!id) {
      failure = id.why();
      return false;
    }
    if (entry.number == 1) first = *id;
    return true;
  });
  if (failure) return Failed{*failure};
  if (!written) return Failed{StagingFailure(staged)};
  if (stop()) return Failed{CatalogFailure{Kind::kCancelled, Tr("stopped")}};
  return (*writer)->Commit(std::move(disc));
}

/// Passes a stop on to a disc image's read, which reads the whole image in
/// one call the walk cannot break into, for as long as it lives.
class ImageStopRelay {
 public:
  ImageStopRelay(DiscImageEnumerator* image, const std::function<bool()>& stop) {
    if (image == nullptr || !stop) return;
    watcher_ = std::thread([this, image, &stop] {
      std::unique_lock<std::mutex> lock(mutex_);
      while (!done_) {
        if (stop()) {
          image->Stop();
          return;
        }
        wake_.wait_for(lock, kStopPoll);
      }
    });
  }
  ~ImageStopRelay() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    if (watcher_.joinable()) watcher_.join();
  }
  ImageStopRelay(const ImageStopRelay&) = delete;
  ImageStopRelay& operator=(const ImageStopRelay&) = delete;

 private:
  static constexpr auto kStopPoll = std::chrono::milliseconds(20);
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread watcher_;
};

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

CatalogResult<AddedDisc> AddDisc(CatalogStore& store, const std::string& source,
                                 const std::optional<std::string>& name, const AddHooks& hooks) {
  using Kind = CatalogFailure::Kind;
  ScanOptions options;
  options.Levels = kAllLevels;
  options.StartFolder = source;
  std::unique_ptr<DiscImageEnumerator> image;
  std::string file_system = "folder";
  if (!IsFolder(source)) {
    if (!IsRegularFile(source) && !IsBlockDevice(source))
      return Failed{CatalogFailure{Kind::kOther, Format(Tr("not an existing folder: '%s'"), source.c_str())}};
    OpenedImage opened = DiscImage::Open(source);
    if (!opened)
      return Failed{CatalogFailure{Kind::kOther, Format(Tr("not an existing folder or disc image: '%s': %s"),
                                                        source.c_str(), DescribeInEnglish(opened.why()).c_str())}};
    file_system = ImageFileSystem(source);
    image = std::make_unique<DiscImageEnumerator>(std::move(*opened));
    options.StartFolder = image->StartFolder();
  }
  // The disc is read whole before the write lock is taken: the lock is
  // held for the writing alone, and a stop while reading touches nothing.
  StagedDisc staged;
  CatalogSink sink(staged, hooks);
  // Every entry's size and time costs a look at it: helpers take those
  // looks ahead of the walk.
  std::optional<ReadAheadEnumerator> read_ahead;
  if (!image && !hooks.folders) read_ahead.emplace(source, options.Levels);
  DirectoryEnumerator& enumerator = image            ? static_cast<DirectoryEnumerator&>(*image)
                                    : hooks.folders ? *hooks.folders
                                                    : *read_ahead;
  HiddenFoldersToo every_folder(enumerator);
  Walker walker(options, std::string(), every_folder, sink, true);
  const auto stop = [&hooks] { return hooks.stop_requested && hooks.stop_requested(); };
  {
    ImageStopRelay relay(image.get(), hooks.stop_requested);
    walker.Run([&] { return sink.Failed() || stop(); });
  }
  if (sink.Failed()) return Failed{StagingFailure(staged)};
  if (walker.Interrupted() || stop()) return Failed{CatalogFailure{Kind::kCancelled, Tr("stopped")}};
  // An unmounted drive's mount point is an empty folder: no disc to keep.
  if (staged.Count() == 0 && !hooks.record_empty)
    return Failed{CatalogFailure{Kind::kOther,
                                 Format(Tr("nothing to add: %s is empty — is the disc mounted?"), source.c_str())}};
  DiscRecord disc;
  disc.root_name = sink.RootName();
  // An image is known by its volume label, a folder by its listing's header.
  disc.name = name ? *name : image ? disc.root_name : UpperCase(disc.root_name);
  disc.source = source;
  disc.added = std::time(nullptr);
  disc.file_system = file_system;
  disc.unreadable = sink.Unreadable();
  CatalogResult<DiscRecord> committed = WriteDisc(store, staged, std::move(disc), stop);
  if (!committed) return Failed{committed.why()};
  AddedDisc added{std::move(*committed), image && image->Damage().Any()
                                             ? DescribeInEnglish(image->Damage())
                                             : std::string()};
  return added;
}

}  // namespace tamberlo
