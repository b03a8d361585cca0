// A full disk under the upgrade controller, over the scripted server. Linux only: the disk is
// made "full" with a limit on the size of the files this process writes.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <string>
#include <vector>

#include "support/ScriptedUpgrade.h"

namespace {

using fake::Reply;

// Files written by this process may grow to `bytes` only, as on a nearly full disk: a write
// beyond fails instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedSignal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*savedSignal_)(int) = SIG_DFL;
};

class FullDisk : public fake::ScriptedUpgrade {};

TEST_F(FullDisk, EndsTheUpgradeAsSuchAndLeavesNoPartialFile) {
  const std::string build(std::size_t{200} * 1024, 'b');
  ServeInfo(InfoWithFiles(2));
  ServeFile("file1.bin", Reply::Body(build));  // with a length: written as it arrives
  ServeFile("file2.bin", Reply::Body(build).WithoutLength());  // no length: kept in memory
  fake::Agree(toolkit);
  for (const char* name : {"file1.bin", "file2.bin"}) {
    SCOPED_TRACE(name);
    upgrade->OnFileStart = [&](auto&, const std::string& url, std::int64_t, telvix::TDateTime,
                               bool& go) {
      go = url.ends_with(name);  // the other file is passed over
      if (go) events.push_back("FileStart");
    };
    events.clear();
    toolkit.messageBoxes.clear();
    {
      const FileSizeLimit nearlyFull(rlim_t{16} * 1024);
      fileSystem->folderFull = true;
      Check();
      fileSystem->folderFull = false;
    }
    EXPECT_EQ(events,
              (std::vector<std::string>{"BeginUpgrade New V5.0 2", "FileStart", "Aborted"}));
    ASSERT_EQ(toolkit.messageBoxes.size(), 1u);
    EXPECT_EQ(toolkit.messageBoxes[0].text, "There is not enough disk space to store the file " +
                                                std::string(name) + ".\r\rNothing was installed.");
    EXPECT_FALSE(Exists(std::string(name) + ".uTMP"));
    EXPECT_FALSE(Exists(std::string(name) + ".uPART"));
    EXPECT_FALSE(fileSystem->locked);
    EXPECT_TRUE(processes->started.empty());
  }
}

}  // namespace
