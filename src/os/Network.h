// The machine's network interfaces, as far as the online test needs them.
#pragma once

#include <string>
#include <vector>

namespace os {

struct NetworkInterface {
  std::string name;
  bool up = false;
  bool loopback = false;
  bool hasAddress = false;  // an IPv4 or IPv6 address is configured
};

// Every interface the system reports; empty when it cannot tell. Any thread.
std::vector<NetworkInterface> NetworkInterfaces();

}  // namespace os
