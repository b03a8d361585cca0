/*
 * Checks a small UI layer against fake::FakeToolkit, which records message boxes, quits and popups
 * and lets a test script what the user does in a modal form (`modal`) and which menu item a popup
 * returns (`choose`). The cases cover how error text is finished and shown when a handler throws,
 * how closing, close queries and modal results end a form, and how a menu level hides separators
 * before it opens. They also cover how a popup runs only a chosen, reachable, enabled leaf, how a
 * worker thread hands work to the UI thread, and how an auto-sized wrapping label takes its
 * height.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/FakeToolkit.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Menus.h"

namespace {

// The full stop is appended only when the last character sorts after '.'. A quote, '!' and ')' all
// sort before it in ASCII and stay as they are, while a letter or non-ASCII text gets one. An
// empty message stays empty rather than becoming a lone '.'.
TEST(ErrorReport, AddsAFullStopOnlyAfterCharactersSortingAfterIt) {
  struct Case {
    const char* message;
    const char* shown;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"Failed to set data for 'telvix'", "Failed to set data for 'telvix'"},  // "'" < "."
           {"Done.", "Done."},
           {"Really!", "Really!"},  // "!" sorts before "."
           {"(x)", "(x)"},
           {"abc", "abc."},
           {"网络错误", "网络错误."},
           {"", ""},
       }) {
    EXPECT_EQ(ui::ErrorReportText(c.message), c.shown) << c.message;
  }
}

TEST(Application, ReportsAnErrorEscapingAHandlerWithTitleAndErrorIcon) {
  fake::FakeToolkit toolkit;
  ui::TApplication app(toolkit);
  app.SetTitle("网络电视Telvix");
  bool after = false;
  // The throw leaves the lambda before `after` is set. HandleEvent has to catch it, or the
  // exception would end the test. It reports the error in exactly one box, with the application's
  // title as caption, the error icon and the text finished by ErrorReportText.
  app.HandleEvent([&] {
    throw std::runtime_error("Access is denied");
    after = true;
  });
  EXPECT_FALSE(after);
  ASSERT_EQ(toolkit.messageBoxes.size(), 1u);
  EXPECT_EQ(toolkit.messageBoxes[0].text, "Access is denied.");
  EXPECT_EQ(toolkit.messageBoxes[0].caption, "网络电视Telvix");
  EXPECT_EQ(toolkit.messageBoxes[0].flags, ui::MB_OK | ui::MB_ICONERROR);
}

// Here `main`, created first, acts as the main form. Closing `other` only hides it and leaves the
// application running, while closing `main` terminates it and asks the toolkit to quit exactly
// once.
TEST(Form, ClosingTheMainFormEndsTheProgramAndAnyOtherOnlyHidesIt) {
  fake::FakeToolkit toolkit;
  ui::TApplication app(toolkit);
  ui::TForm main(app, "Main");
  ui::TForm other(app, "Other");
  main.Show();
  other.Show();
  other.Close();
  EXPECT_FALSE(other.Visible());
  EXPECT_FALSE(app.Terminated());
  main.Close();
  EXPECT_TRUE(app.Terminated());
  EXPECT_EQ(toolkit.quits, 1);
}

TEST(Form, ACloseHandlerThatFailsStopsTheClose) {
  fake::FakeToolkit toolkit;
  ui::TApplication app(toolkit);
  ui::TForm main(app, "Main");
  ui::TForm other(app, "Other");
  other.Show();
  // A throwing OnClose is caught like any handler failure: the close does not happen, so the form
  // stays visible, and the error goes into one message box.
  other.OnClose = [](auto&, ui::TCloseAction&) { throw std::runtime_error("browser refused"); };
  other.Close();
  EXPECT_TRUE(other.Visible());
  EXPECT_EQ(toolkit.messageBoxes.size(), 1u);
}

// Builds one menu level from a pattern: 's' a visible separator, 'S' a hidden one, 'e' a
// visible entry, 'E' a hidden entry. Returns which separators are visible afterwards, as the
// pattern of separators alone.
std::string Reduce(const std::string& pattern) {
  ui::TMenuItem level("root", "");
  int n = 0;
  for (char c : pattern) {
    const bool separator = c == 's' || c == 'S';
    auto& item = level.Add(
        std::make_unique<ui::TMenuItem>("N" + std::to_string(++n), separator ? "-" : "entry"));
    item.SetVisible(c == 's' || c == 'e');
  }
  // The stored visibility set above is only the input; PrepareToOpen decides which separators
  // show, and entries keep their stored state.
  level.PrepareToOpen();
  std::string out;
  for (const auto& item : level.Items()) {
    if (item->IsSeparator()) {
      out += item->Visible() ? 's' : 'S';
    } else {
      out += item->Visible() ? 'e' : 'E';
    }
  }
  return out;
}

// Read together, the cases give these rules. A separator shows only with a visible entry somewhere
// before it and after it, hidden items counting for nothing. Of several with no visible entry
// between them, only the last shows. The stored hidden flag of a separator does not decide its
// visibility.
TEST(Menus, SeparatorReductionKeepsOnlyUsefulSeparators) {
  struct Case {
    const char* before;
    const char* after;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"sses", "SSeS"},            // leading and trailing ones go
           {"essse", "eSSse"},          // a run keeps its last
           {"eSe", "ese"},              // a stored-hidden one shows before a visible entry
           {"esEse", "eSEse"},          // a hidden entry does not break a run
           {"eseEs", "eseES"},          // the trailing one goes, the earlier stays
           {"eeEsEEEsE", "eeESEEESE"},  // the television menu: two entries, no line
           {"eSEsEs", "eSESES"},        // nothing visible follows: all go
           {"", ""},
       }) {
    EXPECT_EQ(Reduce(c.before), c.after) << c.before;
  }
}

TEST(Menus, PopupRunsTheChosenLeafAfterTheMenuClosed) {
  fake::FakeToolkit toolkit;
  ui::TApplication app(toolkit);
  ui::TForm form(app, "Form");
  ui::TPopupMenu menu(form, "PopupMenu1");
  auto& group = menu.Items().Add(std::make_unique<ui::TMenuItem>("G1", "组"));
  auto& leaf = group.Add(std::make_unique<ui::TMenuItem>("L1", "台"));
  int clicks = 0;
  leaf.OnClick = [&](ui::TMenuItem&) { ++clicks; };

  // `choose` stands for the user's pick. Popup runs the chosen item's OnClick once the toolkit
  // call has returned, and passes on the position it was given.
  toolkit.choose = [&](ui::TPopupMenu&) { return &leaf; };
  menu.Popup(10, 20);
  EXPECT_EQ(clicks, 1);
  ASSERT_EQ(toolkit.popups.size(), 1u);
  EXPECT_EQ(toolkit.popups[0].x, 10);
  EXPECT_EQ(toolkit.popups[0].y, 20);

  // Hidden (through its group) or disabled entries never run.
  group.SetVisible(false);
  // With its group hidden, the leaf is not run even though the leaf itself is still visible.
  menu.Popup(0, 0);
  group.SetVisible(true);
  leaf.SetEnabled(false);
  menu.Popup(0, 0);
  EXPECT_EQ(clicks, 1);
  // A group itself is never handed on.
  toolkit.choose = [&](ui::TPopupMenu&) { return &group; };
  menu.Popup(0, 0);
  EXPECT_EQ(clicks, 1);
}

TEST(Application, HandOffFromAWorkerRunsOnTheUiThreadAndBlocksUntilDone) {
  fake::FakeToolkit toolkit;
  ui::TApplication app(toolkit);
  std::thread::id ranOn;
  bool returned = false;
  std::thread worker([&] {
    app.RunOnUiThread([&] { ranOn = std::this_thread::get_id(); });
    returned = true;
  });
  // The worker blocks inside RunOnUiThread until the UI thread runs the call. This loop pumps
  // messages until that has happened; without ProcessMessages the worker would never be released
  // and join would hang.
  while (ranOn == std::thread::id{}) {
    app.ProcessMessages();
    std::this_thread::yield();
  }
  worker.join();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  // `returned` is set only after RunOnUiThread has come back in the worker, and join orders that
  // write before this read.
  EXPECT_TRUE(returned);
  // On the UI thread itself it runs at once.
  bool now = false;
  app.RunOnUiThread([&] { now = true; });
  EXPECT_TRUE(now);
}

}  // namespace

namespace {

// Going by the dialog-key cases below, `yes` is the default button (Enter) and `no` the cancel
// button (Escape). Each button's modal result ends ShowModal with that value.
struct Dialog : ui::TForm {
  explicit Dialog(ui::TApplication& app) : TForm(app, "Dialog") {
    yes.SetModalResult(ui::mrYes);
    yes.SetDefaultCancel(true, false);
    no.SetModalResult(ui::mrNo);
    no.SetDefaultCancel(false, true);
  }
  // Members are built in declaration order, so the panel exists before the two buttons that take
  // it as their parent.
  ui::TPanel bottom{*this, "BottomPanel"};
  ui::TButton yes{bottom, "YesBtn"};
  ui::TButton no{bottom, "LaterBtn"};
};

TEST(Form, AModalFormEndsWithTheResultOfItsButtonsKeysOrCloseBox) {
  fake::FakeToolkit toolkit;
  ui::TApplication app(toolkit);
  ui::TForm main(app, "Main");
  Dialog dialog(app);
  struct Case {
    std::function<void(Dialog&)> user;
    ui::TModalResult result;
  };
  const Case cases[] = {
      {[](Dialog& d) { d.yes.Click(); }, ui::mrYes},
      {[](Dialog& d) { d.no.Click(); }, ui::mrNo},
      {[](Dialog& d) { d.DialogKey(ui::TDialogKey::Enter); }, ui::mrYes},
      {[](Dialog& d) { d.DialogKey(ui::TDialogKey::Escape); }, ui::mrNo},
      {[](Dialog& d) { d.Close(); }, ui::mrCancel},
      {[](Dialog& d) {
         // The expected mrCancel shows that neither Enter nor Click had any effect while the
         // default button was disabled. Enabling it again keeps the next round unaffected.
         d.yes.SetEnabled(false);  // a disabled default button is not pressed
         d.DialogKey(ui::TDialogKey::Enter);
         d.yes.Click();
         d.yes.SetEnabled(true);
       },
       ui::mrCancel},
  };
  for (const Case& c : cases) {
    // `modal` stands for the user's actions while the form is modal. The cast holds because only
    // `dialog` is shown modally here.
    toolkit.modal = [&](ui::TForm& f) { c.user(static_cast<Dialog&>(f)); };
    EXPECT_EQ(dialog.ShowModal(), c.result);
    // Each run must leave the form hidden and no longer modal, since the same form is shown again
    // for the next case.
    EXPECT_FALSE(dialog.Visible());
    EXPECT_FALSE(dialog.Modal());
  }
}

TEST(Form, ACloseQueryCanKeepAModelessFormOpen) {
  fake::FakeToolkit toolkit;
  ui::TApplication app(toolkit);
  ui::TForm main(app, "Main");
  ui::TForm wizard(app, "Wizard");
  bool allow = false;
  int closes = 0;
  // A query that sets canClose to false keeps the form visible and skips OnClose altogether. The
  // same Close succeeds once the query allows it.
  wizard.OnCloseQuery = [&](auto&, bool& canClose) { canClose = allow; };
  wizard.OnClose = [&](auto&, ui::TCloseAction&) { ++closes; };
  wizard.Show();
  wizard.Close();
  EXPECT_TRUE(wizard.Visible());
  EXPECT_EQ(closes, 0);
  allow = true;
  wizard.Close();
  EXPECT_FALSE(wizard.Visible());
  EXPECT_EQ(closes, 1);
}

TEST(Label, AnAutoSizedWrappingLabelTakesTheHeightOfItsText) {
  fake::FakeToolkit toolkit;
  ui::TApplication app(toolkit);
  ui::TForm form(app, "Form");
  ui::TLabel label(form, "Label1");
  label.SetBounds(45, 5, 60, 13);  // the fake measures 6 pixels a character at height 12
  label.SetWordWrap(true);
  label.SetAutoSize(true);
  // At 6 pixels a character, a width of 60 holds 10 characters. The first line fills one row and
  // the second, 20 characters, wraps into two, so there are 3 rows of 12 pixels. The width stays
  // as set.
  label.SetCaption("0123456789\r\n0123456789abcdefghij");
  EXPECT_EQ(label.Width(), 60);
  EXPECT_EQ(label.Height(), 3 * 12);
}

}  // namespace
