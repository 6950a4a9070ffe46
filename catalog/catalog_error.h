// CatalogError: an expected failure on its way up from deep in the SQLite
// loops, where handing a value up every level would bury the code. Only the
// library's own sources include this header: CatchFailure, at each public
// entry point, is where the error becomes the CatalogFailure callers get, so
// none of it ever leaves the library as an exception.
#pragma once

#include <exception>
#include <string>
#include <type_traits>
#include <utility>

#include "catalog/catalog_failure.h"

namespace tamberlo {

class CatalogError : public std::exception {
 public:
  using Kind = CatalogFailure::Kind;
  CatalogError(Kind kind, std::string detail) : failure_{kind, std::move(detail)} {}
  const CatalogFailure& failure() const { return failure_; }
  const char* what() const noexcept override { return failure_.detail.c_str(); }

 private:
  CatalogFailure failure_;
};

/// Runs body and returns what it gives (CatalogStatus for nothing), or the
/// failure a CatalogError out of it carries. Anything else body throws (a
/// caller's own callback, a broken invariant) passes on untouched.
template <typename Body>
auto CatchFailure(Body&& body) {
  using Value = std::invoke_result_t<Body&>;
  using Answer = std::conditional_t<std::is_void_v<Value>, CatalogStatus, CatalogResult<Value>>;
  try {
    if constexpr (std::is_void_v<Value>) {
      body();
      return Answer(CatalogDone{});
    } else {
      return Answer(body());
    }
  } catch (const CatalogError& error) {
    return Answer(Failed{error.failure()});
  }
}

}  // namespace tamberlo
