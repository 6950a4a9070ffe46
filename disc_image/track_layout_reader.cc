#include "disc_image/track_layout_reader.h"

#include <sys/stat.h>

#include "disc_image/ccd_sheet.h"
#include "disc_image/cue_sheet.h"
#include "disc_image/descriptor_file.h"
#include "disc_image/mds_descriptor.h"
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

// The descriptor of the same name beside a data file, in either letter case.
std::string DescriptorBeside(const std::string& path, const char* extension) {
  std::string upper = extension;
  for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
  for (const std::string& candidate : {std::string(extension), upper}) {
    const std::string beside = FolderOf(path) + StemOf(path) + "." + candidate;
    struct stat st;
    if (stat(beside.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return beside;
  }
  return "";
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
      const std::string descriptor = DescriptorBeside(path, format.descriptor);
      if (!descriptor.empty()) return Read(format.read, descriptor, layout, fault);
    }
  }
  std::uint64_t size = 0;
  const std::optional<SectorFormat> raw = RawSectorFormat(path);
  if (!raw || !DataFileSize(path, size, fault)) return LayoutRead::kNone;
  layout = RawImageLayout(path, *raw, size);
  return LayoutRead::kRead;
}

}  // namespace tamberlo
