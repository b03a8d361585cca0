// telvix-sign run in-process on real files; the shared cases of CryptoCases.cpp over the OpenSSL
// implementation of os/Crypto.h.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "os/Crypto.h"
#include "os/posix/OpenSslCrypto.h"
#include "tools/sign/SignTool.h"
#include "upgrade/InfoFile.h"
#include "upgrade/SignedInfo.h"
#include "upgrade/signing/CryptoCases.h"

namespace crypto_test {

os::ICrypto& CryptoUnderTest() {
  static os::posix::OpenSslCrypto crypto;
  return crypto;
}

}  // namespace crypto_test

namespace {

using crypto_test::kP384PublicKey;

os::ICrypto& Crypto() { return crypto_test::CryptoUnderTest(); }

namespace fs = std::filesystem;
using telvix::TSignedInfoStatus;

constexpr const char* kP384PrivateKey =
    "-----BEGIN EC PRIVATE KEY-----\n"
    "MIGkAgEBBDC1qmd3rksSSsxe0XmSN97Zzyfol0/fB9Tit0oMuHF+aJEyrtXrov2+\n"
    "m6zk/CNFhvugBwYFK4EEACKhZANiAASsETtQddrjlkKDrFAxQB4+61r2sXryW/R8\n"
    "IR3oC+DlvlNeoxkQLcea3GwIfktrj/7Ka+KjO7CxpH89GDBeqrKAATzXeOPSKkTw\n"
    "57G8u6yJlqrkw/ymUW2lqnd0hi8uLLA=\n"
    "-----END EC PRIVATE KEY-----\n";

constexpr const char* kInfo =
    "#date=06/30/2010\r\n"
    "#url=http://down.example.com/download/telvix.exe\r\n"
    "#url2=http://down.example.com/download/skin.dat\r\n"
    "#message={最新版本V5.0推出，更新了全部无效的电视节目}\r\n"
    "#method=0\r\n";

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const fs::path& path, std::string_view data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
}

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

class SignTool : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "telvix-sign-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    Write(dir_ / "info.txt", kInfo);
    Write(dir_ / "telvix.exe", std::string("\x7f"
                                           "ELF program bytes",
                                           18));
    Write(dir_ / "skin.dat", "skin");
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Path(const char* name) const { return dir_ / name; }
  std::string P(const char* name) const { return Path(name).string(); }

  static ToolRun Tool(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = telvix::sign::RunSignTool(args, out, err);
    return {status, out.str(), err.str()};
  }

  // Makes a key pair; returns the public key text and writes it beside the private key.
  std::string Keygen(const char* privateName, const char* publicName) {
    const ToolRun run = Tool({"keygen", P(privateName)});
    EXPECT_EQ(run.status, 0) << run.err;
    std::string key = run.out;
    if (!key.empty() && key.back() == '\n') key.pop_back();
    Write(Path(publicName), key + "\n");
    return key;
  }

  void SignAll(const char* privateName = "key.pem") {
    const ToolRun run =
        Tool({"sign", P("info.txt"), P(privateName), P("telvix.exe"), P("skin.dat")});
    ASSERT_EQ(run.status, 0) << run.err;
  }

  static telvix::TSignedInfo VerifyText(std::string_view body, const std::string& publicKey) {
    return telvix::VerifySignedInfo(body, [&](std::string_view message, auto signature) {
      return Crypto().VerifyEcdsaP256(publicKey, message, signature);
    });
  }

  fs::path dir_;
};

