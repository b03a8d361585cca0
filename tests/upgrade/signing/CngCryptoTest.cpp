// The shared cases of CryptoCases.cpp over CNG, under Wine, and what only this implementation
// decides.
#include <gtest/gtest.h>

#include <algorithm>

#include "os/win32/CngCrypto.h"
#include "text/Base64.h"
#include "upgrade/signing/CryptoCases.h"

namespace crypto_test {

os::ICrypto& CryptoUnderTest() {
  static os::win32::CngCrypto crypto;
  return crypto;
}

namespace {

// The system takes a point only uncompressed: the compressed form of a good key is refused, as
// a key the program cannot use, rather than taken and then never verifying.
TEST(CngCrypto, ACompressedPointIsRefused) {
  EXPECT_TRUE(os::win32::P256PointOfPublicKey(kMessageKey));
  EXPECT_FALSE(os::win32::P256PointOfPublicKey(kMessageKeyCompressed));
  EXPECT_FALSE(CryptoUnderTest().IsValidPublicKey(kMessageKeyCompressed));
}

// r ‖ s, each right-aligned in 32 bytes: a short s gets zeros in front, a sign byte is dropped.
TEST(CngCrypto, DerScalarsBecomeFixedWidth) {
  const std::vector<std::uint8_t> der = {0x30, 0x08, 0x02, 0x02, 0x00,
                                         0x80, 0x02, 0x02, 0x01, 0x02};
  const auto rs = os::win32::P256SignatureFromDer(der);
  ASSERT_TRUE(rs);
  std::array<std::uint8_t, 64> expected{};
  expected[31] = 0x80;
  expected[62] = 0x01;
  expected[63] = 0x02;
  EXPECT_EQ(*rs, expected);
}

}  // namespace

}  // namespace crypto_test
