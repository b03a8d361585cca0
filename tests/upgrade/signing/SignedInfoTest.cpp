// The reader of signed information files, with a stand-in verifier (no cryptography here: these
// tests also run on Windows under Wine).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/Base64.h"
#include "upgrade/InfoFile.h"
#include "upgrade/SignedInfo.h"

namespace {

using telvix::TFileCheck;
using telvix::TFileDigest;
using telvix::TnvNuvelleVersionControl;
using telvix::TSignedInfoStatus;

const double kToday = *telvix::EncodeDateTime(2026, 12, 12);
const std::string kDigestA(64, 'a');
const std::string kDigestB = "0123456789ABCDEF0123456789abcdef0123456789abcdef0123456789ABCDEF";

// "Signs" a message by its FNV-1a hash, enough to tell which bytes were signed.
std::vector<std::uint8_t> FakeSign(std::string_view message) {
  std::uint32_t hash = 2166136261u;
  for (const char c : message) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
  return {static_cast<std::uint8_t>(hash), static_cast<std::uint8_t>(hash >> 8),
          static_cast<std::uint8_t>(hash >> 16), static_cast<std::uint8_t>(hash >> 24)};
}
bool FakeVerify(std::string_view message, std::span<const std::uint8_t> signature) {
  const std::vector<std::uint8_t> expected = FakeSign(message);
  return std::equal(expected.begin(), expected.end(), signature.begin(), signature.end());
}
std::string SignatureLine(std::string_view signedPart) {
  return "#signature=" + telvix::EncodeBase64(FakeSign(signedPart));
}

TEST(SignedInfo, Base64RoundTripsAndIsReadStrictly) {
  for (std::size_t n = 0; n < 8; ++n) {
    std::vector<std::uint8_t> data;
    for (std::size_t i = 0; i < n; ++i) data.push_back(static_cast<std::uint8_t>(0xF7 - 37 * i));
    const auto back = telvix::DecodeBase64(telvix::EncodeBase64(data));
    ASSERT_TRUE(back.has_value()) << n;
    EXPECT_EQ(*back, data) << n;
  }
  EXPECT_EQ(telvix::EncodeBase64(std::vector<std::uint8_t>{'f', 'o', 'o', 'b'}), "Zm9vYg==");
  for (const char* bad : {"Zm9vYg=", "Zm9vYg", "Zm9v Yg==", "Zm9vYh==", "Zm9=Yg==", "Zg==Zg==",
                          "====", "Zm9vYg==\n", "Zm9vY!==", "Zm9vYm=="}) {
    EXPECT_FALSE(telvix::DecodeBase64(bad).has_value()) << bad;
  }
}

TEST(SignedInfo, TheSignatureMustBeTheOneLastLine) {
  const std::string sig = "#signature=" + telvix::EncodeBase64(std::vector<std::uint8_t>{1, 2, 3});
  struct Case {
    std::string body;
    TSignedInfoStatus status;
    std::size_t signedLength;  // when Ok
  };
  for (const Case& c : std::initializer_list<Case>{
           {"#url1=a\n" + sig, TSignedInfoStatus::Ok, 8},
           {"#url1=a\n" + sig + "\n", TSignedInfoStatus::Ok, 8},
           {"#url1=a\r\n" + sig + "\r\n", TSignedInfoStatus::Ok, 9},
           {"#url1=a\n#SIGNATURE=AQID\n", TSignedInfoStatus::Ok, 8},
           {sig, TSignedInfoStatus::Ok, 0},
           {"#url1=a\n", TSignedInfoStatus::NotSigned, 0},
           {"", TSignedInfoStatus::NotSigned, 0},
           {sig + "\n#url1=a\n", TSignedInfoStatus::BadSignatureLine, 0},  // not last
           {"#url1=a\n" + sig + "\n\n", TSignedInfoStatus::BadSignatureLine, 0},
           {"#url1=a\n" + sig + " \n", TSignedInfoStatus::BadSignatureLine, 0},
           {"#url1=a\n" + sig + "\r", TSignedInfoStatus::BadSignatureLine, 0},
           {"#url1=a " + sig + "\n", TSignedInfoStatus::BadSignatureLine, 0},  // mid-line
           {std::string(sig).append("\n").append(sig).append("\n"),
            TSignedInfoStatus::BadSignatureLine, 0},  // two
           {"#message={#signature=}\n" + sig, TSignedInfoStatus::BadSignatureLine, 0},
           {"#url1=a\n#signature=\n", TSignedInfoStatus::BadSignatureLine, 0},
           {"#url1=a\n#signature=AQI\n", TSignedInfoStatus::BadSignatureLine, 0},
           {"#url1=a\n#signature=" + std::string(400, 'A') + "\n",
            TSignedInfoStatus::BadSignatureLine, 0},
       }) {
    const telvix::TSignatureSplit split = telvix::SplitSignature(c.body);
    EXPECT_EQ(split.status, c.status) << c.body;
    if (c.status == TSignedInfoStatus::Ok) {
      EXPECT_EQ(split.signedPart, std::string_view(c.body).substr(0, c.signedLength)) << c.body;
      EXPECT_EQ(split.signature, (std::vector<std::uint8_t>{1, 2, 3})) << c.body;
    }
  }
}

TEST(SignedInfo, FileKeysFollowTheNumberingOfTheFileList) {
  using V = std::vector<std::string>;
  struct Case {
    const char* text;
    V keys;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"#url1=a\n#url2=b\n#url3=c\n", V{"url1", "url2", "url3"}},
           {"#url=a\n#url1=x\n#url2=b\n", V{"url", "url2"}},
           {"#url=a\n#url0=b\n#url3=c\n", V{"url", "url0", "url3"}},
           {"#url0=a\n#url2=b\n", V{"url0", "url2"}},
           {"#URL1=a\n#url3=c\n", V{"url1"}},
           {"nothing", V{}},
       }) {
    const V keys = telvix::ReadFileListKeys(c.text);
    EXPECT_EQ(keys, c.keys) << c.text;
    const V files = telvix::ReadFileList(c.text);
    ASSERT_EQ(keys.size(), files.size()) << c.text;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(telvix::ReadInfoKey(c.text, keys[i]), files[i]) << c.text;
    }
  }
  EXPECT_EQ(telvix::DigestKeyFor("url"), "sha256");
  EXPECT_EQ(telvix::SizeKeyFor("url0"), "size_0");
  EXPECT_EQ(telvix::DigestKeyFor("url12"), "sha256_12");
}

