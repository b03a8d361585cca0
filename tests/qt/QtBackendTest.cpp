#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "app/Program.h"
#include "support/FakeOs.h"
#include "support/FakeShell.h"
#include "support/ProgramFixture.h"
#include "ui/Application.h"
#include "ui/qt/QtPeers.h"
#include "ui/qt/QtToolkit.h"

namespace {

class QtBar : public ::testing::Test {
 protected:
  QtBar() {
    // Show without entering the loop: the test drives it.
    program.Bar().Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(BarWidget()));
  }

  QWidget* BarWidget() { return ui::qt::WidgetOf(program.Bar()); }

  // Clicks a label and returns where its menu appeared, closing the menu again.
  QPoint MenuPositionAfterClicking(ui::TLabel& label) {
    QPoint where(-1, -1);
    QTimer::singleShot(0, [&] {
      if (QWidget* popup = QApplication::activePopupWidget()) {
        where = popup->geometry().topLeft();
        popup->close();
      }
    });
    QTest::mouseClick(ui::qt::WidgetOf(label), Qt::LeftButton, {}, QPoint(5, 5));
    return where;
  }

  ui::qt::QtToolkit toolkit{false};  // no web views: this tests the bar
  ui::TApplication app{toolkit};
  fake::FakeShell shell;
  fake::FakeHandoff handoff;
  fake::FakeAutoStart autoStart;
  telvix::TProgram program{app, {fake::BuiltInCatalogue(), shell, handoff, autoStart, [](bool) {}}};
};

TEST_F(QtBar, TheBarIsABorderlessTopmostWindowAtItsDesignPlace) {
  QWidget* w = BarWidget();
  EXPECT_EQ(w->size(), QSize(334, 77));
  EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(309, 0));
  EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(QtBar, ALabelOpensItsMenuUnderItselfAlsoAfterTheBarMoved) {
  telvix::TForm1& bar = program.Bar();
  EXPECT_EQ(MenuPositionAfterClicking(bar.Label2), QPoint(309 + 14, 0 + 29 + 12));

  // The window system moves the window (as a drag would); the bar follows.
  BarWidget()->move(100, 200);
  QTRY_COMPARE(bar.Left(), 100);
  EXPECT_EQ(bar.Top(), 200);
  EXPECT_EQ(MenuPositionAfterClicking(bar.Label2), QPoint(100 + 14, 200 + 29 + 12));
}

TEST_F(QtBar, TheTelevisionMenuShowsTwoEntriesAndChoosingOneRunsItAfterTheMenuClosed) {
  QStringList shown;
  QTimer::singleShot(0, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* a : menu->actions()) shown << (a->isSeparator() ? "-" : a->text());
      menu->actions().first()->trigger();
      menu->close();
    }
  });
  QTest::mouseClick(ui::qt::WidgetOf(program.Bar().Label2), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(shown, QStringList({"网络电视台1", "网络电视台2"}));
  // "网络电视台1" shows its portal window and hides the bar.
  EXPECT_TRUE(fake::WindowOf(program, "TForm8").Visible());
  EXPECT_FALSE(program.Bar().Visible());
}

TEST_F(QtBar, QuitFromTheTrayMenuEndsTheLoopWhileAPortalIsOpen) {
  program.Bar().PerformEntry("N153");  // "网络电视台1": its portal shows, the bar hides
  ASSERT_TRUE(QTest::qWaitForWindowExposed(ui::qt::WidgetOf(fake::WindowOf(program, "TForm8"))));
  bool gaveUp = false;
  QTimer::singleShot(0, [&] { program.Bar().PerformEntry("N76"); });  // "退出"
  QTimer::singleShot(3000, [&] {
    gaveUp = true;
    QCoreApplication::exit(1);
  });
  program.Run();
  EXPECT_FALSE(gaveUp) << "the loop went on after 退出";
}

TEST_F(QtBar, TheBarsTaskbarEntryCarriesTheApplicationTitle) {
  EXPECT_EQ(program.Bar().Caption(), "Form1");
  EXPECT_EQ(BarWidget()->windowTitle(), QStringLiteral("网络电视Telvix"));
  // Another form keeps its caption as its window title.
  EXPECT_EQ(ui::qt::WidgetOf(fake::WindowOf(program, "TForm8"))->windowTitle(),
            QStringLiteral("网络电视台1"));
}

TEST_F(QtBar, AnAddressTheBrowserDoesNotDisplayGoesToItsSchemesHandler) {
  std::vector<std::string> opened;
  toolkit.SetOpenExternal([&](const std::string& address) { opened.push_back(address); });
  auto& qq = dynamic_cast<telvix::TForm10&>(fake::WindowOf(program, "TForm10"));
  qq.Edit1.SetText("12345");
  qq.BitBtn1Click();                                      // "聊天"
  qq.WebBrowser1.Navigate("http://www.telvix.example/");  // a page stays with the browser
  EXPECT_EQ(opened, std::vector<std::string>{"tencent://message/?uin=12345"});
}

TEST_F(QtBar, TheChatButtonsGlyphShowsNoBackgroundSquare) {
  auto& qq = dynamic_cast<telvix::TForm10&>(fake::WindowOf(program, "TForm10"));
  auto* button = qobject_cast<QAbstractButton*>(ui::qt::WidgetOf(qq.BitBtn1));
  ASSERT_NE(button, nullptr);
  const QImage glyph = button->icon().pixmap(16, 16).toImage();
  ASSERT_FALSE(glyph.isNull());
  EXPECT_EQ(glyph.pixelColor(0, glyph.height() - 1).alpha(), 0);  // the background colour
  EXPECT_EQ(glyph.pixelColor(glyph.width() - 1, 0).alpha(), 0);
}

TEST_F(QtBar, RollingUpResizesTheWindow) {
  QTest::mouseMove(ui::qt::WidgetOf(program.Bar().Label8), QPoint(5, 5));
  QTRY_COMPARE(BarWidget()->height(), 22);
  QTest::mouseMove(ui::qt::WidgetOf(program.Bar().Image2), QPoint(5, 5));
  QTRY_COMPARE(BarWidget()->height(), 77);
}

}  // namespace
