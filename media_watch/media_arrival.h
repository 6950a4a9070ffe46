// MediaArrival: a disc (or a block device with a disc's file system) that
// has just come, as the desktop's disk service announced it.
#pragma once

#include <cstdint>
#include <string>

namespace tamberlo {

struct MediaArrival {
  /// The service's object for the block device, which an eject names.
  std::string object;
  /// "/dev/sr0", "/dev/loop3": always under /dev/.
  std::string device;
  /// The volume label the service read, control characters dropped; may
  /// be empty (an audio CD has none).
  std::string label;
  std::uint64_t size = 0;
  /// The drive's object; empty for a device without one (a loop device).
  std::string drive;
  /// A loop device: ejecting it deletes it.
  bool loop = false;
};

}  // namespace tamberlo
