/*
 * Runs the sha256sum program once over a list of files and cuts the digests out of its output, and
 * writes the reproducible files that tests give it to hash.
 */
#include "tests/fingerprint/sha256sum.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>

#include "tests/core/cd_images.h"
#include "tests/core/disc_images.h"

namespace tamberlo {

std::vector<std::string> Sha256sums(const std::vector<std::string>& paths) {
  // The process id keeps test programs that run at the same time from writing to one output file.
  const std::string out = (std::filesystem::temp_directory_path() /
                           ("tamberlo-sha256sum-" + std::to_string(getpid()))).string();
  const Outcome run = RunProgram("sha256sum", paths, out, "/dev/null");
  std::filesystem::remove(out);
  EXPECT_EQ(run.status, 0) << "sha256sum failed";
  std::vector<std::string> digests;
  std::istringstream lines(run.out);
  // A SHA-256 digest is 32 bytes, so 64 hex digits open each line; the file name after them is
  // dropped.
  for (std::string line; std::getline(lines, line);) digests.push_back(line.substr(0, 64));
  EXPECT_EQ(digests.size(), paths.size());
  // The checks above record a failure but do not end the test, so missing digests are filled with
  // empty strings and callers can still index by path.
  digests.resize(paths.size());
  return digests;
}

// std::mt19937 gives the same numbers on every platform, so a seed and a size fix the content.
// Missing parent folders are made first, and n = 0 writes an empty file.
void WriteMadeUpFile(const std::string& path, std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  WriteBytes(path, bytes);
}

}  // namespace tamberlo
