// The user's own catalogue: what the commands work on when no catalogue is named, made from the
// built-in one on first use, changed with one backup kept and never left half-written.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>

#include "ToolTestSupport.h"
#include "os/Resources.h"

namespace {

namespace fs = std::filesystem;
using tooltest::DataFile;
using tooltest::ReadBytes;
using tooltest::RunTool;
using tooltest::TUserConfig;

std::string BuiltInText() { return std::string(os::ResourceText("catalogue.json")); }

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

std::vector<std::string> ImportInto(const std::string& group, const std::string& playlist,
                                    const std::vector<std::string>& more = {}) {
  std::vector<std::string> args = {"import", DataFile(playlist), "--into", group};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(UserCatalogue, CheckWithoutAFileMakesItFromTheBuiltInOneOnceAndSaysSo) {
  TUserConfig config;
  const auto first = RunTool({"check"});
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  EXPECT_EQ(ReadBytes(config.Catalogue()), BuiltInText());
  EXPECT_NE(first.err.find("Made your catalogue " + config.Catalogue()), std::string::npos)
      << first.err;
  EXPECT_NE(first.out.find("Catalogue: " + config.Catalogue()), std::string::npos) << first.out;
  EXPECT_EQ(Names(config.Folder()), std::set<std::string>{"catalogue.json"});

  // From then on it is the user's file that is checked, as it is now.
  std::ofstream(config.Catalogue(), std::ios::binary) << "{\"menus\": 3}";
  const auto second = RunTool({"check"});
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err.find("Made"), std::string::npos) << second.err;
  EXPECT_NE(second.out.find("no \"menus\" list"), std::string::npos) << second.out;
}

TEST(UserCatalogue, WhatOnlyReadsMakesNoFile) {
  TUserConfig config;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"check", "--built-in"},
        ImportInto("PopupMenu2/北京市电台", "radio.m3u", {"--dry-run"})}) {
    const auto run = RunTool(args);
    EXPECT_EQ(run.status, 0) << args[1] << run.out << run.err;
    EXPECT_FALSE(fs::exists(config.Folder())) << args[1];
  }
}

// Each change keeps the version before it, and only that one.
TEST(UserCatalogue, ImportWithoutACatalogueChangesTheUsersOneKeepingOneBackup) {
  TUserConfig config;
  const auto first = RunTool(ImportInto("PopupMenu2/北京市电台", "radio.m3u"));
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.err.find("Made your catalogue"), std::string::npos) << first.err;
  EXPECT_NE(first.out.find("Wrote " + config.Catalogue()), std::string::npos) << first.out;
  const std::string afterFirst = ReadBytes(config.Catalogue());
  EXPECT_NE(afterFirst, BuiltInText());
  EXPECT_NE(afterFirst.find("mms://198.51.100.10/cnr1"), std::string::npos);
  EXPECT_EQ(ReadBytes(config.Backup()), BuiltInText());

  const auto second = RunTool(ImportInto("PopupMenu2/北京市电台", "radio-gbk.pls"));
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(ReadBytes(config.Backup()), afterFirst);
  EXPECT_NE(ReadBytes(config.Catalogue()), afterFirst);
  EXPECT_EQ(RunTool({"check"}).status, 0);
  EXPECT_EQ(Names(config.Folder()),
            (std::set<std::string>{"catalogue.json", "catalogue.json.bak"}));

  // A refused import changes neither.
  const std::string before = ReadBytes(config.Catalogue());
  EXPECT_EQ(RunTool(ImportInto("PopupMenu2/北京市电台", "radio-gbk.pls")).status, 1);
  EXPECT_EQ(ReadBytes(config.Catalogue()), before);
  EXPECT_EQ(ReadBytes(config.Backup()), afterFirst);
}

// A write that ends the program half-way (a file-size limit, whose signal kills it) — while the
// backup is written or while the catalogue is — leaves the catalogue as it was, the backup whole
// and nothing else in the folder.
TEST(UserCatalogue, AnImportKilledWhileWritingLeavesTheCatalogueAsItWas) {
  const std::string current = ReadBytes(DataFile("small-catalogue.json"));
  const std::string older = current.substr(0, current.size() / 2);  // any earlier bytes
  struct TCase {
    const char* when;
    rlim_t limit;  // bytes a file may have
    std::string backupAfter;
  } cases[] = {
      {"the backup", older.size() + 10, older},
      {"the catalogue", current.size() + 10, current},
  };
  ASSERT_LT(cases[0].limit, current.size());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.when);
    TUserConfig config;
    fs::create_directories(config.Folder());
    std::ofstream(config.Catalogue(), std::ios::binary) << current;
    std::ofstream(config.Backup(), std::ios::binary) << older;
    const auto importOverTheLimit = [&c] {
      const rlimit limit{c.limit, c.limit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      const auto run = RunTool(ImportInto("PopupMenu2/北京市电台", "radio.m3u"));
      ::_exit(run.status == 0 ? 0 : 3);
    };
    EXPECT_EXIT(importOverTheLimit(), ::testing::KilledBySignal(SIGXFSZ), "");
    EXPECT_EQ(ReadBytes(config.Catalogue()), current);
    EXPECT_EQ(ReadBytes(config.Backup()), c.backupAfter);
    EXPECT_EQ(Names(config.Folder()),
              (std::set<std::string>{"catalogue.json", "catalogue.json.bak"}));
  }
}

TEST(UserCatalogue, CommandLineMistakes) {
  TUserConfig config;
  struct TCase {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"check", "a.json", "--built-in"}, "FILE or --built-in"},
      {{"probe", "a.json", "--built-in"}, "FILE or --built-in"},
      {{"probe", "--built-in", "--mark-hidden"}, "the built-in one cannot be changed"},
  };
  for (const TCase& c : cases) {
    const auto run = RunTool(c.args);
    EXPECT_EQ(run.status, 2) << c.args.back();
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
  EXPECT_FALSE(fs::exists(config.Folder()));
}

}  // namespace
