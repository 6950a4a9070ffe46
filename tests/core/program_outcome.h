// What a test sees of a program it ran: its exit status and both outputs.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace tamberlo {

struct Outcome {
  int status = -1;  ///< exit status, or -1 when ended by a signal
  std::string out;
  std::string err;
};

/// The file's bytes, or nothing when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace tamberlo
