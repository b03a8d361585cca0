/*
 * Hashes with SHA-256 and verifies ECDSA P-256 signatures through Windows CNG, checking the inputs
 * itself first. A public key's base64 text must be a fixed DER prefix plus a 64-byte point, and
 * small 256-bit modular arithmetic confirms the point is on the curve before CNG imports it. A DER
 * signature is parsed strictly into the fixed 64-byte r‖s form CNG takes. Algorithm and PublicKey
 * own CNG handles and close them on destruction, with a null handle marking failure. CngSha256
 * throws on CNG errors and restarts after each Finish, so one object hashes message after message.
 */
#include "os/win32/CngCrypto.h"

#include "os/win32/WindowsApi.h"
// clang-format off
#include <bcrypt.h>
// clang-format on

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "text/Base64.h"

namespace os::win32 {

namespace {

// A number below 2^256, eight 32-bit limbs, the least significant first.
using U256 = std::array<std::uint32_t, 8>;

// Byte 0 is the most significant: bytes 0 to 3 fill limb 7 and bytes 28 to 31 fill limb 0. For
// example, byte 5 goes into limb 6, shifted left 16 bits.
U256 FromBigEndian(const std::uint8_t* bytes) {
  U256 n{};
  for (int i = 0; i < 32; ++i) {
    n[static_cast<std::size_t>(7 - i / 4)] |= static_cast<std::uint32_t>(bytes[i])
                                              << (8 * (3 - i % 4));
  }
  return n;
}

// Compares from the most significant limb down; equal numbers give false.
bool Less(const U256& a, const U256& b) {
  for (int i = 7; i >= 0; --i) {
    const auto k = static_cast<std::size_t>(i);
    if (a[k] != b[k]) return a[k] < b[k];
  }
  return false;
}

bool IsZero(const U256& a) {
  return std::all_of(a.begin(), a.end(), [](std::uint32_t x) { return x == 0; });
}

// a - b, and whether it borrowed.
bool Subtract(U256& a, const U256& b) {
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    // The signed 64-bit difference exposes a borrow. For example, a limb of 0 minus 1 gives d =
    // -1, so borrow becomes 1 and adding 2^32 leaves the limb at 0xFFFFFFFF.
    const std::int64_t d = static_cast<std::int64_t>(a[i]) - b[i] - borrow;
    borrow = d < 0 ? 1 : 0;
    a[i] = static_cast<std::uint32_t>(d + (borrow << 32));
  }
  return borrow != 0;
}

// (a + b) mod m, for a, b < m.
U256 AddMod(const U256& a, const U256& b, const U256& m) {
  U256 sum{};
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    const std::uint64_t s = std::uint64_t{a[i]} + b[i] + carry;
    sum[i] = static_cast<std::uint32_t>(s);
    carry = s >> 32;
  }
  // A carry out of the top limb, or a sum not below m, means the true sum is in [m, 2m), so one
  // subtraction of m brings it below m.
  if (carry != 0 || !Less(sum, m)) Subtract(sum, m);
  return sum;
}

// (a - b) mod m, for a, b < m.
U256 SubMod(const U256& a, const U256& b, const U256& m) {
  U256 d = a;
  // A borrow means a < b and the difference wrapped around 2^256; adding m and dropping the final
  // carry gives a − b + m.
  if (Subtract(d, b)) {
    U256 back = d;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < 8; ++i) {
      const std::uint64_t s = std::uint64_t{back[i]} + m[i] + carry;
      back[i] = static_cast<std::uint32_t>(s);
      carry = s >> 32;
    }
    d = back;
  }
  return d;
}

