// UdfVolume: the UDF file system of a disc image, read through libudfread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "disc_image/disc_tree.h"

struct udfread;

namespace tamberlo {

class UdfVolume {
 public:
  /// Opens the UDF volume of the image open as fd, which must stay open
  /// while the volume is; null when there is none that can be read.
  static std::unique_ptr<UdfVolume> Open(int fd);
  ~UdfVolume();
  UdfVolume(const UdfVolume&) = delete;
  UdfVolume& operator=(const UdfVolume&) = delete;

  /// The volume identifier; may be empty.
  std::string Label() const;
  /// Adds every entry below the root to tree. Returns what could not be read
  /// as one English line, or "" when everything could. with_info adds each
  /// file's size, which costs a look at the file; the library gives no time.
  std::string ReadFolders(DiscTree& tree, bool with_info);

 private:
  struct Input;
  UdfVolume(std::unique_ptr<Input> input, udfread* udf);

  std::unique_ptr<Input> input_;
  udfread* udf_;
};

}  // namespace tamberlo
