// The routines that reach the system: time zones through TZ, file times, the temporary folder,
// the network state and the desktop's default browser.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "os/posix/PosixPlatform.h"
#include "support/ReadFile.h"
#include "upgrade/utils/nvUtils.h"

namespace {

// The real Linux services: these routines are tested over what they reach.
const os::Platform& Platform() {
  // Built once on first use and shared by every test here, which reach its time zone, file,
  // network and shell services.
  static const os::Platform platform = os::posix::MakePlatform();
  return platform;
}

namespace fs = std::filesystem;
using telvix::TDateTime;

TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return telvix::EncodeDateTime(y, mo, d, h, mi, s).value();
}
constexpr double kSecond = 1.0 / 86400;

// Sets TZ for the scope of one test and restores it.
class TimeZone {
 public:
  // Remembers the previous TZ, if there was one, before overriding it, so the destructor can put
  // it back when the test's scope ends.
  explicit TimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
  }
  ~TimeZone() {
    // A TZ that was unset or empty is removed again rather than set to an empty value.
    if (old_.empty()) {
      unsetenv("TZ");
    } else {
      setenv("TZ", old_.c_str(), 1);
    }
  }
  // Not copyable, so only one object restores a given TZ.
  TimeZone(const TimeZone&) = delete;
  TimeZone& operator=(const TimeZone&) = delete;

 private:
  std::string old_;
};

// ParseHTTPDate converts to local time in the zone TZ names, so every form of one instant must
// give the same local value within each zone.
TEST(ParseHTTPDate, SameLocalInstantForEveryFormInSeveralZones) {
  struct Zone {
    const char* tz;
    TDateTime local;  // 1994-11-06 08:49:37 UTC in that zone
  };
  // Shanghai is UTC+8, New York UTC-5 once daylight saving has ended, and Kolkata UTC+5:30. The
  // POSIX rule inverts the sign, so -1:30 means UTC+1:30, and 08:49:37 becomes 10:19:37.
  const Zone zones[] = {
      {"UTC", At(1994, 11, 6, 8, 49, 37)},
      {"Asia/Shanghai", At(1994, 11, 6, 16, 49, 37)},
      {"America/New_York", At(1994, 11, 6, 3, 49, 37)},  // EST: DST ended on 30 October
      {"Asia/Kolkata", At(1994, 11, 6, 14, 19, 37)},
      {"<+0130>-1:30", At(1994, 11, 6, 10, 19, 37)},  // a POSIX rule, no zone file needed
  };
  for (const Zone& z : zones) {
    TimeZone tz(z.tz);
    for (const char* text : {"Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT",
                             "Sun Nov  6 08:49:37 1994", "06 Nov 1994 16:49:37 +0800"}) {
      EXPECT_NEAR(telvix::ParseHTTPDate(*Platform().timeZone, text), z.local, kSecond / 10)
          << z.tz << ": " << text;
    }
    // Unparseable and empty text give 0 in every zone, with no local shift applied.
    EXPECT_EQ(telvix::ParseHTTPDate(*Platform().timeZone, "no date at all"), 0) << z.tz;
    EXPECT_EQ(telvix::ParseHTTPDate(*Platform().timeZone, ""), 0) << z.tz;
  }
}

// Berlin is one hour ahead in January and two in July, so the offset comes from the parsed date,
// not from today. LocalToUTC undoes the July shift.
TEST(ParseHTTPDate, UsesTheOffsetInForceAtThatInstant) {
  TimeZone tz("Europe/Berlin");
  EXPECT_NEAR(telvix::ParseHTTPDate(*Platform().timeZone, "Mon, 15 Jan 2024 12:00:00 GMT"),
              At(2024, 1, 15, 13), kSecond / 10);
  EXPECT_NEAR(telvix::ParseHTTPDate(*Platform().timeZone, "Mon, 15 Jul 2024 12:00:00 GMT"),
              At(2024, 7, 15, 14), kSecond / 10);
  EXPECT_NEAR(telvix::LocalToUTC(*Platform().timeZone, At(2024, 7, 15, 14)), At(2024, 7, 15, 12),
              kSecond / 10);
}

// Fixture giving each test its own folder under the system temporary directory. The folder is
// named by process id and test name so concurrent runs do not share it, and TearDown removes it
// with all its contents.
class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("telvix-utils-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Writes in binary mode so the size on disk equals content.size(), and returns the path as text
  // for the helpers under test.
  std::string File(const std::string& name, const std::string& content) {
    const fs::path p = dir / name;
    std::ofstream(p, std::ios::binary) << content;
    return p.string();
  }
  fs::path dir;
};

