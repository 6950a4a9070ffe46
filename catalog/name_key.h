// How names are folded for search: the letter case of the listing's headers
// (every UTF-8 letter upper-cased), so that "моя музыка" finds "МОЯ МУЗЫКА".
#pragma once

#include <string>
#include <string_view>

namespace tamberlo {

/// Which fold FoldName and NameKey make, recorded in every catalogue beside
/// the keys made with it. A change to either, for any name, takes a new
/// number and a schema step that runs RebuildFoldedKeys (catalog/schema.h).
inline constexpr int kNameFoldVersion = 1;

/// The name upper-cased, as the search compares it; bytes that are not
/// UTF-8 stay as they are.
std::string FoldName(std::string_view name);
/// FoldName into folded, reusing its storage: a scan of every name
/// allocates nothing for most of them.
void FoldNameInto(std::string_view name, std::string& folded);
/// What the trigram index holds for a name: FoldName as valid UTF-8 (a byte
/// that is not becomes U+FFFD), which the index reads character by
/// character.
std::string NameKey(std::string_view name);
/// NameKey of a name FoldName has already folded, without folding it again:
/// folded itself when it is printable ASCII, else made in storage.
std::string_view NameKeyOfFolded(std::string_view folded, std::string& storage);
/// The full-text query that finds every name whose key holds key: its
/// trigrams, all required; empty when key is under three characters, which
/// the index cannot narrow.
std::string TrigramQuery(std::string_view key);

}  // namespace tamberlo
