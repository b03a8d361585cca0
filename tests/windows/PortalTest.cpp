/*
 * Tests the program's portal content windows through a fake fixture that records browser calls,
 * shell opens and handoff navigations as strings. Most tests clear toolkit.browserCalls before
 * acting, so the comparison covers only that action's calls. Windows are found by class name
 * through Window or program.Windows(). Some tests call program.Run() first, while the first test
 * checks what construction alone has already done.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ProgramFixture.h"
#include "telvix/Endpoints.h"
#include "windows/PortalForms.h"

namespace {

using Calls = std::vector<std::string>;

class Portal : public fake::ProgramFixture {
 protected:
  static std::string Page(const char* host, const char* path) {
    return std::string("http://") + host + path;
  }
};

TEST_F(Portal, EachContentWindowStartsLoadingItsPageWhileHidden) {
  namespace e = telvix::endpoints;
  // The list is compared in order, so Form5 navigating after Form7 is part of the expectation, and
  // TForm10 makes no navigation here.
  EXPECT_EQ(toolkit.browserCalls,
            (Calls{"Form4 navigate " + Page(e::kHomeHost, "/notice1.htm"),
                   "Form6 navigate " + Page(e::kDownloadHost, "/1/telvix/telvix.htm"),
                   "Form7 navigate " + Page(e::kTvPortalHost, "/index.asp?action=list"),
                   "Form5 navigate " + Page(e::kMusicHost, "/music/exobud.htm"),
                   "Form8 navigate " + Page(e::kTvPortal2Host, "/index.asp?action=list"),
                   "Form9 navigate " + Page(e::kP2pPortalHost, "/")}));
  for (const char* name : {"TForm4", "TForm5", "TForm6", "TForm7", "TForm8", "TForm9", "TForm10"}) {
    const ui::TForm* window = program.Windows().ByClass(name);
    ASSERT_NE(window, nullptr) << name;
    EXPECT_FALSE(window->Visible()) << name;
  }
}

TEST_F(Portal, ClosingAWindowRunsItsOwnStepsThenShowsTheBar) {
  struct Case {
    const char* window;
    Calls calls;
  };
  // Each case holds the exact browser calls a close must produce. Form4 and Form9 stop and then
  // navigate with nothing after the verb.
  const Case cases[] = {
      {"TForm4", {"Form4 stop", "Form4 navigate "}},
      {"TForm5", {"Form5 stop"}},
      {"TForm6", {"Form6 stop"}},
      {"TForm7", {}},  // its page keeps running
      {"TForm8", {"Form8 stop"}},
      {"TForm9", {"Form9 stop", "Form9 navigate "}},
  };
  program.Run();
  for (const Case& c : cases) {
    ui::TForm& window = Window(c.window);
    window.Show();
    // Hiding the bar first lets the later check show that the close is what made it visible.
    bar.Hide();
    toolkit.browserCalls.clear();
    window.Close();
    EXPECT_EQ(toolkit.browserCalls, c.calls) << c.window;
    EXPECT_FALSE(window.Visible()) << c.window;
    EXPECT_TRUE(bar.Visible()) << c.window;
    // Shown again: nothing is reloaded.
    toolkit.browserCalls.clear();
    // Reopening after a close must issue no browser call, so the page isn't loaded again.
    window.Show();
    EXPECT_TRUE(toolkit.browserCalls.empty()) << c.window;
    window.Hide();
  }
  EXPECT_FALSE(app.Terminated());
}

TEST_F(Portal, TheExitButtonOfTheSecondStationListStopsItsPageAndClosesOnlyIt) {
  auto& form7 = static_cast<telvix::TForm7&>(Window("TForm7"));
  program.Run();
  form7.Show();
  bar.Hide();
  toolkit.browserCalls.clear();
  // TForm7's button stops the page, unlike closing TForm7 itself, which made no browser call in
  // the table above.
  form7.Button1.Click();
  EXPECT_EQ(toolkit.browserCalls, Calls{"Form7 stop"});
  EXPECT_FALSE(form7.Visible());
  EXPECT_TRUE(bar.Visible());
  EXPECT_FALSE(app.Terminated());
  EXPECT_EQ(form7.Button1.Caption(), "退 出 系 统");
  EXPECT_GT(form7.Button1.Left(), form7.Width());  // out of sight
}

TEST_F(Portal, ChatOpensTheTypedNumberUnchangedAndStaysOpen) {
  auto& chat = static_cast<telvix::TForm10&>(Window("TForm10"));
  chat.Show();
  // The empty and space-padded inputs check that the text is appended as typed, with no trimming.
  for (const char* typed : {"12345678", "", " 42 "}) {
    toolkit.browserCalls.clear();
    chat.Edit1.TextChangedByUser(typed);
    chat.BitBtn1.Click();
    EXPECT_EQ(toolkit.browserCalls,
              Calls{std::string("Form10 navigate tencent://message/?uin=") + typed});
  }
  EXPECT_TRUE(chat.Visible());
  EXPECT_TRUE(chat.BorderIcons() & ui::biMaximize);
}

TEST_F(Portal, TheChannelMenuNavigatesItsOwnPageAndTheHelpMenuOpensThroughTheShell) {
  auto& form4 = static_cast<telvix::TForm4&>(Window("TForm4"));
  toolkit.browserCalls.clear();
  form4.MainMenu1.Choose(*ui::FindItem(form4.MainMenu1.Items(), "N32"));
  form4.MainMenu1.Choose(*ui::FindItem(form4.MainMenu1.Items(), "N8"));
  namespace e = telvix::endpoints;
  EXPECT_EQ(toolkit.browserCalls,
            (Calls{"Form4 navigate " +
                       Page(e::kDownloadHost,
                            "/telvix/telvix/telvix1.html?id=00030007-0000-0000-0000-000000000006"),
                   "Form4 navigate " + Page(e::kMirrorHost, "/tv12/2.htm")}));
  EXPECT_TRUE(handoff.navigations.empty());  // never the bar's hidden browsers
  // Of the two choices, only N66 reaches the shell; N56 adds nothing, so shell.opened holds a
  // single entry.
  form4.MainMenu1.Choose(*ui::FindItem(form4.MainMenu1.Items(), "N66"));
  form4.MainMenu1.Choose(*ui::FindItem(form4.MainMenu1.Items(), "N56"));  // a heading line
  EXPECT_EQ(shell.opened, Calls{Page(e::kPlugin1Host, "/p2ptest/SynaLiveSetup.exe")});
}

}  // namespace
