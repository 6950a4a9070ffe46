#include "platform/core/letter_case.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "platform/core/utf8.h"

namespace tamberlo {
namespace {

/// Code points first, first + stride, ... last map to themselves plus delta.
struct UpperRun {
  char32_t first;
  char32_t last;
  std::uint8_t stride;
  std::int32_t delta;
};

constexpr UpperRun kUpperRuns[] = {
#include "platform/core/upper_case_table.inc"
};

static_assert(std::is_sorted(std::begin(kUpperRuns), std::end(kUpperRuns),
                             [](const UpperRun& a, const UpperRun& b) { return a.last < b.first; }));

// Latin, Greek, Cyrillic and Armenian letters, the ones names mostly hold, are
// looked up directly rather than searched for.
constexpr char32_t kDirectEnd = 0x600;
constexpr auto kDirectDeltas = [] {
  std::array<std::int32_t, kDirectEnd> deltas{};
  for (const UpperRun& run : kUpperRuns)
    for (char32_t c = run.first; c <= run.last && c < kDirectEnd; c += run.stride)
      deltas[c] = run.delta;
  return deltas;
}();

unsigned char AsciiUpper(unsigned char b) {
  return b >= 'a' && b <= 'z' ? static_cast<unsigned char>(b - 'a' + 'A') : b;
}

bool IsContinuation(std::string_view text, std::size_t at) {
  return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

}  // namespace

char32_t SimpleUpperCase(char32_t c) {
  if (c < kDirectEnd) return static_cast<char32_t>(static_cast<std::int32_t>(c) + kDirectDeltas[c]);
  const UpperRun* run = std::upper_bound(std::begin(kUpperRuns), std::end(kUpperRuns), c,
                                         [](char32_t v, const UpperRun& r) { return v < r.first; });
  if (run == std::begin(kUpperRuns)) return c;
  --run;
  if (c > run->last || (c - run->first) % run->stride != 0) return c;
  return static_cast<char32_t>(static_cast<std::int32_t>(c) + run->delta);
}

int UpperCaseBytes::Next() {
  if (pending_at_ < pending_size_) return static_cast<unsigned char>(pending_[pending_at_++]);
  if (at_ == text_.size()) return -1;
  const auto lead = static_cast<unsigned char>(text_[at_]);
  if (lead < 0x80) {
    ++at_;
    return AsciiUpper(lead);
  }
  const DecodedUtf8 c = DecodeUtf8(text_, at_);
  if (!c.well_formed) {
    ++at_;
    return lead;
  }
  at_ += c.bytes;
  pending_size_ = static_cast<std::uint8_t>(EncodeUtf8(SimpleUpperCase(c.code), pending_));
  pending_at_ = 1;
  return static_cast<unsigned char>(pending_[0]);
}

int CompareUpperCase(std::string_view a, std::string_view b) {
  // Equal bytes upper-case alike: the comparison starts at the character
  // where the bytes first differ. Any byte that is no continuation byte
  // begins a character, stray or not, in both texts.
  const std::size_t common = std::min(a.size(), b.size());
  std::size_t start = std::mismatch(a.data(), a.data() + common, b.data()).first - a.data();
  if (start == common && a.size() == b.size()) return 0;
  while (start > 0 && (IsContinuation(a, start) || IsContinuation(b, start))) --start;
  // Then character by character while both sides are well-formed: equal code
  // points need no lookup, and the order of code points is the order of
  // their UTF-8 bytes. ASCII is compared without decoding.
  std::size_t i = start, j = start;
  while (i < a.size() && j < b.size()) {
    const auto lead_a = static_cast<unsigned char>(a[i]);
    const auto lead_b = static_cast<unsigned char>(b[j]);
    if ((lead_a | lead_b) < 0x80) {
      const unsigned char upper_a = AsciiUpper(lead_a), upper_b = AsciiUpper(lead_b);
      if (upper_a != upper_b) return upper_a < upper_b ? -1 : 1;
      ++i;
      ++j;
      continue;
    }
    const DecodedUtf8 ca = DecodeUtf8(a, i), cb = DecodeUtf8(b, j);
    // A stray byte compares with the bytes of the other side one by one.
    if (!ca.well_formed || !cb.well_formed) break;
    if (ca.code != cb.code) {
      const char32_t upper_a = SimpleUpperCase(ca.code), upper_b = SimpleUpperCase(cb.code);
      if (upper_a != upper_b) return upper_a < upper_b ? -1 : 1;
    }
    i += ca.bytes;
    j += cb.bytes;
  }
  UpperCaseBytes rest_a(a.substr(i)), rest_b(b.substr(j));
  for (;;) {
    const int x = rest_a.Next();
    const int y = rest_b.Next();
    if (x != y) return x < y ? -1 : 1;
    if (x < 0) return 0;
  }
}

}  // namespace tamberlo