TEST_F(TempDir, FileSizeAndDirectoryExists) {
  EXPECT_EQ(telvix::GetFileSize64(File("five", "12345")), 5);
  EXPECT_EQ(telvix::GetFileSize64(File("empty", "")), 0);
  // -1 marks both a missing path and a directory.
  EXPECT_EQ(telvix::GetFileSize64((dir / "missing").string()), -1);
  EXPECT_EQ(telvix::GetFileSize64(dir.string()), -1);
  EXPECT_TRUE(telvix::DirectoryExists(dir.string()));
  EXPECT_FALSE(telvix::DirectoryExists(File("plain", "x")));
  EXPECT_FALSE(telvix::DirectoryExists((dir / "missing").string()));
  EXPECT_FALSE(telvix::DirectoryExists(""));
}

TEST_F(TempDir, SetFileTimesStampsLocalTimesAtTwoSecondResolution) {
  TimeZone tz("Asia/Shanghai");
  const std::string file = File("f", "x");
  // The access time before the call, kept to show that -1 leaves it unchanged.
  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);

  // 2009-12-26 18:20:31 in Shanghai is 10:20:30 UTC once taken to DOS resolution.
  ASSERT_TRUE(telvix::SetFileTimes(Platform(), file, -1, At(2009, 12, 26, 18, 20, 31), -1));
  struct stat after {};
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_mtime, 1261822830);
  EXPECT_EQ(after.st_atime, before.st_atime);  // -1 keeps it

  // A modification time before 1980 is skipped, yet the call still succeeds and sets the access
  // time: 08:00 in Shanghai on 2010-01-01 is 1262304000, midnight UTC.
  ASSERT_TRUE(telvix::SetFileTimes(Platform(), file, -1, At(1975, 1, 1), At(2010, 1, 1, 8)));
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_mtime, 1261822830);  // before 1980: no DOS form, left alone
  EXPECT_EQ(after.st_atime, 1262304000);

  // A file that does not exist makes the call fail.
  EXPECT_FALSE(
      telvix::SetFileTimes(Platform(), (dir / "missing").string(), -1, At(2010, 1, 1), -1));
}

// Checks only that the folder is named, ends with a slash and exists.
TEST(System, TempDirectoryIsPrivateWithTrailingSlash) {
  const std::string folder = telvix::GetTempDirectory(*Platform().files);
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(telvix::DirectoryExists(folder));
}

// Runs over the real interfaces, so it holds whether the machine is online or not; it does expect
// a loopback interface to be present.
TEST(System, OnlineStateMatchesTheInterfaces) {
  EXPECT_EQ(telvix::IsOnline(*Platform().network),
            telvix::HasUsableInterface(Platform().network->Interfaces()));
  bool sawLoopback = false;
  for (const os::NetworkInterface& i : Platform().network->Interfaces()) sawLoopback |= i.loopback;
  EXPECT_TRUE(sawLoopback);
}

// A fake browser registered through XDG in private data and config folders: it writes the
// arguments it was started with into a file.
TEST_F(TempDir, OpenURLStartsTheDefaultBrowserWithTheAddress) {
  // For the XDG lookup, data/applications holds the desktop entry, and config/mimeapps.list makes
  // it the default for HTML and for http links.
  const fs::path apps = dir / "data" / "applications";
  fs::create_directories(apps);
  fs::create_directories(dir / "config");
  const fs::path script = dir / "fake browser.sh";  // a blank in the path
  const fs::path out = dir / "args.txt";
  // The script writes each argument followed by '|' to a temporary file and then renames it, so
  // the polling below sees args.txt only once it is complete.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$@\" > '" << out.string() << ".tmp'\nmv '"
                        << out.string() << ".tmp' '" << out.string() << "'\n";
  fs::permissions(script, fs::perms::owner_all);
  // Exec quotes the script path because it contains a blank; %u marks where the address goes.
  std::ofstream(apps / "fakebrowser.desktop")
      << "[Desktop Entry]\nType=Application\nName=Fake\nExec=\"" << script.string()
      << "\" %u\nMimeType=text/html;x-scheme-handler/http;\n";
  std::ofstream(dir / "config" / "mimeapps.list")
      << "[Default Applications]\ntext/html=fakebrowser.desktop\n"
         "x-scheme-handler/http=fakebrowser.desktop\n";
  setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  setenv("XDG_DATA_DIRS", "/usr/share", 1);  // the MIME database

  // The default browser comes back as the program path from Exec, without quotes or %u. An empty
  // extension or a bare dot finds none.
  EXPECT_EQ(telvix::GetDefaultBrowser(*Platform().shell, ".html"), script.string());
  EXPECT_EQ(telvix::GetDefaultBrowser(*Platform().shell, ""), "");
  EXPECT_EQ(telvix::GetDefaultBrowser(*Platform().shell, "."), "");

  telvix::OpenURL(Platform(), "www.example/a b?x=1&y=2", true);
  // Waits up to 500 times 10 ms, about five seconds, for the started browser to write its file.
  for (int i = 0; i < 500 && !fs::exists(out); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const std::string args = fake::ReadWholeFile(out);
  EXPECT_EQ(args, "http://www.example/a b?x=1&y=2|");
}

}  // namespace
