// Starting programs on Linux: one routine for every program this code base starts (the
// replacement helper, a browser by name, a command line of the catalogue, the program the
// helper restarts).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "os/Processes.h"

namespace os::posix {

// Starts argv[0] (a path, or a name looked up through PATH) with the rest as its arguments,
// never through a shell, in a session of its own so it outlives this process and its terminal.
// The process id; 0 when it could not be started.
pid_t StartProgram(const std::vector<std::string>& argv);

class PosixProcesses : public IProcesses {
 public:
  bool Start(const std::string& program, const std::vector<std::string>& arguments) override;
};

}  // namespace os::posix
