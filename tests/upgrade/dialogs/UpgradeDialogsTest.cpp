/*
 * Checks how the upgrade question dialog from TUpgradeDialogs lays itself out on a fake toolkit
 * whose screen work area each case sets. English is selected once, then each case builds a fresh
 * toolkit, application, main form and dialogs, asks the question, and inspects the form from
 * inside the toolkit's modal hook, while it is shown. A short message goes into Label1's caption.
 * A long one moves into a visible memo between Label1 and QuestionLab, and the form stays at most
 * 60% of the work area high.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/FakeToolkit.h"
#include "ui/Application.h"
#include "upgrade/dialogs/UpgradeDialogs.h"
#include "upgrade/lang/LanguageTables.h"

namespace {

// Returns empty text for every question and asks for the wizard to stay on top, so the layout
// depends only on the message and the toolkit.
class Host final : public telvix::IUpgradeDialogHost {
 public:
  void AbortUpgrade() override {}
  std::string CurrentUsername() const override { return {}; }
  void StoreCredentials(const std::string&, const std::string&) override {}
  std::string CurrentURL() const override { return {}; }
  bool WizardStayOnTop() const override { return true; }
  std::string WizardPicture() const override { return {}; }
};

std::string Lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + "\r\n";
  return text;
}

// The control's lower edge, used to check that one control ends above where the next begins.
int Bottom(const ui::TControl& c) { return c.Top() + c.Height(); }

// However long the message, the question fits in 60% of the screen's work area, with the text
// above and below the message and the buttons inside the window, one below the other.
TEST(UpgradeQuestion, StaysOnTheScreenAndScrollsALongMessage) {
  struct Case {
    const char* what;
    std::string message;
    ui::TPoint workArea;
    bool scrolls;
  };
  const Case cases[] = {
      {"a short message", "New V5.0: every station list renewed", {1024, 738}, false},
      {"no message", "", {1024, 738}, false},
      {"20,000 lines", Lines(20000), {1024, 738}, true},
      {"one line without breaks", std::string(200000, 'x'), {1280, 994}, true},
      {"a small screen", Lines(60), {800, 570}, true},
      {"a screen of unknown size", Lines(20000), {0, 0}, true},
  };
  telvix::SelectLanguage(telvix::TnvNuvelleLanguage::wlEnglish, 0x0409);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake::FakeToolkit toolkit;
    toolkit.workArea = c.workArea;
    ui::TApplication app(toolkit);
    app.SetTitle("Telvix");
    ui::TForm main(app, "Main");
    Host host;
    telvix::TUpgradeDialogs dialogs(app, host);
    bool asked = false;
    // The checks can only run here, while the question form is shown; `asked` proves that the hook
    // was reached at all.
    toolkit.modal = [&](ui::TForm&) {
      asked = true;
      const telvix::TnvNuvelleUpgradeMessageForm& q = *dialogs.Question();
      // A work area of unknown height is measured against 768 pixels, so the {0, 0} case allows at
      // most 768 * 60 / 100 = 460 pixels.
      const int screen = c.workArea.Y > 0 ? c.workArea.Y : 768;
      EXPECT_LE(q.Height(), screen * 60 / 100);
      EXPECT_EQ(Bottom(q.BottomPanel), q.Height());
      EXPECT_LE(Bottom(q.YesBtn), q.BottomPanel.Height());
      EXPECT_EQ(q.MessageMemo.Visible(), c.scrolls);
      // Without a memo the message must be part of Label1's caption, and the memo's checks are
      // skipped by returning.
      if (!c.scrolls) {
        EXPECT_NE(q.Label1.Caption().find(c.message), std::string::npos) << q.Label1.Caption();
        EXPECT_LE(Bottom(q.Label1), q.BottomPanel.Top());
        return;
      }
      EXPECT_TRUE(q.MessageMemo.Text() == c.message) << "the box holds another text";
      EXPECT_EQ(q.Label1.Caption(), "A newer version of Telvix was released.");
      EXPECT_EQ(q.QuestionLab.Caption(), "Do you want to update your version with the latest one?");
      EXPECT_TRUE(q.QuestionLab.Visible());
      EXPECT_LE(Bottom(q.Label1), q.MessageMemo.Top());
      EXPECT_LE(Bottom(q.MessageMemo), q.QuestionLab.Top());
      EXPECT_LE(Bottom(q.QuestionLab), q.BottomPanel.Top());
      EXPECT_GE(q.MessageMemo.Height(), 4 * q.MessageMemo.Font().Height);
    };
    dialogs.AskUpgrade(c.message);
    EXPECT_TRUE(asked);
  }
}

}  // namespace
