// The program's version, as the version record gives it.
#pragma once

namespace tamberlo {

inline constexpr char kVersion[] = "1.0.0.0";

}  // namespace tamberlo
