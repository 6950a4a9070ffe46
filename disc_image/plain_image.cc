// A plain image file as an ImageSource: its bytes are the sectors.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "disc_image/block_device.h"
#include "disc_image/image_source.h"

namespace tamberlo {
namespace {

class PlainImage : public ImageSource {
 public:
  PlainImage(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  ~PlainImage() override { close(fd_); }
  PlainImage(const PlainImage&) = delete;
  PlainImage& operator=(const PlainImage&) = delete;

  std::uint64_t Size() const override { return size_; }

  std::int64_t ReadAt(std::uint64_t offset, void* buf, std::size_t n) override {
    if (offset >= size_) return 0;
    if (n > size_ - offset) n = static_cast<std::size_t>(size_ - offset);
    auto* into = static_cast<char*>(buf);
    std::size_t got = 0;
    while (got < n) {
      const ssize_t read = pread(fd_, into + got, n - got, static_cast<off_t>(offset + got));
      if (read < 0 && errno == EINTR) continue;
      if (read < 0) return got > 0 ? static_cast<std::int64_t>(got) : -1;
      if (read == 0) break;  // the file shrank since it was opened
      got += static_cast<std::size_t>(read);
    }
    return static_cast<std::int64_t>(got);
  }

 private:
  int fd_;
  std::uint64_t size_;
};

}  // namespace

std::unique_ptr<ImageSource> OpenPlainImage(const std::string& path, int& error) {
  error = 0;
  // Not blocking: a FIFO put where the image was must not hang the open.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  std::uint64_t size = 0;
  if (!ImageFileSize(fd, size)) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<PlainImage>(fd, size);
}

}  // namespace tamberlo
