// Loading the built-in catalogue, and building the whole program's windows and menus from it
// (over the headless backend, so only our own work is timed).
#include <benchmark/benchmark.h>

#include "app/Program.h"
#include "catalogue/Catalogue.h"
#include "support/FakeOs.h"
#include "support/FakeShell.h"
#include "support/FakeToolkit.h"

namespace {

void BM_LoadCatalogue(benchmark::State& state) {
  for (auto _ : state) {
    telvix::TCatalogue catalogue = telvix::LoadBuiltInCatalogue();
    benchmark::DoNotOptimize(catalogue);
  }
}
BENCHMARK(BM_LoadCatalogue)->Unit(benchmark::kMillisecond);

void BM_LoadAndBuildAllMenus(benchmark::State& state) {
  for (auto _ : state) {
    fake::FakeToolkit toolkit;
    ui::TApplication app(toolkit);
    fake::FakeShell shell;
    fake::FakeHandoff handoff;
    fake::FakeAutoStart autoStart;
    telvix::TCatalogue catalogue = telvix::LoadBuiltInCatalogue();
    telvix::TProgram program(app, {catalogue, shell, handoff, autoStart, [](bool) {}});
    benchmark::DoNotOptimize(program.Bar().MenuByName("PopupMenu2")->Items().Items().size());
  }
}
BENCHMARK(BM_LoadAndBuildAllMenus)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