TEST_F(SignTool, KeygenSignVerifyRoundTripKeepsTheFileReadableAsBefore) {
  const std::string publicKey = Keygen("key.pem", "key.pub");
  EXPECT_TRUE(Crypto().IsValidPublicKey(publicKey));
  EXPECT_EQ(publicKey.find_first_of(" \r\n"), std::string::npos);  // one line

  struct stat st {};
  ASSERT_EQ(::stat(P("key.pem").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_NE(Read(Path("key.pem")).find("PRIVATE KEY"), std::string::npos);

  SignAll();
  const std::string signedText = Read(Path("info.txt"));
  EXPECT_TRUE(signedText.starts_with(kInfo));  // the old lines stay as they were
  EXPECT_TRUE(signedText.ends_with("\r\n"));
  for (const char* name : {"date", "url", "url2", "method"}) {
    EXPECT_EQ(telvix::ReadInfoKey(signedText, name), telvix::ReadInfoKey(kInfo, name)) << name;
  }
  EXPECT_EQ(telvix::ReadInfoKey(signedText, "message", true),
            telvix::ReadInfoKey(kInfo, "message", true));
  EXPECT_EQ(telvix::ReadFileList(signedText), telvix::ReadFileList(kInfo));

  const telvix::TSignedInfo info = VerifyText(signedText, publicKey);
  ASSERT_EQ(info.status, TSignedInfoStatus::Ok);
  ASSERT_EQ(info.digests.size(), 2u);
  EXPECT_EQ(info.digests[0].size, 18u);
  EXPECT_EQ(info.digests[0].sha256, Crypto().Sha256(Read(Path("telvix.exe"))));
  EXPECT_EQ(info.digests[1].size, 4u);
  EXPECT_EQ(telvix::ReadInfoKey(signedText, "sha256_2"),
            telvix::ToHex(Crypto().Sha256(std::string_view("skin"))));

  for (const std::string& key : {P("key.pub"), publicKey}) {
    const ToolRun run = Tool({"verify", P("info.txt"), key, P("telvix.exe"), P("skin.dat")});
    EXPECT_EQ(run.status, 0) << run.err;
  }
}

TEST_F(SignTool, SigningAgainReplacesDigestsAndSignature) {
  const std::string publicKey = Keygen("key.pem", "key.pub");
  SignAll();
  Write(Path("skin.dat"), "a new skin");
  const ToolRun run = Tool({"sign", P("info.txt"), P("key.pem"), P("skin.dat")});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = Read(Path("info.txt"));
  for (const char* key : {"#signature=", "#sha256_2=", "#size_2=", "#sha256=", "#size="}) {
    std::size_t count = 0;
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
      ++count;
    }
    EXPECT_EQ(count, 1u) << key;
  }
  EXPECT_EQ(telvix::ReadInfoKey(text, "size_2"), "10");
  EXPECT_EQ(VerifyText(text, publicKey).status, TSignedInfoStatus::Ok);
  EXPECT_EQ(Tool({"verify", P("info.txt"), P("key.pub"), P("skin.dat")}).status, 0);
}

TEST_F(SignTool, OutputOptionLeavesTheInformationFileAlone) {
  const std::string publicKey = Keygen("key.pem", "key.pub");
  const ToolRun run = Tool(
      {"sign", "-o", P("out.txt"), P("info.txt"), P("key.pem"), P("telvix.exe"), P("skin.dat")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Read(Path("info.txt")), kInfo);
  EXPECT_EQ(VerifyText(Read(Path("out.txt")), publicKey).status, TSignedInfoStatus::Ok);
}

TEST_F(SignTool, KeygenNeverOverwritesAnExistingFileOrLink) {
  Write(Path("existing.pem"), "keep me");
  fs::create_symlink(Path("target.pem"), Path("link.pem"));  // a dangling link
  for (const char* name : {"existing.pem", "link.pem"}) {
    const ToolRun run = Tool({"keygen", P(name)});
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_NE(run.err.find(name), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << name;
  }
  EXPECT_EQ(Read(Path("existing.pem")), "keep me");
  EXPECT_FALSE(fs::exists(Path("target.pem")));
}

TEST_F(SignTool, RefusalsLeaveTheInformationFileUnchanged) {
  Keygen("key.pem", "key.pub");
  Write(Path("other.bin"), "x");
  Write(Path("p384.pem"), kP384PrivateKey);
  Write(Path("garbage.pem"), "not a key");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{
           {{"sign", P("info.txt"), P("key.pem"), P("telvix.exe"), P("skin.dat"), P("other.bin")},
            1,
            "is not listed"},
           {{"sign", P("info.txt"), P("missing.pem"), P("telvix.exe"), P("skin.dat")},
            1,
            "cannot read the private key"},
           {{"sign", P("info.txt"), P("p384.pem"), P("telvix.exe"), P("skin.dat")},
            1,
            "P-256 private key"},
           {{"sign", P("info.txt"), P("garbage.pem"), P("telvix.exe"), P("skin.dat")},
            1,
            "P-256 private key"},
           {{"sign", P("info.txt"), P("key.pem"), P("telvix.exe")}, 1, "skin.dat"},  // one missing
           {{"sign", P("info.txt"), P("key.pem"), P("telvix.exe"), P("skin.dat"), P("skin.dat")},
            1,
            "twice"},
           {{"sign", P("info.txt"), P("key.pem"), P("telvix.exe"), P("gone/skin.dat")},
            1,
            "cannot read"},
           {{"sign", P("info.txt")}, 2, "Usage"},
           {{"sign", "-x", P("info.txt"), P("key.pem")}, 2, "unknown option"},
           {{"verify", P("info.txt"), P("missing.pub")}, 1, "cannot read the public key"},
           {{"frobnicate"}, 2, "unknown command"},
       }) {
    const ToolRun run = Tool(c.args);
    EXPECT_EQ(run.status, c.status) << c.args[0] << " " << c.message << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(Read(Path("info.txt")), kInfo) << c.message;
  }
  EXPECT_EQ(Tool({"--help"}).status, 0);
}

TEST_F(SignTool, ChangingAnyByteOfTheSignedPartBreaksTheSignature) {
  const std::string publicKey = Keygen("key.pem", "key.pub");
  SignAll();
  const std::string text = Read(Path("info.txt"));
  const std::size_t signedLength = text.find("#signature=");
  ASSERT_NE(signedLength, std::string::npos);
  for (std::size_t i = 0; i < signedLength; ++i) {
    std::string tampered = text;
    tampered[i] = static_cast<char>(tampered[i] ^ 0x01);
    EXPECT_NE(VerifyText(tampered, publicKey).status, TSignedInfoStatus::Ok) << "byte " << i;
  }
  std::string tampered = text;
  tampered[3] = static_cast<char>(tampered[3] ^ 0x20);
  Write(Path("info.txt"), tampered);
  const ToolRun run = Tool({"verify", P("info.txt"), P("key.pub")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("does not match"), std::string::npos) << run.err;
}

TEST_F(SignTool, FilesSwappedAfterSigningAreCaught) {
  Keygen("key.pem", "key.pub");
  SignAll();
  struct Case {
    const char* content;
    const char* message;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"SKIN", "SHA-256 differs"},  // same size
           {"skin!", "size differs"},
       }) {
    Write(Path("skin.dat"), c.content);
    const ToolRun run =
        Tool({"verify", P("info.txt"), P("key.pub"), P("telvix.exe"), P("skin.dat")});
    EXPECT_EQ(run.status, 1) << c.content;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  Write(Path("other.bin"), "x");
  EXPECT_EQ(Tool({"verify", P("info.txt"), P("key.pub"), P("other.bin")}).status, 1);
}

TEST_F(SignTool, MissingForeignOrMisplacedSignaturesAreRefused) {
  const std::string publicKey = Keygen("key.pem", "key.pub");
  Keygen("other.pem", "other.pub");
  Write(Path("unsigned.txt"), kInfo);
  SignAll();
  const std::string text = Read(Path("info.txt"));
  const std::size_t at = text.find("#signature=");
  const std::string line = text.substr(at);
  Write(Path("moved.txt"), text.substr(0, at - 2) + "\r\n" + line + "#method=0\r\n");
  Write(Path("trailing.txt"), text + "\r\n");
  Write(Path("p384.pub"), kP384PublicKey);
  struct Case {
    const char* file;
    const char* key;
    const char* message;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"unsigned.txt", "key.pub", "not signed"},
           {"info.txt", "other.pub", "does not match"},
           {"info.txt", "p384.pub", "no P-256 public key"},
           {"moved.txt", "key.pub", "not the last line"},
           {"trailing.txt", "key.pub", "not the last line"},
       }) {
    const ToolRun run = Tool({"verify", P(c.file), P(c.key)});
    EXPECT_EQ(run.status, 1) << c.file << " " << c.key;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  EXPECT_EQ(VerifyText(Read(Path("moved.txt")), publicKey).status,
            TSignedInfoStatus::BadSignatureLine);
}

}  // namespace
