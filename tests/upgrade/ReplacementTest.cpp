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
  long Start(const std::string& path, const std::string& parameters) override {
    starts.push_back(path + " " + parameters);
    return static_cast<long>(starts.size());
  }
  void WaitForExit(long process) override { waited.push_back(process); }
  void ShowInformation(const std::string& caption, const std::string& text) override {
    information = caption + ": " + text;
  }
  std::vector<std::string> starts;
  std::vector<long> waited;
  std::string information;
};

class Replacement : public ::testing::Test {
 protected:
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
  static std::string Elf(const std::string& tag) {
    return std::string(
               "\x7f"
               "ELF",
               4) +
           tag;
  }
  bool Runnable(const std::string& name) { return access((dir + name).c_str(), X_OK) == 0; }

  fs::path folder_;
  std::string dir;
  RecordingSystem system;
};

TEST_F(Replacement, ADownloadedProgramReplacesTheRunningOneWhateverItsName) {
  Write("prog", Elf("old"));
  Write("prog2010.uTMP", Elf("new"));
  Write("data.ini.uTMP", "[data]");
  telvix::RunReplacement({dir + "prog", "+/afterupgrade0"}, system);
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
  telvix::RunReplacement({dir + "prog", "+/afterupgrade0"}, system);
  EXPECT_EQ(Read("prog"), Elf("new"));
  EXPECT_EQ(Read("tool"), Elf("tool"));
  EXPECT_TRUE(Runnable("tool"));
}

TEST_F(Replacement, AnExternalSetupRunsThenGoesAndTheProgramStartsAfterIt) {
  Write("prog", Elf("old"));
  Write("setup.uTMP", Elf("setup"));
  telvix::RunReplacement({dir + "prog", "+/afterupgrade1"}, system);
  EXPECT_EQ(system.starts,
            (std::vector<std::string>{dir + "setup /afterupgrade", dir + "prog /afterupgrade"}));
  EXPECT_EQ(system.waited, std::vector<long>{1});
  EXPECT_FALSE(Exists("setup"));
  EXPECT_EQ(Read("prog"), Elf("old"));
}

TEST_F(Replacement, AnExternalUpgradeWithoutASetupStartsTheProgramOnce) {
  Write("prog", Elf("old"));
  Write("notes.txt.uTMP", "text");
  telvix::RunReplacement({dir + "prog", "+/afterupgrade1"}, system);
  EXPECT_EQ(system.starts, std::vector<std::string>{dir + "prog /afterupgrade"});
  EXPECT_EQ(Read("notes.txt"), "text");
}

TEST_F(Replacement, APathWithBlanksIsRebuiltFromTheArguments) {
  fs::create_directory(dir + "My Programs");
  Write("My Programs/prog", Elf("old"));
  Write("My Programs/prog.uTMP", Elf("new"));
  telvix::RunReplacement({dir + "My", "Programs/prog", "+/afterupgrade0"}, system);
  EXPECT_EQ(Read("My Programs/prog"), Elf("new"));
  EXPECT_EQ(system.starts, std::vector<std::string>{dir + "My Programs/prog /afterupgrade"});
}

TEST_F(Replacement, AMoveThatFailsLeavesBothFilesAndTheRestGoesOn) {
  Write("prog", Elf("old"));
  fs::create_directories(dir + "data.ini/keep");  // cannot be replaced by a file
  Write("data.ini.uTMP", "[data]");
  Write("prog.uTMP", Elf("new"));
  const auto outcome = telvix::RunReplacement({dir + "prog", "+/afterupgrade0"}, system);
  EXPECT_TRUE(Exists("data.ini.uTMP"));
  EXPECT_TRUE(fs::is_directory(dir + "data.ini"));
  EXPECT_EQ(outcome.failed, std::vector<std::string>{dir + "data.ini.uTMP"});
  EXPECT_EQ(Read("prog"), Elf("new"));
  EXPECT_EQ(system.starts.size(), 1u);
}

TEST_F(Replacement, ItWaitsForTheProgramToEndButNotForEver) {
  Write("prog", Elf("old"));
  Write("prog.uTMP", Elf("new"));
  // A running copy holds its shared lock.
  const int running = open((dir + "prog").c_str(), O_RDONLY);
  ASSERT_EQ(flock(running, LOCK_SH), 0);
  auto outcome =
      telvix::RunReplacement({dir + "prog", "+/afterupgrade0"}, system, milliseconds(300));
  EXPECT_TRUE(outcome.waitedTooLong);
  EXPECT_TRUE(Exists("prog.uTMP"));  // left for the next upgrade
  EXPECT_TRUE(system.starts.empty());

  std::thread ends([running] {
    std::this_thread::sleep_for(milliseconds(200));
    close(running);
  });
  outcome = telvix::RunReplacement({dir + "prog", "+/afterupgrade0"}, system, milliseconds(5000));
  ends.join();
  EXPECT_FALSE(outcome.waitedTooLong);
  EXPECT_EQ(Read("prog"), Elf("new"));
}

TEST_F(Replacement, WithoutArgumentsItOnlyShowsWhatItIs) {
  Write("prog.uTMP", Elf("new"));
  telvix::RunReplacement({}, system);
  EXPECT_EQ(system.information, "Vozudazo v3.4: Self-upgrading mechanism for Nuvelle component.");
  EXPECT_TRUE(Exists("prog.uTMP"));
  EXPECT_TRUE(system.starts.empty());
}

}  // namespace
