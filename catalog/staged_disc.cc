/*
 * Packs entries one after another into a byte block and plays them back in the order they came.
 * Add appends to the block and, once it reaches the limit, Spill moves it to a temporary file;
 * ForEach reads the file's blocks first and the block still in memory last. Entry numbers are not
 * stored but counted again on replay, so order is what ties parents to children. The first file
 * error is kept and stops all later adding and replaying.
 */
#include "catalog/staged_disc.h"

#include <cerrno>

namespace tamberlo {
namespace {

// An entry is: the distance back to its parent (0 at the top), its kind,
// its size when known, its time, its name's length, then the name.
enum Flags : unsigned char { kFolder = 1, kSizeKnown = 2 };

// Seven bits a byte, lowest first, the high bit set on all but the last: 300 becomes 0xAC 0x02,
// and anything below 128 takes one byte.
void PutNumber(std::string& out, std::uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

// Stops only at a byte without the high bit, so at must stand where PutNumber began a number; it
// is left just past it.
std::uint64_t GetNumber(const char*& at) {
  std::uint64_t value = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(*at++);
    value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return value;
  }
}

// Times before 1970 are kept as small as those after.
std::uint64_t ZigZag(std::int64_t value) {
  // The sign moves to the lowest bit: 0, -1, 1, -2 become 0, 1, 2, 3. Plain casting would make -1
  // a ten-byte number.
  return (static_cast<std::uint64_t>(value) << 1) ^ (value < 0 ? ~std::uint64_t{0} : 0);
}

std::int64_t UnZigZag(std::uint64_t value) {
  return static_cast<std::int64_t>((value >> 1) ^ (~(value & 1) + 1));
}

}  // namespace

StagedDisc::~StagedDisc() {
  if (spill_ != nullptr) std::fclose(spill_);
}

std::int64_t StagedDisc::Add(std::int64_t parent, std::string_view name, bool folder, std::int64_t size,
                             std::int64_t mtime) {
  if (error_ != 0) return 0;
  const std::int64_t number = ++count_;
  // A parent's number is below its child's, so the distance is at least 1 and 0 is free to mean
  // the top. Entry 1000 in folder 998 stores 2, one byte.
  PutNumber(block_, parent == 0 ? 0 : static_cast<std::uint64_t>(number - parent));
  block_.push_back(static_cast<char>((folder ? kFolder : 0) | (size >= 0 ? kSizeKnown : 0)));
  if (size >= 0) PutNumber(block_, static_cast<std::uint64_t>(size));
  PutNumber(block_, ZigZag(mtime));
  PutNumber(block_, name.size());
  block_ += name;
  // Checked only after a whole entry, so none is split between blocks; a block may pass the limit
  // by part of one entry.
  if (block_.size() >= spill_bytes_) Spill();
  return error_ == 0 ? number : 0;
}

// Blocks go to the file whole, each after its length, and come back the same.
void StagedDisc::Spill() {
  if (spill_ == nullptr && (spill_ = std::tmpfile()) == nullptr) {
    error_ = errno;
    return;
  }
  const std::uint64_t length = block_.size();
  if (std::fwrite(&length, sizeof length, 1, spill_) != 1 ||
      std::fwrite(block_.data(), 1, block_.size(), spill_) != block_.size()) {
    error_ = errno != 0 ? errno : EIO;
    return;
  }
  block_.clear();
}

bool StagedDisc::ForEach(const std::function<bool(const StagedEntry&)>& each) {
  if (error_ != 0) return false;
  // Numbering starts over, so the entries can be replayed more than once.
  replayed_ = 0;
  if (spill_ != nullptr) {
    if (std::fflush(spill_) != 0 || std::fseek(spill_, 0, SEEK_SET) != 0) {
      error_ = errno;
      return false;
    }
    std::string block;
    std::uint64_t length = 0;
    while (std::fread(&length, sizeof length, 1, spill_) == 1) {
      block.resize(length);
      if (std::fread(block.data(), 1, length, spill_) != length) {
        // A block shorter than its length says is an error even when the read itself reported
        // none.
        error_ = std::ferror(spill_) ? EIO : ENODATA;
        return false;
      }
      if (!Replay(block, each)) return false;
    }
    // The loop ends alike at the file's end and on a read error; only the latter is a failure.
    if (std::ferror(spill_)) {
      error_ = EIO;
      return false;
    }
  }
  return Replay(block_, each);
}

bool StagedDisc::Replay(std::string_view block, const std::function<bool(const StagedEntry&)>& each) {
  const char* at = block.data();
  const char* const end = at + block.size();
  while (at < end) {
    StagedEntry entry;
    entry.number = ++replayed_;
    const std::uint64_t back = GetNumber(at);
    entry.parent = back == 0 ? 0 : entry.number - static_cast<std::int64_t>(back);
    const auto flags = static_cast<unsigned char>(*at++);
    entry.folder = (flags & kFolder) != 0;
    entry.size = (flags & kSizeKnown) != 0 ? static_cast<std::int64_t>(GetNumber(at)) : -1;
    entry.mtime = UnZigZag(GetNumber(at));
    const std::size_t length = GetNumber(at);
    // Points into the block, which the next spilled block overwrites: each must copy a name it
    // wants to keep.
    entry.name = std::string_view(at, length);
    at += length;
    if (!each(entry)) return false;
  }
  return true;
}

}  // namespace tamberlo
