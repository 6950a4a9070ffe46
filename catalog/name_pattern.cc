#include "catalog/name_pattern.h"

#include <re2/re2.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

#include "catalog/name_key.h"
#include "platform/core/utf8.h"
#include "platform/core/translation.h"

namespace tamberlo {
namespace {

using re2::RE2;

std::size_t CharacterBytes(std::string_view text, std::size_t pos) {
  return DecodeUtf8(text, pos, ControlChars::kReplace).bytes;
}

// A character the regular expression can only match as itself or its other
// ASCII case. "I", "K" and "S" are left out: ignoring case, "S" matches "ſ"
// and "K" the Kelvin sign, which the fold need not turn into the ASCII
// letters, and other ways of folding match "I" with "ı".
bool FoldsToItself(unsigned char c) {
  if (c < 0x20 || c >= 0x7F) return false;
  const unsigned char upper = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
  return upper != 'I' && upper != 'K' && upper != 'S';
}

// Where the bracket expression opened at open ends; npos when it does not.
// A "]" right after the opening (or its "^") is a member, as is an escaped
// character, and a class name runs from "[:" to ":]".
std::size_t BracketEnd(std::string_view re, std::size_t open) {
  std::size_t at = open + 1;
  if (at < re.size() && re[at] == '^') ++at;
  if (at < re.size() && re[at] == ']') ++at;
  while (at < re.size()) {
    if (re[at] == '[' && at + 1 < re.size() && re[at + 1] == ':') {
      const std::size_t close = re.find(":]", at + 2);
      if (close == std::string_view::npos) return close;
      at = close + 2;
    } else if (re[at] == '\\') {
      at += 2;
    } else if (re[at] == ']') {
      return at;
    } else {
      ++at;
    }
  }
  return std::string_view::npos;
}

// Where the escape that begins with the backslash at at ends (its last
// byte), for one that is more than a backslash and one character: \Q...\E,
// \x{...} and \xHH, \p{...}, and octal digits. npos when it runs off the end.
std::size_t EscapeEnd(std::string_view re, std::size_t at) {
  const char kind = re[at + 1];
  const std::size_t after = at + 2;
  if (kind == 'Q') {
    const std::size_t end = re.find("\\E", after);
    return end == std::string_view::npos ? end : end + 1;
  }
  if ((kind == 'x' || kind == 'p' || kind == 'P') && after < re.size() && re[after] == '{')
    return re.find('}', after);
  if (kind == 'x') return std::min(after + 1, re.size() - 1);
  if (kind == 'p' || kind == 'P') return std::min(after, re.size() - 1);
  std::size_t end = at + 1;
  if (kind >= '0' && kind <= '7')
    while (end + 1 < re.size() && end < at + 3 && re[end + 1] >= '0' && re[end + 1] <= '7') ++end;
  return end;
}

// Compiles re as find runs it: anywhere in the text, in any letter case,
// "." matching any character, nothing captured. RE2 runs in time linear in
// the text and bounds its memory; what it refuses is told in one line.
std::optional<CatalogFailure> CompileRegex(std::string_view re, std::unique_ptr<RE2>& compiled) {
  RE2::Options options;
  options.set_case_sensitive(false);
  options.set_dot_nl(true);
  options.set_never_capture(true);
  options.set_log_errors(false);
  options.set_max_mem(NamePattern::kRegexMemory);
  compiled = std::make_unique<RE2>(re2::StringPiece(re.data(), re.size()), options);
  if (compiled->ok()) return std::nullopt;
  const std::string& arg = compiled->error_arg();
  std::string reason;
  switch (compiled->error_code()) {
    case RE2::ErrorBadEscape:
      reason = arg.size() == 2 && arg[1] >= '1' && arg[1] <= '9'
                   ? Format(Tr("backreferences (%s) are not supported"), arg.c_str())
                   : compiled->error();
      break;
    case RE2::ErrorRepeatSize:
      reason = Format(Tr("more than 1000 repetitions: %s"), arg.c_str());
      break;
    case RE2::ErrorPatternTooLarge:
      reason = Format(Tr("too large to run in %d MiB"), static_cast<int>(NamePattern::kRegexMemory >> 20));
      break;
    default:
      reason = compiled->error();
  }
  compiled.reset();
  // The pattern's own bytes may be anything: the line stays one line.
  return CatalogFailure{CatalogFailure::Kind::kOther,
                        Format(Tr("bad regular expression: %s"),
                               ShownUtf8(reason, ControlChars::kReplace).c_str())};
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
      if (at + 1 < re.size() && (at = EscapeEnd(re, at)) == std::string_view::npos) return {};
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
    if (auto refused = CompileRegex(pattern, p.regex_)) return Failed{std::move(*refused)};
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

NamePattern::NamePattern(Form form) : form_(form) {}
NamePattern::~NamePattern() = default;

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
      return RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), *regex_);
    }
  }
  return false;
}

}  // namespace tamberlo
