// DiscImage: an ISO 9660 or UDF disc image, opened to be listed without
// being mounted. Opening looks at the volume descriptors only; the folders
// are read later, in one pass, into a DiscTree. The image's bytes come
// through an ImageSource, a plain file's or a translating reader's.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "disc_image/disc_damage.h"
#include "disc_image/disc_tree.h"
#include "disc_image/image_source.h"
#include "disc_image/volume_descriptors.h"
#include "platform/core/result.h"

namespace tamberlo {

class GuardedSource;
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
    /// A CD image whose tracks cannot be read: its descriptor is damaged or
    /// names a missing file or a track its file does not hold; detail says
    /// which, as one English line.
    kBadTracks,
  };
  DiscImageError() = default;
  DiscImageError(Kind kind, int code, std::string detail = {})
      : kind(kind), code(code), detail(std::move(detail)) {}
  Kind kind = Kind::kNone;
  int code = 0;
  std::string detail;
};

/// The error as one English line for a command-line program.
std::string DescribeInEnglish(const DiscImageError& error);

class DiscImage;

/// An image opened, or why it could not be.
using OpenedImage = Result<std::unique_ptr<DiscImage>, DiscImageError>;

/// What reading an image's folders gave.
struct DiscRead {
  DiscTree tree;
  DiscDamage damage;
  /// The read was asked to stop before it ended; the tree holds what had
  /// been read.
  bool stopped = false;
};

class DiscImage {
 public:
  /// Opens the image file at path (a plain .iso, .img, .udf, or a CD image
  /// kept with its tracks), or the disc in the block device at path
  /// (disc_image/device_disc.h), and reads its volume descriptors.
  static OpenedImage Open(const std::string& path);
  /// Opens the file system of source, an image given as path (which a
  /// listing is headed under), and reads its volume descriptors.
  /// fallback_label names a disc whose volume has no label, e.g. the file's
  /// name without its extension.
  static OpenedImage Open(std::string path, std::unique_ptr<ImageSource> source,
                          std::string fallback_label);
  /// A disc of audio tracks only, which has no file system: the listing
  /// holds its tracks, under label.
  static std::unique_ptr<DiscImage> OpenAudio(std::string path, std::string label);
  ~DiscImage();
  DiscImage(const DiscImage&) = delete;
  DiscImage& operator=(const DiscImage&) = delete;

  const std::string& Path() const { return path_; }
  /// The name the disc takes in a listing: the label a desktop mounts it
  /// under (a UDF volume's logical volume identifier, else its volume
  /// identifier; else the ISO 9660 label), else the fallback name; never
  /// empty, never holding "/".
  const std::string& Label() const { return label_; }
  /// Reads every folder of the volume: UDF where the image has it (a UDF
  /// bridge lists its UDF names, not the short ISO 9660 ones), else ISO 9660
  /// with Rock Ridge, else Joliet, else the plain names. Only directory
  /// records are read, never file data; call once. with_info asks for the
  /// files' sizes too where they cost a look at each file (UDF). The read
  /// ends early, and soon, once stop (when given) is set, from any thread.
  DiscRead ReadFolders(bool with_info = false, const std::atomic<bool>* stop = nullptr);
  /// Entries the read adds to the top folder after the volume's own: a CD's
  /// audio tracks as files (with their sizes), and its data tracks that hold no file system to
  /// list as folders that cannot be read; each name whole.
  void AddTracks(std::vector<std::pair<std::string, EntryInfo>> audio,
                 std::vector<std::string> unreadable) {
    audio_tracks_ = std::move(audio);
    unreadable_tracks_ = std::move(unreadable);
  }

 private:
  DiscImage(std::string path, std::unique_ptr<ImageSource> source);
  DiscRead AddAudio(DiscRead read) const;
  /// Reads the ISO 9660 folders, through libarchive or record by record.
  DiscDamage::Reason ReadIso(DiscTree& tree);

  std::string path_;
  std::unique_ptr<ImageSource> source_;
  /// source_ as every reader of the volume reads it.
  std::unique_ptr<GuardedSource> guard_;
  std::string label_;
  /// Set while a UDF volume is open; ReadFolders then reads it.
  std::unique_ptr<UdfVolume> udf_;
  /// What the volume descriptors say of the ISO 9660 volume, if any.
  VolumeDescriptors descriptors_;
  /// The image names a UDF volume that could not be opened.
  bool udf_unreadable_ = false;
  std::vector<std::pair<std::string, EntryInfo>> audio_tracks_;
  std::vector<std::string> unreadable_tracks_;
};

}  // namespace tamberlo
