// telvix-catalogue: the maintainers' command-line tool for the station catalogue.
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "tools/CatalogueTool.h"

namespace {

std::atomic<bool> gStop{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

// The first Ctrl-C asks the running command to stop and report what it found; the handler is
// reset, so a second one ends the program at once.
extern "C" void OnInterrupt(int /*signal*/) { gStop.store(true); }

}  // namespace

int main(int argc, char** argv) {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_flags = static_cast<int>(SA_RESETHAND);
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);

  const std::vector<std::string> args(argv + 1, argv + argc);
  telvix::tool::TToolContext context;
  context.stop = &gStop;
  if (::isatty(STDERR_FILENO) == 1) context.progress = &std::cerr;
  return telvix::tool::RunCatalogueTool(args, std::cout, std::cerr, context);
}
