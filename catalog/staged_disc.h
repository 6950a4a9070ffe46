// StagedDisc: a disc's entries as its walk finds them, kept compactly until
// the catalogue's write lock is taken, so that reading a disc (minutes for a
// CD) never holds the lock and a stop during the read touches nothing.
// Entries are a few bytes each in memory; past kSpillBytes they go on to an
// unnamed temporary file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace tamberlo {

struct StagedEntry {
  /// From 1, in the order added.
  std::int64_t number = 0;
  /// 0 at the disc's top, else the number of a folder added before.
  std::int64_t parent = 0;
  bool folder = false;
  std::string_view name;
  /// -1 when not known.
  std::int64_t size = -1;
  std::int64_t mtime = 0;
};

class StagedDisc {
 public:
  /// Held in memory before the entries go on to a temporary file.
  static constexpr std::size_t kSpillBytes = 32u << 20;

  explicit StagedDisc(std::size_t spill_bytes = kSpillBytes) : spill_bytes_(spill_bytes) {}
  ~StagedDisc();
  StagedDisc(const StagedDisc&) = delete;
  StagedDisc& operator=(const StagedDisc&) = delete;

  /// Keeps an entry below parent (0 or a folder's number) and returns its
  /// number; 0 once the temporary file has failed (Error()).
  std::int64_t Add(std::int64_t parent, std::string_view name, bool folder, std::int64_t size,
                   std::int64_t mtime);
  std::int64_t Count() const { return count_; }

  /// Calls each for every entry in order until it returns false; false when
  /// the temporary file could not be read back (Error()) or each stopped.
  bool ForEach(const std::function<bool(const StagedEntry&)>& each);
  /// The errno value of the temporary file's failure, else 0.
  int Error() const { return error_; }

 private:
  void Spill();
  bool Replay(std::string_view block, const std::function<bool(const StagedEntry&)>& each);

  std::size_t spill_bytes_;
  std::string block_;
  std::FILE* spill_ = nullptr;
  std::int64_t count_ = 0;
  /// The numbers run on from block to block as they are read back.
  std::int64_t replayed_ = 0;
  int error_ = 0;
};

}  // namespace tamberlo
