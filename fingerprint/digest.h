// Digest: a file's checksum as the tools that check discs print it, made
// through OpenSSL's libcrypto (which uses the processor's SHA instructions)
// or, for CRC32, zlib.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace tamberlo {

enum class DigestKind : std::uint8_t { kSha256, kSha1, kMd5, kCrc32 };

/// The digest's size in bytes: 32, 20, 16 or 4.
std::size_t DigestSize(DigestKind kind);

struct Digest {
  /// The first size bytes hold it (CRC32 big-endian, as cksfv prints it).
  std::array<unsigned char, 32> bytes{};
  std::uint8_t size = 0;

  /// Lower-case hex, as sha256sum prints it.
  std::string Hex() const;
  /// The digest the hex text (either letter case) spells, of kind's size;
  /// false when it spells none.
  static bool FromHex(std::string_view hex, DigestKind kind, Digest& out);
  bool operator==(const Digest& other) const;
};

/// Takes bytes in pieces and gives their digest.
class Hasher {
 public:
  explicit Hasher(DigestKind kind);
  ~Hasher();
  Hasher(const Hasher&) = delete;
  Hasher& operator=(const Hasher&) = delete;

  void Update(const void* data, std::size_t n);
  /// The digest of every byte given since it was made or last finished;
  /// starts over for the next.
  Digest Finish();

 private:
  DigestKind kind_;
  evp_md_ctx_st* context_ = nullptr;
  std::uint32_t crc_ = 0;
};

}  // namespace tamberlo
