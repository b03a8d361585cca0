/*
 * Runs the catalogue tool through RunTool and judges its exit status and output. The check command
 * prints tables for the built-in catalogue. A faulty file gets one line per problem, naming the
 * menu path, caption and entry name; it exits with 1 and prints no tables. Warnings leave the
 * status at 0, nesting far too deep counts as one problem, and command-line mistakes exit with 2
 * while help exits with 0.
 */
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "ToolTestSupport.h"

namespace {

using tooltest::RunTool;
using tooltest::TTempDir;

// The report's lines with runs of blanks made one, so that rows compare without their padding.
std::vector<std::string> Rows(const std::string& report) {
  std::vector<std::string> rows;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) {
    // Runs of two or more spaces become one, so a padded "PopupMenu1   315" compares as
    // "PopupMenu1 315". A single space is kept, so neighbouring columns stay apart.
    rows.push_back(std::regex_replace(line, std::regex(" {2,}"), " "));
  }
  return rows;
}

// A row matches when it begins with `start`, so an expected row may leave off the columns that
// follow it. Order among rows is not checked.
bool HasRow(const std::vector<std::string>& rows, const std::string& start) {
  for (const std::string& r : rows) {
    if (r.starts_with(start)) return true;
  }
  return false;
}

TEST(CatalogueCheck, TheBuiltInCatalogueIsSoundAndShowsItsTables) {
  const auto run = RunTool({"check", "--built-in"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  // Each expected string is a table row after Rows has squeezed its padding. The comments in the
  // list name the columns of each table in order.
  const auto rows = Rows(run.out);
  // menu, entries, separators, groups, leaves, depth, reachable, what opens it
  for (const char* row : {
           "PopupMenu1 315 4 40 271 3 2 label Label2",
           "PopupMenu2 422 6 42 374 3 373 label Label3",
           "PopupMenu3 9 1 0 8 1 8 label Label4",
           "PopupMenu4 12 2 1 9 2 9 label Label6",
           "PopupMenu5 230 1 26 203 3 0 nothing opens it",
           "PopupMenu6 214 8 25 181 2 0 nothing opens it",
           "PopupMenu7 54 1 1 52 2 52 label Label9",
           "PopupMenu8 10 2 0 8 1 8 the notification-area icon",
           "total 1266 25 135 1106 452",
           // kinds: navigate (slot 1/slot 2), shell open, none, leaves, the others
           "PopupMenu1 257 (219/38) 7 0 271 5 lkShowWindowHideBar, 1 lkMessage, 1 lkAutoStart",
           "PopupMenu2 318 (318/0) 53 1 374 2 lkShellOpenThenBlank",
           "PopupMenu8 0 (0/0) 1 0 8 3 lkShowWindow, 3 lkPopupMenu, 1 lkCloseBar",
           // targets: mms, http, rtsp, mmst, (empty), mailto, total
           "kind mms http rtsp mmst (empty) mailto total",
           "navigate, browser 1 434 42 245 15 0 0 736",
           "navigate, browser 2 27 8 1 2 0 0 38",
           "shell open 0 304 0 0 1 1 306",
           "shell open, then blank 0 2 0 0 0 0 2",
       }) {
    // The whole output goes with the failure, so the row that differs can be found by eye.
    EXPECT_TRUE(HasRow(rows, row)) << "missing row: " << row << "\n" << run.out;
  }
  // The tray entries that pop up menus open them too.
  EXPECT_TRUE(HasRow(rows,
                     "PopupMenu1 315 4 40 271 3 2 label Label2 \"电视选台\"; entry \"电视选台\" "
                     "(N1168) of PopupMenu8"));
}

// A catalogue with one menu holding the given entries.
std::string Menu(const std::string& items) {
  // `items` must already be comma-separated JSON entries. The one menu is PopupMenu2, the first
  // step of every path in the expected lines.
  return R"({"menus": [{"name": "PopupMenu2", "items": [)" + items + "]}]}";
}

// An action fragment without braces, spliced into an entry after its caption. It is a complete
// navigate action, so it adds no fault of its own.
const std::string kLeaf =
    R"("action": {"kind": "lkNavigate", "target": "mms://192.0.2.1/a", "browser": 1})";

// Each expected line is looked for as a substring of the output, not as a whole row.
struct TFault {
  const char* what;
  std::string json;
  std::vector<std::string> reported;  // each problem line names the entry and the fault
};

TEST(CatalogueCheck, NamesTheEntryOfEachFaultAndFails) {
  // The "every problem" case expects three lines from two entries: the first lacks a target, and
  // the second both repeats the name T1 and has an unknown kind. "3 problems" shows the check goes
  // on past the first fault.
  const std::vector<TFault> faults = {
      {"duplicate name",
       Menu(R"({"name": "A1", "caption": "台一", )" + kLeaf + R"(},
               {"name": "A1", "caption": "台二", )" +
            kLeaf + "}"),
       {"PopupMenu2 › 台二 (A1): the name is used twice"}},
      {"action on a group",
       Menu(R"({"name": "G1", "caption": "组", )" + kLeaf + R"(, "items": [
               {"name": "A2", "caption": "台", )" +
            kLeaf + "}]}"),
       {"PopupMenu2 › 组 (G1): a group carries an action"}},
      {"fourth level",
       Menu(R"({"name": "L1", "caption": "一", "items": [{"name": "L2", "caption": "二",
               "items": [{"name": "L3", "caption": "三", "items": [{"name": "L4",
               "caption": "四", )" +
            kLeaf + "}]}]}]}"),
       {"PopupMenu2 › 一 › 二 › 三 › 四 (L4): more than three levels"}},
      {"unknown window",
       Menu(R"({"name": "W1", "caption": "窗口",
               "action": {"kind": "lkShowWindow", "window": "TForm2"}})"),
       {"PopupMenu2 › 窗口 (W1): unknown window \"TForm2\""}},
      {"missing target",
       Menu(R"({"name": "T1", "caption": "无地址",
               "action": {"kind": "lkNavigate", "browser": 1}})"),
       {"PopupMenu2 › 无地址 (T1): no target"}},
      {"every problem, not only the first",
       Menu(R"({"name": "T1", "caption": "甲", "action": {"kind": "lkRunProgram"}},
               {"name": "T1", "caption": "乙", "action": {"kind": "lkBogus"}})"),
       {"PopupMenu2 › 甲 (T1): no target", "PopupMenu2 › 乙 (T1): the name is used twice",
        "PopupMenu2 › 乙 (T1): unknown action kind \"lkBogus\"", "3 problems"}},
      // The loader throws on a value of the wrong type instead of listing it.
      {"value of the wrong type",
       Menu(R"({"name": 7, "caption": "数字"})"),
       {"a value of the wrong type"}},
      {"not JSON", "{\"menus\": [", {"the data is not valid JSON"}},
  };
  TTempDir dir;
  for (const TFault& f : faults) {
    SCOPED_TRACE(f.what);
    // Every case writes faulty.json into the one folder and passes the path that Write returns.
    const auto run = RunTool({"check", dir.Write("faulty.json", f.json)});
    EXPECT_EQ(run.status, 1);
    for (const std::string& line : f.reported) {
      EXPECT_NE(run.out.find(line), std::string::npos) << "missing: " << line << "\n" << run.out;
    }
    // "Menus" is absent only when the tables were not printed.
    EXPECT_EQ(run.out.find("Menus"), std::string::npos) << "no tables for a broken file";
  }
}

TEST(CatalogueCheck, DataNestedTenThousandLevelsDeepIsOneProblem) {
  std::string json = R"({"menus": [{"name": "PopupMenu2", "items": [)";
  for (int level = 1; level <= 10000; ++level) {
    json += R"({"name": "G)" + std::to_string(level) + R"(", "caption": "层", "items": [)";
  }
  json += R"({"name": "Leaf", "caption": "台", )" + kLeaf + "}";
  for (int level = 1; level <= 10000; ++level) json += "]}";
  json += "]}]}";
  TTempDir dir;
  const auto run = RunTool({"check", dir.Write("deep.json", json)});
  EXPECT_EQ(run.status, 1);
  // G1 sits directly under PopupMenu2, so four levels are reached at G4. That path shows four
  // captions.
  EXPECT_NE(run.out.find("PopupMenu2 › 层 › 层 › 层 › 层 (G4): more than three levels"),
            std::string::npos)
      << run.out.substr(0, 2000);
  // Exactly one problem means the levels below G4 are not reported again. The output is cut to
  // 2000 characters, since the full output may be very long.
  EXPECT_NE(run.out.find("\n1 problem in "), std::string::npos) << run.out.substr(0, 2000);
}

TEST(CatalogueCheck, WarnsAboutWhatTheLoaderAcceptsButAMaintainerShouldSee) {
  TTempDir dir;
  // A1 and A2 carry the same kLeaf action, which draws the same-action warning naming the first.
  // A3's target holds "{hom}", which is not a known token.
  const auto run = RunTool(
      {"check", dir.Write("warn.json", Menu(R"({"name": "A1", "caption": "台一", )" + kLeaf +
                                            R"(}, {"name": "A2", "caption": "台二", )" + kLeaf +
                                            R"(}, {"name": "A3", "caption": "主页", "action":
                                               {"kind": "lkShellOpen", "target": "http://{hom}/"}})"))});
  EXPECT_EQ(run.status, 0) << "warnings do not fail the check";
  EXPECT_NE(run.out.find("PopupMenu2 › 台二 (A2): the same action as PopupMenu2 › 台一 (A1)"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("PopupMenu2 › 主页 (A3): \"{hom}\" in the target is not a known token"),
            std::string::npos)
      << run.out;
}

TEST(CatalogueCheck, CommandLineMistakes) {
  struct TCase {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {{"check", "--help"}, 0, "Usage: telvix-catalogue check"},
      {{"--help"}, 0, "Commands:"},
      {{"help", "probe"}, 0, "Usage: telvix-catalogue probe"},
      {{"check", "a.json", "b.json"}, 2, "at most one FILE"},
      {{"check", "--bogus"}, 2, "unknown option --bogus"},
      {{"frobnicate"}, 2, "unknown command"},
      {{"check", "/nonexistent/catalogue.json"}, 1, "cannot read /nonexistent/catalogue.json"},
  };
  // Help requests exit with 0, misuse of the command line with 2, and a file that cannot be read
  // with 1.
  for (const TCase& c : cases) {
    const auto run = RunTool(c.args);
    EXPECT_EQ(run.status, c.status) << c.args.back();
    // Standard output and error are searched together, so the message may appear on either stream.
    EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << run.out << run.err;
  }
}

}  // namespace
