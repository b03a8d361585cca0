// Digests and signature checks for signed upgrades. Any thread.
//
// A public key is written as one line of text: the standard base64 (with "=" padding, no line
// breaks, no PEM header) of its DER SubjectPublicKeyInfo. Only ECDSA keys on the P-256 curve
// (prime256v1) are accepted; any other key, or trailing bytes after the DER structure, make
// every check fail.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace os {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest Sha256(std::span<const std::uint8_t> data);
Sha256Digest Sha256(std::string_view data);

// SHA-256 over data that arrives in pieces (a download, a large file).
class Sha256Hasher {
 public:
  Sha256Hasher();
  ~Sha256Hasher();
  Sha256Hasher(const Sha256Hasher&) = delete;
  Sha256Hasher& operator=(const Sha256Hasher&) = delete;

  void Update(std::span<const std::uint8_t> data);
  void Update(std::string_view data);
  // The digest of everything given so far; the hasher starts again empty afterwards.
  Sha256Digest Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Whether `publicKey` (the text form above) is a P-256 public key.
bool IsValidPublicKey(std::string_view publicKey);

// Whether `signature`, a DER-encoded ECDSA signature, signs the SHA-256 of `message` under
// `publicKey` (the text form above). False for a malformed key or signature.
bool VerifyEcdsaP256(std::string_view publicKey, std::string_view message,
                     std::span<const std::uint8_t> signature);

}  // namespace os
