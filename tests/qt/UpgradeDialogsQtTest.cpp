/*
 * Tests the upgrade dialogs on the Qt backend with Simplified Chinese selected. A fake host
 * records aborts and stored credentials and gives a fixed download address. Each modal call blocks
 * in its own event loop, so every test first queues a zero-delay timer. That timer finds the
 * active modal dialog, saves a picture of it with Keep, then answers by key or button. The
 * fixture's destructor selects English again, so later tests start from the default language.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "ui/Application.h"
#include "ui/qt/QtPeers.h"
#include "ui/qt/QtToolkit.h"
#include "upgrade/dialogs/UpgradeDialogs.h"
#include "upgrade/lang/LanguageTables.h"

namespace {

// The host the dialogs report to. It counts aborts and keeps the last stored username and
// password.
class Host final : public telvix::IUpgradeDialogHost {
 public:
  void AbortUpgrade() override { ++aborts; }
  std::string CurrentUsername() const override { return user; }
  void StoreCredentials(const std::string& u, const std::string& p) override {
    user = u;
    password = p;
  }
  std::string CurrentURL() const override { return "http://down.telvix.example/telvix2008.exe"; }
  bool WizardStayOnTop() const override { return true; }
  // An empty picture path, so the wizard shows no picture.
  std::string WizardPicture() const override { return {}; }
  int aborts = 0;
  // The starting username, which the password dialog can show.
  std::string user = "guest";
  std::string password;
};

class QtDialogs : public ::testing::Test {
 protected:
  QtDialogs() {
    // The language is selected for the whole process, so it is set here and put back in the
    // destructor.
    telvix::SelectLanguage(telvix::TnvNuvelleLanguage::wlChineseSimplified, 0x0804);
    app.SetTitle("网络电视Telvix");
  }
  ~QtDialogs() override { telvix::SelectLanguage(telvix::TnvNuvelleLanguage::wlEnglish, 0x0409); }
  // Picture of a dialog, beside the test's working folder, for a person to look at.
  static void Keep(QWidget* w, const char* file) { w->grab().save(QString::fromUtf8(file)); }

  ui::qt::QtToolkit toolkit{false};
  ui::TApplication app{toolkit};
  ui::TForm main{app, "Main"};
  Host host;
  telvix::TUpgradeDialogs dialogs{app, host};
};

TEST_F(QtDialogs, TheQuestionAnswersYesOnEnterAndLaterOnEscape) {
  // Return must answer true and Escape false. Each pair runs through one full question.
  for (auto [key, answer] : {std::pair{Qt::Key_Return, true}, std::pair{Qt::Key_Escape, false}}) {
    // The key is captured by value so the queued lambda owns its copy.
    QTimer::singleShot(0, [key = key] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
      Keep(dialog, "upgrade-question.png");
      QTest::keyClick(dialog, key);
    });
    // Blocks in the dialog's loop until the queued key press answers it.
    EXPECT_EQ(dialogs.AskUpgrade("最新版本V5.0推出，更新了全部无效的电视节目"), answer);
  }
}

// A message of 20,000 lines: the window, frame included, stays inside the screen's work area with
// its buttons; the message scrolls in a box, and Enter still answers Yes.
TEST_F(QtDialogs, TheQuestionWithALongMessageStaysOnTheScreen) {
  std::string message;
  for (int i = 1; i <= 20000; ++i)
    message += "第" + std::to_string(i) + "行：更新了全部无效的电视节目\r\n";
  QTimer::singleShot(0, [] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    // Gives the dialog 50 ms to finish its layout before it is measured.
    QTest::qWait(50);
    Keep(dialog, "upgrade-question-long.png");
    // The available geometry is the screen's work area, which excludes the parts the desktop
    // reserves.
    const QRect area = dialog->screen()->availableGeometry();
    EXPECT_LE(dialog->frameGeometry().height(), area.height());
    EXPECT_TRUE(area.contains(dialog->frameGeometry())) << "the window reaches off the screen";
    const auto* box = dialog->findChild<QPlainTextEdit*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->toPlainText().count(QLatin1Char('\n')), 20000);
    EXPECT_TRUE(box->verticalScrollBar()->isVisible());
    for (auto* button : dialog->findChildren<QPushButton*>()) {
      // Maps each button's rectangle into dialog coordinates so it can be checked against the
      // dialog's own rect.
      const QRect shown(button->mapTo(dialog, QPoint(0, 0)), button->size());
      EXPECT_TRUE(dialog->rect().contains(shown)) << button->text().toStdString();
    }
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  EXPECT_TRUE(dialogs.AskUpgrade(message));
}

TEST_F(QtDialogs, TheWizardShowsProgressAndAsksBeforeItAborts) {
  dialogs.ShowWizard();
  telvix::TnvNuvelleWizardForm& w = *dialogs.Wizard();
  QWidget* widget = ui::qt::WidgetOf(w);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
  // Fills each field with sample values so the saved picture shows a wizard in mid-download.
  w.FileURL.SetText(host.CurrentURL());
  w.AllDownloading.SetCaption(telvix::FormatLangString(telvix::Msg::FileCounter, 1, 2));
  w.FileSizeLab.SetCaption(telvix::FormatLangString(telvix::Msg::FileSize, 1234.5));
  w.TransferRateLab.SetCaption(telvix::FormatLangString(telvix::Msg::TransferRate, 85.3));
  w.EstimatedTimeLeftLab.SetCaption(telvix::FormatLangString(telvix::Msg::TimeLeft, 0, 1, 5));
  w.ProgressCurrentFile.SetPosition(50);
  w.ProgressAllFiles.SetPosition(25);
  QTest::qWait(50);
  Keep(widget, "upgrade-wizard.png");

  // Enter presses Cancel, which asks; No keeps everything running.
  QTimer::singleShot(0, [this] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    // Above the wizard, which stays on top; nothing the download reports runs meanwhile.
    EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
    // While the confirmation is open, work handed off from the download is held back.
    EXPECT_TRUE(app.HandOffsHeld());
    box->button(QMessageBox::No)->click();
  });
  // Enter on the wizard presses Cancel, which asks first. The No answer queued above keeps the
  // wizard open and the abort count at 0.
  QTest::keyClick(widget, Qt::Key_Return);
  EXPECT_NE(dialogs.Wizard(), nullptr);
  EXPECT_EQ(host.aborts, 0);
  EXPECT_FALSE(app.HandOffsHeld());

  dialogs.ShowCompleted();
  QTest::qWait(50);
  Keep(widget, "upgrade-wizard-completed.png");
  // Queued so that it runs inside WaitForWizard's loop. WaitForWizard returns once Finish closes
  // the wizard, which then leaves Wizard() null without any abort.
  QTimer::singleShot(0, [&w] { w.FinishBtn.Click(); });
  dialogs.WaitForWizard();
  EXPECT_EQ(dialogs.Wizard(), nullptr);
  EXPECT_EQ(host.aborts, 0);
}

TEST_F(QtDialogs, ThePasswordDialogStoresWhatWasTypedOnOk) {
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    Keep(dialog, "upgrade-password.png");
    telvix::TnvNuvellePasswordForm* form = dialogs.Password();
    ASSERT_NE(form, nullptr);
    // Goes through the same path as typing, so the form sees the text as a change made by the
    // user.
    form->UsernameEdit.TextChangedByUser("alice");
    form->PasswordEdit.TextChangedByUser("secret");
    form->OKBtn.Click();
  });
  // True because OK was pressed. The host then holds what was typed.
  EXPECT_TRUE(dialogs.AskPassword());
  EXPECT_EQ(host.user, "alice");
  EXPECT_EQ(host.password, "secret");
}

}  // namespace
