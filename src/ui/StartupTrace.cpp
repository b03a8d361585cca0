/*
 * Prints timed start-up marks on stderr once enabled, each with the milliseconds since
 * EnableStartupTrace and the wall-clock milliseconds since the epoch.
 */
#include "ui/StartupTrace.h"

#include <atomic>
#include <chrono>
#include <cstdio>

namespace ui {

namespace {

std::atomic<bool> enabled{false};
std::chrono::steady_clock::time_point started;

}  // namespace

void EnableStartupTrace() {
  // The start time is stored before the flag is raised, so a mark that sees the flag reads this
  // start time.
  started = std::chrono::steady_clock::now();
  enabled = true;
  TraceStartup("start");
}

bool StartupTraceEnabled() { return enabled; }

void TraceStartup(std::string_view what) {
  if (!enabled) return;
  using std::chrono::duration;
  using std::chrono::milliseconds;
  const double since =
      duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  const long long epoch =
      std::chrono::duration_cast<milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  std::fprintf(stderr, "telvix start-up: %8.1f ms  at %lld  %.*s\n", since, epoch,
               static_cast<int>(what.size()), what.data());
  std::fflush(stderr);
}

}  // namespace ui
