#include "disc_image/disc_image.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <optional>
#include <utility>

#include "disc_image/disc_name.h"
#include "disc_image/block_device.h"
#include "disc_image/device_disc.h"
#include "disc_image/guarded_source.h"
#include "disc_image/iso_folders.h"
#include "disc_image/iso_records.h"
#include "disc_image/track_image.h"
#include "platform/core/path_delim.h"
#include "disc_image/udf_label.h"
#include "disc_image/udf_volume.h"
#include "disc_image/volume_descriptors.h"
#include "platform/core/translation.h"

namespace tamberlo {
namespace {

// The image's file name without ".iso" (any letter case): what a disc
// without a label is called.
std::string NameWithoutIso(const std::string& path) {
  const std::size_t slash = path.rfind(PathDelim);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".iso") == 0)
    name.resize(name.size() - 4);
  return name;
}

// A label becomes the last name of a path, as the disc's other names do
// (DiscName; desktops name the mount point so too). One that can name no
// folder is none.
std::string AsName(std::string label) {
  label = DiscName(label);
  // As the last name of a path, "." or ".." would name the image itself or
  // its folder.
  return label == "." || label == ".." ? std::string() : label;
}

}  // namespace

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool HasDiscImageName(std::string_view name) {
  if (name.size() < 4 || name[name.size() - 4] != '.') return false;
  const std::string_view extension = name.substr(name.size() - 3);
  for (const char* known : {"iso", "img", "udf", "cue", "bin", "nrg", "mds", "mdf", "ccd"})
    if (strncasecmp(extension.data(), known, 3) == 0) return true;
  return false;
}

std::string DescribeInEnglish(const DiscImageError& error) {
  switch (error.kind) {
    case DiscImageError::Kind::kNone: return "";
    case DiscImageError::Kind::kCannotOpen: return std::strerror(error.code);
    case DiscImageError::Kind::kNotAnImage: return Tr("not an ISO 9660 or UDF disc image");
    case DiscImageError::Kind::kUnreadable: return Tr("its UDF volume cannot be read");
    case DiscImageError::Kind::kBadTracks: {
      // A descriptor's bytes may be anything: the line stays one line.
      std::string line = error.detail;
      for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
      return line;
    }
  }
  return "";
}

DiscImage::DiscImage(std::string path, std::unique_ptr<ImageSource> source)
    : path_(std::move(path)), source_(std::move(source)) {}

DiscImage::~DiscImage() = default;

OpenedImage DiscImage::Open(const std::string& path) {
  if (IsBlockDevice(path)) return OpenDeviceDisc(path);
  if (std::optional<OpenedImage> tracks = OpenTrackImage(path)) return std::move(*tracks);
  int open_error = 0;
  std::unique_ptr<ImageSource> source = OpenPlainImage(path, open_error);
  if (!source) {
    using Kind = DiscImageError::Kind;
    return Failed<DiscImageError>{{open_error != 0 ? Kind::kCannotOpen : Kind::kNotAnImage, open_error}};
  }
  return Open(path, std::move(source), NameWithoutIso(path));
}

OpenedImage DiscImage::Open(std::string path, std::unique_ptr<ImageSource> source,
                            std::string fallback_label) {
  std::unique_ptr<DiscImage> image(new DiscImage(std::move(path), std::move(source)));
  const VolumeDescriptors descriptors = ReadVolumeDescriptors(*image->source_);
  image->guard_ = std::make_unique<GuardedSource>(*image->source_, descriptors.declared_size);
  image->descriptors_ = descriptors;
  std::string label;
  if (descriptors.udf) {
    image->udf_ = UdfVolume::Open(*image->guard_);
    // The label a desktop shows, else the volume identifier.
    if (image->udf_) label = AsName(UdfLogicalVolumeId(*image->source_));
    if (image->udf_ && label.empty()) label = image->udf_->Label();
    image->udf_unreadable_ = !image->udf_;
  }
  image->udf_unreadable_ = image->udf_unreadable_ || descriptors.udf_without_anchor;
  if (!image->udf_ && !descriptors.iso9660) {
    using Kind = DiscImageError::Kind;
    return Failed<DiscImageError>{{descriptors.udf ? Kind::kUnreadable : Kind::kNotAnImage, 0}};
  }
  label = AsName(std::move(label));
  if (label.empty()) label = AsName(IsoVolumeLabel(descriptors));
  if (label.empty()) label = AsName(std::move(fallback_label));
  // Never empty: the label heads the listing as the last name of a path.
  image->label_ = label.empty() ? "_" : std::move(label);
  return image;
}

DiscRead DiscImage::ReadFolders(bool with_info, const std::atomic<bool>* stop) {
  DiscRead read;
  if (!guard_) return AddAudio(std::move(read));
  guard_->WatchStop(stop);
  using Reason = DiscDamage::Reason;
  if (udf_) {
    read.damage.reason = udf_->ReadFolders(read.tree, with_info);
    udf_.reset();
    // A UDF side whose root cannot be read leaves the ISO 9660 names.
    if (read.damage.reason == Reason::kUnreadableFolder && read.tree.EntryCount() == 0 &&
        descriptors_.iso9660) {
      read.damage.reason = Reason::kNone;
      udf_unreadable_ = true;
    } else {
      descriptors_.iso9660 = false;
    }
  }
  if (descriptors_.iso9660) read.damage.reason = ReadIso(read.tree);
  read.stopped = guard_->StopAsked();
  read.damage.udf_unreadable = udf_unreadable_;
  read.damage.missing_bytes = guard_->MissingBytes();
  if (read.damage.reason == Reason::kReadTooMuch) read.damage.figure = guard_->Budget();
  guard_->WatchStop(nullptr);
  return AddAudio(std::move(read));
}

DiscDamage::Reason DiscImage::ReadIso(DiscTree& tree) {
  using Reason = DiscDamage::Reason;
  const bool joliet = descriptors_.joliet_root != 0;
  const bool rock_ridge = HasRockRidge(*guard_, descriptors_);
  // libarchive would give Joliet names in another Unicode form than stored.
  if (joliet && !rock_ridge) return ReadIsoRecords(*guard_, descriptors_, true, tree);
  const Reason reason = ReadIsoFolders(*guard_, tree);
  if (reason != Reason::kUnreadableRecords || rock_ridge || guard_->StopAsked()) return reason;
  // libarchive gives up on volumes whose files lie past the volume's end,
  // as a Video CD's do in its other tracks; their records can still be read.
  DiscTree direct;
  const Reason direct_reason = ReadIsoRecords(*guard_, descriptors_, joliet, direct);
  if (direct_reason != Reason::kNone && direct.EntryCount() <= tree.EntryCount()) return reason;
  tree = std::move(direct);
  return direct_reason;
}

std::unique_ptr<DiscImage> DiscImage::OpenAudio(std::string path, std::string label) {
  std::unique_ptr<DiscImage> image(new DiscImage(std::move(path), nullptr));
  label = AsName(std::move(label));
  image->label_ = label.empty() ? "_" : std::move(label);
  return image;
}

DiscRead DiscImage::AddAudio(DiscRead read) const {
  for (const auto& [name, info] : audio_tracks_)
    read.tree.AddEntry(DiscTree::kRoot, name, false, info);
  for (const std::string& name : unreadable_tracks_)
    read.tree.AddUnreadableFolder(DiscTree::kRoot, name);
  return read;
}

}  // namespace tamberlo
