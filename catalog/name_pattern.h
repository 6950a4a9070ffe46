// NamePattern: what find looks for in a name (or a path), in one of three
// forms. Substring and glob ignore letter case the way the listing's headers
// fold it; a regular expression is POSIX extended, also in any letter case.
#pragma once

#include <locale.h>
#include <regex.h>

#include <memory>
#include <string>
#include <string_view>

#include "catalog/catalog_failure.h"

namespace tamberlo {

class NamePattern {
 public:
  enum class Form { kSubstring, kGlob, kRegex };

  /// Fails (kOther) for a regular expression that does not compile, with
  /// the reason.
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
  explicit NamePattern(Form form) : form_(form) {}

  Form form_;
  std::string folded_;
  std::string index_key_;
  std::string scan_key_;
  std::unique_ptr<regex_t> regex_;
  /// The text being matched, folded; kept to reuse its storage.
  mutable std::string scratch_;
  /// C.UTF-8, in which the regular expression is compiled and run.
  locale_t locale_ = nullptr;
};

/// True when folded_text matches glob (both folded): "*" any run of
/// characters, "?" one character, anything else itself.
bool GlobMatches(std::string_view glob, std::string_view folded_text);

/// The longest run of characters, upper-cased, that every name matching the
/// extended regular expression re (ignoring case) holds once folded; empty
/// when none is sure.
std::string RegexLiteral(std::string_view re);

}  // namespace tamberlo
