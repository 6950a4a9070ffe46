// The listing's text format, shared by everything that writes or reads one:
// every line ends in CR LF, and a folder's block ends with a line of its own
// holding LF CR (so the saved text has LF CR CR LF there).
#pragma once

#include <string_view>

namespace tamberlo {

/// What follows every line of a listing, the last one too.
inline constexpr std::string_view kListingLineEnd = "\r\n";
/// The line that ends a folder's block: LF then CR, on purpose and not a
/// misspelt CR LF.
inline constexpr std::string_view kListingSeparator = "\n\r";

/// What a listing line stands for, as the walk that wrote it knows it.
enum class LineKind : unsigned char {
  kStartHeader,      ///< the start folder's name, heading the whole listing
  kFolderHeader,     ///< a subfolder's name, heading its block
  kLastLevelFolder,  ///< a folder named among the names of the last level
  kFile,             ///< a file's name
  kSeparator,        ///< the line that ends a block
};

/// Whether a line of this kind heads a block.
constexpr bool IsHeader(LineKind kind) {
  return kind == LineKind::kStartHeader || kind == LineKind::kFolderHeader;
}

/// The kind of a line whose writer did not say: the separator by its text,
/// any other line a file's name.
constexpr LineKind KindOfText(std::string_view line) {
  return line == kListingSeparator ? LineKind::kSeparator : LineKind::kFile;
}

}  // namespace tamberlo
