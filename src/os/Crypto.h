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

// SHA-256 over data that arrives in pieces (a download, a large file).
class ISha256 {
 public:
  ISha256() = default;
  ISha256(const ISha256&) = delete;
  ISha256& operator=(const ISha256&) = delete;
  virtual ~ISha256() = default;

  virtual void Update(std::span<const std::uint8_t> data) = 0;
  void Update(std::string_view data) {
    Update({reinterpret_cast<const std::uint8_t*>(data.data()), data.size()});
  }
  // The digest of everything given so far; the hasher starts again empty afterwards.
  virtual Sha256Digest Finish() = 0;
};

class ICrypto {
 public:
  ICrypto() = default;
  ICrypto(const ICrypto&) = delete;
  ICrypto& operator=(const ICrypto&) = delete;
  virtual ~ICrypto() = default;

  virtual std::unique_ptr<ISha256> NewSha256() = 0;
  Sha256Digest Sha256(std::string_view data) {
    const std::unique_ptr<ISha256> hasher = NewSha256();
    hasher->Update(data);
    return hasher->Finish();
  }
  // Whether `publicKey` (the text form above) is a P-256 public key.
  virtual bool IsValidPublicKey(std::string_view publicKey) = 0;
  // Whether `signature`, a DER-encoded ECDSA signature, signs the SHA-256 of `message` under
  // `publicKey` (the text form above). False for a malformed key or signature.
  virtual bool VerifyEcdsaP256(std::string_view publicKey, std::string_view message,
                               std::span<const std::uint8_t> signature) = 0;
};

}  // namespace os
