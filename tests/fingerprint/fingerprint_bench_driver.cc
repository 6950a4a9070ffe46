// bench/fingerprint_bench.sh's driver: fingerprints the files listed one a
// line in LIST (or the image IMAGE) and prints what it took.
//
//   fingerprint_bench_driver --list LIST        time, files, bytes, backward seeks
//   fingerprint_bench_driver --order LIST       LIST in the order it is read
//   fingerprint_bench_driver --image IMAGE
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "fingerprint/fingerprint.h"
#include "fingerprint/physical_order.h"

namespace {

using namespace tamberlo;

std::vector<std::string> ReadList(const char* path) {
  std::vector<std::string> paths;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) paths.push_back(line);
  return paths;
}

// Returns the exit status: 0 when no file was unreadable and the run was not stopped, otherwise 1.
// Only files in state kRead count towards files and bytes, so a file that failed part way adds
// nothing to the throughput.
int Report(const FingerprintOutcome& outcome, double seconds) {
  std::uint64_t bytes = 0;
  std::size_t read = 0, unreadable = 0;
  for (const FileDigest& file : outcome.files) {
    if (file.state == FileDigest::State::kRead) {
      ++read;
      bytes += file.size;
    }
    if (file.state == FileDigest::State::kUnreadable) ++unreadable;
  }
  std::printf("seconds %.3f files %zu bytes %llu unreadable %zu backward_seeks %llu\n", seconds, read,
              static_cast<unsigned long long>(bytes), unreadable,
              static_cast<unsigned long long>(outcome.backward_seeks));
  return unreadable == 0 && !outcome.stopped ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s --list LIST | --order LIST | --image IMAGE\n", argv[0]);
    return 2;
  }
  const std::string mode = argv[1];
  FingerprintOptions options;
  // Progress on standard error, as a terminal shows it.
  options.progress_every = std::chrono::seconds(1);
  // The carriage return redraws the progress over itself, and the trailing spaces cover the tail
  // of a slightly longer line before it. Standard output keeps just the result line for the script
  // to parse.
  options.progress = [](const FingerprintProgress& progress) {
    std::fprintf(stderr, "\r%s   ", ProgressLine(progress).c_str());
  };
  // Started before the list is read or the image opened, so both count in the reported seconds.
  const auto started = std::chrono::steady_clock::now();
  const auto seconds = [&started] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  };
  if (mode == "--order") {
    const std::vector<std::string> paths = ReadList(argv[2]);
    std::vector<std::int64_t> places;
    for (const std::string& path : paths) {
      // O_NONBLOCK keeps the open from waiting for a writer when a listed path is a FIFO.
      const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
      // A file that cannot be opened still gets an entry, -1, so places stays parallel to paths
      // and the indices from ReadingOrder fit both.
      places.push_back(fd < 0 ? -1 : PhysicalStart(fd));
      if (fd >= 0) close(fd);
    }
    for (const std::size_t i : ReadingOrder(places)) std::printf("%s\n", paths[i].c_str());
    return 0;
  }
  if (mode == "--list") {
    const FingerprintOutcome outcome = FingerprintFiles(ReadList(argv[2]), options);
    // Ends the progress line, which has no line break of its own.
    std::fprintf(stderr, "\n");
    return Report(outcome, seconds());
  }
  if (mode == "--image") {
    const auto outcome = FingerprintImage(argv[2], options);
    std::fprintf(stderr, "\n");
    if (!outcome) {
      std::fprintf(stderr, "%s: %s\n", argv[2], DescribeInEnglish(outcome.why()).c_str());
      // 2 means nothing was fingerprinted, as with wrong usage; 1 is left for Report.
      return 2;
    }
    return Report(*outcome, seconds());
  }
  std::fprintf(stderr, "usage: %s --list LIST | --order LIST | --image IMAGE\n", argv[0]);
  return 2;
}