TEST(SignedInfo, DigestsAndSizesAreReadStrictly) {
  struct Case {
    std::string text;
    std::string urlKey;
    TSignedInfoStatus status;
    std::uint64_t size;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"#sha256_1=" + kDigestA + "\n#size_1=123\n", "url1", TSignedInfoStatus::Ok, 123},
           {"#SHA256=" + kDigestB + "\r\n#Size=0\r\n", "url", TSignedInfoStatus::Ok, 0},
           {"#sha256_0=" + kDigestA + "\n#size_0=18446744073709551615\n", "url0",
            TSignedInfoStatus::Ok, 18446744073709551615u},
           {"#sha256_10=" + kDigestA + "\n#size_10=1\n", "url1",
            TSignedInfoStatus::MissingFileDigest, 0},
           {"#sha256_1=" + kDigestA + "\n", "url1", TSignedInfoStatus::MissingFileDigest, 0},
           {"#size_1=5\n", "url1", TSignedInfoStatus::MissingFileDigest, 0},
           {"#sha256_1=" + kDigestA + "\n#size_1=18446744073709551616\n", "url1",
            TSignedInfoStatus::BadFileDigest, 0},
           {"#sha256_1=" + kDigestA + "\n#size_1=-1\n", "url1", TSignedInfoStatus::BadFileDigest,
            0},
           {"#sha256_1=" + kDigestA + "\n#size_1= 5\n", "url1", TSignedInfoStatus::BadFileDigest,
            0},
           {"#sha256_1=" + kDigestA + "\n#size_1=5 bytes\n", "url1",
            TSignedInfoStatus::BadFileDigest, 0},
           {"#sha256_1=" + kDigestA + "a\n#size_1=5\n", "url1", TSignedInfoStatus::BadFileDigest,
            0},
           {"#sha256_1=" + kDigestA.substr(1) + "g\n#size_1=5\n", "url1",
            TSignedInfoStatus::BadFileDigest, 0},
       }) {
    TFileDigest digest;
    EXPECT_EQ(telvix::ReadFileDigest(c.text, c.urlKey, digest), c.status) << c.text;
    if (c.status == TSignedInfoStatus::Ok) {
      EXPECT_EQ(digest.size, c.size) << c.text;
    }
  }
  TFileDigest digest;
  ASSERT_EQ(telvix::ReadFileDigest("#sha256=" + kDigestB + "\n#size=1", "url", digest),
            TSignedInfoStatus::Ok);
  EXPECT_EQ(digest.sha256[0], 0x01);
  EXPECT_EQ(digest.sha256[7], 0xEF);
  EXPECT_EQ(telvix::ToHex(digest.sha256),
            "0123456789abcdef0123456789abcdef"
            "0123456789abcdef0123456789abcdef");
}

