// The one rule for the names a disc image gives the walk, whatever read them
// (libarchive, libudfread, a CD image's tracks): a name is one name of a
// path, so it holds no "/" and no NUL byte; every other byte stays as stored.
#pragma once

#include <string>
#include <string_view>

namespace tamberlo {

/// stored with each "/" and NUL byte shown as "_", as Linux's own UDF and
/// ISO 9660 drivers show a "/".
std::string DiscName(std::string_view stored);

/// A name as libudfread gives it (modified UTF-8: NUL as C0 80, a character
/// past U+FFFF as two encoded UTF-16 halves) in UTF-8, then as DiscName
/// makes it. Bytes that are neither stay as they are.
std::string DiscNameFromModifiedUtf8(std::string_view stored);

}  // namespace tamberlo