// (a · b) mod m, for a, b < m: double and add, a bit at a time. Only for checking a key once.
U256 MulMod(const U256& a, const U256& b, const U256& m) {
  // Walks a's bits from the top, doubling r each step and adding b where the bit is set, so r ends
  // as a·b mod m. For example, a = 5 (binary 101) gives b, then 2b, then 4b + b.
  U256 r{};
  for (int bit = 255; bit >= 0; --bit) {
    r = AddMod(r, r, m);
    if ((a[static_cast<std::size_t>(bit / 32)] >> (bit % 32) & 1u) != 0) r = AddMod(r, b, m);
  }
  return r;
}

// kPrime is the modulus p that IsOnCurve works in, kB is its constant b, and kOrder is the bound
// ReadScalar keeps r and s below; all three are big-endian.
constexpr std::uint8_t kPrime[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr std::uint8_t kB[32] = {0x5A, 0xC6, 0x35, 0xD8, 0xAA, 0x3A, 0x93, 0xE7, 0xB3, 0xEB, 0xBD,
                                 0x55, 0x76, 0x98, 0x86, 0xBC, 0x65, 0x1D, 0x06, 0xB0, 0xCC, 0x53,
                                 0xB0, 0xF6, 0x3B, 0xCE, 0x3C, 0x3E, 0x27, 0xD2, 0x60, 0x4B};
constexpr std::uint8_t kOrder[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xBC, 0xE6, 0xFA, 0xAD, 0xA7, 0x17, 0x9E, 0x84, 0xF3, 0xB9, 0xCA, 0xC2, 0xFC, 0x63, 0x25, 0x51};

// Whether (x, y) lies on y² = x³ − 3x + b over the curve's field.
bool IsOnCurve(const std::uint8_t* xy) {
  const U256 p = FromBigEndian(kPrime);
  const U256 x = FromBigEndian(xy);
  const U256 y = FromBigEndian(xy + 32);
  // Coordinates at or above p are refused, because the modular helpers require inputs below their
  // modulus.
  if (!Less(x, p) || !Less(y, p)) return false;
  const U256 x3 = MulMod(MulMod(x, x, p), x, p);
  // −3x is taken as x³ minus (x + x + x), all reduced mod p.
  const U256 threeX = AddMod(AddMod(x, x, p), x, p);
  const U256 right = AddMod(SubMod(x3, threeX, p), FromBigEndian(kB), p);
  return MulMod(y, y, p) == right;
}

// The DER SubjectPublicKeyInfo of a P-256 key up to its point: id-ecPublicKey, prime256v1, a
// BIT STRING of 66 bytes holding an uncompressed point.
constexpr std::uint8_t kSpkiPrefix[] = {0x30, 0x59, 0x30, 0x13, 0x06, 0x07, 0x2A, 0x86, 0x48,
                                        0xCE, 0x3D, 0x02, 0x01, 0x06, 0x08, 0x2A, 0x86, 0x48,
                                        0xCE, 0x3D, 0x03, 0x01, 0x07, 0x03, 0x42, 0x00, 0x04};

// One DER INTEGER of the signature at `at`, as 32 bytes; moves `at` past it.
bool ReadScalar(std::span<const std::uint8_t> der, std::size_t& at, std::uint8_t* out) {
  // Takes tag 0x02 (INTEGER) with a one-byte length. Up to 33 bytes are allowed, leaving room for
  // a sign-padding zero in front of a 32-byte value.
  if (at + 2 > der.size() || der[at] != 0x02) return false;
  const std::size_t length = der[at + 1];
  at += 2;
  if (length == 0 || length > 33 || at + length > der.size()) return false;
  std::span<const std::uint8_t> value = der.subspan(at, length);
  at += length;
  // A leading zero is allowed only when the next byte has its top bit set; a lone zero encodes
  // zero, and any other leading zero is not minimal DER.
  if ((value[0] & 0x80) != 0) return false;  // negative
  if (value[0] == 0) {
    if (value.size() == 1 || (value[1] & 0x80) == 0) return false;  // zero, or not minimal
    value = value.subspan(1);
  }
  if (value.size() > 32) return false;
  std::memset(out, 0, 32);
  // The value is right-aligned in 32 bytes; for example, a 31-byte value gets one zero byte in
  // front.
  std::memcpy(out + (32 - value.size()), value.data(), value.size());
  const U256 n = FromBigEndian(out);
  // The scalar must lie between 1 and the order minus 1.
  return !IsZero(n) && Less(n, FromBigEndian(kOrder));
}

class Algorithm {
 public:
  explicit Algorithm(const wchar_t* name) {
    // CNG reports failure as a negative status; the handle is reset to null so get() shows the
    // failure.
    if (BCryptOpenAlgorithmProvider(&handle_, name, nullptr, 0) < 0) handle_ = nullptr;
  }
  ~Algorithm() {
    if (handle_ != nullptr) BCryptCloseAlgorithmProvider(handle_, 0);
  }
  Algorithm(const Algorithm&) = delete;
  Algorithm& operator=(const Algorithm&) = delete;
  BCRYPT_ALG_HANDLE get() const { return handle_; }

 private:
  BCRYPT_ALG_HANDLE handle_ = nullptr;
};

// The system's key for a point, or null when the system does not take it.
class PublicKey {
 public:
  PublicKey(const Algorithm& algorithm, const std::array<std::uint8_t, 64>& point) {
    // The blob is a BCRYPT_ECCKEY_BLOB header (magic and a 32-byte key length) followed by X and
    // then Y.
    std::vector<std::uint8_t> blob(sizeof(BCRYPT_ECCKEY_BLOB) + point.size());
    BCRYPT_ECCKEY_BLOB header{BCRYPT_ECDSA_PUBLIC_P256_MAGIC, 32};
    std::memcpy(blob.data(), &header, sizeof header);
    std::memcpy(blob.data() + sizeof header, point.data(), point.size());
    // A missing algorithm also leaves the key null, so callers check get() only once.
    if (algorithm.get() == nullptr ||
        BCryptImportKeyPair(algorithm.get(), nullptr, BCRYPT_ECCPUBLIC_BLOB, &handle_, blob.data(),
                            static_cast<ULONG>(blob.size()), 0) < 0) {
      handle_ = nullptr;
    }
  }
  ~PublicKey() {
    if (handle_ != nullptr) BCryptDestroyKey(handle_);
  }
  PublicKey(const PublicKey&) = delete;
  PublicKey& operator=(const PublicKey&) = delete;
  BCRYPT_KEY_HANDLE get() const { return handle_; }

 private:
  BCRYPT_KEY_HANDLE handle_ = nullptr;
};

class CngSha256 : public ISha256 {
 public:
  CngSha256() {
    // Throws instead of keeping a null handle, because Update and Finish use the handles without
    // checking them.
    if (BCryptOpenAlgorithmProvider(&algorithm_, BCRYPT_SHA256_ALGORITHM, nullptr, 0) < 0) {
      throw std::runtime_error("SHA-256 is not available");
    }
    Restart();
  }
  ~CngSha256() override {
    if (hash_ != nullptr) BCryptDestroyHash(hash_);
    BCryptCloseAlgorithmProvider(algorithm_, 0);
  }
  CngSha256(const CngSha256&) = delete;
  CngSha256& operator=(const CngSha256&) = delete;
  void Update(std::span<const std::uint8_t> data) override {
    // BCryptHashData takes a non-const pointer but only reads.
    if (!data.empty() && BCryptHashData(hash_, const_cast<PUCHAR>(data.data()),
                                        static_cast<ULONG>(data.size()), 0) < 0) {
      throw std::runtime_error("SHA-256 failed");
    }
  }
  using ISha256::Update;
  Sha256Digest Finish() override {
    Sha256Digest digest{};
    if (BCryptFinishHash(hash_, digest.data(), static_cast<ULONG>(digest.size()), 0) < 0) {
      throw std::runtime_error("SHA-256 failed");
    }
    // A CNG hash handle cannot be reused after BCryptFinishHash, so a fresh one is made ready for
    // the next message.
    Restart();
    return digest;
  }

 private:
  void Restart() {
    // The old hash is destroyed before a new one is made; if creation fails, hash_ is left null
    // and the call throws.
    if (hash_ != nullptr) BCryptDestroyHash(hash_);
    hash_ = nullptr;
    if (BCryptCreateHash(algorithm_, &hash_, nullptr, 0, nullptr, 0, 0) < 0) {
      throw std::runtime_error("SHA-256 is not available");
    }
  }
  BCRYPT_ALG_HANDLE algorithm_ = nullptr;
  BCRYPT_HASH_HANDLE hash_ = nullptr;
};

}  // namespace

