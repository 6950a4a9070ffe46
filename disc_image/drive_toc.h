// What an optical drive tells of the disc in it: whether there is one, its
// tracks, where its last session starts and its CD-Text, through Linux's
// CDROM ioctls. ReadDriveToc alone talks to a drive; everything made of what
// it answers is handed a DriveTocReader, so that it is tested without one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tamberlo {

struct TocTrack {
  int number = 0;
  bool audio = false;
};

struct DriveToc {
  enum class Status {
    /// The device answers no CDROM ioctl: a loop device, a USB stick.
    kNoDrive,
    /// A drive with no disc in it, or its tray open.
    kNoDisc,
    /// A drive with a disc; tracks is empty for a blank one.
    kRead,
  };
  Status status = Status::kNoDrive;
  /// In track order.
  std::vector<TocTrack> tracks;
  /// The 2048-byte sector where the disc's last session starts, whose file
  /// system is the one to read; 0 for a disc of one session.
  std::uint32_t last_session = 0;
  /// CD-Text packs as the drive hands them, 18 bytes each; empty for none.
  std::string cd_text;
};

/// Asks the drive open as fd (opened read-only, non-blocking).
using DriveTocReader = std::function<DriveToc(int fd)>;

/// The real drive's answer, through CDROM_DRIVE_STATUS, CDROMREADTOCHDR,
/// CDROMREADTOCENTRY, CDROMMULTISESSION and READ TOC format 5 (CD-Text).
DriveToc ReadDriveToc(int fd);

}  // namespace tamberlo
