#include "disc_image/disc_image.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "disc_image/iso_folders.h"
#include "platform/core/path_delim.h"
#include "disc_image/udf_volume.h"
#include "disc_image/volume_descriptors.h"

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

// A label becomes the last name of a path: a "/" in it would make it two,
// so it is shown as "_", the way desktops name the mount point. One that
// can name no folder is none.
std::string AsName(std::string label) {
  for (char& c : label)
    if (c == PathDelim) c = '_';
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
    case DiscImageError::Kind::kNotAnImage: return "not an ISO 9660 or UDF disc image";
    case DiscImageError::Kind::kUnreadable: return "its UDF volume cannot be read";
  }
  return "";
}

DiscImage::DiscImage(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}

DiscImage::~DiscImage() {
  udf_.reset();
  close(fd_);
}

std::unique_ptr<DiscImage> DiscImage::Open(const std::string& path, DiscImageError& error) {
  error = {};
  // Not blocking: a FIFO put where the image was must not hang the open.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = {DiscImageError::Kind::kCannotOpen, errno};
    return nullptr;
  }
  std::unique_ptr<DiscImage> image(new DiscImage(path, fd));
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = {DiscImageError::Kind::kNotAnImage, 0};
    return nullptr;
  }
  const VolumeDescriptors descriptors = ReadVolumeDescriptors(fd);
  std::string label;
  if (descriptors.udf) {
    image->udf_ = UdfVolume::Open(fd);
    if (image->udf_) label = image->udf_->Label();
  }
  if (!image->udf_ && !descriptors.iso9660) {
    using Kind = DiscImageError::Kind;
    error = {descriptors.udf ? Kind::kUnreadable : Kind::kNotAnImage, 0};
    return nullptr;
  }
  label = AsName(std::move(label));
  if (label.empty()) label = AsName(IsoVolumeLabel(descriptors));
  image->label_ = label.empty() ? NameWithoutIso(path) : std::move(label);
  return image;
}

DiscRead DiscImage::ReadFolders() {
  DiscRead read;
  read.damage = udf_ ? udf_->ReadFolders(read.tree) : ReadIsoFolders(fd_, read.tree);
  udf_.reset();
  return read;
}

}  // namespace tamberlo
