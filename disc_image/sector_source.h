// SectorSource: a data track of raw CD sectors seen as the file system sees
// it, 2048 user bytes after 2048 user bytes, whatever each sector stores
// around them (sync, header, subheader, error codes, subchannel).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "disc_image/image_source.h"
#include "disc_image/track_layout.h"

namespace tamberlo {

class SectorSource : public ImageSource {
 public:
  /// Opens the file holding track: null, with the fault as one English line,
  /// when it cannot be opened or is no regular file.
  static std::unique_ptr<SectorSource> Open(const LayoutTrack& track, std::string& fault);
  ~SectorSource() override;
  SectorSource(const SectorSource&) = delete;
  SectorSource& operator=(const SectorSource&) = delete;

  std::uint64_t Size() const override { return sectors_ * kUserBytes; }
  std::int64_t ReadAt(std::uint64_t offset, void* buf, std::size_t n) override;

 private:
  SectorSource(int fd, const LayoutTrack& track);
  /// Copies the user bytes of whole sectors from sector on into out; returns
  /// how many sectors were there to copy.
  std::uint64_t ReadSectors(std::uint64_t sector, std::uint64_t count, char* out);

  const int fd_;
  const std::uint64_t start_;
  const SectorFormat format_;
  const std::uint64_t sectors_;
  /// Raw sectors as read, before their user bytes are picked out.
  std::vector<char> raw_;
};

}  // namespace tamberlo
