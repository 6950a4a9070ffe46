// Why a file could not be read or written, in Russian words: the windows
// speak Russian whatever language the system's own messages are in.
#pragma once

#include <string>

namespace tamberlo {

/// The reason for the system's error_number, for a file being read
/// (writing false) or written; 0 for a failure the system gave no number for.
std::string FileFailureReason(int error_number, bool writing);

}  // namespace tamberlo
