/*
 * Keeps the latest properties of each object and works out from them whether a block device now
 * holds a disc. Messages are merged into objects_, then Check compares the result with the
 * object's announced mark and reports only the change from no disc to disc. Known fills the table
 * silently, StartAnnouncing marks the discs already there, and from then on Update returns
 * arrivals while Removed forgets what has gone.
 */
#include "media_watch/media_tracker.h"

namespace tamberlo {
namespace {

// An unset fact means that the message did not mention it, so the earlier value stays.
template <typename T>
void Take(std::optional<T>& into, const std::optional<T>& from) {
  if (from) into = from;
}

bool DiscFileSystem(const std::optional<std::string>& type) {
  return type && (*type == "iso9660" || *type == "udf");
}

}  // namespace

std::string CheckedDevicePath(const std::string& path) {
  constexpr std::size_t kLongest = 255;
  if (path.size() <= 5 || path.size() > kLongest || path.compare(0, 5, "/dev/") != 0) return {};
  if (path.find("/..") != std::string::npos || path.find("/./") != std::string::npos) return {};
  for (const char c : path)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return {};
  return path;
}

std::string CheckedText(const std::string& text, std::size_t bound) {
  std::string checked;
  bool cut = false;
  for (const char c : text) {
    if (checked.size() >= bound) {
      cut = true;
      break;
    }
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) checked += c;
  }
  // A cut leaves no part of a UTF-8 character at the end.
  if (cut) {
    while (!checked.empty() && (static_cast<unsigned char>(checked.back()) & 0xc0) == 0x80)
      checked.pop_back();
    // Drops a lead byte left without its tail. A whole character that ends right at the bound goes
    // too: "abéd" with a bound of 4 becomes "ab".
    if (!checked.empty() && (static_cast<unsigned char>(checked.back()) & 0xc0) == 0xc0)
      checked.pop_back();
  }
  return checked;
}

MediaTracker::Object* MediaTracker::Merge(const std::string& path, const ObjectFacts& facts) {
  auto found = objects_.find(path);
  if (found == objects_.end()) {
    // At the cap a new object is refused, while those already kept still take updates.
    if (objects_.size() >= kMostObjects) return nullptr;
    found = objects_.emplace(path, Object{}).first;
  }
  Object& object = found->second;
  if (facts.block) {
    object.has_block = true;
    Take(object.block.device, facts.block->device);
    Take(object.block.id_type, facts.block->id_type);
    Take(object.block.id_label, facts.block->id_label);
    Take(object.block.drive, facts.block->drive);
    Take(object.block.size, facts.block->size);
  }
  if (facts.drive) {
    object.has_drive = true;
    Take(object.drive.optical, facts.drive->optical);
    Take(object.drive.optical_blank, facts.drive->optical_blank);
    Take(object.drive.media_available, facts.drive->media_available);
  }
  object.loop = object.loop || facts.loop;
  return &object;
}

// A block device with a disc's file system, or an optical drive's block
// device with a disc in it that is not blank (an audio CD has no file
// system for the service to name).
std::optional<MediaArrival> MediaTracker::DiscOf(const std::string& path, const Object& object) const {
  if (!object.has_block || !object.block.device || !object.block.size || *object.block.size == 0)
    return std::nullopt;
  MediaArrival disc;
  disc.device = CheckedDevicePath(*object.block.device);
  if (disc.device.empty()) return std::nullopt;
  // UDisks2 gives "/" as the drive of a device that has none.
  const std::string drive = object.block.drive.value_or("/");
  bool optical_disc = false;
  if (drive != "/") {
    // The drive may not be known yet; when its facts come, Update checks this block device again.
    const auto found = objects_.find(drive);
    if (found != objects_.end() && found->second.has_drive) {
      const DriveFacts& facts = found->second.drive;
      // What the drive has not said counts as medium present and not blank, but not as optical.
      optical_disc = facts.optical.value_or(false) && facts.media_available.value_or(true) &&
                     !facts.optical_blank.value_or(false);
    }
  }
  if (!DiscFileSystem(object.block.id_type) && !optical_disc) return std::nullopt;
  disc.object = path;
  disc.label = CheckedText(object.block.id_label.value_or(""));
  disc.size = *object.block.size;
  disc.drive = drive == "/" ? std::string() : drive;
  disc.loop = object.loop;
  return disc;
}

void MediaTracker::Check(const std::string& path, Object& object, std::vector<MediaArrival>& arrivals) {
  std::optional<MediaArrival> disc = DiscOf(path, object);
  if (disc && !object.announced) arrivals.push_back(std::move(*disc));
  // The optional still holds a value after the move above, so the mark comes out right. While it
  // is set, a new label or size announces nothing; once DiscOf finds no disc it clears, and the
  // next disc is announced.
  object.announced = disc.has_value();
}

void MediaTracker::Known(const std::string& path, const ObjectFacts& facts) { Merge(path, facts); }

void MediaTracker::StartAnnouncing() {
  // What is there now is not announced, but remembered as there: it comes
  // anew once it has gone.
  std::vector<MediaArrival> ignored;
  for (auto& [path, object] : objects_) Check(path, object, ignored);
}

std::vector<MediaArrival> MediaTracker::Update(const std::string& path, const ObjectFacts& facts) {
  std::vector<MediaArrival> arrivals;
  Object* object = Merge(path, facts);
  if (object == nullptr) return arrivals;
  // One message may bring both block and drive facts; the mark set here keeps the loop below from
  // announcing the same disc twice.
  if (object->has_block) Check(path, *object, arrivals);
  // A drive's change (a disc in, a disc out) is its block devices' change.
  if (facts.drive)
    for (auto& [block_path, block] : objects_)
      if (block.has_block && block.block.drive == path) Check(block_path, block, arrivals);
  return arrivals;
}

void MediaTracker::Removed(const std::string& path, bool block, bool drive, bool loop) {
  const auto found = objects_.find(path);
  if (found == objects_.end()) return;
  Object& object = found->second;
  // Resets the announced mark with the rest, so a device that returns is announced again.
  if (block) object = Object{};
  if (drive) object.has_drive = false, object.drive = {};
  if (loop) object.loop = false;
  // An entry with neither interface is dropped, which frees its place under kMostObjects.
  if (!object.has_block && !object.has_drive) objects_.erase(found);
}

}  // namespace tamberlo
