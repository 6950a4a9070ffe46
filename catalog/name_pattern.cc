#include "catalog/name_pattern.h"

#include <locale.h>

#include "catalog/name_key.h"
#include "catalog/sqlite_statement.h"
#include "platform/core/utf8.h"

namespace tamberlo {
namespace {

std::size_t CharacterBytes(std::string_view text, std::size_t pos) {
  return DecodeUtf8(text, pos, ControlChars::kReplace).bytes;
}

// The regular expression reads UTF-8 characters and folds every letter,
// whatever locale the program runs in: this thread uses locale while one lives.
class InLocale {
 public:
  explicit InLocale(locale_t locale) : previous_(locale ? uselocale(locale) : nullptr) {}
  ~InLocale() {
    if (previous_ != nullptr) uselocale(previous_);
  }
  InLocale(const InLocale&) = delete;
  InLocale& operator=(const InLocale&) = delete;

 private:
  locale_t previous_;
};

}  // namespace

bool GlobMatches(std::string_view glob, std::string_view text) {
  // Greedy with one step back to the last "*": linear in practice, never
  // exponential.
  std::size_t g = 0, t = 0;
  std::size_t star = std::string_view::npos, star_text = 0;
  while (t < text.size()) {
    if (g < glob.size() && glob[g] == '*') {
      star = ++g;
      star_text = t;
    } else if (g < glob.size() && glob[g] == '?') {
      ++g;
      t += CharacterBytes(text, t);
    } else if (g < glob.size() && glob[g] == text[t]) {
      ++g;
      ++t;
    } else if (star != std::string_view::npos) {
      g = star;
      star_text += CharacterBytes(text, star_text);
      t = star_text;
    } else {
      return false;
    }
  }
  while (g < glob.size() && glob[g] == '*') ++g;
  return g == glob.size();
}

NamePattern::NamePattern(Form form, std::string_view pattern) : form_(form) {
  if (form == Form::kRegex) {
    regex_ = std::make_unique<regex_t>();
    const std::string text(pattern);
    locale_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    InLocale in_locale(locale_);
    const int rc = regcomp(regex_.get(), text.c_str(), REG_EXTENDED | REG_ICASE | REG_NOSUB);
    if (rc != 0) {
      char reason[256];
      regerror(rc, regex_.get(), reason, sizeof reason);
      regex_.reset();
      if (locale_ != nullptr) freelocale(locale_);
      throw CatalogError(CatalogError::Kind::kOther,
                         std::string("bad regular expression: ") + reason);
    }
    return;
  }
  folded_ = FoldName(pattern);
  if (form == Form::kSubstring) index_key_ = NameKey(pattern);
}

NamePattern::~NamePattern() {
  if (regex_) regfree(regex_.get());
  if (locale_ != nullptr) freelocale(locale_);
}

bool NamePattern::Matches(std::string_view text) const {
  switch (form_) {
    case Form::kSubstring:
      FoldNameInto(text, scratch_);
      return scratch_.find(folded_) != std::string::npos;
    case Form::kGlob:
      FoldNameInto(text, scratch_);
      return GlobMatches(folded_, scratch_);
    case Form::kRegex: {
      scratch_.assign(text);
      InLocale in_locale(locale_);
      return regexec(regex_.get(), scratch_.c_str(), 0, nullptr, 0) == 0;
    }
  }
  return false;
}

}  // namespace tamberlo
