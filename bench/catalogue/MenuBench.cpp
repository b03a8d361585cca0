// Opening the radio menu ("广播电台", 422 entries) as a user does, on a real X server: from the
// click until its popup is on screen, and then each of its group submenus until that is on
// screen. Each iteration opens and closes the menus for real.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/Program.h"
#include "catalogue/Catalogue.h"
#include "support/FakeOs.h"
#include "support/FakeShell.h"
#include "ui/Application.h"
#include "ui/qt/QtPeers.h"
#include "ui/qt/QtToolkit.h"

namespace {

struct Fixture {
  ui::qt::QtToolkit toolkit{false};  // no web views: this tests the bar
  ui::TApplication app{toolkit};
  fake::FakeShell shell;
  fake::FakeHandoff handoff;
  fake::FakeAutoStart autoStart;
  telvix::TCatalogue catalogue = telvix::LoadBuiltInCatalogue();
  telvix::TProgram program{app, {catalogue, shell, handoff, autoStart, [](bool) {}}};
};

// Created and destroyed by main while the QApplication exists.
std::unique_ptr<Fixture> fixture;

Fixture& TheFixture() { return *fixture; }

// Clicks "广播电台" and measures until the menu is exposed; with `submenus`, also opens every
// group submenu in turn. Returns seconds.
double OpenRadioMenu(bool submenus) {
  Fixture& f = TheFixture();
  double seconds = 0;
  QElapsedTimer clock;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    (void)QTest::qWaitForWindowExposed(menu);
    seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    if (submenus) {
      for (QAction* action : menu->actions()) {
        if (action->menu() == nullptr) continue;
        menu->setActiveAction(action);
        clock.restart();
        action->menu()->popup(menu->mapToGlobal(menu->actionGeometry(action).topRight()));
        (void)QTest::qWaitForWindowExposed(action->menu());
        seconds += static_cast<double>(clock.nsecsElapsed()) / 1e9;
        action->menu()->close();
      }
    }
    menu->close();
  });
  clock.start();
  QTest::mouseClick(ui::qt::WidgetOf(f.program.Bar().Label3), Qt::LeftButton, {}, QPoint(5, 5));
  return seconds;
}

void BM_OpenRadioMenu(benchmark::State& state) {
  TheFixture().program.Bar().Show();
  for (auto _ : state) state.SetIterationTime(OpenRadioMenu(false));
}
BENCHMARK(BM_OpenRadioMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_OpenRadioMenuAndEverySubmenu(benchmark::State& state) {
  TheFixture().program.Bar().Show();
  for (auto _ : state) state.SetIterationTime(OpenRadioMenu(true));
}
BENCHMARK(BM_OpenRadioMenuAndEverySubmenu)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  fixture = std::make_unique<Fixture>();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fixture.reset();
  return 0;
}
