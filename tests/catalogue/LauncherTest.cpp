/*
 * Drives the tray bar through catalogue entries and checks what each choice does. The fixture's
 * fakes record every effect: navigations handed to a player slot, pages opened and programs run by
 * the shell, windows shown, hidden or brought to the front, popups, message boxes, auto-start
 * registration, upgrade checks and termination. Tests pick entries by name and compare the
 * recorded effects with the entry's action in fake::BuiltInCatalogue.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/ProgramFixture.h"
#include "telvix/Endpoints.h"

namespace {

// Each test starts with the program already running and the show/hide log cleared, so windows
// shown at startup do not appear in the expected sequences.
class Launch : public fake::ProgramFixture {
 protected:
  Launch() {
    program.Run();
    toolkit.shownHidden.clear();
  }
  // PerformEntry must return true even for an entry without an action (see the last test). An
  // ASSERT here returns only from Choose, and the calling test keeps running.
  void Choose(const std::string& name) { ASSERT_TRUE(bar.PerformEntry(name)) << name; }
  // Precondition: the name belongs to a catalogue entry that has an action.
  const telvix::TLaunchAction& ActionOf(const std::string& name) {
    return *fake::BuiltInCatalogue().Find(name)->action;
  }
  // The visible entries of a menu level after it opened, separators as "-".
  static std::vector<std::string> Shown(ui::TMenuItem& level) {
    // Opens the level first, so the visibility read below is what the user would see.
    level.PrepareToOpen();
    std::vector<std::string> out;
    for (const auto& item : level.Items()) {
      if (item->Visible()) out.push_back(item->IsSeparator() ? "-" : item->Caption());
    }
    return out;
  }
};

TEST_F(Launch, TheTelevisionMenuShowsItsTwoPortalEntriesAndNoSeparator) {
  // The data holds 271 leaves here but only 2 reachable ones, and its four separators stay hidden.
  EXPECT_EQ(Shown(bar.MenuByName("PopupMenu1")->Items()),
            (std::vector<std::string>{"网络电视台1", "网络电视台2"}));
}

TEST_F(Launch, TheRadioMenuShowsTwentyNineGroupsAndThreeSeparators) {
  auto shown = Shown(bar.MenuByName("PopupMenu2")->Items());
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "-"), 3);
  // 32 = 29 groups + 3 separators.
  EXPECT_EQ(shown.size(), 32u);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "☆ 无效电台"), 0);
  EXPECT_EQ(shown.front(), "港澳电台");
  EXPECT_EQ(shown.back(), "甘肃电台");
}

TEST_F(Launch, StationsGoToTheirSlotExactlyAsStored) {
  // Targets with Chinese characters, an upper-case scheme, a blank or percent escapes reach
  // the player byte for byte.
  std::vector<std::string> names;
  std::function<void(const ui::TMenuItem&)> collect = [&](const ui::TMenuItem& level) {
    for (const auto& item : level.Items()) {
      collect(*item);
      const auto* entry = fake::BuiltInCatalogue().Find(item->Name());
      if (entry != nullptr && entry->action &&
          entry->action->kind == telvix::TLaunchKind::lkNavigate) {
        const std::string& t = entry->action->target;
        const bool nonAscii = std::any_of(
            t.begin(), t.end(), [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; });
        if (t.starts_with("MMS://") || t.find(' ') != std::string::npos ||
            t.find('%') != std::string::npos || nonAscii) {
          names.push_back(item->Name());
        }
      }
    }
  };
  collect(bar.MenuByName("PopupMenu2")->Items());
  ASSERT_GE(names.size(), 5u);
  for (const std::string& name : names) {
    // Cleared for each station, so the single recorded navigation is this choice's own.
    handoff.navigations.clear();
    Choose(name);
    const auto& action = ActionOf(name);
    ASSERT_EQ(handoff.navigations.size(), 1u) << name;
    EXPECT_EQ(handoff.navigations[0], std::make_pair(action.browser, action.target)) << name;
  }
}

TEST_F(Launch, GoldFmOpensItsPageThenBlanksSlotOne) {
  Choose("GoldFm1");
  ASSERT_EQ(shell.opened.size(), 1u);
  EXPECT_NE(shell.opened[0].find("/radio/player/player.jsp?radio_id=226"), std::string::npos);
  // Slot 1 receives an empty target after the page has opened.
  EXPECT_EQ(handoff.navigations, (std::vector<std::pair<int, std::string>>{{1, ""}}));
}

TEST_F(Launch, AnAddressNoProgramTakesIsToldInOneNoticeAndOneThatIsTakenIsNot) {
  // The first station of the radio menu whose address starts so.
  auto station = [](const std::string& prefix) {
    std::function<std::string(const std::vector<telvix::TCatalogueEntry>&)> find =
        [&](const auto& entries) -> std::string {
      for (const auto& e : entries) {
        if (e.action && e.action->kind == telvix::TLaunchKind::lkNavigate &&
            e.action->target.starts_with(prefix)) {
          return e.name;
        }
        if (std::string found = find(e.children); !found.empty()) return found;
      }
      return {};
    };
    for (const auto& menu : fake::BuiltInCatalogue().menus) {
      if (std::string found = find(menu.items); !found.empty()) return found;
    }
    return std::string();
  };
  const std::string mms = station("mms://");
  const std::string rtsp = station("rtsp://");
  ASSERT_FALSE(mms.empty());
  ASSERT_FALSE(rtsp.empty());
  telvix::TNoticeForm& notice = program.Notice();
  // The player side now reports mms as having no program; rtsp is still handled.
  handoff.unhandled = {"mms"};

  Choose(rtsp);  // a player takes it: nothing to tell
  EXPECT_FALSE(notice.Visible());
  // Chosen twice, yet only one notice form may result.
  Choose(mms);
  Choose(mms);
  EXPECT_TRUE(notice.Visible());
  EXPECT_NE(notice.Label1.Caption().find("没有可以播放 mms 流的播放器"), std::string::npos);
  EXPECT_EQ(std::count_if(app.Forms().begin(), app.Forms().end(),
                          [](ui::TForm* f) { return f->Name() == "FormNotice"; }),
            1);
  EXPECT_TRUE(toolkit.messageBoxes.empty());                           // never a modal box
  // The address still reaches the player unchanged, even though no program takes it.
  EXPECT_EQ(handoff.navigations.back().second, ActionOf(mms).target);  // still handed on as is

  // Dismissing the notice hides it and leaves the program running.
  notice.Button1.Click();
  EXPECT_FALSE(notice.Visible());
  EXPECT_FALSE(app.Terminated());
  // The shell now reports http as unhandled, so opening GoldFm1's page fails and brings the notice
  // back.
  shell.unhandled = {"http"};
  Choose("GoldFm1");  // its page, with no browser
  EXPECT_TRUE(notice.Visible());
  EXPECT_NE(notice.Label1.Caption().find("浏览器"), std::string::npos);
}

TEST_F(Launch, WindowEntriesShowAndHideInTheirOrder) {
  Choose("N153");  // 网络电视台1: show TForm8, then hide the bar
  // "+" records a show and "-" a hide; Form1 is the bar.
  EXPECT_EQ(toolkit.shownHidden, (std::vector<std::string>{"Form8+", "Form1-"}));
  // Closed so that the following choices start without TForm8 open.
  Window("TForm8").Close();
  toolkit.shownHidden.clear();
  Choose("N243");  // Telvix音乐: hide the bar, then show TForm5
  EXPECT_EQ(toolkit.shownHidden, (std::vector<std::string>{"Form1-", "Form5+"}));
  toolkit.shownHidden.clear();
  Choose("N13");  // 显示主界面
  EXPECT_EQ(toolkit.shownHidden, std::vector<std::string>{"Form1+"});
  toolkit.broughtToFront.clear();
  Choose("N13");  // already shown: only brought to the front
  EXPECT_EQ(toolkit.broughtToFront, std::vector<std::string>{"Form1"});
  Choose("N75");
  EXPECT_TRUE(Window("TForm3").Visible());
  Choose("QQ1");
  EXPECT_TRUE(Window("TForm10").Visible());
}

TEST_F(Launch, TrayEntriesOpenCatalogueMenusAtTheCursorEvenWhenRolledUp) {
  bar.Label8.MouseMove(0, 1, 1);
  // The popups must open exactly at this cursor position.
  toolkit.cursor = {700, 500};
  for (auto [entry, menu] : {std::pair{"N1168", bar.MenuByName("PopupMenu1")},
                             std::pair{"N1160", bar.MenuByName("PopupMenu7")},
                             std::pair{"N4", bar.MenuByName("PopupMenu2")}}) {
    toolkit.popups.clear();
    Choose(entry);
    ASSERT_EQ(toolkit.popups.size(), 1u) << entry;
    EXPECT_EQ(toolkit.popups[0].menu, menu);
    EXPECT_EQ(toolkit.popups[0].x, 700);
    EXPECT_EQ(toolkit.popups[0].y, 500);
  }
}

TEST_F(Launch, OtherKinds) {
  Choose("N24");  // ☆ 记事本
  EXPECT_EQ(shell.ran, std::vector<std::string>{"notepad"});
  Choose("N480");
  ASSERT_EQ(toolkit.messageBoxes.size(), 1u);
  EXPECT_EQ(toolkit.messageBoxes[0].caption, "网络电视Telvix 警告");
  EXPECT_EQ(toolkit.messageBoxes[0].text, "您的电脑不能'流畅地'收看电视，请查看相关信息！");
  EXPECT_EQ(toolkit.messageBoxes[0].flags, ui::MB_OK | ui::MB_ICONERROR);
  Choose("N186");
  EXPECT_EQ(autoStart.registered, std::vector<std::string>{"telvix"});
  // One upgrade check, recorded as false, is already there before N15; the user's choice adds
  // true.
  EXPECT_EQ(upgradeChecks.size(), 1u);
  Choose("N15");  // "软件自动升级", asked for by the user
  EXPECT_EQ(upgradeChecks, (std::vector<bool>{false, true}));
  Choose("N1169");
  EXPECT_EQ(shell.opened.back(), std::string("http://") + telvix::endpoints::kDirectoryHost + "/");
  EXPECT_FALSE(app.Terminated());
  // Chosen last, because after it the application is terminated.
  Choose("N76");  // 退出
  EXPECT_TRUE(app.Terminated());
}

TEST_F(Launch, AnAutostartEntryThatCannotBeWrittenIsReported) {
  // Makes the fake registration fail. The failure must appear as a message box that names the
  // value.
  autoStart.succeed = false;
  Choose("N186");
  ASSERT_EQ(toolkit.messageBoxes.size(), 1u);
  EXPECT_EQ(toolkit.messageBoxes[0].text, "Failed to set data for 'telvix'");
  EXPECT_EQ(toolkit.messageBoxes[0].caption, "网络电视Telvix");
}

TEST_F(Launch, AnEntryWithoutActionDoesNothing) {
  // Pages opened plus navigations made; this total must stay the same.
  int before = static_cast<int>(shell.opened.size() + handoff.navigations.size());
  // "下载安装以下软件" is the information line of "* 必备软件".
  for (const auto& group : bar.MenuByName("PopupMenu4")->Items().Items()) {
    for (const auto& item : group->Items()) {
      if (item->Caption() == "下载安装以下软件") Choose(item->Name());
    }
  }
  EXPECT_EQ(static_cast<int>(shell.opened.size() + handoff.navigations.size()), before);
  EXPECT_TRUE(toolkit.messageBoxes.empty());
}

}  // namespace
