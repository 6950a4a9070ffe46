// Disc images for tests, made from real folder trees by the tools people
// burn discs with, and a way to run the lister on them.
#pragma once

#include <string>
#include <vector>

#include "tests/core/program_outcome.h"

namespace tamberlo {

enum class ImageKind {
  kRockRidgeJoliet,  ///< xorriso -as mkisofs -R -J
  kJolietOnly,       ///< genisoimage -J
  kPlainIso,         ///< genisoimage: ISO 9660 level 1 names only
  kUdfBridge,        ///< genisoimage -udf: UDF beside plain ISO 9660 names
};

/// Writes an image of folder's contents to image, with the volume label
/// label. Fails the test when the tool does.
void MakeImage(ImageKind kind, const std::string& folder, const std::string& label,
               const std::string& image);

/// Makes the UDF descriptor at at in image whole again after an edit: its
/// CRC (CRC-ITU-T over the bytes after the tag), then its tag checksum.
void ResealUdfDescriptor(std::string& image, std::size_t at);

/// Runs program with args, standard output and standard error going to
/// the given files, and returns what it did.
Outcome RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& out_path, const std::string& err_path);

}  // namespace tamberlo
