// The value of a catalogue call a test builds on: a failure ends the test
// with the library's own line, which the test runner reports.
#pragma once

#include <stdexcept>
#include <utility>

#include "catalog/catalog_failure.h"

namespace tamberlo {

template <typename Value>
Value Must(CatalogResult<Value> result) {
  if (!result) throw std::runtime_error("catalogue failure: " + result.why().detail);
  return std::move(*result);
}

}  // namespace tamberlo
