/*
 * Turns the walk's events into text lines and passes each on at once, so the output's order is the
 * order of the calls. Names go through OneLine as the last step, after upper-casing or FileLine,
 * which keeps line breaks in a name out of the listing.
 */
#include "engine/listing_line_sink.h"

#include <utility>

#include "engine/listing_lines.h"
#include "platform/core/strings.h"

namespace tamberlo {

ListingLineSink::ListingLineSink(const ScanOptions& options, Output& output)
    : files_only_(options.FilesOnly),
      include_root_(options.IncludeRoot),
      strip_extensions_(options.StripExtensions),
      output_(output) {}

// The option drops the start folder's own name only: the blocks below need
// their headers to say where their files belong.
void ListingLineSink::FolderBegin(const std::string& name, const EntryInfo&, bool start) {
  if (!files_only_ && (include_root_ || !start))
    output_.Line(OneLine(UpperCase(name)), start ? LineKind::kStartHeader : LineKind::kFolderHeader);
}

void ListingLineSink::BeforeFolderRead() { output_.BeforeFolderRead(); }

// files_only_ is not consulted here: a call always writes a line, so the choice lies with the
// caller.
void ListingLineSink::LastLevelFolder(const std::string& name, const EntryInfo&) {
  output_.Line(OneLine(UpperCase(name)), LineKind::kLastLevelFolder);
}

void ListingLineSink::File(const std::string& name, const EntryInfo&) {
  output_.Line(OneLine(FileLine(name, strip_extensions_)), LineKind::kFile);
}

void ListingLineSink::FolderUnreadable(const std::string& path, int error) {
  output_.Unreadable(path, error);
}

void ListingLineSink::FolderEnd(bool complete) {
  // The separator skips OneLine, which would replace its own line breaks. An incomplete folder
  // gets none.
  if (complete) output_.Line(std::string(kListingSeparator), LineKind::kSeparator);
}

}  // namespace tamberlo
