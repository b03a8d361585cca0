// The desktop shell: opening addresses with the program registered for them, and starting
// programs. Calls return once the open or start has been handed on. A program that fails to
// start is not reported; that no program at all is registered for an address is, so that the
// user can be told.
#pragma once

#include <string>

namespace os {

// What became of an address handed to the desktop.
enum class OpenResult {
  Opened,     // a program registered for it was started (or nothing was to be done)
  NoHandler,  // no program is registered for its scheme (or, for a stream, its content type)
};

class IShell {
 public:
  IShell() = default;
  IShell(const IShell&) = delete;
  IShell& operator=(const IShell&) = delete;
  virtual ~IShell() = default;

  // Opens a web page, mailto: address or other URL with the desktop's handler for it.
  virtual OpenResult Open(const std::string& target) = 0;
  // Starts a command line, the program found through the search path. The command line is
  // split into the program and its arguments as the system's shell would split it; the program
  // is started the same way IProcesses::Start starts one.
  virtual void Run(const std::string& commandLine) = 0;
  // The command line of the program registered to open files of `extension` (".html"); empty
  // when none is known.
  virtual std::string DefaultCommandForExtension(const std::string& extension) = 0;
};

}  // namespace os
