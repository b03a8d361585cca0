// The desktop shell: opening addresses with the program registered for them, and starting
// programs. Calls return once the open or start has been handed on; results are not reported,
// as the callers ignore them.
#pragma once

#include <string>

namespace os {

class IShell {
 public:
  IShell() = default;
  IShell(const IShell&) = delete;
  IShell& operator=(const IShell&) = delete;
  virtual ~IShell() = default;

  // Opens a web page, mailto: address or other URL with the desktop's handler for it.
  virtual void Open(const std::string& target) = 0;
  // Starts a command line, the program found through the search path.
  virtual void Run(const std::string& commandLine) = 0;
};

}  // namespace os
