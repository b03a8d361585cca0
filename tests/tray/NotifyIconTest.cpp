/*
 * Tests TNotifyIcon against a fake toolkit. The Tray fixture builds an icon and a two-entry popup
 * menu on a plain owner form and records every event as a short string. Send feeds tray messages
 * through the toolkit's traySink, then logs any menus the toolkit was asked to pop up. The tests
 * cover tooltip cutting, mouse event order, when the menu opens, default entries on double click,
 * a disabled icon, icon cycling, a restarted notification area and hiding to the tray. The last
 * tests use the whole program.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FakeToolkit.h"
#include "support/ProgramFixture.h"
#include "tray/NotifyIcon.h"
#include "ui/Application.h"
#include "ui/Form.h"

namespace {

using telvix::TNotifyIcon;
using M = ui::TTrayMessage;

// One icon on a plain owner form, its events written into a log.
class Tray : public ::testing::Test {
 protected:
  // Every handler is wired before Loaded(). The tests then expect the icon already shown in the
  // tray.
  Tray() {
    icon.SetIcon("icons/telvix-16.png");
    icon.OnClick = [this](auto&) { log.push_back("click"); };
    icon.OnDblClick = [this](auto&) { log.push_back("dblclick"); };
    // Produces entries such as "downL+shift+left@700,20".
    icon.OnMouseDown = [this](auto&, ui::TMouseButton b, ui::TShiftState s, int x, int y) {
      log.push_back("down" + Button(b) + Shift(s) + At(x, y));
    };
    icon.OnMouseUp = [this](auto&, ui::TMouseButton b, ui::TShiftState s, int, int) {
      log.push_back("up" + Button(b) + Shift(s));
    };
    icon.OnMouseMove = [this](auto&, ui::TShiftState, int, int) { log.push_back("move"); };
    auto& entry = menu.Items().Add(std::make_unique<ui::TMenuItem>("N1", "一"));
    entry.OnClick = [this](auto&) { log.push_back("entry N1"); };
    auto& other = menu.Items().Add(std::make_unique<ui::TMenuItem>("N2", "二"));
    other.OnClick = [this](auto&) { log.push_back("entry N2"); };
    icon.Loaded();
  }
  // Any button other than left or right is logged as "M".
  static std::string Button(ui::TMouseButton b) {
    return b == ui::TMouseButton::mbLeft ? "L" : b == ui::TMouseButton::mbRight ? "R" : "M";
  }
  // Flags are appended in a fixed order. Shift held with the left button pressed gives
  // "+shift+left".
  static std::string Shift(ui::TShiftState s) {
    std::string out;
    if (s & ui::ssShift) out += "+shift";
    if (s & ui::ssLeft) out += "+left";
    if (s & ui::ssRight) out += "+right";
    if (s & ui::ssMiddle) out += "+middle";
    return out;
  }
  static std::string At(int x, int y) { return "@" + std::to_string(x) + "," + std::to_string(y); }
  // Popups recorded during the messages are logged after all of them, by x only, then cleared so
  // the next Send starts empty. This is why "menu@640" follows "downR+right@640,10".
  void Send(std::initializer_list<M> messages) {
    for (M m : messages) toolkit.traySink->TrayMessage(m);
    for (const auto& p : toolkit.popups) log.push_back("menu@" + std::to_string(p.x));
    toolkit.popups.clear();
  }

  // The order matters: each member takes an earlier one by reference, and they are destroyed in
  // reverse.
  fake::FakeToolkit toolkit;
  ui::TApplication app{toolkit};
  ui::TForm owner{app, "Owner"};
  ui::TPopupMenu menu{owner, "Menu"};
  TNotifyIcon icon{owner, "NotifyIcon1"};
  std::vector<std::string> log;
};

// 130 three-byte UTF-8 characters (390 bytes) must come out as 127 whole characters (381 bytes),
// so the cut counts characters, not bytes.
TEST_F(Tray, TheTooltipIsTheHintCutTo127CharactersOrNothing) {
  std::string hint;
  for (int i = 0; i < 130; ++i) hint += "视";
  icon.SetHint(hint);
  std::string expected;
  for (int i = 0; i < 127; ++i) expected += "视";
  EXPECT_EQ(toolkit.tray.tip, expected);
  icon.SetShowHint(false);
  EXPECT_EQ(toolkit.tray.tip, "");
  icon.SetShowHint(true);
  icon.SetHint("");
  EXPECT_EQ(toolkit.tray.tip, "");
  icon.SetHint("网络电视Telvix");
  EXPECT_EQ(toolkit.tray.tip, "网络电视Telvix");
  EXPECT_TRUE(toolkit.tray.shown);
}

// The shift state combines the keyboard's shift with the pressed button. A release with no press
// before it is still reported. The middle button gives no click.
TEST_F(Tray, PressClickReleaseOrderAndAReleaseWithoutPress) {
  toolkit.cursor = {700, 20};
  toolkit.keyboardShift = ui::ssShift;
  Send({M::LButtonDown, M::LButtonUp});
  EXPECT_EQ(log, (std::vector<std::string>{"downL+shift+left@700,20", "click", "upL+shift+left"}));
  log.clear();
  Send({M::LButtonUp});
  EXPECT_EQ(log, std::vector<std::string>{"upL+shift+left"});
  log.clear();
  Send({M::MButtonDown, M::MButtonUp, M::MouseMove});
  EXPECT_EQ(log,
            (std::vector<std::string>{"downM+shift+middle@700,20", "upM+shift+middle", "move"}));
}

// The menu's x is the cursor's 640. It does not open while the menu's AutoPopup is off.
TEST_F(Tray, TheMenuOpensOnTheRightPressAlwaysAndOnTheLeftOnlyWithLeftPopup) {
  toolkit.cursor = {640, 10};
  Send({M::LButtonDown});
  EXPECT_EQ(log, std::vector<std::string>{"downL+left@640,10"});  // no menu without LeftPopup
  log.clear();
  icon.SetPopupMenu(&menu);
  Send({M::RButtonDown});
  EXPECT_EQ(log, (std::vector<std::string>{"downR+right@640,10", "menu@640"}));
  log.clear();
  icon.SetLeftPopup(true);
  Send({M::LButtonDown});
  EXPECT_EQ(log, (std::vector<std::string>{"downL+left@640,10", "menu@640"}));
  log.clear();
  menu.SetAutoPopup(false);  // a menu that does not pop up by itself
  Send({M::RButtonDown});
  EXPECT_EQ(log, std::vector<std::string>{"downR+right@640,10"});
}

// N2 is made default before N1, yet N1 is chosen, so the first default in menu order wins, not the
// latest one set.
TEST_F(Tray, ADoubleClickChoosesTheFirstDefaultEntryUnlessTheLeftButtonPopsUp) {
  icon.SetPopupMenu(&menu);
  Send({M::LButtonDblClk});
  EXPECT_EQ(log, std::vector<std::string>{"dblclick"});  // no default entry: nothing more
  log.clear();
  ui::FindItem(menu.Items(), "N2")->SetDefault(true);
  ui::FindItem(menu.Items(), "N1")->SetDefault(true);
  Send({M::LButtonDblClk});
  EXPECT_EQ(log, (std::vector<std::string>{"dblclick", "entry N1"}));
  log.clear();
  icon.SetLeftPopup(true);
  Send({M::LButtonDblClk});
  EXPECT_EQ(log, std::vector<std::string>{"dblclick"});
}

// Only mouse messages are ignored. QueryEndSession still answers 1.
TEST_F(Tray, ADisabledIconIgnoresTheMouseButStillLetsTheSessionEnd) {
  icon.SetPopupMenu(&menu);
  icon.SetEnabled(false);
  Send({M::LButtonDown, M::LButtonUp, M::RButtonDown, M::LButtonDblClk, M::MouseMove});
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(toolkit.tray.shown);
  EXPECT_EQ(toolkit.traySink->QueryEndSession(), 1);
}

// Index 7 clamps to 2, the last of three pictures. Turning cycling on resets to 0. From 2, one 100
// ms tick wraps to 0 and reports 0. Then 200 ms gives two more ticks, reporting 1 and 2.
TEST_F(Tray, CyclingStepsThroughTheListAndIndexesClamp) {
  telvix::TImageList list("ImageList1", {"a.png", "b.png", "c.png"});
  icon.SetIconList(&list);
  icon.SetIconIndex(7);
  EXPECT_EQ(icon.IconIndex(), 2);
  EXPECT_EQ(toolkit.tray.icon, "c.png");
  std::vector<int> next;
  icon.OnCycle = [&](auto&, int n) { next.push_back(n); };
  icon.SetCycleInterval(100);
  icon.SetCycleIcons(true);  // starts again from the first picture
  EXPECT_EQ(icon.IconIndex(), 0);
  icon.SetIconIndex(2);
  toolkit.AdvanceTime(100);
  EXPECT_EQ(next, std::vector<int>{0});
  EXPECT_EQ(icon.IconIndex(), 0);
  EXPECT_EQ(toolkit.tray.icon, "a.png");
  toolkit.AdvanceTime(200);
  EXPECT_EQ(next, (std::vector<int>{0, 1, 2}));
  icon.Removed(list);
  EXPECT_EQ(icon.IconList(), nullptr);
  EXPECT_EQ(icon.IconIndex(), 0);
}

// After a restart the icon is re-added only while it is meant to be visible.
TEST_F(Tray, TheIconComesBackWhenTheNotificationAreaIsCreatedAnew) {
  toolkit.tray.shown = false;  // the host restarted and forgot it
  toolkit.traySink->TrayHostRestarted();
  EXPECT_TRUE(toolkit.tray.shown);
  icon.SetIconVisible(false);
  EXPECT_FALSE(toolkit.tray.shown);
  toolkit.traySink->TrayHostRestarted();
  EXPECT_FALSE(toolkit.tray.shown);
  // Updating an icon that is not in the area fails and changes nothing.
  EXPECT_FALSE(icon.UpdateIcon());
}

// Without MinimizeToTray, minimising leaves the owner visible. With it, the application entry is
// hidden until the owner is shown again.
TEST_F(Tray, MinimisingHidesToTheTrayWhenAskedAndShowingTheOwnerRestoresTheEntry) {
  owner.Show();
  toolkit.traySink->ApplicationMinimized();
  EXPECT_TRUE(owner.Visible());
  icon.SetMinimizeToTray(true);
  toolkit.traySink->ApplicationMinimized();
  EXPECT_FALSE(owner.Visible());
  EXPECT_FALSE(toolkit.applicationVisible);
  EXPECT_TRUE(toolkit.tray.shown);
  owner.Show();
  EXPECT_TRUE(toolkit.applicationVisible);
}

TEST(TrayStart, StartMinimisedKeepsTheMainWindowHidden) {
  fake::FakeToolkit toolkit;
  ui::TApplication app{toolkit};
  ui::TForm owner{app, "Owner"};
  TNotifyIcon icon{owner, "NotifyIcon1"};
  icon.SetStartMinimized(true);
  icon.Loaded();
  app.Run();
  EXPECT_FALSE(owner.Visible());
  EXPECT_FALSE(toolkit.applicationVisible);
  EXPECT_TRUE(toolkit.tray.shown);
}

class BarTray : public fake::ProgramFixture {};

// ProgramFixture supplies the toolkit, program and bar. The icon is already shown before Run().
TEST_F(BarTray, TheBarsIconCarriesTheMainCommandsAndGoesWithTheProgram) {
  EXPECT_TRUE(toolkit.tray.shown);
  EXPECT_EQ(toolkit.tray.tip, "网络电视Telvix");
  program.Run();
  bar.Image12.Click();  // hide to the notification area
  EXPECT_FALSE(bar.Visible());
  EXPECT_FALSE(toolkit.applicationVisible);
  // A left press opens the tray menu at the cursor.
  toolkit.cursor = {900, 5};
  toolkit.traySink->TrayMessage(M::LButtonDown);
  ASSERT_EQ(toolkit.popups.size(), 1u);
  EXPECT_EQ(toolkit.popups[0].menu, bar.MenuByName("PopupMenu8"));
  // A double click brings the bar back.
  toolkit.traySink->TrayMessage(M::LButtonDblClk);
  EXPECT_TRUE(bar.Visible());
  EXPECT_TRUE(toolkit.applicationVisible);
}

// The inner scope destroys the program and application before the checks. The icon must be deleted
// exactly once.
TEST(BarTrayEnd, ClosingTheProgramRemovesTheIcon) {
  fake::FakeToolkit toolkit;
  {
    ui::TApplication app{toolkit};
    fake::FakeShell shell;
    fake::FakeHandoff handoff;
    fake::FakeAutoStart autoStart;
    telvix::TProgram program(app,
                             {fake::BuiltInCatalogue(), shell, handoff, autoStart, [](bool) {}});
    program.Run();
    program.Bar().PerformEntry("N76");  // 退出
    EXPECT_TRUE(app.Terminated());
  }
  EXPECT_FALSE(toolkit.tray.shown);
  EXPECT_EQ(toolkit.tray.deletes, 1);
}

}  // namespace
