// LineStore: the listing's lines, kept as raw bytes in chunks so that a
// million lines cost little more than their text and growth never moves
// more than one chunk at a time. Beside each line, one byte: its kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/listing_format.h"

namespace tamberlo {

class LineStore {
 public:
  LineStore();
  ~LineStore();
  LineStore(const LineStore&) = delete;
  LineStore& operator=(const LineStore&) = delete;

  /// Appends one line, bytes unchanged (line breaks inside it included).
  void Add(std::string_view line, LineKind kind);
  /// Appends one line of the kind its text tells.
  void Add(std::string_view line) { Add(line, KindOfText(line)); }
  /// Drops every line and gives their memory back.
  void Clear();
  std::size_t Count() const { return count_; }
  /// Throws ERangeError outside 0..Count()-1.
  std::string Line(std::size_t index) const;
  /// Like Line, without a copy; valid until the next Add or Clear.
  std::string_view View(std::size_t index) const;
  /// Throws ERangeError outside 0..Count()-1.
  LineKind Kind(std::size_t index) const;
  /// Every line followed by CR LF, the last one too.
  std::string Text() const;

  /// Bytes of every line together, without line breaks.
  std::size_t TextBytes() const { return text_bytes_; }
  /// Index of the first line with the most bytes; 0 when empty.
  std::size_t LongestLine() const { return longest_; }

 private:
  struct Chunk;
  Chunk& WritableChunk(std::size_t line_bytes);
  const Chunk& ChunkOf(std::size_t index, std::size_t& local) const;

  /// Full chunks are trimmed to size; only the last one still grows.
  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::size_t count_ = 0;
  std::size_t text_bytes_ = 0;
  std::size_t longest_ = 0;
  std::size_t longest_bytes_ = 0;
};

}  // namespace tamberlo
