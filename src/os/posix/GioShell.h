// The desktop shell on Linux, through GIO: addresses go to the handler the desktop registered
// for their scheme (x-scheme-handler/…), programs start through the search path.
#pragma once

#include "os/Shell.h"

namespace os::posix {

class GioShell : public IShell {
 public:
  OpenResult Open(const std::string& target) override;
  void Run(const std::string& commandLine) override;
  std::string DefaultCommandForExtension(const std::string& extension) override;
};

}  // namespace os::posix
