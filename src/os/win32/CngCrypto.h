// Digests and signature checks through the system's cryptography (CNG, bcrypt): SHA-256 and
// ECDSA P-256 verification of the signatures telvix-sign makes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "os/Crypto.h"

namespace os::win32 {

class CngCrypto : public ICrypto {
 public:
  std::unique_ptr<ISha256> NewSha256() override;
  // The one-line key of os/Crypto.h, holding an uncompressed point on the curve.
  bool IsValidPublicKey(std::string_view publicKey) override;
  bool VerifyEcdsaP256(std::string_view publicKey, std::string_view message,
                       std::span<const std::uint8_t> signature) override;
};

// The point (X then Y, 32 bytes each) of a P-256 public key in its one-line form; empty unless
// the text is exactly that key (DER, named curve, uncompressed point on the curve). Exposed for
// tests.
std::optional<std::array<std::uint8_t, 64>> P256PointOfPublicKey(std::string_view publicKey);

// A DER ECDSA signature (SEQUENCE of the INTEGERs r and s) as the 64 bytes r ‖ s the system
// verifies; empty unless it is strict DER with 0 < r, s < the curve's order. Exposed for tests.
std::optional<std::array<std::uint8_t, 64>> P256SignatureFromDer(std::span<const std::uint8_t> der);

}  // namespace os::win32
