/*
 * Computes digests piece by piece and converts them to and from hex text. A Hasher works through a
 * libcrypto context for SHA-256, SHA-1 and MD5, and through zlib's running crc_ for CRC32; whether
 * context_ is null decides the path in Update and Finish. Finish resets that state, so one Hasher
 * can serve file after file.
 */
#include "fingerprint/digest.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

namespace tamberlo {
namespace {

const EVP_MD* Algorithm(DigestKind kind) {
  switch (kind) {
    case DigestKind::kSha256: return EVP_sha256();
    case DigestKind::kSha1: return EVP_sha1();
    case DigestKind::kMd5: return EVP_md5();
    case DigestKind::kCrc32: return nullptr;
  }
  return nullptr;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::size_t DigestSize(DigestKind kind) {
  switch (kind) {
    case DigestKind::kSha256: return 32;
    case DigestKind::kSha1: return 20;
    case DigestKind::kMd5: return 16;
    case DigestKind::kCrc32: return 4;
  }
  return 0;
}

std::string Digest::Hex() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(size * 2u);
  for (std::size_t i = 0; i < size; ++i) {
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 15];
  }
  return hex;
}

// out is written only once every digit has been read, so a failure leaves the caller's digest as
// it was. Each pair of digits makes a byte: "1a" gives 1 * 16 + 10 = 26.
bool Digest::FromHex(std::string_view hex, DigestKind kind, Digest& out) {
  const std::size_t size = DigestSize(kind);
  if (hex.size() != size * 2) return false;
  Digest digest;
  digest.size = static_cast<std::uint8_t>(size);
  for (std::size_t i = 0; i < size; ++i) {
    const int high = HexValue(hex[2 * i]), low = HexValue(hex[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    digest.bytes[i] = static_cast<unsigned char>(high * 16 + low);
  }
  out = digest;
  return true;
}

bool Digest::operator==(const Digest& other) const {
  // The sizes are compared first, so digests of different lengths are unequal even where their
  // leading bytes agree.
  return size == other.size && std::equal(bytes.begin(), bytes.begin() + size, other.bytes.begin());
}

Hasher::Hasher(DigestKind kind) : kind_(kind) {
  // A reading thread left behind in a read that never came back may still
  // be using the library when the program ends: it must not be torn down
  // under it at exit.
  static const bool kept = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;
  (void)kept;
  if (const EVP_MD* md = Algorithm(kind)) {
    context_ = EVP_MD_CTX_new();
    if (context_ == nullptr) throw std::bad_alloc();
    if (EVP_DigestInit_ex(context_, md, nullptr) != 1) {
      // The destructor does not run for an object whose constructor throws, so the context has to
      // be freed here.
      EVP_MD_CTX_free(context_);
      throw std::runtime_error("libcrypto cannot make the digest");
    }
  }
}

Hasher::~Hasher() { EVP_MD_CTX_free(context_); }

void Hasher::Update(const void* data, std::size_t n) {
  if (context_ != nullptr) {
    EVP_DigestUpdate(context_, data, n);
    return;
  }
  const auto* bytes = static_cast<const Bytef*>(data);
  while (n > 0) {
    // zlib takes the length as a uInt, which may be narrower than size_t, so a larger buffer goes
    // in several pieces, each carrying crc_ on.
    const auto piece = static_cast<uInt>(std::min<std::size_t>(n, std::numeric_limits<uInt>::max()));
    crc_ = static_cast<std::uint32_t>(crc32(crc_, bytes, piece));
    bytes += piece;
    n -= piece;
  }
}

Digest Hasher::Finish() {
  Digest digest;
  digest.size = static_cast<std::uint8_t>(DigestSize(kind_));
  if (context_ != nullptr) {
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_, digest.bytes.data(), &length);
    // A finalised context takes no more data until it is initialised again.
    EVP_DigestInit_ex(context_, Algorithm(kind_), nullptr);
  } else {
    // The highest byte goes first: 0xCBF43926 is stored as CB F4 39 26, so that Hex gives the
    // digits in their usual order.
    for (int i = 0; i < 4; ++i) digest.bytes[i] = static_cast<unsigned char>(crc_ >> (24 - 8 * i));
    // Zero is the value from which zlib's crc32 starts a new checksum.
    crc_ = 0;
  }
  return digest;
}

}  // namespace tamberlo
