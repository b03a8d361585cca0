/*
 * Exercises the import command with playlist files. Each test runs the tool on fixtures in a fresh
 * temporary folder and reads back what it wrote. The checks cover byte-for-byte expected output,
 * keeping the file's own layout, leaving every byte outside the target group untouched, and a
 * dry-run diff that patch(1) turns into the real result. They also cover refusals that leave the
 * files as they were, and fine points of the M3U and PLS parsers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "ToolTestSupport.h"
#include "catalogue/Catalogue.h"
#include "tools/Playlist.h"

namespace {

using tooltest::DataFile;
using tooltest::ReadBytes;
using tooltest::RunTool;
using tooltest::TTempDir;

// Replaces every occurrence of from, left to right. The search resumes after the inserted text, so
// a replacement that contains from is not matched again; for example "a\nb\n" with "\n" → "\r\n"
// gives "a\r\nb\r\n" and stops.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The M3U fixture (UTF-8, CRLF) has group titles, one of them an existing subgroup, Chinese
// titles, a station twice, one already in the catalogue and a local file; the PLS fixture is
// GBK with CRLF and a station twice.
TEST(CatalogueImport, PlaylistsBecomeEntriesOfTheGroup) {
  // playlist and expected name fixture files; options are appended to the common arguments;
  // reported holds parts of stdout that must appear.
  struct TCase {
    const char* playlist;
    std::vector<std::string> options;
    const char* expected;
    std::vector<std::string> reported;
  } cases[] = {
      {"radio.m3u",
       {},
       "expected-m3u.json",
       {"Imported 4 stations into PopupMenu2 › 北京市电台 (subgroups \"音乐\", \"新闻\" "
        "(extended))",
        "skipped: 重复的中国之声 (mms://198.51.100.10/cnr1): already in this playlist",
        "skipped: 北京新闻广播 (MMS://192.0.2.53/radio1): already in PopupMenu2 › 北京市电台 › "
        "北京新闻广播 (N11)",
        "skipped: 本地文件 (C:\\music\\a.mp3): not an mms"}},
      {"radio-gbk.pls",
       {"--shell"},
       "expected-pls-shell.json",
       {"Imported 2 stations into PopupMenu2 › 北京市电台.",
        "skipped: 交通广播(重复) (http://198.51.100.20/jiaotong.asx): already in this playlist"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.playlist);
    TTempDir dir;
    std::vector<std::string> args = {"import",      DataFile(c.playlist),
                                     "--into",      "PopupMenu2/北京市电台",
                                     "--catalogue", DataFile("small-catalogue.json"),
                                     "--output",    dir.Path("out.json")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto run = RunTool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    // Compared as bytes, so indentation, key order and line endings must match the fixture
    // exactly, not just the parsed content.
    EXPECT_EQ(ReadBytes(dir.Path("out.json")), ReadBytes(DataFile(c.expected)));
    for (const std::string& line : c.reported) {
      EXPECT_NE(run.out.find(line), std::string::npos) << "missing: " << line << "\n" << run.out;
    }
  }
}

// The new text follows the file's own layout, whatever it is: here CRLF and tabs.
TEST(CatalogueImport, WritesInTheFilesOwnLayout) {
  // Turns each two-space indent into a tab and each LF into CRLF. Applying it to both the input
  // and the expected file checks that the tool writes in the input's layout.
  const auto relayout = [](const std::string& text) {
    return Replace(Replace(text, "  ", "\t"), "\n", "\r\n");
  };
  TTempDir dir;
  const std::string catalogue =
      dir.Write("crlf.json", relayout(ReadBytes(DataFile("small-catalogue.json"))));
  // Without --output the catalogue is changed in place, which is what the comparison below reads.
  const auto run = RunTool({"import", DataFile("radio.m3u"), "--into", "PopupMenu2/北京市电台",
                            "--catalogue", catalogue});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(catalogue), relayout(ReadBytes(DataFile("expected-m3u.json"))))
      << "changed in place, in the file's layout";
}

// Into the shipped catalogue: everything outside the group stays byte for byte.
TEST(CatalogueImport, KeepsEveryByteOutsideTheGroup) {
  TTempDir dir;
  const std::string before = ReadBytes(TELVIX_CATALOGUE_JSON);
  const std::string catalogue = dir.Write("catalogue.json", before);
  const auto run = RunTool({"import", DataFile("radio-gbk.pls"), "--into", "PopupMenu2/北京市电台",
                            "--catalogue", catalogue});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string after = ReadBytes(catalogue);

  // Splits the file into three parts: everything before the target group's caption, the group, and
  // everything from the next group's caption to the end. Only the middle part may change.
  const std::size_t groupStart = before.find("\"caption\": \"北京市电台\"");
  const std::size_t nextGroup = before.find("\"caption\": \"上海市电台\"");
  ASSERT_NE(groupStart, std::string::npos);
  ASSERT_NE(nextGroup, std::string::npos);
  // Length of the unchanged suffix. For example, if before has 1000 bytes and the next group
  // starts at 900, the last 100 bytes of after must equal before[900, 1000).
  const std::size_t tail = before.size() - nextGroup;
  ASSERT_GT(after.size(), before.size());
  EXPECT_EQ(after.compare(0, groupStart, before, 0, groupStart), 0) << "bytes before the group";
  EXPECT_EQ(after.compare(after.size() - tail, tail, before, nextGroup, tail), 0)
      << "bytes after the group";

  // Inside it, the old entries come first and the two stations follow.
  const telvix::TCatalogue model = telvix::ParseCatalogue(after, {});
  const auto& items = model.Menu("PopupMenu2")->items;
  const auto group = *std::find_if(items.begin(), items.end(),
                                   [](const auto& e) { return e.caption == "北京市电台"; });
  // 17 old entries plus the 2 imported ones; index 16 is the last old entry and 17 and 18 are the
  // new stations, in playlist order.
  ASSERT_EQ(group.children.size(), 19u);
  EXPECT_EQ(group.children[16].name, "N388");
  EXPECT_EQ(group.children[17].caption, "交通广播");
  EXPECT_EQ(group.children[18].caption, "音乐台");
}

// --dry-run prints a diff that patch(1) applies to give exactly what the import writes, and
// writes nothing itself. The import here touches two places far apart (an existing subgroup
// and the group's end), so the diff has two hunks.
TEST(CatalogueImport, DryRunPrintsTheChangeAsAUnifiedDiff) {
  // Skipped, not failed, where patch(1) is not installed.
  if (std::system("patch --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no patch(1)";
  TTempDir dir;
  const std::string before = ReadBytes(TELVIX_CATALOGUE_JSON);
  // The 无锡 station goes into an existing subgroup and the untitled-group one goes to the group's
  // end. These are two separate places, hence the two hunks.
  const std::string playlist = dir.Write("wuxi.m3u",
                                         "#EXTINF:-1 group-title=\"无锡\",无锡新闻\n"
                                         "mms://198.51.100.30/news\n"
                                         "#EXTINF:-1,江苏新闻台\n"
                                         "mms://198.51.100.31/news\n");
  const std::string catalogue = dir.Write("catalogue.json", before);
  const auto dry = RunTool(
      {"import", playlist, "--into", "PopupMenu2/江苏电台", "--catalogue", catalogue, "--dry-run"});
  ASSERT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(ReadBytes(catalogue), before) << "a dry run writes nothing";
  EXPECT_NE(dry.err.find("Imported 2 stations into PopupMenu2 › 江苏电台 (subgroups \"无锡\" "
                         "(extended))"),
            std::string::npos)
      << dry.err;
  std::size_t hunks = 0;
  // Hunk headers are counted as "@@ " at the start of a line. The first one follows the +++
  // header's newline, so it is counted too.
  for (std::size_t at = dry.out.find("\n@@ "); at != std::string::npos;
       at = dry.out.find("\n@@ ", at + 1)) {
    ++hunks;
  }
  EXPECT_EQ(hunks, 2u) << dry.out;
  const std::string diff = dir.Write("change.diff", dry.out);

  // The same import, written to a separate file, is the reference that the patched catalogue must
  // equal.
  ASSERT_EQ(RunTool({"import", playlist, "--into", "PopupMenu2/江苏电台", "--catalogue", catalogue,
                     "--output", dir.Path("imported.json")})
                .status,
            0);
  ASSERT_EQ(std::system(("patch -s " + catalogue + " " + diff).c_str()), 0);
  EXPECT_EQ(ReadBytes(catalogue), ReadBytes(dir.Path("imported.json")));
}

TEST(CatalogueImport, RefusesWhatWouldBreakTheCatalogueAndWritesNothing) {
  TTempDir dir;
  // Fixtures for the refusals: a group title that would create a level too deep, a group title
  // that names an existing entry, a station already in the catalogue, and bytes that are neither
  // UTF-8 nor GBK.
  const std::string grouped =
      dir.Write("grouped.m3u", "#EXTINF:-1 group-title=\"夜间\",夜间节目\nmms://198.51.100.40/n\n");
  const std::string ontoLeaf =
      dir.Write("leaf.m3u", "#EXTINF:-1 group-title=\"北京新闻广播\",台\nmms://198.51.100.41/n\n");
  const std::string known = dir.Write("known.m3u", "mms://192.0.2.53/radio1\n");
  const std::string notText = dir.Write("binary.m3u", "\xFF\xFF\xFE mms://198.51.100.42/x\n");
  std::string broken = ReadBytes(DataFile("small-catalogue.json"));
  // Renaming N13 to N11 gives the catalogue two entries with the same name, which import must
  // refuse until check passes.
  broken = Replace(broken, "\"name\": \"N13\"", "\"name\": \"N11\"");
  const std::string brokenFile = dir.Write("broken.json", broken);
  const std::string good = DataFile("small-catalogue.json");
  const std::string m3u = DataFile("radio.m3u");

  struct TCase {
    const char* what;
    std::string playlist;
    std::string into;
    std::string catalogue;
    const char* says;
  } cases[] = {
      {"unknown group", m3u, "PopupMenu2/上海市电台", good,
       "PopupMenu2 has no group captioned \"上海市电台\"; its groups are \"北京市电台\", "
       "\"台湾电台\""},
      {"unknown menu", m3u, "PopupMenu9/北京市电台", good, "there is no menu \"PopupMenu9\""},
      {"an entry, not a group", m3u, "PopupMenu2/北京市电台/北京新闻广播", good,
       "PopupMenu2 › 北京市电台 › 北京新闻广播 (N11) is an entry, not a group"},
      {"fourth level", grouped, "PopupMenu2/台湾电台/中广电台", good,
       "the subgroup \"夜间\" would put stations on a fourth level"},
      {"group title of a leaf", ontoLeaf, "PopupMenu2/北京市电台", good,
       "北京新闻广播 (N11) is an entry, not a group"},
      {"duplicate names in the catalogue", m3u, "PopupMenu2/北京市电台", brokenFile,
       "has problems; run \"telvix-catalogue check\" first"},
      {"nothing new", known, "PopupMenu2/北京市电台", good, "nothing to import"},
      {"neither UTF-8 nor GBK", notText, "PopupMenu2/北京市电台", good, "neither UTF-8 nor GBK"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = ReadBytes(c.catalogue);
    const auto run = RunTool({"import", c.playlist, "--into", c.into, "--catalogue", c.catalogue,
                              "--output", dir.Path("out.json")});
    // Every refusal exits 1, writes no output file and leaves the source catalogue byte for byte
    // as it was.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.Path("out.json")));
    EXPECT_EQ(ReadBytes(c.catalogue), before);
  }
}

TEST(CatalogueImport, PlaylistDetails) {
  using telvix::tool::ParseM3u;
  // A comma inside a quoted attribute is not the one before the title; #EXTGRP names a group;
  // a line without #EXTINF has no title; a CR alone ends a line.
  const auto items = ParseM3u(
      "#EXTM3U\n#EXTINF:-1 group-title=\"新闻,综合\" tvg-logo=\"a,b.png\",中央1套\nmms://h/1\n"
      "#EXTGRP:音乐\n#EXTINF:0,音乐台\nmms://h/2\rmms://h/3\n");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].title, "中央1套");
  EXPECT_EQ(items[0].group, "新闻,综合");
  EXPECT_EQ(items[1].group, "音乐");
  EXPECT_EQ(items[2].title, "");
  EXPECT_EQ(items[2].url, "mms://h/3");

  // PLS entries come in the order of their numbers, whatever the order of the lines.
  const auto pls = telvix::tool::ParsePls(
      "[playlist]\nFile2=mms://h/b\nTitle10=十\nFile10=mms://h/j\n"
      "File1=mms://h/a\n");
  // Entries are ordered by number: File1, File2, File10. A text sort would put File10 before
  // File2. Title10 joins File10 although it comes first in the file.
  ASSERT_EQ(pls.size(), 3u);
  EXPECT_EQ(pls[0].url, "mms://h/a");
  EXPECT_EQ(pls[1].url, "mms://h/b");
  EXPECT_EQ(pls[2].title, "十");
}

}  // namespace
