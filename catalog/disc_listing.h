// The listing of a catalogued disc, made by the engine's own scan job over
// the stored folders: the same lines tamberlo-list writes from the disc.
#pragma once

#include <functional>
#include <string>

#include "catalog/catalog_failure.h"
#include "catalog/catalog_store.h"
#include "catalog/disc_record.h"
#include "engine/scan_options.h"
#include "engine/walk_sink.h"

namespace tamberlo {

/// Runs the scan of disc with options (StartFolder is ignored) and
/// filter_text (the extension list's whole text) and hands each line to
/// each on this thread, in order. What each throws passes on.
CatalogStatus ListStoredDisc(CatalogStore& store, const DiscRecord& disc, ScanOptions options,
                             const std::string& filter_text,
                             const std::function<void(const std::string& line)>& each);

/// Lists only the folder at folder on disc ("/a/b", "" or "/" for the
/// whole disc), headed by its own name, as tamberlo-list lists that folder
/// of the disc itself; the other arguments as ListStoredDisc's.
CatalogStatus ListStoredFolder(CatalogStore& store, const DiscRecord& disc, const std::string& folder,
                               ScanOptions options, const std::string& filter_text,
                               const std::function<void(const std::string& line)>& each);

/// Runs the walk of disc with options (StartFolder is ignored), sizes and
/// times included, into sink on this thread: what an export is made from.
/// What sink throws passes on.
CatalogStatus WalkStoredDisc(CatalogStore& store, const DiscRecord& disc, ScanOptions options,
                             const std::string& filter_text, WalkSink& sink);

}  // namespace tamberlo
