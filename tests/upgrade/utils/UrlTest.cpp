/*
 * Tests the URL splitter part by part on well-formed addresses, then on malformed or oversized
 * ones, where it must fail without touching its outputs. It also tests the two helpers that take a
 * host or a file name from an address.
 */
#include <gtest/gtest.h>

#include <string>

#include "upgrade/utils/nvUtils.h"

namespace {

using telvix::CrackURL;

TEST(CrackURL, SplitsEveryPart) {
  struct Row {
    const char* url;
    const char* scheme;
    const char* host;
    const char* path;
    const char* user;
    const char* password;
    const char* extra;
    int port;
  };
  // Escapes are decoded in every part, the extra's %41 included, while a lone '%' stays. The path
  // ends at '?' or '#', so ':' and '/' inside the query do not split anything. The default port
  // follows the scheme: 80 for http, 443 for https, 21 for ftp, and 0 otherwise.
  const Row rows[] = {
      {"http://example.com/a/b.exe", "http", "example.com", "/a/b.exe", "", "", "", 80},
      {"example.com/x", "http", "example.com", "/x", "", "", "", 80},  // "http://" added
      {"https://h:8443", "https", "h", "", "", "", "", 8443},
      {"https://h/", "https", "h", "/", "", "", "", 443},
      {"ftp://u:p@h/f", "ftp", "h", "/f", "u", "p", "", 21},
      {"http://a%40b:p%3Aq@h:81/d%20e?x=%41#f", "http", "h", "/d e", "a@b", "p:q", "?x=A#f", 81},
      {"http://u:p@ss@h/", "http", "h", "/", "u", "p@ss", "", 80},  // the last "@" ends it
      {"http://h/p?q/r:s", "http", "h", "/p", "", "", "?q/r:s", 80},
      {"http://h#frag", "http", "h", "", "", "", "#frag", 80},
      {"http://[::1]:8080/v6", "http", "[::1]", "/v6", "", "", "", 8080},
      {"http://h:/p", "http", "h", "/p", "", "", "", 80},  // empty port: the default
      {"file:///tmp/a%20b.bin", "file", "", "/tmp/a b.bin", "", "", "", 0},
      {"mms://stream.example/live", "mms", "stream.example", "/live", "", "", "", 0},
      {"http://h/100%", "http", "h", "/100%", "", "", "", 80},  // a lone "%" stays
      {"http://", "http", "", "", "", "", "", 80},
  };
  for (const Row& r : rows) {
    // Every output starts as a sentinel, so each row proves the call writes it, empty parts
    // included.
    std::string scheme = "?", host = "?", path = "?", user = "?", password = "?", extra = "?";
    std::uint16_t port = 1;
    ASSERT_TRUE(CrackURL(r.url, scheme, host, path, user, password, extra, port)) << r.url;
    EXPECT_EQ(scheme, r.scheme) << r.url;
    EXPECT_EQ(host, r.host) << r.url;
    EXPECT_EQ(path, r.path) << r.url;
    EXPECT_EQ(user, r.user) << r.url;
    EXPECT_EQ(password, r.password) << r.url;
    EXPECT_EQ(extra, r.extra) << r.url;
    EXPECT_EQ(port, r.port) << r.url;
  }
}

TEST(CrackURL, FailsOnMalformedOrOversizedPartsAndLeavesTheOutputs) {
  // Limits traced by the cases: a 256-character host fits and 257 fails. A 2048-character path
  // fits and 2049 fails, counted after decoding, so '/' plus 2047 'p' plus %41 gives 2049. A
  // 129-character user fails.
  const std::string longHost(257, 'h');
  const std::string longPath = "/" + std::string(2048, 'p');
  const std::string longEscapedPath = "/" + std::string(2047, 'p') + "%41";  // 2049 decoded
  const std::string longUser(129, 'u');
  const std::string fits = "http://" + std::string(256, 'h') + "/" + std::string(2047, 'p');
  // Also rejected: a scheme starting with a digit, an empty scheme or one containing a blank, a
  // port above 65535 or containing a letter, and an IPv6 bracket left unclosed or followed by
  // stray text.
  for (const std::string& url :
       {std::string("1http://h/"), std::string("://h/"), std::string("ht tp://h/"),
        std::string("http://h:65536/"), std::string("http://h:8a/"), std::string("http://[::1/"),
        std::string("http://[::1]x/"), "http://" + longHost + "/", "http://h" + longPath,
        "http://h" + longEscapedPath, "http://" + longUser + "@h/"}) {
    std::string scheme = "keep", host = "keep", path, user, password, extra;
    std::uint16_t port = 7;
    EXPECT_FALSE(CrackURL(url, scheme, host, path, user, password, extra, port)) << url;
    EXPECT_EQ(scheme, "keep");
    EXPECT_EQ(port, 7);
  }
  // The overload taking only the address returns an optional that is set when the split succeeds;
  // fits sits exactly at both the host and path limits.
  EXPECT_TRUE(CrackURL(fits).has_value());
}

TEST(ExtractURL, HostAndFileName) {
  EXPECT_EQ(telvix::ExtractURLHost("http://user@dl.example:8080/x"), "dl.example");
  EXPECT_EQ(telvix::ExtractURLHost("dl.example/x"), "dl.example");
  // The port overflows, so the split fails and the host comes back empty.
  EXPECT_EQ(telvix::ExtractURLHost("http://h:99999/"), "");

  // The name is whatever follows the last '/' or '\', so a query stays attached and a slash inside
  // the query moves the cut. An address without a path gives its host.
  const std::pair<const char*, const char*> names[] = {
      {"http://h/dir/file.exe", "file.exe"},
      {"http://h/dir/", ""},
      {"http://h/a/b/setup.exe?v=1", "setup.exe?v=1"},  // the query stays attached
      {"http://h/get?f=a/b.exe", "b.exe"},
      {"http://h", "h"},
      {"C:\\App\\telvix.exe", "telvix.exe"},
      {"file.exe", "file.exe"},
  };
  for (const auto& [url, name] : names) EXPECT_EQ(telvix::ExtractURLFileName(url), name) << url;
}

}  // namespace
