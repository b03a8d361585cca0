// Digests and signature checks with OpenSSL (os/Crypto.h), and the key generation and signing
// that only the publisher's tool needs. Private keys are unencrypted PKCS#8 PEM texts of ECDSA
// P-256 keys.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/Crypto.h"

namespace os::posix {

class OpenSslCrypto : public ICrypto {
 public:
  std::unique_ptr<ISha256> NewSha256() override;
  bool IsValidPublicKey(std::string_view publicKey) override;
  bool VerifyEcdsaP256(std::string_view publicKey, std::string_view message,
                       std::span<const std::uint8_t> signature) override;
};

struct TGeneratedKey {
  std::string privateKeyPem;
  std::string publicKey;  // the text form of os/Crypto.h
};

// A fresh P-256 key pair; empty when the library fails.
std::optional<TGeneratedKey> GenerateEcdsaP256Key();

// The public key (text form of os/Crypto.h) of a private key; empty when `privateKeyPem` is no
// P-256 private key.
std::optional<std::string> PublicKeyOf(std::string_view privateKeyPem);

// The DER ECDSA signature over the SHA-256 of `message`; empty when `privateKeyPem` is no P-256
// private key.
std::optional<std::vector<std::uint8_t>> SignEcdsaP256(std::string_view privateKeyPem,
                                                       std::string_view message);

// Overwrites a secret before its memory is given back.
void WipeSecret(std::string& secret);

}  // namespace os::posix
