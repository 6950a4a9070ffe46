// A listing's bytes as read for a cover, from a file or standard input.
#pragma once

#include <cstdio>
#include <string>

namespace tamberlo::cover {

/// Appends file's bytes to bytes, to the end or to the first block that
/// holds a NUL byte: such a byte makes it no listing, so endless binary data
/// (a device) is not read to its end. 0, or the error number of a failed read.
int ReadListingBytes(std::FILE* file, std::string& bytes);

}  // namespace tamberlo::cover
