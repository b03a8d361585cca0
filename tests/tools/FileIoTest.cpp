// How telvix-catalogue replaces a file: through links, and without leaving anything behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>

#include "ToolTestSupport.h"
#include "tools/CommandLine.h"
#include "tools/FileIo.h"

namespace {

namespace fs = std::filesystem;
using telvix::tool::WriteFileAtomically;
using tooltest::ReadBytes;

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// A catalogue reached through a link (also a link to a link, or one in another folder) is
// written where the link leads; the link stays a link and nothing else appears.
TEST(WriteFileAtomically, WritesThroughLinks) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name, what it points to
    std::string written;                                     // the path given to the write
  };
  const Case cases[] = {
      {"a link beside it", {{"catalogue.json", "real/catalogue.json"}}, "catalogue.json"},
      {"a link to a link",
       {{"first.json", "second.json"}, {"second.json", "real/catalogue.json"}},
       "first.json"},
      {"a link in another folder",
       {{"other/catalogue.json", "../real/catalogue.json"}},
       "other/catalogue.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tooltest::TTempDir dir;
    const fs::path root = dir.Path("");
    fs::create_directories(root / "real");
    fs::create_directories(root / "other");
    dir.Write("real/catalogue.json", "old");
    fs::permissions(root / "real/catalogue.json", fs::perms(0640));
    for (const auto& [name, to] : c.links) fs::create_symlink(to, root / name);
    const std::set<std::string> before = Names(root);

    WriteFileAtomically(dir.Path(c.written), "new");
    EXPECT_EQ(ReadBytes(root / "real/catalogue.json"), "new");
    EXPECT_EQ(fs::status(root / "real/catalogue.json").permissions(), fs::perms(0640));
    for (const auto& [name, to] : c.links) {
      ASSERT_TRUE(fs::is_symlink(root / name)) << name;
      EXPECT_EQ(fs::read_symlink(root / name), to) << name;
    }
    EXPECT_EQ(Names(root), before);
    EXPECT_EQ(Names(root / "real"), std::set<std::string>{"catalogue.json"});
  }
}

// The same through the command: a maintainer's catalogue kept elsewhere and linked in.
TEST(WriteFileAtomically, ImportChangesTheCatalogueALinkLeadsTo) {
  tooltest::TTempDir dir;
  fs::create_directories(dir.Path("real"));
  fs::copy_file(tooltest::DataFile("small-catalogue.json"), dir.Path("real/catalogue.json"));
  fs::create_symlink("real/catalogue.json", dir.Path("catalogue.json"));
  const auto run =
      tooltest::RunTool({"import", tooltest::DataFile("radio.m3u"), "--into",
                         "PopupMenu2/北京市电台", "--catalogue", dir.Path("catalogue.json")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink(dir.Path("catalogue.json")));
  EXPECT_EQ(ReadBytes(dir.Path("real/catalogue.json")),
            ReadBytes(tooltest::DataFile("expected-m3u.json")));
}

TEST(WriteFileAtomically, RefusesALinkThatLeadsNowhere) {
  tooltest::TTempDir dir;
  fs::create_symlink("missing/catalogue.json", dir.Path("catalogue.json"));
  try {
    WriteFileAtomically(dir.Path("catalogue.json"), "new");
    FAIL() << "written";
  } catch (const telvix::tool::TToolError& e) {
    EXPECT_NE(std::string(e.what()).find("link to missing/catalogue.json"), std::string::npos)
        << e.what();
  }
  EXPECT_TRUE(fs::is_symlink(dir.Path("catalogue.json")));
  EXPECT_EQ(Names(dir.Path("")), std::set<std::string>{"catalogue.json"});
}

// A write that ends the program half-way (here: a file-size limit, whose signal kills it) leaves
// the old file as it was and no temporary file beside it.
TEST(WriteFileAtomically, AProgramKilledWhileWritingLeavesNothingBehind) {
  tooltest::TTempDir dir;
  const std::string path = dir.Write("catalogue.json", "old");
  // The child is forked right here ("fast" style), so it writes into this test's folder.
  const auto writeOverTheLimit = [&path] {
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    WriteFileAtomically(path, std::string(std::size_t{1} << 20, 'x'));
    ::_exit(0);
  };
  EXPECT_EXIT(writeOverTheLimit(), ::testing::KilledBySignal(SIGXFSZ), "");
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_EQ(Names(dir.Path("")), std::set<std::string>{"catalogue.json"});
}

}  // namespace
