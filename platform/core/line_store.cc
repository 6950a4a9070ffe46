#include "platform/core/line_store.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "platform/core/exceptions.h"
#include "platform/core/listing_format.h"

namespace tamberlo {

namespace {
// Small enough that closing a chunk (trimming its buffers) is a short copy,
// large enough that the per-chunk bookkeeping vanishes beside 4 bytes a line.
constexpr std::size_t kMaxLinesPerChunk = 4096;
constexpr std::size_t kMaxBytesPerChunk = 256 * 1024;
}  // namespace

struct LineStore::Chunk {
  std::size_t first = 0;        ///< global index of this chunk's first line
  std::string bytes;            ///< the lines' bytes back to back
  std::vector<uint32_t> ends;   ///< ends[i]: offset in bytes just past line i
  std::vector<LineKind> kinds;  ///< kinds[i]: what line i stands for

  std::string_view Line(std::size_t local) const {
    std::size_t begin = local == 0 ? 0 : ends[local - 1];
    return std::string_view(bytes).substr(begin, ends[local] - begin);
  }
  void Trim() {
    bytes.shrink_to_fit();
    ends.shrink_to_fit();
    kinds.shrink_to_fit();
  }
};

LineStore::LineStore() = default;
LineStore::~LineStore() = default;

LineStore::Chunk& LineStore::WritableChunk(std::size_t line_bytes) {
  if (!chunks_.empty()) {
    Chunk& last = *chunks_.back();
    bool full = last.ends.size() >= kMaxLinesPerChunk ||
                (!last.ends.empty() && last.bytes.size() + line_bytes > kMaxBytesPerChunk);
    if (!full) return last;
    last.Trim();
  }
  auto chunk = std::make_unique<Chunk>();
  chunk->first = count_;
  chunk->ends.reserve(kMaxLinesPerChunk);
  chunk->kinds.reserve(kMaxLinesPerChunk);
  chunks_.push_back(std::move(chunk));
  return *chunks_.back();
}

void LineStore::Add(std::string_view line, LineKind kind) {
  // A chunk's offsets are 32-bit; a chunk above the byte limit holds one line.
  if (line.size() > std::numeric_limits<uint32_t>::max() - kMaxBytesPerChunk)
    throw std::length_error("line too long");
  Chunk& chunk = WritableChunk(line.size());
  chunk.bytes.append(line);
  chunk.ends.push_back(static_cast<uint32_t>(chunk.bytes.size()));
  chunk.kinds.push_back(kind);
  if (count_ == 0 || line.size() > longest_bytes_) {
    longest_ = count_;
    longest_bytes_ = line.size();
  }
  ++count_;
  text_bytes_ += line.size();
}

void LineStore::Clear() {
  chunks_.clear();
  chunks_.shrink_to_fit();
  count_ = 0;
  text_bytes_ = 0;
  longest_ = 0;
  longest_bytes_ = 0;
}

const LineStore::Chunk& LineStore::ChunkOf(std::size_t index, std::size_t& local) const {
  if (index >= count_) throw ERangeError();
  auto after = std::upper_bound(chunks_.begin(), chunks_.end(), index,
                                [](std::size_t i, const auto& c) { return i < c->first; });
  const Chunk& chunk = **(after - 1);
  local = index - chunk.first;
  return chunk;
}

std::string_view LineStore::View(std::size_t index) const {
  std::size_t local = 0;
  const Chunk& chunk = ChunkOf(index, local);
  return chunk.Line(local);
}

std::string LineStore::Line(std::size_t index) const { return std::string(View(index)); }

LineKind LineStore::Kind(std::size_t index) const {
  std::size_t local = 0;
  const Chunk& chunk = ChunkOf(index, local);
  return chunk.kinds[local];
}

std::string LineStore::Text() const {
  std::string text;
  text.reserve(text_bytes_ + 2 * count_);
  for (const auto& chunk : chunks_) {
    for (std::size_t i = 0; i < chunk->ends.size(); ++i) {
      text.append(chunk->Line(i));
      text.append(kListingLineEnd);
    }
  }
  return text;
}

}  // namespace tamberlo
