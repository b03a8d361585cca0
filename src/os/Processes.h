// Starting programs: the one way the core starts another program (the replacement helper, a
// browser given by name). Any thread.
#pragma once

#include <string>
#include <vector>

namespace os {

class IProcesses {
 public:
  IProcesses() = default;
  IProcesses(const IProcesses&) = delete;
  IProcesses& operator=(const IProcesses&) = delete;
  virtual ~IProcesses() = default;

  // Starts `program` (a path, or a name looked up through the search path) with these
  // arguments, each passed as one, never through a shell; it outlives this program. False when
  // it could not be started.
  virtual bool Start(const std::string& program, const std::vector<std::string>& arguments) = 0;
};

}  // namespace os
