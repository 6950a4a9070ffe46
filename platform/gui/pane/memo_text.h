// How the listing pane shows a stored line: its bytes read as UTF-8, each
// byte that is not part of a valid sequence as U+FFFD, control characters
// (the separator's LF and CR among them) not shown at all. Positions in the
// shown text map back to byte offsets, so a partial selection copies the
// stored bytes unchanged.
#pragma once

#include <QString>
#include <cstddef>
#include <string_view>

namespace tamberlo {

QString ShownText(std::string_view bytes);

/// ShownText(bytes).size(), without building it.
std::size_t ShownLength(std::string_view bytes);

/// Byte offset just past the first `column` shown columns (UTF-16 units of
/// ShownText); 0 for column 0, bytes.size() past the end. Hidden bytes after
/// the last shown character lie beyond the offset of the last column.
std::size_t ByteOffsetOfColumn(std::string_view bytes, int column);

}  // namespace tamberlo
