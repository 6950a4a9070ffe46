// UdfVolume: the UDF file system of a disc image, read through libudfread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "disc_image/disc_damage.h"
#include "disc_image/disc_tree.h"
#include "disc_image/guarded_source.h"

struct udfread;

namespace tamberlo {

class UdfVolume {
 public:
  /// Opens the UDF volume of image, which must outlive it; null when there
  /// is none that can be read.
  static std::unique_ptr<UdfVolume> Open(GuardedSource& image);
  ~UdfVolume();
  UdfVolume(const UdfVolume&) = delete;
  UdfVolume& operator=(const UdfVolume&) = delete;

  /// The volume identifier; may be empty.
  std::string Label() const;
  /// Adds every entry below the root to tree. Returns the first fault met
  /// (kNone when there was none); the read goes on past it where it can.
  /// Ends early, with kNone, once a stop is asked. Each folder gets the
  /// size and time its file entry stores; with_info gives each file its
  /// own, which costs a look at the file's entry.
  DiscDamage::Reason ReadFolders(DiscTree& tree, bool with_info);

 private:
  struct Input;
  UdfVolume(std::unique_ptr<Input> input, udfread* udf);

  std::unique_ptr<Input> input_;
  udfread* udf_;
};

}  // namespace tamberlo
