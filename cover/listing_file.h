// A listing file turned into what a cover sets, or why it cannot be: the one
// reader of listing files, for tamberlo-cover and the cover window alike,
// each of which words a failure in its own language.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cover_layout/listing_text.h"
#include "platform/core/result.h"

namespace tamberlo::cover {

struct ListingFile {
  std::string title;
  std::vector<ListingLine> lines;
};

struct ListingFileFailure {
  /// The errno value of the failed open or read; 0 when the bytes were read.
  int read_error = 0;
  /// Else why the bytes are not a listing.
  NotAListing not_a_listing = NotAListing::kNo;
};

/// The listing at path, or on standard input when path is empty, titled
/// given, else after the file's name (ListingFileTitle). Its first line is
/// dropped when it is a header that reads as the title.
Result<ListingFile, ListingFileFailure> ListingFromFile(const std::string& path,
                                                        const std::optional<std::string>& given);

}  // namespace tamberlo::cover