std::optional<std::array<std::uint8_t, 64>> P256PointOfPublicKey(std::string_view publicKey) {
  // Anything but the exact prefix plus 64 bytes is refused, including compressed points and other
  // curves.
  const std::optional<std::vector<std::uint8_t>> der = telvix::DecodeBase64(publicKey);
  if (!der || der->size() != sizeof kSpkiPrefix + 64 ||
      !std::equal(std::begin(kSpkiPrefix), std::end(kSpkiPrefix), der->begin())) {
    return std::nullopt;
  }
  std::array<std::uint8_t, 64> point{};
  std::copy(der->begin() + sizeof kSpkiPrefix, der->end(), point.begin());
  if (!IsOnCurve(point.data())) return std::nullopt;
  return point;
}

std::optional<std::array<std::uint8_t, 64>> P256SignatureFromDer(
    std::span<const std::uint8_t> der) {
  // SEQUENCE, short-form length (a P-256 signature is at most 72 bytes), nothing after it.
  if (der.size() < 2 || der[0] != 0x30 || der[1] >= 0x80 ||
      static_cast<std::size_t>(der[1]) + 2 != der.size()) {
    return std::nullopt;
  }
  std::array<std::uint8_t, 64> rs{};
  std::size_t at = 2;
  // Exactly two INTEGERs must fill the SEQUENCE; any bytes after s leave at short of the end and
  // are refused.
  if (!ReadScalar(der, at, rs.data()) || !ReadScalar(der, at, rs.data() + 32) || at != der.size()) {
    return std::nullopt;
  }
  return rs;
}

