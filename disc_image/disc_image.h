// DiscImage: an ISO 9660 or UDF disc image file, opened to be listed without
// being mounted. Opening looks at the volume descriptors only; the folders
// are read later, in one pass, into a DiscTree.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "disc_image/disc_tree.h"

namespace tamberlo {

class UdfVolume;

/// True when path names a regular file, after links: what a program takes
/// for a disc image where a folder was expected.
bool IsRegularFile(const std::string& path);

/// True when name ends in ".iso", ".img" or ".udf", or names a CD image kept
/// with its tracks (".cue", ".bin", ".nrg", ".mds", ".mdf", ".ccd"), in any
/// letter case: how a disc image is told while browsing, without reading it.
bool HasDiscImageName(std::string_view name);

/// Why an image could not be opened.
struct DiscImageError {
  enum class Kind {
    kNone,
    /// The file could not be opened or is no regular file; code holds errno.
    kCannotOpen,
    /// The file holds neither an ISO 9660 nor a UDF volume.
    kNotAnImage,
    /// It names a UDF volume only, and that volume cannot be read.
    kUnreadable,
  };
  Kind kind = Kind::kNone;
  int code = 0;
};

/// The error as one English line for a command-line program.
std::string DescribeInEnglish(const DiscImageError& error);

/// What reading an image's folders gave.
struct DiscRead {
  DiscTree tree;
  /// Empty when every folder was read; else what could not be, as one
  /// English line. The tree then holds what could be read.
  std::string damage;
};

class DiscImage {
 public:
  /// Opens the image at path and reads its volume descriptors: null, with
  /// error set, when that fails.
  static std::unique_ptr<DiscImage> Open(const std::string& path, DiscImageError& error);
  ~DiscImage();
  DiscImage(const DiscImage&) = delete;
  DiscImage& operator=(const DiscImage&) = delete;

  const std::string& Path() const { return path_; }
  /// The name the disc takes in a listing: its volume label, else the
  /// image's file name without ".iso"; never empty, never holding "/".
  const std::string& Label() const { return label_; }
  /// Reads every folder of the volume: UDF where the image has it (a UDF
  /// bridge lists its UDF names, not the short ISO 9660 ones), else ISO 9660
  /// with Rock Ridge, else Joliet, else the plain names. Only directory
  /// records are read, never file data; call once.
  DiscRead ReadFolders();

 private:
  DiscImage(std::string path, int fd);

  std::string path_;
  int fd_;
  std::string label_;
  /// Set while a UDF volume is open; ReadFolders then reads it.
  std::unique_ptr<UdfVolume> udf_;
};

}  // namespace tamberlo
