/*
 * Tests that drive the real Qt backend. The QtBar fixture builds a Qt toolkit without web views,
 * the application, the fake shell, handoff and autostart, and the program over them. It then runs
 * the program's event loop until the bar's first paint and returns, so each test drives the loop
 * itself through QTest clicks, moves and waits. The tests reach Qt widgets through WidgetOf and
 * read back geometry, window flags, menus, titles and icons. The QtPeers fixture shows a form with
 * one control of each kind, and a table-driven test checks that each property change reaches the
 * widget or timer behind that control.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <memory>

#include "app/Program.h"
#include "support/FakeOs.h"
#include "support/FakeShell.h"
#include "support/ProgramFixture.h"
#include "ui/Application.h"
#include "ui/Menus.h"
#include "ui/qt/QtPeers.h"
#include "ui/qt/QtToolkit.h"

namespace {

// Owns the whole program, which is started in the constructor, so every test begins with the bar
// shown and painted and with no event loop running.
class QtBar : public ::testing::Test {
 protected:
  QtBar() {
    // As the program starts: the bar is shown, and once it has painted the rest of the start-up
    // runs. Then the loop is left: the test drives it.
    app.AfterFirstPaint([] { QCoreApplication::exit(0); });
    // Without this timer, a bar that never paints would leave Run blocked forever. After 10 s the
    // timer ends the loop with code 1. The timer is a local, so it is gone before any test starts.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(10000);
    // Returns when one of the two lambdas calls exit.
    program.Run();
    EXPECT_TRUE(guard.isActive()) << "the bar was never painted";
    EXPECT_TRUE(QTest::qWaitForWindowExposed(BarWidget()));
  }

  // Maps the bar's model form to the Qt widget that shows it.
  QWidget* BarWidget() { return ui::qt::WidgetOf(program.Bar()); }

  // Clicks a label and returns where its menu appeared, closing the menu again.
  QPoint MenuPositionAfterClicking(ui::TLabel& label) {
    // Stays at (-1, -1) if no popup was active when the timer fired, so a missing menu fails the
    // comparison visibly.
    QPoint where(-1, -1);
    // Queued before the click and run by the event loop while the popup is up. Closing the popup
    // there lets the click return.
    QTimer::singleShot(0, [&] {
      if (QWidget* popup = QApplication::activePopupWidget()) {
        where = popup->geometry().topLeft();
        popup->close();
      }
    });
    // (5, 5) is inside the label, near its top-left corner.
    QTest::mouseClick(ui::qt::WidgetOf(label), Qt::LeftButton, {}, QPoint(5, 5));
    return where;
  }

  ui::qt::QtToolkit toolkit{false};  // no web views: this tests the bar
  ui::TApplication app{toolkit};
  fake::FakeShell shell;
  fake::FakeHandoff handoff;
  fake::FakeAutoStart autoStart;
  // The trailing callback ignores its bool argument.
  telvix::TProgram program{app, {fake::BuiltInCatalogue(), shell, handoff, autoStart, [](bool) {}}};
};

TEST_F(QtBar, TheBarIsABorderlessTopmostWindowAtItsDesignPlace) {
  QWidget* w = BarWidget();
  // The bar's design size and place: 334 × 77 with its frame's top-left at (309, 0).
  EXPECT_EQ(w->size(), QSize(334, 77));
  EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(309, 0));
  EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(QtBar, ALabelOpensItsMenuUnderItselfAlsoAfterTheBarMoved) {
  telvix::TForm1& bar = program.Bar();
  // The menu opens at the bar's position plus (14, 29 + 12). At the start place that is (309 + 14,
  // 0 + 41) = (323, 41).
  EXPECT_EQ(MenuPositionAfterClicking(bar.Label2), QPoint(309 + 14, 0 + 29 + 12));

  // The window system moves the window (as a drag would); the bar follows.
  BarWidget()->move(100, 200);
  // The move reaches the model through window events, so this polls until Left follows. After the
  // move, the expected menu place is (114, 241).
  QTRY_COMPARE(bar.Left(), 100);
  EXPECT_EQ(bar.Top(), 200);
  EXPECT_EQ(MenuPositionAfterClicking(bar.Label2), QPoint(100 + 14, 200 + 29 + 12));
}

TEST_F(QtBar, TheTelevisionMenuShowsTwoEntriesAndChoosingOneRunsItAfterTheMenuClosed) {
  QStringList shown;
  // Runs inside the open popup. It records the entries, with separators as "-", then triggers the
  // first entry before closing the menu.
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
  // Opening a portal hides the bar, which is the state in which quitting is tested.
  program.Bar().PerformEntry("N153");  // "网络电视台1": its portal shows, the bar hides
  ASSERT_TRUE(QTest::qWaitForWindowExposed(ui::qt::WidgetOf(fake::WindowOf(program, "TForm8"))));
  bool gaveUp = false;
  // Queued so that it runs only once Run below has started the loop again.
  QTimer::singleShot(0, [&] { program.Bar().PerformEntry("N76"); });  // "退出"
  // If 退出 does not end the loop, this ends it after 3 s and marks the failure.
  QTimer::singleShot(3000, [&] {
    gaveUp = true;
    QCoreApplication::exit(1);
  });
  program.Run();
  EXPECT_FALSE(gaveUp) << "the loop went on after 退出";
}

TEST_F(QtBar, TheBarsTaskbarEntryCarriesTheApplicationTitle) {
  // The model keeps its own caption while the Qt window takes the application title.
  EXPECT_EQ(program.Bar().Caption(), "Form1");
  EXPECT_EQ(BarWidget()->windowTitle(), QStringLiteral("网络电视Telvix"));
  // Another form keeps its caption as its window title.
  EXPECT_EQ(ui::qt::WidgetOf(fake::WindowOf(program, "TForm8"))->windowTitle(),
            QStringLiteral("网络电视台1"));
}

TEST_F(QtBar, AnAddressTheBrowserDoesNotDisplayGoesToItsSchemesHandler) {
  std::vector<std::string> opened;
  // Catches every address the toolkit hands outside the browser, instead of opening it.
  toolkit.SetOpenExternal([&](const std::string& address) { opened.push_back(address); });
  auto& qq = dynamic_cast<telvix::TForm10&>(fake::WindowOf(program, "TForm10"));
  qq.Edit1.SetText("12345");
  // Builds a tencent: address from the number typed in Edit1 and navigates the form's browser to
  // it.
  qq.BitBtn1Click();                                      // "聊天"
  // An http address is displayed by the browser itself, so it must not add a second entry to
  // opened.
  qq.WebBrowser1.Navigate("http://www.telvix.example/");  // a page stays with the browser
  EXPECT_EQ(opened, std::vector<std::string>{"tencent://message/?uin=12345"});
}

TEST_F(QtBar, TheChatButtonsGlyphShowsNoBackgroundSquare) {
  auto& qq = dynamic_cast<telvix::TForm10&>(fake::WindowOf(program, "TForm10"));
  auto* button = qobject_cast<QAbstractButton*>(ui::qt::WidgetOf(qq.BitBtn1));
  ASSERT_NE(button, nullptr);
  // The glyph is rendered at 16 × 16 so that its corner pixels can be read.
  const QImage glyph = button->icon().pixmap(16, 16).toImage();
  ASSERT_FALSE(glyph.isNull());
  // The bottom-left and top-right corners lie in the glyph's background, which must be fully
  // transparent.
  EXPECT_EQ(glyph.pixelColor(0, glyph.height() - 1).alpha(), 0);  // the background colour
  EXPECT_EQ(glyph.pixelColor(glyph.width() - 1, 0).alpha(), 0);
}

TEST_F(QtBar, RollingUpResizesTheWindow) {
  // Hovering Label8 rolls the bar up to 22 px high. Hovering Image2 then restores the design
  // height of 77.
  QTest::mouseMove(ui::qt::WidgetOf(program.Bar().Label8), QPoint(5, 5));
  QTRY_COMPARE(BarWidget()->height(), 22);
  QTest::mouseMove(ui::qt::WidgetOf(program.Bar().Image2), QPoint(5, 5));
  QTRY_COMPARE(BarWidget()->height(), 77);
}

// A shown form with a control of each kind: each change a control tells its peer reaches the
// widget (or the timer) that shows it.
class QtPeers : public ::testing::Test {
 protected:
  // Sets up every control so that each case's "shown" check starts false.
  QtPeers() {
    form.SetBounds(100, 100, 400, 300);
    box.SetBounds(10, 150, 120, 60);
    // Disabled so that quickTicks stays 0 until the "Enabled of a timer" case turns it on.
    quick.SetEnabled(false);
    quick.SetInterval(10);
    quick.OnTimer = [this](ui::TComponent&) { ++quickTicks; };
    // 600 000 ms is ten minutes, so slowTicks stays 0 until the "Interval" case shortens it to 10
    // ms.
    slow.SetInterval(600000);
    slow.OnTimer = [this](ui::TComponent&) { ++slowTicks; };
    form.Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Of<QWidget>(form)));
    // Focus sits on the memo, so the "Focus" case starts with the button unfocused.
    Of<QWidget>(memo)->setFocus();  // not on the button yet
  }
  // The control's widget as a W; a missing one ends the test run loudly (and the optimiser then
  // knows the pointer is never null).
  template <typename W>
  static W* Of(const ui::TControl& control) {
    W* widget = qobject_cast<W*>(ui::qt::WidgetOf(control));
    if (widget == nullptr) {
      ADD_FAILURE() << control.Name() << " has no widget of the expected kind";
      // Aborting rather than returning null keeps every later dereference in the cases valid.
      std::abort();
    }
    return widget;
  }

  ui::qt::QtToolkit toolkit{false};
  ui::TApplication app{toolkit};
  ui::TForm form{app, "Form"};
  ui::TLabel label{form, "Label"};
  ui::TButton button{form, "Button"};
  ui::TEdit edit{form, "Edit"};
  ui::TMemo memo{form, "Memo"};
  ui::TPanel panel{form, "Panel"};
  ui::TProgressBar progress{form, "Progress"};
  ui::TGroupBox box{form, "Box"};
  ui::TMainMenu menu{form, "Menu"};
  ui::TTimer quick{form, "Quick"};
  ui::TTimer slow{form, "Slow"};
  // Counted by the timers' OnTimer handlers. The timer cases wait for these counts to move off
  // zero.
  int quickTicks = 0;
  int slowTicks = 0;
};

TEST_F(QtPeers, EachChangeReachesTheWidgetThatShowsIt) {
  // The group box caption is checked by comparing pixels, so its look is captured before any
  // change.
  const QImage boxBefore = Of<QWidget>(box)->grab().toImage();
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<bool()> shown;
  };
  // The cases run in order and share controls. For example, edit's font, colour, text and style
  // change one after another, so each check must stay false despite the changes made before it.
  const std::vector<Case> cases{
      {"Bounds", [&] { label.SetBounds(10, 20, 30, 40); },
       [&] { return Of<QWidget>(label)->geometry() == QRect(10, 20, 30, 40); }},
      {"Visible", [&] { panel.SetVisible(false); }, [&] { return Of<QWidget>(panel)->isHidden(); }},
      {"Enabled", [&] { progress.SetEnabled(false); },
       [&] { return !Of<QWidget>(progress)->isEnabled(); }},
      {"Cursor", [&] { label.SetCursor(ui::TCursor::crHandPoint); },
       [&] { return Of<QWidget>(label)->cursor().shape() == Qt::PointingHandCursor; }},
      {"Hint", [&] { button.SetHint("提示"); },
       [&] { return Of<QWidget>(button)->toolTip() == QStringLiteral("提示"); }},
      {"Font", [&] { edit.SetFont({.Height = 31}); },
       [&] { return Of<QWidget>(edit)->font().pixelSize() == 31; }},
      {"Color", [&] { edit.SetColor(ui::clRed); },
       [&] { return Of<QWidget>(edit)->palette().color(QPalette::Base) == QColor(Qt::red); }},
      {"Caption of a form", [&] { form.SetCaption("窗口"); },
       [&] { return Of<QWidget>(form)->windowTitle() == QStringLiteral("窗口"); }},
      {"Caption of a button", [&] { button.SetCaption("确定"); },
       [&] { return Of<QAbstractButton>(button)->text() == QStringLiteral("确定"); }},
      {"Caption of a group box", [&] { box.SetCaption("分组"); },
       [&] { return Of<QWidget>(box)->grab().toImage() != boxBefore; }},
      {"Text of an edit", [&] { edit.SetText("abc"); },
       [&] { return Of<QLineEdit>(edit)->text() == QStringLiteral("abc"); }},
      {"Text of a memo", [&] { memo.SetText("第一行\r\n第二行"); },
       [&] { return Of<QPlainTextEdit>(memo)->toPlainText() == QStringLiteral("第一行\n第二行"); }},
      {"Style", [&] { edit.SetStyle(true, true, true); },
       [&] {
         // Style(true, true, true) is expected to mean password echo, read-only and no frame.
         const QLineEdit* w = Of<QLineEdit>(edit);
         return w->echoMode() == QLineEdit::Password && w->isReadOnly() && !w->hasFrame();
       }},
      {"Lowered", [&] { panel.SetLowered(true); },
       [&] { return Of<QFrame>(panel)->frameStyle() == (QFrame::Panel | QFrame::Sunken); }},
      {"Position", [&] { progress.SetPosition(40); },
       [&] { return Of<QProgressBar>(progress)->value() == 40; }},
      {"Picture", [&] { button.SetGlyph("icons/telvix-16.png"); },
       [&] { return !Of<QAbstractButton>(button)->icon().isNull(); }},
      {"Focus", [&] { button.SetFocus(); },
       [&] { return Of<QWidget>(form)->focusWidget() == Of<QWidget>(button); }},
      {"Border", [&] { form.SetBorder(ui::TFormBorderStyle::bsNone, 0); },
       [&] { return Of<QWidget>(form)->windowFlags().testFlag(Qt::FramelessWindowHint); }},
      {"StayOnTop", [&] { form.SetStayOnTop(true); },
       [&] { return Of<QWidget>(form)->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }},
      {"Icon", [&] { form.SetIcon("icons/telvix-32.png"); },
       [&] { return !Of<QWidget>(form)->windowIcon().isNull(); }},
      {"Items",
       [&] {
         // Adding an item alone does not reach the widget in this case. Rebuild is what pushes the
         // items to the form's menu bar.
         menu.Items().Add(std::make_unique<ui::TMenuItem>("N1", "文件"));
         menu.Rebuild();
       },
       [&] {
         // The menu bar is a child of the form widget, created by the menu's peer.
         const auto* bar = Of<QWidget>(form)->findChild<QMenuBar*>();
         return bar != nullptr && bar->actions().size() == 1 &&
                bar->actions().front()->text() == QStringLiteral("文件");
       }},
      {"Enabled of a timer", [&] { quick.SetEnabled(true); }, [&] { return quickTicks > 0; }},
      {"Interval", [&] { slow.SetInterval(10); }, [&] { return slowTicks > 0; }},
  };
  // For each case, the check is first made false before the change, then polled every loop pass
  // for up to 2000 ms after it.
  for (const Case& c : cases) {
    EXPECT_FALSE(c.shown()) << c.what << " shows before the change";
    c.change();
    EXPECT_TRUE(QTest::qWaitFor(c.shown, 2000)) << c.what;
  }
}

}  // namespace