std::unique_ptr<ISha256> CngCrypto::NewSha256() { return std::make_unique<CngSha256>(); }

bool CngCrypto::IsValidPublicKey(std::string_view publicKey) {
  const std::optional<std::array<std::uint8_t, 64>> point = P256PointOfPublicKey(publicKey);
  if (!point) return false;
  // A valid key must pass both checks: the curve check here and import by CNG.
  const Algorithm ecdsa(BCRYPT_ECDSA_P256_ALGORITHM);
  return PublicKey(ecdsa, *point).get() != nullptr;
}

bool CngCrypto::VerifyEcdsaP256(std::string_view publicKey, std::string_view message,
                                std::span<const std::uint8_t> signature) {
  const std::optional<std::array<std::uint8_t, 64>> point = P256PointOfPublicKey(publicKey);
  // Both inputs are parsed before any CNG handle is opened; either failure returns false.
  std::optional<std::array<std::uint8_t, 64>> rs = P256SignatureFromDer(signature);
  if (!point || !rs) return false;
  const Algorithm ecdsa(BCRYPT_ECDSA_P256_ALGORITHM);
  const PublicKey key(ecdsa, *point);
  if (key.get() == nullptr) return false;
  // The message is hashed here, and CNG is given only the digest along with r‖s.
  Sha256Digest digest = Sha256(message);
  // 0 (STATUS_SUCCESS) is a valid signature; STATUS_INVALID_SIGNATURE a wrong one.
  return BCryptVerifySignature(key.get(), nullptr, digest.data(), static_cast<ULONG>(digest.size()),
                               rs->data(), static_cast<ULONG>(rs->size()), 0) == 0;
}

}  // namespace os::win32
