// Autostart on Linux: an XDG autostart entry NAME.desktop in the user's configuration folder
// whose Exec line is the program's full path.
#pragma once

#include "os/AutoStart.h"

namespace os::posix {

class XdgAutoStart : public IAutoStart {
 public:
  bool Register(const std::string& name) override;
};

}  // namespace os::posix
