// The volume descriptors at the start of a disc image: whether it holds an
// ISO 9660 volume, a UDF volume or both, and the ISO 9660 volume labels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "disc_image/image_source.h"

namespace tamberlo {

struct VolumeDescriptors {
  /// A primary volume descriptor ("CD001", type 1) was found.
  bool iso9660 = false;
  /// The volume recognition sequence names a UDF volume (NSR02 or NSR03)
  /// and its anchor is in sector 256, where every image has one.
  bool udf = false;
  /// The recognition sequence names a UDF volume whose anchor is missing or
  /// damaged: no reader can find its folders.
  bool udf_without_anchor = false;
  /// The primary descriptor's volume identifier up to any zero byte,
  /// trailing blanks dropped.
  std::string iso_label;
  /// The Joliet descriptor's volume identifier as UTF-8, trailing blanks
  /// dropped; empty when there is no Joliet descriptor.
  std::string joliet_label;
  /// The size the primary descriptor gives the volume, in bytes; 0 when
  /// there is none.
  std::uint64_t declared_size = 0;
  /// The root folder's first sector and size in bytes, as the primary and
  /// the Joliet descriptor record them; 0 when there is none.
  std::uint32_t primary_root = 0, primary_root_size = 0;
  std::uint32_t joliet_root = 0, joliet_root_size = 0;
};

/// Reads the descriptors of image, from sector 16 on, until the recognition
/// sequence ends, an unknown descriptor comes or the image does. Only
/// fixed-size sectors are read; nothing the image says is used as an offset
/// or a size.
VolumeDescriptors ReadVolumeDescriptors(ImageSource& image);

/// The label a desktop mounts the ISO 9660 volume under: the Joliet label
/// when there is one, which keeps letter case and non-Latin letters, made
/// whole from the primary label where Joliet's 16 characters cut it short;
/// otherwise the primary label.
std::string IsoVolumeLabel(const VolumeDescriptors& descriptors);

/// UCS-2 big-endian text (UTF-16, surrogate pairs included) as UTF-8, up to
/// its first zero unit; units that make no character become U+FFFD.
std::string Utf16BeToUtf8(const unsigned char* bytes, std::size_t size);

}  // namespace tamberlo
