// Records what the program asked the desktop shell to open or run.
#pragma once

#include <string>
#include <vector>

#include "os/Shell.h"

namespace fake {

class FakeShell : public os::IShell {
 public:
  void Open(const std::string& target) override { opened.push_back(target); }
  void Run(const std::string& commandLine) override { ran.push_back(commandLine); }

  std::vector<std::string> opened;
  std::vector<std::string> ran;
};

}  // namespace fake
