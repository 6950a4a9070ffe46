// CoverLayoutJob: the cover laid out off the GUI thread, so that a long
// listing never stops the window. At most one layout runs; requests made
// meanwhile are coalesced, and only the newest of them is laid out next.
#pragma once

#include <QFutureWatcher>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cover_layout/cover_layout.h"

namespace tamberlo {

struct CoverRequest {
  std::shared_ptr<const std::vector<cover::ListingLine>> lines;
  std::string title;
  cover::CoverCase cover_case = cover::CoverCase::kJewel;
  cover::Paper paper = cover::Paper::kA4;
  bool kinds_known = false;
  std::int64_t number = 0;  ///< a catalogued disc's number; 0 for none
  unsigned generation = 0;  ///< the requester's count; handed back with the layout
};

/// A finished layout and the request it answers.
struct CoverResult {
  CoverRequest request;
  std::shared_ptr<const cover::CoverLayout> layout;
};

class CoverLayoutJob : public QObject {
  Q_OBJECT
 public:
  /// done runs on the GUI thread with each finished layout.
  CoverLayoutJob(std::function<void(const CoverResult&)> done, QObject* parent);
  /// The layout runs on in the pool to its end; its result is dropped.
  ~CoverLayoutJob() override;

  void Request(CoverRequest request);
  bool Busy() const { return running_; }

  /// The layout for request, made on the calling thread.
  static CoverResult LayOut(const CoverRequest& request);

 private:
  void Start(CoverRequest request);
  void Finished();

  std::function<void(const CoverResult&)> done_;
  QFutureWatcher<CoverResult> watcher_;
  bool running_ = false;  ///< a layout runs in the pool
  std::optional<CoverRequest> pending_;  ///< the newest request made while one ran
};

}  // namespace tamberlo
