// GuardedSource: an image read under guard, so that no image, however made,
// can keep a reader busy or growing for ever. The image is presented at the
// size its volume declares, the bytes past the file's end reading as zeros
// (a truncated image keeps the records that are there); the bytes read are
// counted against a budget of a few times the file's size; a stop request is
// polled on every read. Once the budget is spent or the stop is asked for,
// every read fails.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "disc_image/image_source.h"

namespace tamberlo {

class GuardedSource : public ImageSource {
 public:
  /// inner must outlive this. declared_size is the volume's own word for
  /// its size, 0 when it says none.
  GuardedSource(ImageSource& inner, std::uint64_t declared_size);

  /// Every read fails once stop (which must outlive this) is set; null
  /// watches nothing. Set before the reading starts.
  void WatchStop(const std::atomic<bool>* stop) { stop_ = stop; }

  std::uint64_t Size() const override { return size_; }
  std::int64_t ReadAt(std::uint64_t offset, void* buf, std::size_t n) override;

  /// How many bytes the image lacks of its declared size.
  std::uint64_t MissingBytes() const { return size_ - inner_.Size(); }
  /// The bytes of the file read at least once: no reader can have found
  /// more records than these bytes hold.
  std::uint64_t DistinctBytesRead() const { return distinct_sectors_ * kLogicalSector; }
  /// The budget was spent: the reader went round a loop.
  bool OverBudget() const { return over_budget_; }
  std::uint64_t Budget() const { return budget_; }
  bool StopAsked() const { return stop_ != nullptr && stop_->load(std::memory_order_relaxed); }

 private:
  ImageSource& inner_;
  const std::uint64_t size_;
  const std::uint64_t budget_;
  const std::atomic<bool>* stop_ = nullptr;
  std::uint64_t read_ = 0;
  bool over_budget_ = false;
  /// One bit for each sector of the file, set once it has been read.
  std::vector<std::uint64_t> sectors_read_;
  std::uint64_t distinct_sectors_ = 0;
};

}  // namespace tamberlo
