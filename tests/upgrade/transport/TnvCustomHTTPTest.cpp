// The HTTP component against a real server in the test process, through libcurl: the shared
// cases (HttpCases.cpp) run over the Linux platform, and what only Linux has.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <utility>

#include "os/posix/CurlHttpTransport.h"
#include "os/posix/PosixPlatform.h"
#include "upgrade/transport/HttpFixture.h"

namespace http_test {

os::Platform PlatformUnderTest() { return os::posix::MakePlatform(); }
std::string FileUrl(const std::filesystem::path& path) { return "file://" + path.string(); }
long ProcessId() { return static_cast<long>(::getpid()); }
bool AbortEndsABlockedCall() { return true; }

namespace {

// A chunked body that breaks off before its last chunk is a failed read, not a complete body.
TEST_F(Http, ABrokenBodyWithoutALengthIsALostConnection) {
  Fetch(server.Url("/chunked-broken"));
  EXPECT_EQ(events, (Events{"AnyError", "ConnectionLost 0 7"}));
  EXPECT_EQ(body, "partial");
}

std::string Octal(fs::perms p) {
  std::ostringstream s;
  s << std::oct << std::setw(4) << std::setfill('0') << static_cast<unsigned>(p);
  return s.str();
}

// A copy from a file: address allows others no more than its source does, so a private file
// does not become readable beside the program; the file-creation mask applies as to any new
// file, and the owner can always write the copy. A download over HTTP is created as any new
// file is.
TEST_F(Http, AFileCopyKeepsItsSourcesPermissions) {
  const mode_t mask = ::umask(022);
  const fs::path source = dir / "source.bin";
  const fs::path out = dir / "copy.uTMP";
  http->SetOutputFileName(out.string());
  for (auto [from, to] :
       {std::pair{"0600", "0600"}, std::pair{"0640", "0640"}, std::pair{"0755", "0755"},
        std::pair{"0666", "0644"}, std::pair{"0400", "0600"}}) {
    SCOPED_TRACE(from);
    fs::remove(source);
    std::ofstream(source, std::ios::binary) << Pattern(100);
    fs::permissions(source, static_cast<fs::perms>(std::stoi(from, nullptr, 8)));
    Fetch(FileUrl(source));
    EXPECT_EQ(events, Events{"Done"});
    EXPECT_EQ(Octal(fs::status(out).permissions()), to);
    EXPECT_EQ(ReadFile(out), Pattern(100));
  }
  Fetch(server.Url("/file.bin"));
  EXPECT_EQ(events, Events{"Done"});
  EXPECT_EQ(Octal(fs::status(out).permissions()), "0644");
  ::umask(mask);
}

TEST(HttpHelpers, RealmHeaderLinesAndStatusTexts) {
  EXPECT_EQ(telvix::ParseRealm("Basic realm=\"updates\""), "updates");
  EXPECT_EQ(telvix::ParseRealm("Digest realm=\"a b\", nonce=\"x\""), "a b\", nonce=\"x");
  EXPECT_EQ(telvix::ParseRealm("Negotiate"), "Negotiate");
  EXPECT_EQ(telvix::ParseRealm(""), "");
  EXPECT_TRUE(telvix::IsValidHeaderLine("X-A: 1"));
  for (const char* bad : {"X-A 1", ": 1", "X A: 1", "X-A: 1\r\nX-B: 2", "X-A: 1\n"}) {
    EXPECT_FALSE(telvix::IsValidHeaderLine(bad)) << bad;
  }
  EXPECT_EQ(telvix::StatusText(10), "Resolving name");
  EXPECT_EQ(telvix::StatusText(110), "Redirect");
  EXPECT_EQ(telvix::StatusText(999), "Unknown status");
  EXPECT_EQ(os::posix::CurlNoProxyList("127.0.0.1;*.example.com <local>;host:8080,,"),
            "127.0.0.1,.example.com,host");
  EXPECT_EQ(os::posix::CurlNoProxyList("a.example;*"), "*");
  EXPECT_EQ(os::posix::CurlNoProxyList(""), "");
  EXPECT_EQ(os::EscapeUnsafeUrlCharacters("http://h/a b/\xE4%41?x=\"1\""),
            "http://h/a%20b/%E4%41?x=%221%22");
}

}  // namespace

}  // namespace http_test