TEST(SignedInfo, VerificationCoversTheSignatureAndEveryListedFile) {
  const std::string files = "#date=06/30/2010\n#url=http://h/a.exe\n#url2=http://h/b.dat\n";
  const std::string digests =
      "#sha256=" + kDigestA + "\n#size=5\n#sha256_2=" + kDigestB + "\n#size_2=7\n";
  struct Case {
    std::string name;
    std::string body;
    TSignedInfoStatus status;
  };
  const std::string good = files + digests;
  std::string tampered = good + SignatureLine(good) + "\n";
  tampered[tampered.find("a.exe")] = 'x';
  std::vector<Case> cases = {
      {"signed", good + SignatureLine(good) + "\n", TSignedInfoStatus::Ok},
      {"unsigned", good, TSignedInfoStatus::NotSigned},
      {"one byte changed", tampered, TSignedInfoStatus::SignatureInvalid},
      {"signed over other bytes", good + SignatureLine(files) + "\n",
       TSignedInfoStatus::SignatureInvalid},
      {"a file without its digest", files + SignatureLine(files) + "\n",
       TSignedInfoStatus::MissingFileDigest},
      {"a broken digest", files + "#sha256=x\n#size=5\n#sha256_2=" + kDigestB + "\n#size_2=7\n",
       TSignedInfoStatus::BadFileDigest},
      {"method 2 downloads nothing", "#url1=http://h/page.html\n#method=2\n",
       TSignedInfoStatus::Ok},
  };
  cases[5].body += SignatureLine(cases[5].body);
  cases[6].body += SignatureLine(cases[6].body);
  for (const Case& c : cases) {
    const telvix::TSignedInfo info = telvix::VerifySignedInfo(c.body, FakeVerify);
    EXPECT_EQ(info.status, c.status) << c.name;
  }

  const std::string body = good + SignatureLine(good) + "\n";
  const telvix::TSignedInfo info = telvix::VerifySignedInfo(body, FakeVerify);
  ASSERT_EQ(info.status, TSignedInfoStatus::Ok);
  EXPECT_EQ(info.signedPart, good);
  EXPECT_EQ(info.files, (std::vector<std::string>{"http://h/a.exe", "http://h/b.dat"}));
  ASSERT_EQ(info.digests.size(), 2u);
  EXPECT_EQ(info.digests[0].size, 5u);
  EXPECT_EQ(info.digests[1].size, 7u);
  EXPECT_EQ(telvix::ToHex(info.digests[0].sha256), kDigestA);

  const telvix::TSignedInfo missing =
      telvix::VerifySignedInfo(files + "#sha256=" + kDigestA + "\n#size=5\n" +
                                   SignatureLine(files + "#sha256=" + kDigestA + "\n#size=5\n"),
                               FakeVerify);
  EXPECT_EQ(missing.status, TSignedInfoStatus::MissingFileDigest);
  EXPECT_EQ(missing.badFile, 1u);
  EXPECT_TRUE(missing.files.empty());

  // No verifier (no publisher key) verifies nothing.
  EXPECT_EQ(telvix::VerifySignedInfo(body, nullptr).status, TSignedInfoStatus::SignatureInvalid);
}

