// Network interfaces on Linux, from getifaddrs(3).
#pragma once

#include "os/Network.h"

namespace os::posix {

class PosixNetwork : public INetwork {
 public:
  std::vector<NetworkInterface> Interfaces() override;
};

}  // namespace os::posix
