/*
 * Asks an optical drive about its disc through a series of ioctls, from disc status to track list,
 * last session and CD-Text. The status decides whether the later questions are asked at all. After
 * a readable track header, a failed question only leaves its own part of the answer out.
 */
#include "disc_image/drive_toc.h"

#include <linux/cdrom.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace tamberlo {
namespace {

// READ TOC/PMA/ATIP in its CD-Text form: 8 blocks of 256 packs of 18 bytes
// at most, after a 4-byte header.
constexpr unsigned char kReadToc = 0x43;
constexpr unsigned char kCdTextFormat = 0x05;
// 36868 bytes, or 0x9004, which the command carries as 0x90 in byte 7 and 0x04 in byte 8.
constexpr std::size_t kCdTextMost = 4 + 8 * 256 * 18;

std::string ReadCdText(int fd) {
  std::string reply(kCdTextMost, '\0');
  cdrom_generic_command command;
  std::memset(&command, 0, sizeof command);
  command.cmd[0] = kReadToc;
  command.cmd[2] = kCdTextFormat;
  command.cmd[7] = static_cast<unsigned char>(kCdTextMost >> 8);
  command.cmd[8] = static_cast<unsigned char>(kCdTextMost & 0xff);
  command.buffer = reinterpret_cast<unsigned char*>(reply.data());
  command.buflen = static_cast<unsigned int>(reply.size());
  command.data_direction = CGC_DATA_READ;
  command.timeout = 5000;
  if (ioctl(fd, CDROM_SEND_PACKET, &command) != 0) return {};
  // The header's length counts the bytes after its own two.
  const std::size_t length = static_cast<unsigned char>(reply[0]) << 8 | static_cast<unsigned char>(reply[1]);
  // A smaller length would put end below 4 and make end - 4 wrap around.
  if (length < 2) return {};
  // The drive's own length is capped at the buffer. A length of exactly 2 means a header without
  // packs and gives an empty string.
  const std::size_t end = std::min(reply.size(), length + 2);
  return reply.substr(4, end - 4);
}

}  // namespace

DriveToc ReadDriveToc(int fd) {
  DriveToc toc;
  const int status = ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
  // The status is still kNoDrive here, its default.
  if (status < 0) return toc;
  // Any other answer, including CDS_NO_INFO from a drive that cannot tell, goes on as if a disc
  // were there.
  if (status == CDS_NO_DISC || status == CDS_TRAY_OPEN || status == CDS_DRIVE_NOT_READY) {
    toc.status = DriveToc::Status::kNoDisc;
    return toc;
  }
  toc.status = DriveToc::Status::kRead;
  cdrom_tochdr header;
  if (ioctl(fd, CDROMREADTOCHDR, &header) != 0) return toc;  // blank
  for (int number = header.cdth_trk0; number <= header.cdth_trk1 && number <= 99; ++number) {
    cdrom_tocentry entry;
    std::memset(&entry, 0, sizeof entry);
    entry.cdte_track = static_cast<__u8>(number);
    entry.cdte_format = CDROM_LBA;
    // A track whose entry cannot be read is left out, so numbers in tracks may have gaps.
    if (ioctl(fd, CDROMREADTOCENTRY, &entry) != 0) continue;
    toc.tracks.push_back({number, (entry.cdte_ctrl & CDROM_DATA_TRACK) == 0});
  }
  cdrom_multisession session;
  std::memset(&session, 0, sizeof session);
  session.addr_format = CDROM_LBA;
  // The address counts only when xa_flag marks it as valid; otherwise last_session stays 0, the
  // value for a single session.
  if (ioctl(fd, CDROMMULTISESSION, &session) == 0 && session.xa_flag && session.addr.lba > 0)
    toc.last_session = static_cast<std::uint32_t>(session.addr.lba);
  toc.cd_text = ReadCdText(fd);
  return toc;
}

}  // namespace tamberlo
