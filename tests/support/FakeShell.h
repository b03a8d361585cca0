// Records what the program asked the desktop shell to open or run.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "os/Shell.h"

namespace fake {

class FakeShell : public os::IShell {
 public:
  os::OpenResult Open(const std::string& target) override {
    opened.push_back(target);
    return unhandled.count(target.substr(0, target.find(':'))) != 0 ? os::OpenResult::NoHandler
                                                                    : os::OpenResult::Opened;
  }
  void Run(const std::string& commandLine) override { ran.push_back(commandLine); }
  std::string DefaultCommandForExtension(const std::string&) override { return {}; }

  std::vector<std::string> opened;
  std::vector<std::string> ran;
  std::set<std::string> unhandled;  // schemes no program is registered for
};

}  // namespace fake
