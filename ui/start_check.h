// The check that tells a disc image from a folder before a scan starts. It
// asks the file system about the field's path, which on a mount that no
// longer answers blocks for as long as the mount hangs, so the window makes
// it as a detached call (platform/gui/detached_call.h).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "disc_image/disc_image_enumerator.h"
#include "platform/gui/detached_call.h"

namespace tamberlo {

/// What the check found out about a start path.
struct StartCheckResult {
  /// The disc image the path names, opened for the scan; null for a folder.
  std::unique_ptr<DiscImageEnumerator> image;
  /// Why the path names a file that cannot be read as an image, in Russian;
  /// empty when the scan can start.
  std::string error;
};

/// Runs on the check's worker.
using StartChecker = std::function<StartCheckResult(const std::string& path)>;

/// The real check: a regular file (after links) is opened as a disc image,
/// anything else is left to the scan as a folder.
StartCheckResult CheckStartPath(const std::string& path);

using PendingStartCheck = DetachedCall<StartCheckResult>;

}  // namespace tamberlo
