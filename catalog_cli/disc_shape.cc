#include "catalog_cli/disc_shape.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "catalog/disc_list.h"
#include "catalog/disc_listing.h"
#include "disc_image/disc_image.h"
#include "disc_image/disc_image_enumerator.h"
#include "engine/scan_options.h"
#include "engine/walk_sink.h"
#include "engine/walker.h"

namespace tamberlo {
namespace {

/// A disc's tree as the walk tells it: each folder's entries in walk order,
/// files with their sizes, nesting kept by the folders' ends.
class DiscShape : public WalkSink {
 public:
  void FolderBegin(const std::string& name, const EntryInfo&, bool start) override {
    steps_.push_back(start ? "<" : "<" + name);
  }
  void LastLevelFolder(const std::string& name, const EntryInfo&) override { steps_.push_back("d" + name); }
  void File(const std::string& name, const EntryInfo& info) override {
    steps_.push_back("f" + name + '\0' + std::to_string(info.size));
    unsized_ = unsized_ || info.size < 0;
  }
  void FolderUnreadable(const std::string&, int) override { steps_.push_back("!"); }
  void FolderEnd(bool) override { steps_.push_back(">"); }

  const std::vector<std::string>& Steps() const { return steps_; }
  /// A file whose size is not known: an audio CD's track, which only its
  /// name tells from another CD's.
  bool Unsized() const { return unsized_; }

 private:
  std::vector<std::string> steps_;
  bool unsized_ = false;
};

ScanOptions WholeDisc() {
  ScanOptions options;
  options.Levels = INT32_MAX;
  return options;
}

}  // namespace

CatalogResult<std::optional<std::int64_t>> FindSameDisc(CatalogStore& store, const std::string& source,
                                                        const std::atomic<bool>& stop) {
  OpenedImage opened = DiscImage::Open(source);
  if (!opened) return std::optional<std::int64_t>();
  std::vector<DiscRecord> namesakes;
  const std::string label = (*opened)->Label();
  const CatalogStatus listed = ForEachDisc(store, [&](const DiscRecord& disc) {
    if (disc.root_name == label) namesakes.push_back(disc);
  });
  if (!listed) return Failed{listed.why()};
  if (namesakes.empty()) return std::optional<std::int64_t>();
  DiscImageEnumerator image(std::move(*opened));
  ScanOptions options = WholeDisc();
  options.StartFolder = image.StartFolder();
  DiscShape inserted;
  {
    // The read of the folders is one call the walk cannot break into.
    std::atomic<bool> read_done{false};
    std::thread relay([&] {
      while (!read_done.load()) {
        if (stop.load()) image.Stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
    Walker(options, std::string(), image, inserted, true).Run([&] { return stop.load(); });
    read_done.store(true);
    relay.join();
  }
  // Two audio CDs without CD-Text differ in nothing the tree holds but their
  // number of tracks: such a disc is always taken for a new one.
  if (stop.load() || image.Damage().Any() || inserted.Unsized()) return std::optional<std::int64_t>();
  for (const DiscRecord& disc : namesakes) {
    DiscShape stored;
    const CatalogStatus walked = WalkStoredDisc(store, disc, WholeDisc(), std::string(), stored);
    if (!walked) return Failed{walked.why()};
    if (stored.Steps() == inserted.Steps()) return std::optional<std::int64_t>(disc.number);
  }
  return std::optional<std::int64_t>();
}

}  // namespace tamberlo
