// The platform's path separator: the one character that separates path
// components in every path the program builds or takes apart.
#pragma once

namespace tamberlo {

inline constexpr char PathDelim = '/';

}  // namespace tamberlo
