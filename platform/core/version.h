// The version of all three programs (window, lister, cover), as the version
// record gives it; the package takes it from here too.
#pragma once

namespace tamberlo {

inline constexpr char kVersion[] = "1.0.0.0";

}  // namespace tamberlo
