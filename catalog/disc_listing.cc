#include "catalog/disc_listing.h"

#include <optional>

#include "catalog/sqlite_statement.h"
#include "catalog/stored_disc.h"
#include "engine/listing_line_sink.h"
#include "engine/walker.h"
#include "platform/core/translation.h"

namespace tamberlo {
namespace {

class LineOutput : public ListingLineSink::Output {
 public:
  explicit LineOutput(const std::function<void(const std::string&)>& each) : each_(each) {}
  void Line(std::string line, LineKind) override { each_(line); }
  // Every stored folder reads: what could not be read when the disc was
  // added is stored empty, as the listing showed it then.
  void Unreadable(const std::string&, int) override {}

 private:
  const std::function<void(const std::string&)>& each_;
};

void Walk(CatalogStore& store, const DiscRecord& disc, const std::string& folder, ScanOptions options,
          const std::string& filter_text, bool with_info,
          const std::function<WalkSink&(const ScanOptions&)>& sink) {
  StoredDisc stored(store, disc);
  options.StartFolder = stored.StartFolder();
  // The stored tree answers any path below its start folder.
  if (!folder.empty() && folder != "/")
    options.StartFolder += folder.front() == '/' ? folder : "/" + folder;
  while (options.StartFolder.size() > 1 && options.StartFolder.back() == '/') options.StartFolder.pop_back();
  Walker walker(options, filter_text, stored, sink(options), with_info);
  walker.Run([&store] { return store.StopRequested(); });
  // A walk asked to stop before it began reports nothing and no cut: it is
  // still a stopped listing, not an empty disc.
  if (walker.Interrupted() || store.StopRequested())
    throw CatalogError(CatalogError::Kind::kCancelled, Tr("stopped"));
}

}  // namespace

CatalogStatus ListStoredDisc(CatalogStore& store, const DiscRecord& disc, ScanOptions options,
                             const std::string& filter_text,
                             const std::function<void(const std::string& line)>& each) {
  return ListStoredFolder(store, disc, std::string(), std::move(options), filter_text, each);
}

CatalogStatus ListStoredFolder(CatalogStore& store, const DiscRecord& disc, const std::string& folder,
                               ScanOptions options, const std::string& filter_text,
                               const std::function<void(const std::string& line)>& each) {
  LineOutput output(each);
  std::optional<ListingLineSink> lines;
  return CatchFailure([&] {
    Walk(store, disc, folder, std::move(options), filter_text, false,
         [&](const ScanOptions& walked) -> WalkSink& { return lines.emplace(walked, output); });
  });
}

CatalogStatus WalkStoredDisc(CatalogStore& store, const DiscRecord& disc, ScanOptions options,
                             const std::string& filter_text, WalkSink& sink) {
  return CatchFailure([&] {
    Walk(store, disc, std::string(), std::move(options), filter_text, true,
         [&sink](const ScanOptions&) -> WalkSink& { return sink; });
  });
}

}  // namespace tamberlo
