/*
 * Turns a file, or standard input when path is empty, into listing lines and a title, returning
 * early with an error number or the reason the bytes are no listing.
 */
#include "cover/listing_file.h"

#include <cerrno>
#include <cstdio>

#include "cover/listing_bytes.h"
#include "cover_layout/listing_title.h"

namespace tamberlo::cover {

Result<ListingFile, ListingFileFailure> ListingFromFile(const std::string& path,
                                                        const std::optional<std::string>& given) {
  std::FILE* file = path.empty() ? stdin : std::fopen(path.c_str(), "rb");
  if (file == nullptr) return Failed<ListingFileFailure>{{.read_error = errno}};
  std::string bytes;
  // A folder opens but cannot be read (EISDIR).
  const int read_error = ReadListingBytes(file, bytes);
  // Closed before the result is tested, so that a failed read does not leak the stream; read_error
  // already holds its number.
  if (file != stdin) std::fclose(file);
  if (read_error != 0) return Failed<ListingFileFailure>{{.read_error = read_error}};
  ListingFile listing;
  std::string not_read;
  if (!ParseListing(bytes, listing.lines, not_read))
    return Failed<ListingFileFailure>{{.not_a_listing = WhyNotAListing(bytes)}};
  listing.title = ListingFileTitle(given, path);
  DropTitleLine(listing.lines, listing.title);
  return listing;
}

}  // namespace tamberlo::cover
