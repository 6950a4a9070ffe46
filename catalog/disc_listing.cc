#include "catalog/disc_listing.h"

#include "catalog/sqlite_statement.h"
#include "catalog/stored_disc.h"
#include "engine/listing_line_sink.h"
#include "engine/walker.h"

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

}  // namespace

void ListStoredDisc(CatalogStore& store, const DiscRecord& disc, ScanOptions options,
                    const std::string& filter_text,
                    const std::function<void(const std::string& line)>& each) {
  StoredDisc stored(store, disc);
  options.StartFolder = stored.StartFolder();
  LineOutput output(each);
  ListingLineSink sink(options, output);
  Walker walker(options, filter_text, stored, sink);
  walker.Run([&store] { return store.StopRequested(); });
  if (walker.Interrupted()) throw CatalogError(CatalogError::Kind::kCancelled, "stopped");
}

}  // namespace tamberlo
