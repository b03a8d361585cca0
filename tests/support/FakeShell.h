// Records what the program asked the desktop shell to open or run, and answers which program
// a test registered for a file type.
#pragma once

#include <map>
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
  std::string DefaultCommandForExtension(const std::string& extension) override {
    const auto found = commands.find(extension);
    return found == commands.end() ? std::string() : found->second;
  }

  std::vector<std::string> opened;
  std::vector<std::string> ran;
  std::set<std::string> unhandled;              // schemes no program is registered for
  std::map<std::string, std::string> commands;  // extension (".html") → its program's command
};

}  // namespace fake
