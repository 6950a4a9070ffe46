/*
 * Recognises a checksum list by its name and parses its text line by line into entries and the
 * numbers of malformed lines. ParseChecksumList sends a CRC32 list's lines to ReadSfvLine and
 * those of other kinds to ReadSumLine, which tries the tagged form before the plain one. The line
 * readers may leave an entry half filled when they fail, so an entry counts only when its reader
 * returned true.
 */
#include "fingerprint/checksum_list.h"

#include <strings.h>

namespace tamberlo {
namespace {

bool EndsWith(std::string_view name, std::string_view tail) {
  return name.size() >= tail.size() &&
         strncasecmp(name.data() + name.size() - tail.size(), tail.data(), tail.size()) == 0;
}

bool SameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// md5sum's escapes: "\\" and "\n" (and "\r", since coreutils 9).
bool Unescape(std::string_view text, std::string& out) {
  // out is cleared first but holds a partial name after a failure. A backslash at the very end, or
  // before any character but the three known ones, fails the whole name.
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return false;
    }
  }
  return true;
}

const char* TagOf(DigestKind kind) {
  switch (kind) {
    case DigestKind::kSha256: return "SHA256";
    case DigestKind::kSha1: return "SHA1";
    case DigestKind::kMd5: return "MD5";
    case DigestKind::kCrc32: return "";
  }
  return "";
}

// "SHA256 (NAME) = DIGEST", as `sha256sum --tag` writes it.
bool ReadTagged(std::string_view line, DigestKind kind, bool escaped, ChecksumEntry& entry) {
  const std::string_view tag = TagOf(kind);
  if (line.size() < tag.size() + 2 || !SameWord(line.substr(0, tag.size()), tag)) return false;
  line.remove_prefix(tag.size());
  if (line.substr(0, 2) != " (") return false;
  line.remove_prefix(2);
  // The last ") = " is the separator, so a name may hold one itself: "MD5 (a) = b) = DIGEST" names
  // "a) = b".
  const std::size_t close = line.rfind(") = ");
  if (close == std::string_view::npos) return false;
  const std::string_view name = line.substr(0, close);
  if (name.empty() || !Digest::FromHex(line.substr(close + 4), kind, entry.expected)) return false;
  return escaped ? Unescape(name, entry.name) : (entry.name = name, true);
}

bool ReadSumLine(std::string_view line, DigestKind kind, ChecksumEntry& entry) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  // The backslash stands before the whole line, not in the name, so it has to go before either
  // form is matched.
  const bool escaped = !line.empty() && line.front() == '\\';
  if (escaped) line.remove_prefix(1);
  if (ReadTagged(line, kind, escaped, entry)) return true;
  const std::size_t digits = DigestSize(kind) * 2;
  // Two characters past the digits are the least a line can have: a blank and a one-letter name,
  // so 34 for MD5. The front() calls below rely on it, as one character is still left once the
  // blank is removed.
  if (line.size() < digits + 2 || !Digest::FromHex(line.substr(0, digits), kind, entry.expected))
    return false;
  line.remove_prefix(digits);
  // One blank, then ' ' for text or '*' for binary (older lists leave it out).
  if (!IsBlank(line.front())) return false;
  line.remove_prefix(1);
  if (line.front() == ' ' || line.front() == '*') line.remove_prefix(1);
  if (line.empty()) return false;
  return escaped ? Unescape(line, entry.name) : (entry.name = line, true);
}

// "NAME CRC32": the last word is the checksum; the name may hold blanks.
bool ReadSfvLine(std::string_view line, ChecksumEntry& entry) {
  line = Trimmed(line);
  // Steps back to just after the last blank: in "my file.bin 1A2B3C4D" blank ends at 12, so the
  // checksum is the text from 12 and the name is what precedes it, trimmed. A line of one word
  // ends at 0 and is refused.
  std::size_t blank = line.size();
  while (blank > 0 && !IsBlank(line[blank - 1])) --blank;
  if (blank == 0 || !Digest::FromHex(line.substr(blank), DigestKind::kCrc32, entry.expected))
    return false;
  entry.name = Trimmed(line.substr(0, blank));
  return !entry.name.empty();
}

}  // namespace

std::optional<DigestKind> ChecksumListKind(std::string_view file_name) {
  const std::size_t slash = file_name.rfind('/');
  // Only the last path component counts, so a folder called MD5SUMS does not make a list of the
  // files in it.
  if (slash != std::string_view::npos) file_name.remove_prefix(slash + 1);
  if (SameWord(file_name, "MD5SUMS") || EndsWith(file_name, ".md5")) return DigestKind::kMd5;
  if (SameWord(file_name, "SHA1SUMS") || EndsWith(file_name, ".sha1")) return DigestKind::kSha1;
  if (SameWord(file_name, "SHA256SUMS") || EndsWith(file_name, ".sha256")) return DigestKind::kSha256;
  if (EndsWith(file_name, ".sfv")) return DigestKind::kCrc32;
  return std::nullopt;
}

ChecksumList ParseChecksumList(std::string_view text, DigestKind kind) {
  ChecksumList list;
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack its newline; then end is npos, substr has taken all the rest, and
    // text is emptied to end the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Blank and comment lines are counted too, so that the numbers match what an editor shows.
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view content = Trimmed(line);
    if (content.empty()) continue;
    if (content.front() == (kind == DigestKind::kCrc32 ? ';' : '#')) continue;
    ChecksumEntry entry;
    entry.line = number;
    // The readers get line rather than content, because blanks at the end of a sum line belong to
    // the file's name; ReadSfvLine trims for itself.
    const bool read = kind == DigestKind::kCrc32 ? ReadSfvLine(line, entry) : ReadSumLine(line, kind, entry);
    if (read)
      list.entries.push_back(std::move(entry));
    else
      list.malformed.push_back(number);
  }
  return list;
}

}  // namespace tamberlo
