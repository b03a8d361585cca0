/*
 * Exercises TProgram start-up and window behaviour through fake toolkit, shell, handoff and
 * auto-start objects. It covers the order and hidden state of the created windows and when the
 * upgrade check runs. It also covers deferred creation on a toolkit that paints first, what
 * closing each kind of window does and the single about box. The last cases load a user catalogue
 * file from a per-test temporary folder and confirm that a broken or missing file falls back to
 * the built-in catalogue.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "os/Resources.h"
#include "support/ProgramFixture.h"
#include "support/ReadFile.h"
#include "telvix/Endpoints.h"

namespace {

namespace fs = std::filesystem;

// Gives the shared program fixture a name, so these tests can use its toolkit, app, bar, shell and
// program.
class Program : public fake::ProgramFixture {};

TEST_F(Program, CreatesEveryWindowOnceInStartUpOrderWithTheBarAsMainWindow) {
  EXPECT_EQ(toolkit.title, "网络电视Telvix");
  std::vector<std::string> names;
  for (ui::TForm* form : app.Forms()) names.push_back(form->Name());
  // Windows are created in this fixed order, not in numeric order: Form5 comes after Form7, and
  // the notice comes last.
  EXPECT_EQ(names, (std::vector<std::string>{"Form1", "Form3", "Form4", "Form6", "Form7", "Form5",
                                             "Form8", "Form9", "Form10", "FormNotice"}));
  EXPECT_EQ(app.MainForm(), &bar);
  struct Window {
    const char* className;
    const char* caption;
    int width, height;
  };
  // The expected sizes are the ones each window passes to Design, plus the about box's 331 × 95.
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
    // Every listed window must still be hidden after start-up.
    EXPECT_FALSE(form->Visible()) << w.className;
  }
}

TEST_F(Program, StartsTheUpgradeCheckOnceAtStartUpAfterMakingTheBarTopmost) {
  // Each entry records one check's byUser flag, so a single false means exactly one check ran at
  // start-up.
  EXPECT_EQ(upgradeChecks, std::vector<bool>{false});  // not asked for by the user
  EXPECT_TRUE(bar.StayOnTop());
}

// Where the backend paints, the other windows are created once the bar has been painted: the
// bar, its icon and its creation handler come first, as without a backend that paints.
TEST(StartUp, WindowsOtherThanTheBarAreCreatedInOrderOnceTheBarHasBeenPainted) {
  fake::FakeToolkit toolkit;
  // With this flag, the toolkit creates only the bar until PaintFirstFrame is called.
  toolkit.paintsFirst = true;
  ui::TApplication app{toolkit};
  fake::FakeShell shell;
  fake::FakeHandoff handoff;
  fake::FakeAutoStart autoStart;
  std::vector<std::string> seenByTheCheck;
  telvix::TProgram program{
      app,
      {fake::BuiltInCatalogue(), shell, handoff, autoStart,
       [&](bool byUser) {
         // Records the state at the moment of the check: whether the tray icon is shown, whether
         // the first form stays on top, and how many windows exist. The expected string therefore
         // proves the check runs after the icon and the topmost setting but before any other
         // window exists.
         seenByTheCheck.push_back(std::string(byUser ? "asked" : "start-up") +
                                  (toolkit.tray.shown ? ", icon" : "") +
                                  (app.Forms().front()->StayOnTop() ? ", topmost" : "") + ", " +
                                  std::to_string(app.Forms().size()) + " window(s)");
       },
       nullptr, "一个通知"}};
  EXPECT_EQ(seenByTheCheck, std::vector<std::string>{"start-up, icon, topmost, 1 window(s)"});
  EXPECT_EQ(app.Forms().size(), 1u);

  program.Run();
  // So far only the bar has been shown.
  EXPECT_EQ(toolkit.shownHidden, std::vector<std::string>{"Form1+"});
  EXPECT_EQ(app.Forms().size(), 1u);

  // Painting the first frame creates the remaining windows, in the same order as without deferral.
  toolkit.PaintFirstFrame();
  std::vector<std::string> names;
  for (ui::TForm* form : app.Forms()) names.push_back(form->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Form1", "Form3", "Form4", "Form6", "Form7", "Form5",
                                             "Form8", "Form9", "Form10", "FormNotice"}));
  for (ui::TForm* form : app.Forms()) {
    // Because a start notice text was passed, the notice is shown along with the bar, and every
    // other window stays hidden.
    EXPECT_EQ(form->Visible(), form == &program.Bar() || form == &program.Notice()) << form->Name();
  }
  EXPECT_EQ(toolkit.shownHidden.front(), "Form1+");  // the start notice only after the bar
  // Creating the remaining windows does not run the check a second time.
  EXPECT_EQ(seenByTheCheck.size(), 1u);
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
  // Each content window is shown while the bar is hidden. Closing the window must hide it, bring
  // the bar back and leave the program running.
  for (const char* name : {"TForm4", "TForm5", "TForm6", "TForm7", "TForm8", "TForm9"}) {
    ui::TForm& portal = Window(name);
    portal.Show();
    bar.Hide();
    portal.Close();
    EXPECT_FALSE(portal.Visible()) << name;
    EXPECT_TRUE(bar.Visible()) << name;
    EXPECT_FALSE(app.Terminated()) << name;
  }
  // The chat window has no close handler of that kind, so the bar stays hidden after it closes.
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
  // Closing the bar ends the program even while the bar is hidden and other windows are open.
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
  // Each Show brings the box to the front, giving at least two front requests.
  EXPECT_GE(toolkit.broughtToFront.size(), 2u);
  about.Button1.Click();
  EXPECT_FALSE(about.Visible());
  EXPECT_FALSE(app.Terminated());
  EXPECT_FALSE(bar.Visible());  // closing it neither shows nor hides the bar

  // Label3 opens the home address. Label7 opens the maker's email as a mailto address, while its
  // caption shows the bare address.
  about.Label3.Click();
  about.Label7.Click();
  const std::string home = std::string("http://") + telvix::endpoints::kHomeHost;
  EXPECT_EQ(shell.opened, (std::vector<std::string>{
                              home, std::string("mailto:") + telvix::endpoints::kMakerEmail}));
  EXPECT_EQ(about.Label3.Caption(), home);
  EXPECT_EQ(about.Label7.Caption(), telvix::endpoints::kMakerEmail);
}

// The program started with the catalogue it chose at start-up, as the composition root does.
struct StartedWith {
  // Members are built in declaration order, so start already holds the loaded catalogue and notice
  // when program is constructed with them.
  explicit StartedWith(telvix::StartCatalogue chosen)
      : start(std::move(chosen)),
        program(app,
                {start.catalogue, shell, handoff, autoStart, [](bool) {}, nullptr, start.notice}) {
    // Run is called here so each test starts with the notice, if any, already shown.
    program.Run();
  }
  fake::FakeToolkit toolkit;
  ui::TApplication app{toolkit};
  fake::FakeShell shell;
  fake::FakeHandoff handoff;
  fake::FakeAutoStart autoStart;
  telvix::StartCatalogue start;
  telvix::TProgram program;
};

class UserCatalogue : public ::testing::Test {
 protected:
  UserCatalogue() {
    // A random number plus the test name keeps separate runs and cases from sharing a folder.
    folder = fs::temp_directory_path() /
             ("telvix-user-" + std::to_string(std::random_device{}()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder);
    file = (folder / "catalogue.json").string();
    // The first station of the radio menu that is handed to a player.
    std::function<const telvix::TCatalogueEntry*(const std::vector<telvix::TCatalogueEntry>&)>
        first = [&](const auto& entries) -> const telvix::TCatalogueEntry* {
      for (const telvix::TCatalogueEntry& e : entries) {
        if (e.action && e.action->kind == telvix::TLaunchKind::lkNavigate &&
            e.action->target.starts_with("mms://")) {
          return &e;
        }
        if (const telvix::TCatalogueEntry* found = first(e.children)) return found;
      }
      return nullptr;
    };
    const telvix::TCatalogueEntry* entry =
        first(fake::BuiltInCatalogue().Menu("PopupMenu2")->items);
    // If the radio menu holds no such station, construction throws and the test cannot run.
    if (entry == nullptr) throw std::logic_error("no station in the radio menu");
    station = entry->name;
    target = entry->action->target;
  }
  ~UserCatalogue() override {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(folder, ignored);
  }
  // Binary mode writes the text byte for byte, without newline conversion.
  void Write(const std::string& text) const { std::ofstream(file, std::ios::binary) << text; }
  // The built-in catalogue's data with the station's target (as the data writes it) replaced.
  std::string BuiltInWithTarget(const std::string& value) const {
    std::string text(os::ResourceText("catalogue.json"));
    // Matches the exact spacing the data uses, "target": followed by one space and the quoted
    // value.
    const std::string written = "\"target\": \"" + target + "\"";
    const std::size_t at = text.find(written);
    // Exactly one match is required. None or a second match throws, so the replacement below
    // cannot hit the wrong entry.
    if (at == std::string::npos || text.find(written, at + 1) != std::string::npos) {
      throw std::logic_error("the station's target is not written once in the data");
    }
    // The value goes in raw. Callers pass a quoted string for a valid target, or a bare 5 to make
    // the entry invalid.
    return text.replace(at, written.size(), "\"target\": " + value);
  }

  fs::path folder;
  std::string file;
  std::string station;  // name
  std::string target;
};

TEST_F(UserCatalogue, AStationWhoseAddressTheUserChangedGoesToThePlayerAtTheNewAddress) {
  const std::string text = BuiltInWithTarget("\"mms://stations.example.net/用户的电台\"");
  Write(text);
  // A valid user file produces no notice text.
  StartedWith started(telvix::LoadStartCatalogue(file));
  EXPECT_EQ(started.start.notice, "");
  ASSERT_TRUE(started.program.Bar().PerformEntry(station));
  EXPECT_EQ(
      started.handoff.navigations,
      (std::vector<std::pair<int, std::string>>{{1, "mms://stations.example.net/用户的电台"}}));
  EXPECT_FALSE(started.program.Notice().Visible());
  // Loading the user file must leave it byte-for-byte unchanged.
  EXPECT_EQ(fake::ReadWholeFile(file), text) << "read, never written";
}

TEST_F(UserCatalogue, ABrokenOneStartsTheBuiltInCatalogueAndSaysOnceWhichFileAndEntry) {
  struct TCase {
    const char* what;
    std::function<void()> make;
    std::string names;  // what the notice names besides the file
  } cases[] = {
      {"a broken rule", [&] { Write(BuiltInWithTarget("5")); }, "(" + station + ")"},
      {"not JSON", [&] { Write("{\"menus\": [ ,"); }, "not valid JSON"},
      {"a folder in its place", [&] { fs::create_directory(file); }, "不是普通文件"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ignored;
    // Removes the previous case's file or directory before the next case makes its own.
    fs::remove_all(file, ignored);
    c.make();
    StartedWith started(telvix::LoadStartCatalogue(file));
    telvix::TNoticeForm& notice = started.program.Notice();
    EXPECT_TRUE(notice.Visible());
    const std::string told = notice.Label1.Caption();
    EXPECT_NE(told.find(file), std::string::npos) << told;
    EXPECT_NE(told.find(c.names), std::string::npos) << told;
    // Besides the path and the case's text, the notice must contain 内置.
    EXPECT_NE(told.find("内置"), std::string::npos) << told;
    // The bar runs with the built-in catalogue, and nothing more is told.
    notice.Close();
    ASSERT_TRUE(started.program.Bar().PerformEntry(station));
    // The station plays at its built-in target, which shows the program fell back to the built-in
    // catalogue.
    EXPECT_EQ(started.handoff.navigations, (std::vector<std::pair<int, std::string>>{{1, target}}));
    EXPECT_FALSE(notice.Visible());
  }
}

TEST_F(UserCatalogue, WithoutOneTheBuiltInCatalogueStartsAndNothingIsTold) {
  // Covers both a path where no file exists and an empty path.
  for (const std::string& none : {file, std::string()}) {
    StartedWith started(telvix::LoadStartCatalogue(none));
    EXPECT_EQ(started.start.notice, "");
    EXPECT_FALSE(started.program.Notice().Visible());
    ASSERT_TRUE(started.program.Bar().PerformEntry(station));
    EXPECT_EQ(started.handoff.navigations, (std::vector<std::pair<int, std::string>>{{1, target}}));
  }
  // The loader must not create the missing file.
  EXPECT_FALSE(fs::exists(file));
}

}  // namespace
