/*
 * Checks the built-in catalogue and the catalogue parser. Two tests walk the entry trees of
 * fake::BuiltInCatalogue and count what they hold, and one checks that addresses are filled in
 * from the build settings or from the settings passed to ParseCatalogue. The last two feed broken
 * JSON to ParseCatalogue and CheckCatalogue and look for fragments of the problem text.
 * ParseCatalogue throws TCatalogueError on bad data, while CheckCatalogue returns its problems as
 * a list that is empty when the data is valid. Each entry is a separator, a group with children,
 * or a leaf that may carry an action.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "catalogue/Catalogue.h"
#include "support/ProgramFixture.h"
#include "telvix/Endpoints.h"

namespace {

using telvix::TCatalogueEntry;
using telvix::TLaunchKind;

// Tallies for one menu tree. Count puts each entry in exactly one of separators, groups or leaves,
// so entries is their sum: for PopupMenu1, 315 = 4 + 40 + 271.
struct Counts {
  // depth is the deepest level holding any entry, with the top level being 1. reachable counts
  // only leaves whose own visible flag is set and whose enclosing groups' flags are all set.
  int entries = 0, separators = 0, groups = 0, leaves = 0, depth = 0, reachable = 0;
  bool operator==(const Counts&) const = default;
};

// Recurses into a group with level + 1 and with the group's own reachability, so one hidden group
// hides every leaf below it at any depth. Separators are counted whatever their visibility.
void Count(const std::vector<TCatalogueEntry>& entries, int level, bool reachable, Counts& c) {
  for (const TCatalogueEntry& e : entries) {
    ++c.entries;
    c.depth = std::max(c.depth, level);
    const bool here = reachable && e.visible;
    if (e.IsSeparator()) {
      ++c.separators;
    } else if (e.IsGroup()) {
      ++c.groups;
      Count(e.children, level + 1, here, c);
    } else {
      ++c.leaves;
      if (here) ++c.reachable;
    }
  }
}

TEST(Catalogue, TheShippedDataHasTheDesignedShape) {
  const telvix::TCatalogue& catalogue = fake::BuiltInCatalogue();
  // entries, separators, groups, leaves, deepest level, leaves the user can reach
  const std::map<std::string, Counts> expected = {
      {"PopupMenu1", {315, 4, 40, 271, 3, 2}}, {"PopupMenu2", {422, 6, 42, 374, 3, 373}},
      {"PopupMenu3", {9, 1, 0, 8, 1, 8}},      {"PopupMenu4", {12, 2, 1, 9, 2, 9}},
      {"PopupMenu5", {230, 1, 26, 203, 3, 6}}, {"PopupMenu6", {214, 8, 25, 181, 2, 181}},
      {"PopupMenu7", {54, 1, 1, 52, 2, 52}},   {"PopupMenu8", {10, 2, 0, 8, 1, 8}},
  };
  // Every menu name must be listed in expected, because at() throws std::out_of_range for an
  // unlisted name and fails the test rather than skipping the menu.
  ASSERT_EQ(catalogue.menus.size(), 8u);
  for (const auto& menu : catalogue.menus) {
    Counts c;
    Count(menu.items, 1, true, c);
    // Leaves under visible groups; nothing opens PopupMenu5 and PopupMenu6 at all, so of the
    // 452 leaves in reach 2 + 373 + 8 + 9 + 52 + 8 lie in the others.
    const Counts& want = expected.at(menu.name);
    // The fields are compared one by one, not with Counts::operator==, so that a failure names
    // both the field and the menu.
    EXPECT_EQ(c.entries, want.entries) << menu.name;
    EXPECT_EQ(c.separators, want.separators) << menu.name;
    EXPECT_EQ(c.groups, want.groups) << menu.name;
    EXPECT_EQ(c.leaves, want.leaves) << menu.name;
    EXPECT_EQ(c.depth, want.depth) << menu.name;
    EXPECT_EQ(c.reachable, want.reachable) << menu.name;
  }
  EXPECT_FALSE(catalogue.Menu("PopupMenu1")->autoPopup);
}

TEST(Catalogue, KindsAndSlotsOfTheShippedData) {
  std::map<std::string, int> kinds;
  std::map<std::string, int> slotSchemes;
  // The lambda is held in a std::function so that it can call itself. Children are visited before
  // the entry's own action, which leaves the totals unchanged.
  std::function<void(const std::vector<TCatalogueEntry>&)> walk =
      [&](const std::vector<TCatalogueEntry>& entries) {
        for (const TCatalogueEntry& e : entries) {
          walk(e.children);
          // Groups, separators and leaves without an action add nothing to either map.
          if (!e.action) continue;
          ++kinds[std::string(telvix::LaunchKindName(e.action->kind))];
          if (e.action->kind == TLaunchKind::lkNavigate) {
            std::string scheme = e.action->target.substr(0, e.action->target.find(':'));
            for (char& ch : scheme) ch = static_cast<char>(std::tolower(ch));
            ++slotSchemes[std::to_string(e.action->browser) + scheme];
          }
        }
      };
  for (const auto& menu : fake::BuiltInCatalogue().menus) walk(menu.items);
  EXPECT_EQ(kinds, (std::map<std::string, int>{{"lkNavigate", 774},
                                               // with "[推荐]Telvix定时关机", which
                                               // opens its page like its siblings
                                               {"lkShellOpen", 306},
                                               {"lkShellOpenThenBlank", 2},
                                               {"lkShowWindow", 5},
                                               {"lkShowWindowHideBar", 5},
                                               {"lkHideBarShowWindow", 2},
                                               {"lkPopupMenu", 3},
                                               {"lkRunProgram", 3},
                                               {"lkMessage", 1},
                                               {"lkAutoStart", 1},
                                               {"lkUpgradeCheck", 1},
                                               {"lkCloseBar", 1}}));
  // The slot counts add up to the navigate count: 434 + 245 + 42 + 15 + 27 + 8 + 2 + 1 = 774.
  EXPECT_EQ(slotSchemes, (std::map<std::string, int>{{"1mms", 434},
                                                     {"1rtsp", 245},
                                                     {"1http", 42},
                                                     {"1mmst", 15},
                                                     {"2mms", 27},
                                                     {"2http", 8},
                                                     {"2mmst", 2},
                                                     {"2rtsp", 1}}));
}

TEST(Catalogue, ProductAddressesComeFromTheBuildSettings) {
  const auto& catalogue = fake::BuiltInCatalogue();
  EXPECT_EQ(catalogue.Find("N1169")->action->target,
            std::string("http://") + telvix::endpoints::kDirectoryHost + "/");
  EXPECT_EQ(catalogue.Find("N15")->action->kind, TLaunchKind::lkUpgradeCheck);
  const auto parsed = telvix::ParseCatalogue(
      R"({"menus":[{"name":"PopupMenu4","items":[
          {"name":"N1","caption":"a","action":{"kind":"lkShellOpen","target":"http://{home}/x"}},
          {"name":"N2","caption":"b","action":{"kind":"lkShellOpen","target":"mailto:{email}"}}]}]})",
      {"home.test", "dir.test", "me@home.test"});
  EXPECT_EQ(parsed.Find("N1")->action->target, "http://home.test/x");
  EXPECT_EQ(parsed.Find("N2")->action->target, "mailto:me@home.test");
}

TEST(Catalogue, BrokenDataIsRejectedWithTheEntryNamed) {
  // Wraps entries in a single PopupMenu2 menu, a name the parser accepts, so each case fails only
  // on what it changes itself.
  auto menu = [](const std::string& items) {
    return R"({"menus":[{"name":"PopupMenu2","items":[)" + items + "]}]}";
  };
  const std::string leaf =
      R"({"name":"N2","caption":"台","action":{"kind":"lkNavigate","target":"mms://192.0.2.1/live1","browser":1}})";
  struct Case {
    std::string json;
    const char* mentions;
  };
  // Each case pairs bad JSON with a fragment its error must contain. Errors name the entry by
  // caption and name. In the depth case, G1 to G4 puts G4 at level 4, one past the limit, and the
  // message gives the full path from the menu.
  const Case cases[] = {
      {"not json", "not valid JSON"},
      {menu(leaf + "," + leaf), "N2): the name is used twice"},
      {menu(R"({"name":"N1","caption":"组","items":[)" + leaf +
            R"(],"action":{"kind":"lkShellOpen","target":"http://a.example/"}})"),
       "组 (N1): a group carries an action"},
      {menu(
           R"({"name":"G1","caption":"一","items":[{"name":"G2","caption":"二","items":[{"name":"G3","caption":"三","items":[{"name":"G4","caption":"四","items":[)" +
           leaf + "]}]}]}]}"),
       "PopupMenu2 › 一 › 二 › 三 › 四 (G4): more than three levels"},
      {menu(R"({"name":"N3","caption":"窗","action":{"kind":"lkShowWindow","window":"TForm2"}})"),
       "窗 (N3): unknown window \"TForm2\""},
      {menu(R"({"name":"N4","caption":"台","action":{"kind":"lkNavigate","browser":1}})"),
       "台 (N4): no target"},
      {menu(
           R"({"name":"N5","caption":"台","action":{"kind":"lkNavigate","target":"mms://h/","browser":3}})"),
       "(N5): a navigate action needs browser 1 or 2"},
      {menu(R"({"name":"N6","caption":"台","action":{"kind":"lkPlay","target":"x"}})"),
       "(N6): unknown action kind \"lkPlay\""},
      {menu(R"({"name":"N-7","caption":"台"})"), "(N-7): a name must be ASCII letters and digits"},
      {menu(
           R"({"name":"N8","caption":"菜单","action":{"kind":"lkPopupMenu","menu":"PopupMenu9"}})"),
       "unknown menu \"PopupMenu9\""},
      {R"({"menus":[{"name":"Menu1","items":[]}]})", "unknown menu \"Menu1\""},
      // Values of the wrong type are problems too, never an escaping exception.
      {menu(R"({"name":"N9","caption":"台","visible":"no"})"),
       "台 (N9): \"visible\" has a value of the wrong type"},
      {menu(R"({"name":"N10","caption":"台","action":"lkShellOpen"})"),
       "(N10): the action is not an object"},
      {R"({"menus":[7]})", "a menu is not an object"},
  };
  for (const Case& c : cases) {
    try {
      telvix::ParseCatalogue(c.json, {});
      // Reaching this line means the input was accepted, which counts as a failure. An exception
      // of any other type escapes the loop and fails the test as well.
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const telvix::TCatalogueError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos)
          << e.what() << "\nexpected to mention: " << c.mentions;
    }
  }
  // The leaf reused by the cases is valid on its own, so each rejection comes from the change the
  // case makes.
  EXPECT_TRUE(telvix::CheckCatalogue(menu(leaf)).empty());
}

TEST(Catalogue, DataNestedFarTooDeepIsOneShortProblem) {
  // 10,000 levels, each with a long caption: only the first level too deep is reported, and
  // no message quotes more than a little of any caption.
  const std::string caption(200, 'c');
  // Builds groups G1 to G10000, each nested in the one before, with one leaf at the bottom, then
  // closes every group and the menu.
  std::string json = R"({"menus":[{"name":"PopupMenu2","items":[)";
  constexpr int kLevels = 10000;
  for (int level = 1; level <= kLevels; ++level) {
    json +=
        R"({"name":"G)" + std::to_string(level) + R"(","caption":")" + caption + R"(","items":[)";
  }
  json += R"({"name":"Leaf","caption":"x","action":{"kind":"lkShellOpen","target":"http://a/"}})";
  for (int level = 1; level <= kLevels; ++level) json += "]}";
  json += "]}]}";

  const std::vector<std::string> problems = telvix::CheckCatalogue(json);
  // Only G4, the first group past level three, is reported; the deeper groups add no further
  // problems.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("(G4): more than three levels"), std::string::npos) << problems[0];
  // Four 200-character captions in the path would already be 800 bytes, so the 500 limit holds
  // only if the quoted captions are cut short.
  EXPECT_LT(problems[0].size(), 500u) << problems[0];
  EXPECT_THROW(telvix::ParseCatalogue(json, {}), telvix::TCatalogueError);

  // A 100,000-character window name: the message must quote the start of the name yet stay under
  // 300 bytes.
  const std::string longWindow(100000, 'W');
  const std::vector<std::string> quoted = telvix::CheckCatalogue(
      R"({"menus":[{"name":"PopupMenu2","items":[{"name":"N1","caption":")" + caption +
      R"(","action":{"kind":"lkShowWindow","window":")" + longWindow + R"("}}]}]})");
  ASSERT_EQ(quoted.size(), 1u);
  EXPECT_NE(quoted[0].find("unknown window \"WWW"), std::string::npos);
  EXPECT_LT(quoted[0].size(), 300u) << quoted[0];
}

}  // namespace
