// Small helpers shared by the readers of track descriptors (cue sheets, NRG
// footers, MDS and CloneCD files): reading a small file whole, knowing a
// data file's size, numbers in either byte order, names beside a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tamberlo {

/// Descriptors are a few kilobytes; anything far bigger is no descriptor,
/// and is refused before it is read.
inline constexpr std::uint64_t kLargestDescriptor = 1 << 20;

/// Reads the regular file at path whole into bytes when it holds at most
/// kLargestDescriptor bytes. Else returns false with the fault as one
/// English line naming the file.
bool ReadDescriptorFile(const std::string& path, std::string& bytes, std::string& fault);

/// The size of the regular file at path. Else false with the fault as one
/// English line naming the file (missing, no regular file, ...).
bool DataFileSize(const std::string& path, std::uint64_t& size, std::string& fault);

/// Numbers stored at bytes[at...]; the caller has checked they are there.
std::uint32_t Le16(std::string_view bytes, std::size_t at);
std::uint32_t Le32(std::string_view bytes, std::size_t at);
std::uint64_t Le64(std::string_view bytes, std::size_t at);
std::uint32_t Be16(std::string_view bytes, std::size_t at);
std::uint32_t Be32(std::string_view bytes, std::size_t at);
std::uint64_t Be64(std::string_view bytes, std::size_t at);
/// The little-endian 32-bit number at bytes, as file systems store one.
inline std::uint32_t Le32(const unsigned char* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t{bytes[3]} << 24;
}

/// The folder part of path with its trailing "/", or "" for a bare name.
std::string FolderOf(const std::string& path);
/// path's last name without its extension (the part from its last ".").
std::string StemOf(const std::string& path);
/// path's extension without the ".", in lower case; "" when there is none.
std::string ExtensionOf(const std::string& path);

}  // namespace tamberlo
