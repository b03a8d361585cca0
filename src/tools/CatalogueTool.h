// telvix-catalogue: validates, extends and probes the station catalogue for its maintainers.
// Each command takes its arguments (without the program and command names) and writes its
// report to `out` and its errors to `err`; the result is the exit status: 0 success, 1 problems
// found or the command refused, 2 a mistake in the command line, 130 interrupted.
#pragma once

#include <atomic>
#include <ostream>
#include <span>
#include <string>

namespace telvix::tool {

struct TToolContext {
  // Set (by the SIGINT handler) to stop a running command early; null: never stopped.
  const std::atomic<bool>* stop = nullptr;
  // Where a progress bar may be drawn (a terminal); null: no progress bar.
  std::ostream* progress = nullptr;
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitProblems = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitInterrupted = 130;

// The whole program: args start with the command name ("check", "import", "probe").
int RunCatalogueTool(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                     const TToolContext& context = {});

int RunCheck(std::span<const std::string> args, std::ostream& out, std::ostream& err);
int RunImport(std::span<const std::string> args, std::ostream& out, std::ostream& err);
int RunProbe(std::span<const std::string> args, std::ostream& out, std::ostream& err,
             const TToolContext& context);

}  // namespace telvix::tool
