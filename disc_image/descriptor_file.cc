/*
 * Reads a small file whole into a string and takes numbers and name parts from strings.
 * ReadDescriptorFile and DataFileSize accept regular files alone and word a refusal in fault. The
 * Le and Be readers all go through Bytes, which checks no bounds, so a caller must first make sure
 * that the bytes are there. StemOf and ExtensionOf both start from where FolderOf ends, so a dot
 * in a folder's name is never taken for an extension.
 */
#include "disc_image/descriptor_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/path_delim.h"
#include "platform/core/translation.h"

namespace tamberlo {
namespace {

// Takes the most significant byte first in either order: for the bytes 34 12 read as
// little-endian, index 1 gives 0x12, then index 0 makes it 0x1234.
std::uint64_t Bytes(std::string_view bytes, std::size_t at, int count, bool big_endian) {
  std::uint64_t value = 0;
  for (int i = 0; i < count; ++i) {
    const int index = big_endian ? i : count - 1 - i;
    // Without the cast, a byte from 0x80 up could be a negative char and would set all the higher
    // bits of value.
    value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(index)]);
  }
  return value;
}

}  // namespace

bool ReadDescriptorFile(const std::string& path, std::string& bytes, std::string& fault) {
  // Not blocking: a FIFO put where the descriptor was must not hang the open.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    fault = Format(Tr("'%s': %s"), path.c_str(), std::strerror(errno));
    return false;
  }
  struct stat st;
  bool read_whole = false;
  // Asked of the open descriptor, not the path, so the file measured is the one read below.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    fault = Format(Tr("'%s' is no regular file"), path.c_str());
  } else if (static_cast<std::uint64_t>(st.st_size) > kLargestDescriptor) {
    fault = Format(Tr("'%s' is too large to describe a disc"), path.c_str());
  } else {
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
      // One call may return fewer bytes than asked for, so each goes on from got.
      const ssize_t n = pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    // A file that shrank as it was read is read as far as it went.
    bytes.resize(got);
    read_whole = true;
  }
  close(fd);
  return read_whole;
}

bool DataFileSize(const std::string& path, std::uint64_t& size, std::string& fault) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    fault = Format(Tr("'%s': %s"), path.c_str(), std::strerror(errno));
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    fault = Format(Tr("'%s' is no regular file"), path.c_str());
    return false;
  }
  size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

std::uint32_t Le16(std::string_view b, std::size_t at) { return static_cast<std::uint32_t>(Bytes(b, at, 2, false)); }
std::uint32_t Le32(std::string_view b, std::size_t at) { return static_cast<std::uint32_t>(Bytes(b, at, 4, false)); }
std::uint64_t Le64(std::string_view b, std::size_t at) { return Bytes(b, at, 8, false); }
std::uint32_t Be16(std::string_view b, std::size_t at) { return static_cast<std::uint32_t>(Bytes(b, at, 2, true)); }
std::uint32_t Be32(std::string_view b, std::size_t at) { return static_cast<std::uint32_t>(Bytes(b, at, 4, true)); }
std::uint64_t Be64(std::string_view b, std::size_t at) { return Bytes(b, at, 8, true); }

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind(PathDelim);
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string StemOf(const std::string& path) {
  std::string name = path.substr(FolderOf(path).size());
  const std::size_t dot = name.rfind('.');
  // A leading dot starts no extension: ".cue" stays whole, while "a.b.cue" becomes "a.b".
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

std::string ExtensionOf(const std::string& path) {
  const std::string name = path.substr(FolderOf(path).size());
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return "";
  std::string extension = name.substr(dot + 1);
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return extension;
}

}  // namespace tamberlo
