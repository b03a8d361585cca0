/*
 * Checks the bar window TForm1 through the program fixture. It covers the hover colouring of the
 * six menu labels and rolling the bar up to 22 pixels and back to 77. It also covers hiding to the
 * tray, pop-up menus placed under their labels after the bar moves, and which controls start a
 * system drag. The rest covers the three-second slogan timer, text that must fit inside its
 * window, link and glyph clicks, and the design values.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/ProgramFixture.h"
#include "telvix/Endpoints.h"

namespace {

using telvix::TForm1;

class Bar : public fake::ProgramFixture {
 protected:
  // The colour of each menu label as one letter: b base, h highlight, ? anything else.
  std::string Colours() {
    std::string out;
    for (ui::TLabel* l :
         {&bar.Label2, &bar.Label9, &bar.Label3, &bar.Label4, &bar.Label10, &bar.Label6}) {
      out += l->Color() == TForm1::kBaseColor        ? 'b'
             : l->Color() == TForm1::kHighlightColor ? 'h'
                                                     : '?';
    }
    return out;
  }
  void HighlightAll() {
    for (ui::TLabel* l :
         {&bar.Label2, &bar.Label9, &bar.Label3, &bar.Label4, &bar.Label10, &bar.Label6}) {
      l->SetColor(TForm1::kHighlightColor);
    }
  }
};

// Each row gives the full colour string and the expected height after a move over one control. For
// example, moving over Label9 gives "bhbbhh": Label9 becomes highlighted, Label2, Label3 and
// Label4 return to base, and the last two keep their highlight.
TEST_F(Bar, HoverTable) {
  // Starting from every label highlighted, moving over a control changes exactly its row.
  // Letters in the order 电视选台 收视指南 广播电台 免费软件 网址导航 帮助.
  struct Row {
    ui::TControl* over;
    const char* colours;
    int height;  // -1: unchanged
  };
  const Row rows[] = {
      {&bar.Label2, "hbhhhh", -1}, {&bar.Label9, "bhbbhh", -1},  {&bar.Label3, "bhhbhh", -1},
      {&bar.Label4, "hbbhbh", -1}, {&bar.Label10, "hhhbhb", -1}, {&bar.Label6, "hhhhbh", -1},
      {&bar.Image1, "bhhhhh", 77}, {&bar.Image2, "bbbbbh", 77},  {&bar.Image3, "hhhhhb", -1},
      {&bar.Label8, "hhhhhh", 22},
  };
  for (const Row& row : rows) {
    // Each row is tried from both heights. A fixed height then shows that the control unrolls (77)
    // or rolls up (22), while -1 shows it leaves the height as it was.
    for (int start : {22, 77}) {
      HighlightAll();
      bar.SetHeight(start);
      row.over->MouseMove(0, 1, 1);
      EXPECT_EQ(Colours(), row.colours) << row.over->Name();
      EXPECT_EQ(bar.Height(), row.height == -1 ? start : row.height) << row.over->Name();
    }
  }
}

TEST_F(Bar, RollsUpOverTheBottomStripAndOnlyTheLeftAndMiddleTopImagesUnroll) {
  EXPECT_EQ(bar.Height(), 77);
  bar.Label8.MouseMove(0, 5, 5);
  EXPECT_EQ(bar.Height(), 22);
  EXPECT_EQ(bar.Top(), 0);  // the top edge stays
  // None of these controls unrolls the bar.
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{&bar.Image3, &bar.Label1, &bar.Image7,
                                                              &bar.Image8, &bar.Image12}) {
    c->MouseMove(0, 1, 1);
    EXPECT_EQ(bar.Height(), 22) << c->Name();
  }
  bar.Image2.MouseMove(0, 1, 1);
  EXPECT_EQ(bar.Height(), 77);
  bar.Label8.MouseMove(0, 5, 5);
  bar.Image1.MouseMove(0, 1, 1);
  EXPECT_EQ(bar.Height(), 77);
}

TEST_F(Bar, HidingToTheTrayKeepsTheRolledUpHeight) {
  bar.Show();
  bar.Label8.MouseMove(0, 5, 5);
  bar.Image12.Click();
  EXPECT_FALSE(bar.Visible());
  // Showing the bar again keeps the rolled-up height of 22.
  bar.ShowBar();
  EXPECT_TRUE(bar.Visible());
  EXPECT_EQ(bar.Height(), 22);
}

// Label3's row leaves Label9 untouched ("bhhbhh"), so the highlight left on Label9 survives.
TEST_F(Bar, ALeftOverHighlightStaysUntilARowResetsIt) {
  bar.Label9.MouseMove(0, 1, 1);
  bar.Label3.MouseMove(0, 1, 1);
  EXPECT_EQ(bar.Label9.Color(), TForm1::kHighlightColor);
  EXPECT_EQ(bar.Label3.Color(), TForm1::kHighlightColor);
}

TEST_F(Bar, LabelsOpenTheirMenusUnderThemselvesWhereverTheBarIs) {
  struct Case {
    ui::TLabel* label;
    const char* caption;
    ui::TPopupMenu* menu;
  };
  const Case cases[] = {{&bar.Label2, "电视选台", bar.MenuByName("PopupMenu1")},
                        {&bar.Label9, "收视指南", bar.MenuByName("PopupMenu7")},
                        {&bar.Label3, "广播电台", bar.MenuByName("PopupMenu2")},
                        {&bar.Label4, "免费软件", bar.MenuByName("PopupMenu3")},
                        {&bar.Label6, "帮助", bar.MenuByName("PopupMenu4")}};
  for (const Case& c : cases) {
    ASSERT_NE(c.menu, nullptr);
    EXPECT_EQ(c.label->Caption(), c.caption) << c.label->Name();
  }
  // The window system moved the bar, as a drag does.
  for (ui::TPoint at : {ui::TPoint{309, 0}, ui::TPoint{40, 300}}) {
    // Moves the bar as the window system would, keeping its size of 334 × 77.
    bar.BoundsChangedByPlatform(at.X, at.Y, 334, 77);
    for (const Case& c : cases) {
      toolkit.popups.clear();
      c.label->Click();
      ASSERT_EQ(toolkit.popups.size(), 1u) << c.label->Name();
      EXPECT_EQ(toolkit.popups[0].menu, c.menu);
      // The menu opens at the bar's left plus the label's left. At a bar left of 309, that is 309
      // plus the label offset.
      EXPECT_EQ(toolkit.popups[0].x, at.X + c.label->Left());
      // The menu opens 29 + 12 pixels below the bar's top: at 41 for top 0, and at 341 for top
      // 300.
      EXPECT_EQ(toolkit.popups[0].y, at.Y + 29 + 12);
    }
  }
}

// Five controls start a system move with any mouse button. The eight listed below start none, even
// with the left button.
TEST_F(Bar, AnyButtonOnTheTitleOrImageAreasDragsTheBarAndNothingElseDoes) {
  for (auto button :
       {ui::TMouseButton::mbLeft, ui::TMouseButton::mbRight, ui::TMouseButton::mbMiddle}) {
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{
             &bar.Label1, &bar.Image1, &bar.Image2, &bar.Image4, &bar.Image5}) {
      toolkit.systemMoves.clear();
      c->MouseDown(button, 0, 3, 3);
      EXPECT_EQ(toolkit.systemMoves.size(), 1u) << c->Name();
    }
  }
  toolkit.systemMoves.clear();
  for (ui::TControl* c :
       std::initializer_list<ui::TControl*>{&bar.Image3, &bar.Image6, &bar.Label2, &bar.Label5,
                                            &bar.Label7, &bar.Image7, &bar.Image8, &bar.Image12}) {
    c->MouseDown(ui::TMouseButton::mbLeft, 0, 3, 3);
  }
  EXPECT_TRUE(toolkit.systemMoves.empty());
}

TEST_F(Bar, SloganAlternatesWithTheHomePageEveryThreeSecondsAlsoWhileHidden) {
  const std::string home = std::string("http://") + telvix::endpoints::kHomeHost;
  EXPECT_EQ(bar.Label5.Caption(), TForm1::kSlogan);
  // After 2999 ms the slogan still shows; the switch comes at exactly 3000 ms.
  toolkit.AdvanceTime(2999);
  EXPECT_EQ(bar.Label5.Caption(), TForm1::kSlogan);
  toolkit.AdvanceTime(1);
  EXPECT_EQ(bar.Label5.Caption(), home);
  bar.Image12.Click();  // hidden to the tray
  // The timer keeps running while the bar is hidden in the tray.
  toolkit.AdvanceTime(3000);
  EXPECT_EQ(bar.Label5.Caption(), TForm1::kSlogan);
  toolkit.AdvanceTime(3000);
  EXPECT_EQ(bar.Label5.Caption(), home);
  // Whatever it shows, a click opens the home page with its trailing slash.
  bar.Label5.Click();
  ASSERT_EQ(shell.opened.size(), 1u);
  EXPECT_EQ(shell.opened[0], home + "/");
}

TEST_F(Bar, TheSloganAndTheAboutBoxLinksShowTheirWholeTextInsideTheirWindow) {
  auto whole = [this](const ui::TLabel& label, const ui::TForm& form) {
    // Measures the caption in the label's font. The label must be at least that wide, start at or
    // right of 0, and end within the window.
    const ui::TPoint text = toolkit.MeasureText(label.Font(), label.Caption(), 0);
    EXPECT_GE(label.Width(), text.X) << label.Caption();
    EXPECT_LE(label.Left() + label.Width(), form.Width()) << label.Caption();
    EXPECT_GE(label.Left(), 0) << label.Caption();
  };
  // The first turn checks the slogan, and after 3000 ms the second turn checks the home address.
  for (int turn = 0; turn < 2; ++turn) {  // the slogan, then the product's address
    whole(bar.Label5, bar);
    // The slogan must begin right of Label7's right edge, so the two do not overlap.
    EXPECT_GE(bar.Label5.Left(), bar.Label7.Left() + bar.Label7.Width()) << "over 上网速度测试";
    toolkit.AdvanceTime(3000);
  }
  telvix::TForm3& about = program.About();
  whole(about.Label3, about);
  whole(about.Label7, about);
}

TEST_F(Bar, LinksAndGlyphs) {
  const std::string directory = std::string("http://") + telvix::endpoints::kDirectoryHost + "/";
  bar.Label10.Click();
  bar.Label7.Click();
  // Label10 and Label7 both open the same directory address.
  EXPECT_EQ(shell.opened, (std::vector<std::string>{directory, directory}));
  bar.Show();
  bar.Image8.Click();
  // Image8 only minimises the bar, while Image7 ends the program.
  EXPECT_EQ(toolkit.minimised, std::vector<std::string>{"Form1"});
  EXPECT_FALSE(app.Terminated());
  bar.Image7.Click();
  EXPECT_TRUE(app.Terminated());
}

// Pins the bar's design values: borderless, 334 × 77 at (309, 0), topmost, and the listed font
// colours and hint.
TEST_F(Bar, DesignGeometry) {
  EXPECT_EQ(bar.Caption(), "Form1");
  EXPECT_EQ(bar.BorderStyle(), ui::TFormBorderStyle::bsNone);
  EXPECT_EQ(bar.Left(), 309);
  EXPECT_EQ(bar.Top(), 0);
  EXPECT_EQ(bar.Width(), 334);
  EXPECT_EQ(bar.Height(), 77);
  EXPECT_TRUE(bar.StayOnTop());
  EXPECT_EQ(bar.Label4.Font().Color, ui::clBlack);
  EXPECT_EQ(bar.Label7.Font().Color, 133072u);
  EXPECT_EQ(bar.Label5.Font().Color, ui::clTeal);
  EXPECT_EQ(bar.Label5.Hint(), "Morvane软件工作室");
  EXPECT_EQ(bar.Label8.Width(), 389);
  EXPECT_TRUE(bar.Label8.Caption().empty());
}

}  // namespace
