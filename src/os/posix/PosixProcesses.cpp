/*
 * Starts programs with posix_spawnp, which searches PATH for bare names, and passes this process's
 * environment unchanged; Start only puts the program ahead of its arguments.
 */
#include "os/posix/PosixProcesses.h"

#include <spawn.h>

extern char** environ;

namespace os::posix {

pid_t StartProgram(const std::vector<std::string>& argv) {
  if (argv.empty() || argv.front().empty()) return 0;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, args[0], nullptr, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  // posix_spawnp reports failure through its return value, not errno; any failure gives 0.
  return error == 0 ? pid : 0;
}

bool PosixProcesses::Start(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return StartProgram(argv) != 0;
}

}  // namespace os::posix
