/*
 * Tests the upgrade helper (RunReplacement) against real files in a temporary folder. Most tests
 * write an old program and downloaded ".uTMP" files, then run the helper with the program's path,
 * a "+/afterupgrade" flag and file names. They then check the files left behind, the fields of the
 * returned outcome and the starts recorded. RecordingSystem inherits the real file operations of
 * PosixReplacementSystem but only records starts, waits and the information box. It also notes, at
 * each successful move and each start, whether the new file may run and whether a ".old" copy
 * still sits beside the program.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "os/posix/PosixReplacementSystem.h"
#include "support/ReadFile.h"
#include "upgrade/helper/Replacement.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// The real file operations; starting programs and the information box are only recorded.
class RecordingSystem : public os::posix::PosixReplacementSystem {
 public:
  // The real move runs first; a flag is recorded only when it succeeded, so runnableOnceMoved
  // holds one entry per successful move.
  bool ReplaceFile(const std::string& from, const std::string& to) override {
    // What a kill right after this step would leave: is the file that now carries the name
    // allowed to run?
    const bool moved = PosixReplacementSystem::ReplaceFile(from, to);
    if (moved) runnableOnceMoved.push_back(access(to.c_str(), X_OK) == 0);
    return moved;
  }
  // The process number returned is the count of starts so far (1 for the first), which WaitForExit
  // then records; while failingStarts is above zero it returns 0 instead, and the helper treats
  // that as a start that failed.
  long Start(const std::string& path, const std::string& parameters) override {
    starts.push_back(path + " " + parameters);
    // Checked before success or failure is decided, so a test sees whether the previous program
    // was still kept as ".old" when the new one was started.
    previousKeptAtStart.push_back(access((path + ".old").c_str(), F_OK) == 0);
    if (failingStarts > 0) {
      --failingStarts;
      return 0;
    }
    return static_cast<long>(starts.size());
  }
  void WaitForExit(long process) override { waited.push_back(process); }
  void ShowInformation(const std::string& caption, const std::string& text) override {
    information = caption + ": " + text;
  }
  std::vector<std::string> starts;
  std::vector<long> waited;
  std::string information;
  std::vector<bool> runnableOnceMoved;
  std::vector<bool> previousKeptAtStart;
  int failingStarts = 0;  // so many starts fail, as for a program that cannot run
};

class Replacement : public ::testing::Test {
 protected:
  // mkdtemp replaces the XXXXXX in the buffer itself; dir ends with a slash so that names can
  // simply be appended.
  Replacement() {
    char pattern[] = "/tmp/telvix-helper-XXXXXX";
    folder_ = fs::path(mkdtemp(pattern));
    dir = folder_.string() + "/";
  }
  ~Replacement() override { fs::remove_all(folder_); }

  void Write(const std::string& name, const std::string& content) {
    std::ofstream(dir + name, std::ios::binary) << content;
  }
  std::string Read(const std::string& name) { return fake::ReadWholeFile(dir + name); }
  bool Exists(const std::string& name) { return fs::exists(dir + name); }
  // The literal is split because a hex escape consumes every following hex digit, so "\x7fELF"
  // would swallow the E and F; the length 4 keeps exactly the four magic bytes before the tag.
  static std::string Elf(const std::string& tag) {
    return std::string(
               "\x7f"
               "ELF",
               4) +
           tag;
  }
  // Asks whether the current user may execute the file, which is what a start after the
  // replacement needs.
  bool Runnable(const std::string& name) { return access((dir + name).c_str(), X_OK) == 0; }

  fs::path folder_;
  std::string dir;
  RecordingSystem system;
};

// The flag "+/afterupgrade0" leads to a single start of the program with the parameter
// "/afterupgrade"; the downloaded program takes the running one's name, while other files only
// lose their suffix.
TEST_F(Replacement, ADownloadedProgramReplacesTheRunningOneWhateverItsName) {
  Write("prog", Elf("old"));
  Write("prog2010.uTMP", Elf("new"));
  Write("data.ini.uTMP", "[data]");
  telvix::RunReplacement({dir + "prog", "+/afterupgrade0", "prog2010.uTMP", "data.ini.uTMP"},
                         system);
  EXPECT_EQ(Read("prog"), Elf("new"));
  EXPECT_TRUE(Runnable("prog"));
  EXPECT_EQ(Read("data.ini"), "[data]");
  EXPECT_FALSE(Exists("prog2010.uTMP"));
  EXPECT_FALSE(Exists("prog2010"));
  EXPECT_EQ(system.starts, std::vector<std::string>{dir + "prog /afterupgrade"});
}

TEST_F(Replacement, TheProgramsOwnDownloadAndASecondProgramKeepTheirNames) {
  Write("prog", Elf("old"));
  Write("prog.uTMP", Elf("new"));
  Write("tool.uTMP", Elf("tool"));
  telvix::RunReplacement({dir + "prog", "+/afterupgrade0", "tool.uTMP", "prog.uTMP"}, system);
  EXPECT_EQ(Read("prog"), Elf("new"));
  EXPECT_EQ(Read("tool"), Elf("tool"));
  EXPECT_TRUE(Runnable("tool"));
}

// With "+/afterupgrade1" the setup is started first, its process 1 is waited for and the setup is
// deleted; the program itself is left as it was and started afterwards.
TEST_F(Replacement, AnExternalSetupRunsThenGoesAndTheProgramStartsAfterIt) {
  Write("prog", Elf("old"));
  Write("setup.uTMP", Elf("setup"));
  telvix::RunReplacement({dir + "prog", "+/afterupgrade1", "setup.uTMP"}, system);
  EXPECT_EQ(system.starts,
            (std::vector<std::string>{dir + "setup /afterupgrade", dir + "prog /afterupgrade"}));
  EXPECT_EQ(system.waited, std::vector<long>{1});
  EXPECT_FALSE(Exists("setup"));
  EXPECT_EQ(Read("prog"), Elf("old"));
}

TEST_F(Replacement, AnExternalUpgradeWithoutASetupStartsTheProgramOnce) {
  Write("prog", Elf("old"));
  Write("notes.txt.uTMP", "text");
  telvix::RunReplacement({dir + "prog", "+/afterupgrade1", "notes.txt.uTMP"}, system);
  EXPECT_EQ(system.starts, std::vector<std::string>{dir + "prog /afterupgrade"});
  EXPECT_EQ(Read("notes.txt"), "text");
}

// Spaces, plus signs and even text that looks like the flag inside the folder name must not split
// or change the program's path.
TEST_F(Replacement, TheProgramsPathIsTakenWholeWhateverCharactersItHolds) {
  for (const std::string sub : {"My Programs", "tools+c++", "a +b", "x +/afterupgrade0"}) {
    SCOPED_TRACE(sub);
    system.starts.clear();
    fs::create_directories(dir + sub);
    Write(sub + "/prog", Elf("old"));
    Write(sub + "/prog.uTMP", Elf("new"));
    telvix::RunReplacement({dir + sub + "/prog", "+/afterupgrade0", "prog.uTMP"}, system);
    EXPECT_EQ(Read(sub + "/prog"), Elf("new"));
    EXPECT_EQ(system.starts, std::vector<std::string>{dir + sub + "/prog /afterupgrade"});
  }
}

// Only data.ini.uTMP is moved. Names that leave the program's folder, reach into a subfolder or
// consist of dots, the helper's own download, and a name without ".uTMP" are each reported in
// refused, in the order given. prog.uTMP is not named and stays as it is.
TEST_F(Replacement, OnlyTheDownloadsTheProgramNamesAreInstalled) {
  fs::create_directory(dir + "app");
  Write("app/prog", Elf("old"));
  Write("app/data.ini.uTMP", "[data]");
  Write("app/prog.uTMP", Elf("half a program"));  // left by an upgrade that broke off
  Write("app/Vozudazo3.uTMP", Elf("helper"));
  Write("app/notes.txt", "mine");
  Write("escape.uTMP", "outside");
  fs::create_directory(dir + "app/sub");
  Write("app/sub/x.uTMP", "below");
  const std::vector<std::string> refused{"../escape.uTMP", "sub/x.uTMP",     "..uTMP",   "...uTMP",
                                         ".uTMP",          "Vozudazo3.uTMP", "notes.txt"};
  std::vector<std::string> arguments{dir + "app/prog", "+/afterupgrade0", "data.ini.uTMP"};
  arguments.insert(arguments.end(), refused.begin(), refused.end());
  const auto outcome = telvix::RunReplacement(arguments, system);
  EXPECT_EQ(outcome.moved, std::vector<std::string>{dir + "app/data.ini"});
  EXPECT_EQ(outcome.refused, refused);
  EXPECT_EQ(Read("app/prog"), Elf("old"));
  EXPECT_EQ(Read("app/prog.uTMP"), Elf("half a program"));
  EXPECT_EQ(Read("app/Vozudazo3.uTMP"), Elf("helper"));
  EXPECT_EQ(Read("escape.uTMP"), "outside");
  EXPECT_EQ(Read("app/sub/x.uTMP"), "below");
  EXPECT_EQ(Read("app/notes.txt"), "mine");
  EXPECT_FALSE(Exists("escape") || Exists("app/sub/x") || Exists("app/Vozudazo3"));
  EXPECT_EQ(system.starts, std::vector<std::string>{dir + "app/prog /afterupgrade"});
}

// The old program is made runnable, but the download is written without execute permission, so a
// runnable result proves that the helper granted it when it moved the file.
TEST_F(Replacement, TheProgramCanRunTheMomentItIsReplacedAndThePreviousOneStaysUntilItStarted) {
  Write("prog", Elf("old"));
  chmod((dir + "prog").c_str(), 0755);
  Write("prog2010.uTMP", Elf("new"));  // as downloaded: not allowed to run
  const auto outcome =
      telvix::RunReplacement({dir + "prog", "+/afterupgrade0", "prog2010.uTMP"}, system);
  EXPECT_EQ(system.runnableOnceMoved, std::vector<bool>{true});
  EXPECT_EQ(system.previousKeptAtStart, std::vector<bool>{true});
  EXPECT_FALSE(outcome.restored);
  EXPECT_EQ(Read("prog"), Elf("new"));
  EXPECT_FALSE(Exists("prog.old"));  // started: no longer needed
}

// The first start fails, so the previous program is restored from ".old" and started with an empty
// parameter, while data.ini is still installed.
TEST_F(Replacement, ANewProgramThatCannotStartGivesWayToThePreviousOne) {
  Write("prog", Elf("old"));
  chmod((dir + "prog").c_str(), 0755);
  Write("prog.uTMP", Elf("broken"));
  Write("data.ini.uTMP", "[data]");
  system.failingStarts = 1;
  const auto outcome = telvix::RunReplacement(
      {dir + "prog", "+/afterupgrade0", "prog.uTMP", "data.ini.uTMP"}, system);
  EXPECT_TRUE(outcome.restored);
  EXPECT_EQ(Read("prog"), Elf("old"));
  EXPECT_TRUE(Runnable("prog"));
  EXPECT_FALSE(Exists("prog.old"));
  EXPECT_EQ(Read("data.ini"), "[data]");
  // The previous program starts as it was: for it, nothing was upgraded.
  EXPECT_EQ(system.starts, (std::vector<std::string>{dir + "prog /afterupgrade", dir + "prog "}));
}

// A directory that is not empty cannot be replaced by a file, so that move fails and its source
// path is listed in failed; the program is still replaced and started once.
TEST_F(Replacement, AMoveThatFailsLeavesBothFilesAndTheRestGoesOn) {
  Write("prog", Elf("old"));
  fs::create_directories(dir + "data.ini/keep");  // cannot be replaced by a file
  Write("data.ini.uTMP", "[data]");
  Write("prog.uTMP", Elf("new"));
  const auto outcome = telvix::RunReplacement(
      {dir + "prog", "+/afterupgrade0", "data.ini.uTMP", "prog.uTMP"}, system);
  EXPECT_TRUE(Exists("data.ini.uTMP"));
  EXPECT_TRUE(fs::is_directory(dir + "data.ini"));
  EXPECT_EQ(outcome.failed, std::vector<std::string>{dir + "data.ini.uTMP"});
  EXPECT_EQ(Read("prog"), Elf("new"));
  EXPECT_EQ(system.starts.size(), 1u);
}

// While the shared lock is held, a 300 ms limit runs out and nothing is moved; the second run's
// 5000 ms limit outlasts the 200 ms after which the thread releases the lock.
TEST_F(Replacement, ItWaitsForTheProgramToEndButNotForEver) {
  Write("prog", Elf("old"));
  Write("prog.uTMP", Elf("new"));
  // A running copy holds its shared lock.
  const int running = open((dir + "prog").c_str(), O_RDONLY);
  ASSERT_EQ(flock(running, LOCK_SH), 0);
  auto outcome = telvix::RunReplacement({dir + "prog", "+/afterupgrade0", "prog.uTMP"}, system,
                                        milliseconds(300));
  EXPECT_TRUE(outcome.waitedTooLong);
  EXPECT_TRUE(Exists("prog.uTMP"));  // left for the next upgrade
  EXPECT_TRUE(system.starts.empty());

  // Closing the only descriptor drops its flock, which lets the waiting helper go on.
  std::thread ends([running] {
    std::this_thread::sleep_for(milliseconds(200));
    close(running);
  });
  outcome = telvix::RunReplacement({dir + "prog", "+/afterupgrade0", "prog.uTMP"}, system,
                                   milliseconds(5000));
  ends.join();
  EXPECT_FALSE(outcome.waitedTooLong);
  EXPECT_EQ(Read("prog"), Elf("new"));
}

// An empty argument list only shows the helper's name and purpose; downloads are left in place and
// nothing is started.
TEST_F(Replacement, WithoutArgumentsItOnlyShowsWhatItIs) {
  Write("prog.uTMP", Elf("new"));
  telvix::RunReplacement({}, system);
  EXPECT_EQ(system.information, "Vozudazo v3.4: Self-upgrading mechanism for Nuvelle component.");
  EXPECT_TRUE(Exists("prog.uTMP"));
  EXPECT_TRUE(system.starts.empty());
}

}  // namespace
