// The listing as a file holds it, turned into lines that can be set in type:
// every line ends in CR LF, the separator line is LF CR, and names are the
// file system's bytes, which need not be valid UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tamberlo::cover {

enum class LineKind {
  kHeader,      ///< a folder's name at the head of its block
  kName,        ///< any other name: a file, or a folder named at the last level
  kSeparator,   ///< the line that ends a block; set as a small gap
  kFolderName,  ///< a folder named at the last level, where the scan told so
};

struct ListingLine {
  std::string text;  ///< valid UTF-8, empty for a separator
  LineKind kind = LineKind::kName;
};

/// The bytes as valid UTF-8: every byte that does not belong to a well-formed
/// sequence, and every control character, becomes U+FFFD, one per byte, so
/// nothing of a name is dropped.
std::string DisplayText(std::string_view bytes);

/// Why bytes cannot be a listing: binary data (a NUL byte), or text without
/// a line end at all. An empty text is a listing without lines.
enum class NotAListing { kNo, kBinary, kNoLineEnds };
NotAListing WhyNotAListing(std::string_view bytes);

/// Splits a listing into lines, whose ends are CR LF or, in a listing saved
/// again by a text editor, LF. Refuses, with a one-line reason in error, text
/// that is not a listing: binary data, or text without a line end at all.
/// An empty text is a listing without lines.
bool ParseListing(std::string_view bytes, std::vector<ListingLine>& lines, std::string& error);

/// The text of the first header line, or an empty string.
std::string FirstHeader(const std::vector<ListingLine>& lines);

}  // namespace tamberlo::cover
