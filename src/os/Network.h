// The machine's network interfaces, for "is there a network at all". Any thread.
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

class INetwork {
 public:
  INetwork() = default;
  INetwork(const INetwork&) = delete;
  INetwork& operator=(const INetwork&) = delete;
  virtual ~INetwork() = default;

  // Every interface once; empty when they cannot be listed.
  virtual std::vector<NetworkInterface> Interfaces() = 0;
};

}  // namespace os
