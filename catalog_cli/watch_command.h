// tamberlo-catalog watch: waits for discs and adds each one as it arrives,
// as UDisks2 announces it, until a stop signal.
#pragma once

#include <atomic>

#include "catalog/catalog_store.h"
#include "catalog_cli/catalog_args.h"

namespace tamberlo {

/// Runs the watch: one line a disc on standard output (add's line, or
/// "already in the catalogue: disc N"); an add under way when stop is set
/// leaves nothing behind. Returns the exit status.
int WatchForDiscs(CatalogStore& store, const CatalogArgs& args, const std::atomic<bool>& stop);

}  // namespace tamberlo
