#include "disc_image/track_layout_reader.h"

#include <sys/stat.h>

#include <utility>

#include "disc_image/ccd_sheet.h"
#include "disc_image/cue_sheet.h"
#include "disc_image/descriptor_file.h"
#include "disc_image/mds_descriptor.h"
#include "disc_image/name_in_folder.h"
#include "disc_image/nrg_footer.h"
#include "disc_image/raw_sectors.h"

namespace tamberlo {
namespace {

using Reader = bool (*)(const std::string&, TrackLayout&, std::string&);

struct Format {
  const char* descriptor;
  Reader read;
  /// The data file's extension when the descriptor is a file of its own.
  const char* data;
};

constexpr Format kFormats[] = {
    {"cue", &ReadCueSheet, "bin"},
    {"nrg", &ReadNrgFooter, nullptr},
    {"mds", &ReadMdsDescriptor, "mdf"},
    {"ccd", &ReadCcdSheet, "img"},
};

// The descriptor of the same name beside a data file, in any letter case.
std::string DescriptorBeside(const std::string& path, const char* extension) {
  return FindInFolder(FolderOf(path), StemOf(path) + "." + extension).path;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// A descriptor beside a data file describes it when one of its tracks lies
// in that file.
bool Describes(const TrackLayout& layout, const std::string& data) {
  for (const LayoutTrack& track : layout.tracks)
    if (SameFile(track.file, data)) return true;
  return false;
}

LayoutRead Read(Reader read, const std::string& path, TrackLayout& layout, std::string& fault) {
  return read(path, layout, fault) ? LayoutRead::kRead : LayoutRead::kFault;
}

}  // namespace

LayoutRead ReadTrackLayout(const std::string& path, TrackLayout& layout, std::string& fault) {
  const std::string extension = ExtensionOf(path);
  for (const Format& format : kFormats) {
    if (extension == format.descriptor) return Read(format.read, path, layout, fault);
    if (format.data != nullptr && extension == format.data) {
      // A data file lists whether or not the descriptor beside it can be
      // read: without it, by its raw sectors.
      const std::string descriptor = DescriptorBeside(path, format.descriptor);
      TrackLayout described;
      std::string ignored;
      if (!descriptor.empty() && format.read(descriptor, described, ignored) &&
          Describes(described, path)) {
        layout = std::move(described);
        return LayoutRead::kRead;
      }
      break;
    }
  }
  std::uint64_t size = 0;
  const std::optional<SectorFormat> raw = RawSectorFormat(path);
  if (!raw || !DataFileSize(path, size, fault)) return LayoutRead::kNone;
  layout = RawImageLayout(path, *raw, size);
  return LayoutRead::kRead;
}

}  // namespace tamberlo
