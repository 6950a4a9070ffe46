#include "catalog/name_pattern.h"

#include <locale.h>

#include <algorithm>
#include <cctype>

#include "catalog/name_key.h"
#include "platform/core/utf8.h"
#include "platform/core/translation.h"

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

// A character the regular expression can only match as itself or its other
// ASCII case. "I", "K" and "S" are left out: ignoring case the C library's
// way, "I" matches "ı" and "S" "ſ", and "K" has the Kelvin sign, which the
// fold need not turn into the ASCII letter.
bool FoldsToItself(unsigned char c) {
  if (c < 0x20 || c >= 0x7F) return false;
  const unsigned char upper = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
  return upper != 'I' && upper != 'K' && upper != 'S';
}

// Where the bracket expression opened at open ends; npos when it does not.
std::size_t BracketEnd(std::string_view re, std::size_t open) {
  std::size_t at = open + 1;
  if (at < re.size() && re[at] == '^') ++at;
  if (at < re.size() && re[at] == ']') ++at;
  while (at < re.size()) {
    if (re[at] == '[' && at + 1 < re.size() &&
        (re[at + 1] == ':' || re[at + 1] == '.' || re[at + 1] == '=')) {
      const std::size_t close = re.find(std::string{re[at + 1], ']'}, at + 2);
      if (close == std::string_view::npos) return close;
      at = close + 2;
    } else if (re[at] == ']') {
      return at;
    } else {
      ++at;
    }
  }
  return std::string_view::npos;
}

}  // namespace

std::string RegexLiteral(std::string_view re) {
  std::string best, run;
  const auto end_run = [&best, &run] {
    if (run.size() > best.size()) best = run;
    run.clear();
  };
  int depth = 0;
  for (std::size_t at = 0; at < re.size(); ++at) {
    const auto c = static_cast<unsigned char>(re[at]);
    if (c == '|') return {};
    if (c == '(' || c == ')') {
      if (c == ')' && depth == 0) return {};
      depth += c == '(' ? 1 : -1;
      end_run();
    } else if (c == '[') {
      end_run();
      at = BracketEnd(re, at);
      if (at == std::string_view::npos) return {};
    } else if (c == '*' || c == '?' || c == '{') {
      // The atom before may be missing from a match.
      if (!run.empty()) run.pop_back();
      end_run();
      if (c == '{' && (at = re.find('}', at)) == std::string_view::npos) return {};
    } else if (c == '\\' && at + 1 < re.size() && FoldsToItself(re[at + 1]) &&
               !std::isalnum(static_cast<unsigned char>(re[at + 1])) && depth == 0) {
      run += re[++at];
    } else if (c == '\\') {
      end_run();
      ++at;
    } else if (c == '+' || c == '.' || c == '^' || c == '$' || depth > 0 || !FoldsToItself(c)) {
      end_run();
    } else {
      run += static_cast<char>((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c);
    }
  }
  end_run();
  return best;
}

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

CatalogResult<std::unique_ptr<NamePattern>> NamePattern::Compile(Form form,
                                                                 std::string_view pattern) {
  std::unique_ptr<NamePattern> compiled(new NamePattern(form));
  NamePattern& p = *compiled;
  if (form == Form::kRegex) {
    p.regex_ = std::make_unique<regex_t>();
    const std::string text(pattern);
    p.locale_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    InLocale in_locale(p.locale_);
    const int rc = regcomp(p.regex_.get(), text.c_str(), REG_EXTENDED | REG_ICASE | REG_NOSUB);
    if (rc != 0) {
      char reason[256];
      regerror(rc, p.regex_.get(), reason, sizeof reason);
      // Nothing was compiled to free; the locale goes with the pattern.
      p.regex_.reset();
      return Failed{CatalogFailure{CatalogFailure::Kind::kOther,
                                   Format(Tr("bad regular expression: %s"), reason)}};
    }
    p.scan_key_ = RegexLiteral(pattern);
    return compiled;
  }
  p.folded_ = FoldName(pattern);
  if (form == Form::kSubstring) {
    p.index_key_ = NameKey(pattern);
    p.scan_key_ = p.folded_;
    return compiled;
  }
  // The longest run of the glob without a wildcard.
  for (std::size_t at = 0; at < p.folded_.size();) {
    const std::size_t end = std::min(p.folded_.find_first_of("*?", at), p.folded_.size());
    if (end - at > p.scan_key_.size()) p.scan_key_ = p.folded_.substr(at, end - at);
    at = end + 1;
  }
  return compiled;
}

bool NamePattern::MayMatchFolded(std::string_view folded_name) const {
  return form_ != Form::kGlob || GlobMatches(folded_, folded_name);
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
      if (!scan_key_.empty()) {
        FoldNameInto(text, scratch_);
        if (scratch_.find(scan_key_) == std::string::npos) return false;
      }
      scratch_.assign(text);
      InLocale in_locale(locale_);
      return regexec(regex_.get(), scratch_.c_str(), 0, nullptr, 0) == 0;
    }
  }
  return false;
}

}  // namespace tamberlo
