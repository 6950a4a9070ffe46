// The status line's words for how a scan ended.
#pragma once

#include <string>

#include "engine/scan_outcome.h"

namespace tamberlo {

/// "Выполнение окончено" or "Выполнение прервано"; a finished scan that
/// lacks folders or part of a damaged disc image says so after it.
std::string ScanStatusText(const ScanOutcome& outcome, bool image_damaged);

}  // namespace tamberlo
