#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ProgramFixture.h"
#include "telvix/Endpoints.h"

namespace {

class Program : public fake::ProgramFixture {};

TEST_F(Program, CreatesEveryWindowOnceInStartUpOrderWithTheBarAsMainWindow) {
  EXPECT_EQ(toolkit.title, "网络电视Telvix");
  std::vector<std::string> names;
  for (ui::TForm* form : app.Forms()) names.push_back(form->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Form1", "Form3", "Form4", "Form6", "Form7", "Form5",
                                             "Form8", "Form9", "Form10", "FormNotice"}));
  EXPECT_EQ(app.MainForm(), &bar);
  struct Window {
    const char* className;
    const char* caption;
    int width, height;
  };
  for (const Window& w : std::initializer_list<Window>{
           {"TForm3", "关于...", 331, 95},
           {"TForm4", "P2P电视Telvix    友情提示：选择电视节目后，请稍等几秒种即可播放", 657, 443},
           {"TForm5", "Telvix音乐休闲", 688, 30},
           {"TForm6", "推荐电视台", 683, 431},
           {"TForm7", "网络电视台2", 280, 492},
           {"TForm8", "网络电视台1", 282, 445},
           {"TForm9", "网络电视Telvix……P2P电视大本营", 784, 493},
           {"TForm10", "QQ一点通", 207, 37}}) {
    ui::TForm* form = program.Windows().ByClass(w.className);
    ASSERT_NE(form, nullptr) << w.className;
    EXPECT_EQ(form->Caption(), w.caption);
    EXPECT_EQ(form->Width(), w.width) << w.className;
    EXPECT_EQ(form->Height(), w.height) << w.className;
    EXPECT_FALSE(form->Visible()) << w.className;
  }
}

TEST_F(Program, StartsTheUpgradeCheckOnceAtStartUpAfterMakingTheBarTopmost) {
  EXPECT_EQ(upgradeChecks, std::vector<bool>{false});  // not asked for by the user
  EXPECT_TRUE(bar.StayOnTop());
}

TEST_F(Program, RunShowsTheBar) {
  program.Run();
  EXPECT_TRUE(bar.Visible());
  for (ui::TForm* form : app.Forms()) {
    if (form != &bar) {
      EXPECT_FALSE(form->Visible()) << form->Name();
    }
  }
}

TEST_F(Program, ClosingAPortalWindowShowsTheBarAndKeepsTheProgramRunning) {
  program.Run();
  for (const char* name : {"TForm4", "TForm5", "TForm6", "TForm7", "TForm8", "TForm9"}) {
    ui::TForm& portal = Window(name);
    portal.Show();
    bar.Hide();
    portal.Close();
    EXPECT_FALSE(portal.Visible()) << name;
    EXPECT_TRUE(bar.Visible()) << name;
    EXPECT_FALSE(app.Terminated()) << name;
  }
  ui::TForm& chat = Window("TForm10");
  chat.Show();
  bar.Hide();
  chat.Close();
  EXPECT_FALSE(chat.Visible());
  EXPECT_FALSE(bar.Visible());
  EXPECT_FALSE(app.Terminated());
}

TEST_F(Program, ClosingTheBarEndsTheProgramEvenWhileHiddenOrWithChildWindowsOpen) {
  program.Run();
  Window("TForm8").Show();
  Window("TForm3").Show();
  bar.Image12.Click();  // hidden to the tray
  EXPECT_FALSE(app.Terminated());
  bar.Close();
  EXPECT_TRUE(app.Terminated());
}

TEST_F(Program, AboutBoxIsOneInstanceShownAgainUnchanged) {
  telvix::TForm3& about = program.About();
  const std::size_t windows = app.Forms().size();
  about.Show();
  about.Show();  // chosen again while open: brought to the front, no second box
  EXPECT_EQ(app.Forms().size(), windows);
  EXPECT_TRUE(about.Visible());
  EXPECT_GE(toolkit.broughtToFront.size(), 2u);
  about.Button1.Click();
  EXPECT_FALSE(about.Visible());
  EXPECT_FALSE(app.Terminated());
  EXPECT_FALSE(bar.Visible());  // closing it neither shows nor hides the bar

  about.Label3.Click();
  about.Label7.Click();
  const std::string home = std::string("http://") + telvix::endpoints::kHomeHost;
  EXPECT_EQ(shell.opened, (std::vector<std::string>{
                              home, std::string("mailto:") + telvix::endpoints::kMakerEmail}));
  EXPECT_EQ(about.Label3.Caption(), home);
  EXPECT_EQ(about.Label7.Caption(), telvix::endpoints::kMakerEmail);
}

}  // namespace
