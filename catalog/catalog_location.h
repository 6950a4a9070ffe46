// Where the catalogue lives when no file is named on the command line.
#pragma once

#include <string>

namespace tamberlo {

/// TAMBERLO_CATALOG when set and not empty, else
/// $XDG_DATA_HOME/tamberlo/catalog.sqlite, $XDG_DATA_HOME defaulting to
/// ~/.local/share as the XDG base directories have it.
std::string DefaultCatalogPath();

}  // namespace tamberlo
