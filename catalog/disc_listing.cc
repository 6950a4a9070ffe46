#include "catalog/disc_listing.h"

#include <condition_variable>
#include <memory>
#include <mutex>

#include "catalog/stored_disc.h"

namespace tamberlo {
namespace {

/// Drains the job on the calling thread whenever its worker has lines.
class WaitingOwner : public ScanOwner {
 public:
  explicit WaitingOwner(const std::function<void(const std::string&)>& each) : each_(each) {}

  void WakeUp(TSearchThread&) override {
    std::lock_guard lock(mutex_);
    woken_ = true;
    wake_.notify_one();
  }
  void AddLine(const std::string& line, LineKind) override { each_(line); }
  void ScanEnded(const std::string&) override {}

  void Run(std::unique_ptr<TSearchThread>& job) {
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return woken_; });
        woken_ = false;
      }
      if (DrainScan(job)) return;
    }
  }

 private:
  const std::function<void(const std::string&)>& each_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool woken_ = false;
};

}  // namespace

void ListStoredDisc(CatalogStore& store, const DiscRecord& disc, ScanOptions options,
                    const std::string& filter_text,
                    const std::function<void(const std::string& line)>& each) {
  StoredDisc stored(store, disc);
  options.StartFolder = stored.StartFolder();
  WaitingOwner owner(each);
  std::unique_ptr<TSearchThread> job =
      TSearchThread::Create(options, filter_text, owner, {.enumerator = &stored});
  owner.Run(job);
}

}  // namespace tamberlo
