// What the catalogue window says when the catalogue or a disc fails it: in
// Russian, like everything else the window shows, whatever the library's
// own English line says.
#pragma once

#include <string>

#include "catalog/catalog_failure.h"

namespace tamberlo {

/// Why the catalogue at path could not be read or changed.
std::string CatalogFailureText(const CatalogFailure& failure, const std::string& path);

/// Why the disc at source could not be added to the catalogue at path.
std::string AddFailureText(const CatalogFailure& failure, const std::string& source,
                           const std::string& path);

}  // namespace tamberlo
