// Records the programs the core would start instead of starting them.
#pragma once

#include <string>
#include <vector>

#include "os/Processes.h"

namespace fake {

class FakeProcesses : public os::IProcesses {
 public:
  bool Start(const std::string& program, const std::vector<std::string>& arguments) override {
    std::string line = program;
    for (const std::string& a : arguments) line += " " + a;
    started.push_back(line);
    startedArguments.push_back(arguments);
    return succeed;
  }

  std::vector<std::string> started;  // each start as program and arguments, space-separated
  std::vector<std::vector<std::string>> startedArguments;
  bool succeed = true;  // false: no program can be started
};

}  // namespace fake
