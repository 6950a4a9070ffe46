// NamePattern: what find looks for in a name (or a path), in one of three
// forms. Substring and glob ignore letter case the way the listing's headers
// fold it; a regular expression is RE2's syntax, also in any letter case,
// and runs in time linear in the text (no backreferences).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "catalog/catalog_failure.h"

namespace re2 {
class RE2;
}

namespace tamberlo {

class NamePattern {
 public:
  enum class Form { kSubstring, kGlob, kRegex };

  /// The most memory a regular expression's compiled form and its matcher's
  /// cache take; a larger pattern is refused.
  static constexpr std::int64_t kRegexMemory = 8 << 20;

  /// Fails (kOther) for a regular expression that does not compile, or is
  /// larger than kRegexMemory allows, with the reason in one line.
  static CatalogResult<std::unique_ptr<NamePattern>> Compile(Form form, std::string_view pattern);
  ~NamePattern();
  NamePattern(const NamePattern&) = delete;
  NamePattern& operator=(const NamePattern&) = delete;

  bool Matches(std::string_view text) const;
  /// What every matching name holds once folded (FoldName): empty when
  /// nothing is sure.
  const std::string& ScanKey() const { return scan_key_; }
  /// False when the folded name cannot match; true leaves it to Matches.
  bool MayMatchFolded(std::string_view folded_name) const;
  /// The trigram index's key that every match must contain; empty when the
  /// pattern gives none.
  const std::string& IndexKey() const { return index_key_; }

 private:
  explicit NamePattern(Form form);

  Form form_;
  std::string folded_;
  std::string index_key_;
  std::string scan_key_;
  std::unique_ptr<re2::RE2> regex_;
  /// The text being matched, folded; kept to reuse its storage.
  mutable std::string scratch_;
};

/// True when folded_text matches glob (both folded): "*" any run of
/// characters, "?" one character, anything else itself.
bool GlobMatches(std::string_view glob, std::string_view folded_text);

/// The longest run of characters, upper-cased, that every name matching the
/// regular expression re (RE2's syntax, ignoring case) holds once folded;
/// empty when none is sure.
std::string RegexLiteral(std::string_view re);

}  // namespace tamberlo
