// CatalogFailure: why the catalogue could not do what it was asked, as the
// library hands it out. Every call that can fail for a reason the user can
// cause returns one as data; the front end words it (the program prints the
// detail, the window says it in Russian by the kind).
#pragma once

#include <string>

#include "platform/core/result.h"

namespace tamberlo {

struct CatalogFailure {
  enum class Kind {
    kOther,
    kNotCatalog,
    kDamaged,
    kNewer,
    kReadOnly,
    kCancelled,
    kBusy,
    /// No catalogue there yet (a read, a rename): only an add makes one.
    kMissing,
    /// A folder, a FIFO, a device or no name at all: nothing SQLite may open.
    kNotFile,
  };
  Kind kind = Kind::kOther;
  /// What went wrong, as one English line.
  std::string detail;
};

template <typename Value>
using CatalogResult = Result<Value, CatalogFailure>;

/// What a call with nothing to hand back returns: done, or why not.
struct CatalogDone {};
using CatalogStatus = CatalogResult<CatalogDone>;

/// result's failure, or done: for a caller that wants no value.
template <typename Value>
CatalogStatus StatusOf(const CatalogResult<Value>& result) {
  if (!result) return Failed{result.why()};
  return CatalogDone{};
}

}  // namespace tamberlo
