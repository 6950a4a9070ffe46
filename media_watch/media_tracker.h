// MediaTracker: what UDisks2 has said of its block devices and drives,
// merged object by object, and the moment one becomes a disc to catalogue.
// Everything here comes from the bus, so everything is checked: a device
// path must lie under /dev/, texts lose their control characters and are cut
// to a bound, and the objects kept are capped. No D-Bus here, so that it is
// tested with the facts a test makes up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "media_watch/media_arrival.h"

namespace tamberlo {

/// One object's properties as one message gives them: unset ones were not
/// in it (PropertiesChanged gives only what changed).
struct BlockFacts {
  std::optional<std::string> device;
  std::optional<std::string> id_type;
  std::optional<std::string> id_label;
  std::optional<std::string> drive;
  std::optional<std::uint64_t> size;
};

struct DriveFacts {
  std::optional<bool> optical;
  std::optional<bool> optical_blank;
  std::optional<bool> media_available;
};

struct ObjectFacts {
  std::optional<BlockFacts> block;
  std::optional<DriveFacts> drive;
  /// The object is a loop device.
  bool loop = false;
};

class MediaTracker {
 public:
  /// More objects than any machine has; the rest are ignored.
  static constexpr std::size_t kMostObjects = 4096;

  /// What the service knew when the watch began, object by object; then
  /// StartAnnouncing, once: a disc already there is not announced.
  void Known(const std::string& object, const ObjectFacts& facts);
  void StartAnnouncing();
  /// InterfacesAdded or PropertiesChanged: the discs that came with it.
  std::vector<MediaArrival> Update(const std::string& object, const ObjectFacts& facts);
  /// InterfacesRemoved, or the whole object gone: forgets what it says.
  void Removed(const std::string& object, bool block, bool drive, bool loop);

 private:
  struct Object {
    BlockFacts block;
    DriveFacts drive;
    bool has_block = false;
    bool has_drive = false;
    bool loop = false;
    /// Announced as a disc, and not gone since.
    bool announced = false;
  };
  Object* Merge(const std::string& object, const ObjectFacts& facts);
  std::optional<MediaArrival> DiscOf(const std::string& path, const Object& object) const;
  void Check(const std::string& path, Object& object, std::vector<MediaArrival>& arrivals);

  std::unordered_map<std::string, Object> objects_;
};

/// A device path from the bus as it may be opened: under /dev/, no "..",
/// no control characters, of sane length; else empty.
std::string CheckedDevicePath(const std::string& path);
/// A text from the bus: control characters dropped, at most bound bytes.
std::string CheckedText(const std::string& text, std::size_t bound = 256);

}  // namespace tamberlo
