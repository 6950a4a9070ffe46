/*
 * Builds disc images by running external mastering tools, repairs the tag of an edited UDF
 * descriptor, and runs programs with their output caught in files. Image building goes through the
 * same program runner the tests can call, with both output streams sent to /dev/null. Resealing
 * works on image bytes already held in memory, so it has to follow the edit and come before those
 * bytes are written out.
 */
#include "tests/core/disc_images.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>

extern char** environ;

namespace tamberlo {

void MakeImage(ImageKind kind, const std::string& folder, const std::string& label,
               const std::string& image) {
  std::vector<std::string> args;
  std::string tool = "genisoimage";
  switch (kind) {
    case ImageKind::kRockRidgeJoliet:
      tool = "xorriso";
      args = {"-as", "mkisofs", "-R", "-J", "-joliet-long"};
      break;
    case ImageKind::kJolietOnly: args = {"-J", "-joliet-long"}; break;
    case ImageKind::kPlainIso: break;
    case ImageKind::kUdfBridge: args = {"-udf"}; break;
  }
  // A UDF image thus runs as genisoimage -quiet -input-charset utf-8 -udf -V label -o image
  // folder. The xorriso arguments are left alone, since -as mkisofs has to come first there.
  if (tool == "genisoimage") args.insert(args.begin(), {"-quiet", "-input-charset", "utf-8"});
  args.insert(args.end(), {"-V", label, "-o", image, folder});
  const Outcome made = RunProgram(tool, args, "/dev/null", "/dev/null");
  ASSERT_EQ(made.status, 0) << tool << " could not make " << image;
}

void ResealUdfDescriptor(std::string& image, std::size_t at) {
  // The CRC length is stored low byte first: F0 01 means 0x01F0, or 496 bytes.
  const std::size_t crc_size = static_cast<unsigned char>(image[at + 10]) |
                               static_cast<unsigned char>(image[at + 11]) << 8;
  std::uint16_t crc = 0;
  for (std::size_t i = at + 16; i < at + 16 + crc_size && i < image.size(); ++i) {
    crc ^= static_cast<std::uint16_t>(static_cast<unsigned char>(image[i]) << 8);
    for (int bit = 0; bit < 8; ++bit)
      crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  image[at + 8] = static_cast<char>(crc & 0xFF);
  image[at + 9] = static_cast<char>(crc >> 8);
  unsigned checksum = 0;
  // The sum covers bytes 8 and 9, so the new CRC must be stored before this loop. Byte 4 is left
  // out because it holds the sum itself, cut to its low 8 bits.
  for (int i = 0; i < 16; ++i)
    if (i != 4) checksum += static_cast<unsigned char>(image[at + i]);
  image[at + 4] = static_cast<char>(checksum);
}

Outcome RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& out_path, const std::string& err_path) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  Outcome outcome;
  int raw = 0;
  if (error != 0 || waitpid(pid, &raw, 0) != pid) return outcome;
  // A child ended by a signal has no exit code and gives -1.
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  outcome.out = ReadFile(out_path);
  outcome.err = ReadFile(err_path);
  return outcome;
}

}  // namespace tamberlo
