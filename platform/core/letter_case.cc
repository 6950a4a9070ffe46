#include "platform/core/letter_case.h"

#include <algorithm>
#include <array>
#include <iterator>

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

// The size of the well-formed UTF-8 sequence that text begins with, and its
// code point; 0 when there is none. Well-formed as Unicode defines it: no
// overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t DecodeUtf8(std::string_view text, char32_t& c) {
  const auto byte = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t size = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < size) return 0;
  for (std::size_t i = 1; i < size; ++i) {
    const unsigned char next = byte(i);
    if (next < low || next > high) return 0;
    c = (c << 6) | (next & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  return size;
}

std::uint8_t EncodeUtf8(char32_t c, unsigned char* out) {
  if (c < 0x80) {
    out[0] = static_cast<unsigned char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
    out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
    out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
  out[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
  return 4;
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
  if (pending_at_ < pending_size_) return pending_[pending_at_++];
  if (at_ == text_.size()) return -1;
  const auto lead = static_cast<unsigned char>(text_[at_]);
  if (lead < 0x80) {
    ++at_;
    return AsciiUpper(lead);
  }
  char32_t c = 0;
  const std::size_t size = DecodeUtf8(text_.substr(at_), c);
  if (size == 0) {
    ++at_;
    return lead;
  }
  at_ += size;
  pending_size_ = EncodeUtf8(SimpleUpperCase(c), pending_);
  pending_at_ = 1;
  return pending_[0];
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
    char32_t ca = lead_a, cb = lead_b;
    const std::size_t size_a = lead_a < 0x80 ? 1 : DecodeUtf8(a.substr(i), ca);
    const std::size_t size_b = lead_b < 0x80 ? 1 : DecodeUtf8(b.substr(j), cb);
    // A stray byte compares with the bytes of the other side one by one.
    if (size_a == 0 || size_b == 0) break;
    if (ca != cb) {
      const char32_t upper_a = SimpleUpperCase(ca), upper_b = SimpleUpperCase(cb);
      if (upper_a != upper_b) return upper_a < upper_b ? -1 : 1;
    }
    i += size_a;
    j += size_b;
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
