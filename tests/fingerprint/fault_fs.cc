// A FUSE file system with real faults for the fingerprint tests: it serves
// files of made-up bytes, one of which fails with EIO from a chosen byte on,
// and one whose reads never come back.
//
//   fault_fs MOUNTPOINT NAME:SIZE[:eio=OFFSET|:hang]...
//
// It runs in the foreground until it is killed or unmounted.
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/fingerprint/fault_bytes.h"

namespace {

struct ServedFile {
  std::string name;
  std::uint64_t size = 0;
  /// Reads that reach this byte fail; UINT64_MAX for none.
  std::uint64_t eio_at = UINT64_MAX;
  bool hang = false;
};

std::vector<ServedFile> files;

const ServedFile* Find(const char* path) {
  if (path[0] != '/') return nullptr;
  for (const ServedFile& file : files)
    if (file.name == path + 1) return &file;
  return nullptr;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info*) {
  std::memset(st, 0, sizeof *st);
  if (std::strcmp(path, "/") == 0) {
    st->st_mode = S_IFDIR | 0555;
    st->st_nlink = 2;
    return 0;
  }
  const ServedFile* file = Find(path);
  if (file == nullptr) return -ENOENT;
  st->st_mode = S_IFREG | 0444;
  st->st_nlink = 1;
  st->st_size = static_cast<off_t>(file->size);
  return 0;
}

int ReadDir(const char* path, void* buf, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
  if (std::strcmp(path, "/") != 0) return -ENOENT;
  fill(buf, ".", nullptr, 0, fuse_fill_dir_flags{});
  fill(buf, "..", nullptr, 0, fuse_fill_dir_flags{});
  for (const ServedFile& file : files) fill(buf, file.name.c_str(), nullptr, 0, fuse_fill_dir_flags{});
  return 0;
}

int Open(const char* path, fuse_file_info* info) {
  if (Find(path) == nullptr) return -ENOENT;
  if ((info->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
  return 0;
}

int Read(const char* path, char* buf, size_t size, off_t at, fuse_file_info*) {
  const ServedFile* file = Find(path);
  if (file == nullptr) return -ENOENT;
  // A drive retrying a scratched sector for ever.
  if (file->hang)
    for (;;) pause();
  const auto offset = static_cast<std::uint64_t>(at);
  if (offset >= file->size) return 0;
  const std::uint64_t n = std::min<std::uint64_t>(size, file->size - offset);
  if (file->eio_at < offset + n) return -EIO;
  tamberlo::FillFaultBytes(file->name, offset, buf, static_cast<std::size_t>(n));
  return static_cast<int>(n);
}

bool ParseFile(const char* spec, ServedFile& file) {
  const std::string text = spec;
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  file.name = text.substr(0, colon);
  char* end = nullptr;
  file.size = std::strtoull(text.c_str() + colon + 1, &end, 10);
  const std::string rest = end;
  if (rest.rfind(":eio=", 0) == 0)
    file.eio_at = std::strtoull(rest.c_str() + 5, nullptr, 10);
  else if (rest == ":hang")
    file.hang = true;
  else if (!rest.empty())
    return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s MOUNTPOINT NAME:SIZE[:eio=OFFSET|:hang]...\n", argv[0]);
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    ServedFile file;
    if (!ParseFile(argv[i], file)) {
      std::fprintf(stderr, "%s: bad file '%s'\n", argv[0], argv[i]);
      return 2;
    }
    files.push_back(file);
  }
  fuse_operations operations{};
  operations.getattr = GetAttr;
  operations.readdir = ReadDir;
  operations.open = Open;
  operations.read = Read;
  // Foreground, so that the test ends it by its process id; the mount goes
  // with it even when the test could not unmount.
  char fsname[] = "-ofsname=tamberlo-faults,ro,auto_unmount,max_threads=16";
  char foreground[] = "-f";
  char* fuse_argv[] = {argv[0], foreground, fsname, argv[1], nullptr};
  return fuse_main(4, fuse_argv, &operations, nullptr);
}