TEST(SignedInfo, DownloadedFilesMustMatchSizeAndDigest) {
  TFileDigest expected;
  expected.size = 3;
  expected.sha256.fill(0x11);
  telvix::TSha256 other = expected.sha256;
  other[31] = 0x12;
  EXPECT_EQ(telvix::CheckDownloadedFile(expected, 3, expected.sha256), TFileCheck::Ok);
  EXPECT_EQ(telvix::CheckDownloadedFile(expected, 3, other), TFileCheck::DigestMismatch);
  EXPECT_EQ(telvix::CheckDownloadedFile(expected, 4, expected.sha256), TFileCheck::SizeMismatch);

  int hashed = 0;
  const auto hash = [&](std::span<const std::uint8_t> data) {
    ++hashed;
    telvix::TSha256 digest{};
    digest.fill(data.empty() ? 0 : data[0]);
    return digest;
  };
  const std::vector<std::uint8_t> right{0x11, 0, 0};
  const std::vector<std::uint8_t> wrong{0x12, 0, 0};
  const std::vector<std::uint8_t> longer{0x11, 0, 0, 0};
  EXPECT_EQ(telvix::CheckDownloadedFile(expected, right, hash), TFileCheck::Ok);
  EXPECT_EQ(telvix::CheckDownloadedFile(expected, wrong, hash), TFileCheck::DigestMismatch);
  EXPECT_EQ(hashed, 2);
  EXPECT_EQ(telvix::CheckDownloadedFile(expected, longer, hash), TFileCheck::SizeMismatch);
  EXPECT_EQ(hashed, 2);  // a wrong size is not hashed
}

TEST(SignedInfo, OlderSignedFilesAreDowngrades) {
  struct Case {
    const char* text;
    TnvNuvelleVersionControl control;
    const char* date;
    const char* number;
    bool downgrade;
  };
  constexpr auto byDate = TnvNuvelleVersionControl::byDate;
  constexpr auto byNumber = TnvNuvelleVersionControl::byNumber;
  for (const Case& c : std::initializer_list<Case>{
           {"#date=06/30/2010\n", byDate, "12/26/2009", "", false},
           {"#date=12/26/2009\n", byDate, "12/26/2009", "", false},  // the same build
           {"#date=12/25/2009\n", byDate, "12/26/2009", "", true},
           {"#date=12/26/2008\n", byDate, "12/26/2009", "", true},
           {"#date=13/45/2010\n", byDate, "12/26/2009", "", true},  // unreadable
           {"#url1=a\n", byDate, "12/26/2009", "", true},           // missing
           {"#date=12/11/2026\n", byDate, "", "", true},            // no running date: today
           {"#date=12/12/2026\n", byDate, "", "", false},
           {"#version=5.1\n", byNumber, "", "5.0", false},
           {"#version=5.0\n", byNumber, "", "5.0", false},
           {"#version=4.9.9\n", byNumber, "", "5.0", true},
           {"#version=5.0.0.10\n", byNumber, "", "5.0.0.9", false},
           {"#version=5.0.0.9\n", byNumber, "", "5.0.0.10", true},
           {"#date=01/01/2030\n", byNumber, "", "5.0", true},  // no version at all
       }) {
    EXPECT_EQ(telvix::IsDowngrade(c.text, c.control, c.date, c.number, kToday), c.downgrade)
        << c.text << " running " << c.date << c.number;
  }
}

}  // namespace
