// Digests and signature checks of the platform's os/Crypto.h, on every platform alike (under
// Wine for Windows): fixed keys and signatures made by the signing library, so no private key
// and no signing is needed where the checks run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/Base64.h"
#include "upgrade/SignedInfo.h"
#include "upgrade/signing/CryptoCases.h"

namespace crypto_test {

namespace {

using telvix::TSignedInfoStatus;

os::ICrypto& Crypto() { return CryptoUnderTest(); }

// Bytes are edited as text: GCC 12 sees null pointers in edits of small vectors it optimises.
std::string BytesOfHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return bytes;
}
std::vector<std::uint8_t> Vector(std::string_view bytes) { return {bytes.begin(), bytes.end()}; }
std::vector<std::uint8_t> FromHex(std::string_view hex) { return Vector(BytesOfHex(hex)); }
std::string Edited(std::string bytes, std::size_t at, int delta) {
  bytes.at(at) = static_cast<char>(bytes.at(at) + delta);
  return bytes;
}

// An information file signed by the publisher's tool for two files, its key, and another
// publisher's key and signature over the same text.
constexpr std::string_view kSignedPart =
    "#date=06/30/2010\r\n"
    "#url=http://down.example.com/download/telvix.exe\r\n"
    "#url2=http://down.example.com/download/skin.dat\r\n"
    "#message={new version}\r\n"
    "#method=0\r\n"
    "#sha256=d05b086f253a33aa82cb061898836cbbf5d4d2a45c93c3d9f941cdaa9e5d19df\r\n"
    "#size=18\r\n"
    "#sha256_2=2a0070d014bc41cb1fb0e65f98a3c94e00478a2501dca02836d2d5eb3a742a62\r\n"
    "#size_2=4\r\n";
constexpr std::string_view kProgram(
    "\x7f"
    "ELF program bytes",
    18);
constexpr const char* kPublisherKey =
    "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEFAoBhY039GgRoBkLTlgpzAuwehbjkaMIdWu0DHow6MYgdpIzzeI5K334+"
    "NP"
    "TYwn4j1SSe0W3et5wos0WJWWCqA==";
constexpr const char* kSignature =
    "MEYCIQDgEKostYd8hzhPHm1CPN5JZDVr2wClb63MIdcKwzHYkAIhALIpmTriM4WwTo2sWH11D82DVobU1SDracmqmUy+"
    "qlAO";
constexpr const char* kOtherKey =
    "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEYnTphqcie8uPR4ymiRmioaaD7UYFMrU2d2RW1wn/"
    "StTlWz8LwZc94fql0t0"
    "0S3M4jVpc/No5+uPsdevEGnaMng==";
constexpr const char* kOtherSignature =
    "MEYCIQDUmUmWs5GVb04aZZ138Pc34GraG0Yiyr0N86zgquS68QIhAOSCKU8tX18vY4tmE2svtPYkVQO+"
    "HYYCEd7cZ9Th7sSh";

telvix::TSignedInfo Verify(std::string_view body, const std::string& key) {
  return telvix::VerifySignedInfo(body, [&](std::string_view message, auto signature) {
    return Crypto().VerifyEcdsaP256(key, message, signature);
  });
}

std::string Signed(std::string_view part, const char* signature) {
  return std::string(part) + "#signature=" + signature + "\r\n";
}

TEST(SigningCrypto, Sha256MatchesKnownDigestsInOnePieceAndInMany) {
  EXPECT_EQ(telvix::ToHex(Crypto().Sha256(std::string_view(""))),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(telvix::ToHex(Crypto().Sha256(std::string_view("abc"))),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  const std::string text = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  const std::unique_ptr<os::ISha256> pieces = Crypto().NewSha256();
  os::ISha256& hasher = *pieces;
  for (char c : text) hasher.Update(std::string_view(&c, 1));
  EXPECT_EQ(telvix::ToHex(hasher.Finish()),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // Finish starts again empty.
  EXPECT_EQ(hasher.Finish(), Crypto().Sha256(std::string_view("")));
}

TEST(SigningCrypto, OnlyP256KeysInTheirOneLineFormAreAccepted) {
  EXPECT_FALSE(Crypto().IsValidPublicKey(kP384PublicKey));
  EXPECT_FALSE(Crypto().IsValidPublicKey(kRsaPublicKey));
  EXPECT_FALSE(Crypto().IsValidPublicKey(""));
  EXPECT_FALSE(Crypto().IsValidPublicKey("not base64!"));
  const std::vector<std::uint8_t> junk{0x30, 0x06, 0x02, 0x01, 0x01, 0x02, 0x01, 0x01};
  EXPECT_FALSE(Crypto().VerifyEcdsaP256(kP384PublicKey, "message", junk));

  EXPECT_TRUE(Crypto().IsValidPublicKey(kMessageKey));
  const std::vector<std::uint8_t> decoded = *telvix::DecodeBase64(kMessageKey);
  const std::string key(decoded.begin(), decoded.end());
  const std::string noKeys[] = {
      key + '\0',                      // a byte after the structure
      Edited(key, key.size() - 1, 1),  // y no longer fits x: not on the curve
      key.substr(0, key.size() - 1),   // cut short
  };
  for (const std::string& bad : noKeys) {
    const std::string text = telvix::EncodeBase64(Vector(bad));
    EXPECT_FALSE(Crypto().IsValidPublicKey(text)) << text;
    EXPECT_FALSE(Crypto().VerifyEcdsaP256(text, "message", FromHex(kLongRSignature))) << text;
  }
}

// Scalars of every length the encoding gives: 33 bytes with a sign byte, and fewer than 32.
TEST(SigningCrypto, SignaturesOfTheSigningLibraryVerify) {
  for (const char* hex : {kShortSSignature, kLongRSignature}) {
    EXPECT_TRUE(Crypto().VerifyEcdsaP256(kMessageKey, "message", FromHex(hex))) << hex;
    EXPECT_FALSE(Crypto().VerifyEcdsaP256(kMessageKey, "messagE", FromHex(hex))) << hex;
    EXPECT_FALSE(Crypto().VerifyEcdsaP256(kPublisherKey, "message", FromHex(hex))) << hex;
  }
}

// Only the one strict encoding of a valid signature is taken.
TEST(SigningCrypto, MalformedSignaturesAreRefused) {
  // 30 45 | 02 21 00 <r: 32 bytes> | 02 20 <s: 32 bytes>
  const std::string good = BytesOfHex(kLongRSignature);
  ASSERT_TRUE(Crypto().VerifyEcdsaP256(kMessageKey, "message", Vector(good)));
  const std::string r = good.substr(5, 32);
  const std::string s = good.substr(39, 32);
  const std::string n =
      BytesOfHex("ffffffff00000000ffffffffffffffffbce6faada7179e84f3b9cac2fc632551");
  const struct {
    const char* what;
    std::string signature;
  } cases[] = {
      {"empty", ""},
      {"a byte after it", good + '\0'},
      {"cut short", good.substr(0, good.size() - 1)},
      {"sequence length too long", Edited(good, 1, 1)},
      {"long-form length", "\x30\x81\x45" + good.substr(2)},
      {"r without its sign byte (negative)",
       std::string("\x30\x44\x02\x20", 4) + r + "\x02\x20" + s},
      {"s with a needless zero byte",
       std::string("\x30\x46\x02\x21\x00", 5) + r + std::string("\x02\x21\x00", 3) + s},
      {"not a sequence", Edited(good, 0, 1)},
      {"r not an integer", Edited(good, 2, 2)},
      {"r zero", std::string("\x30\x25\x02\x01\x00\x02\x20", 7) + s},
      {"r the curve's order", std::string("\x30\x45\x02\x21\x00", 5) + n + "\x02\x20" + s},
      {"a changed bit of s", Edited(good, good.size() - 1, 1)},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(Crypto().VerifyEcdsaP256(kMessageKey, "message", Vector(c.signature))) << c.what;
  }
}

TEST(SigningCrypto, ASignedInformationFileVerifiesAndItsFilesMatch) {
  const std::string body = Signed(kSignedPart, kSignature);
  const telvix::TSignedInfo info = Verify(body, kPublisherKey);
  ASSERT_EQ(info.status, TSignedInfoStatus::Ok);
  ASSERT_EQ(info.digests.size(), 2u);
  EXPECT_EQ(info.digests[0].size, kProgram.size());
  EXPECT_EQ(info.digests[0].sha256, Crypto().Sha256(kProgram));
  EXPECT_EQ(info.digests[1].sha256, Crypto().Sha256(std::string_view("skin")));
  // A file swapped after signing, even of the same size, has another digest.
  EXPECT_NE(info.digests[1].sha256, Crypto().Sha256(std::string_view("SKIN")));
}

TEST(SigningCrypto, AnyChangeOrAnotherSignatureIsRefused) {
  for (std::size_t i = 0; i < kSignedPart.size(); ++i) {
    std::string tampered(kSignedPart);
    tampered[i] = static_cast<char>(tampered[i] ^ 0x01);
    EXPECT_NE(Verify(Signed(tampered, kSignature), kPublisherKey).status, TSignedInfoStatus::Ok)
        << "byte " << i;
  }
  const struct {
    std::string body;
    std::string key;
    TSignedInfoStatus status;
  } cases[] = {
      {std::string(kSignedPart), kPublisherKey, TSignedInfoStatus::NotSigned},
      {Signed(kSignedPart, kOtherSignature), kPublisherKey, TSignedInfoStatus::SignatureInvalid},
      {Signed(kSignedPart, kSignature), kOtherKey, TSignedInfoStatus::SignatureInvalid},
      {Signed(kSignedPart, kOtherSignature), kOtherKey, TSignedInfoStatus::Ok},
      {Signed(kSignedPart, "MEYCIQ"), kPublisherKey, TSignedInfoStatus::BadSignatureLine},
      {Signed(kSignedPart, "AQID"), kPublisherKey, TSignedInfoStatus::SignatureInvalid},
      {Signed(kSignedPart, kSignature), kP384PublicKey, TSignedInfoStatus::SignatureInvalid},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Verify(c.body, c.key).status, c.status) << c.body.substr(c.body.size() - 30);
  }
}

}  // namespace

}  // namespace crypto_test
