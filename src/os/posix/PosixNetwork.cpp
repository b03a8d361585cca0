// Network interfaces on Linux, from getifaddrs(3).
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <memory>

#include "os/posix/PosixNetwork.h"

namespace os::posix {

std::vector<NetworkInterface> PosixNetwork::Interfaces() {
  ifaddrs* raw = nullptr;
  if (getifaddrs(&raw) != 0) return {};
  const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> list(raw, &freeifaddrs);
  std::vector<NetworkInterface> result;
  for (const ifaddrs* a = list.get(); a != nullptr; a = a->ifa_next) {
    // One entry per interface; getifaddrs lists one per address (and one for the link layer).
    auto it = std::find_if(result.begin(), result.end(),
                           [&](const NetworkInterface& i) { return i.name == a->ifa_name; });
    if (it == result.end()) {
      NetworkInterface i;
      i.name = a->ifa_name;
      i.up = (a->ifa_flags & IFF_UP) != 0;
      i.loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
      result.push_back(i);
      it = result.end() - 1;
    }
    if (a->ifa_addr != nullptr &&
        (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6)) {
      it->hasAddress = true;
    }
  }
  return result;
}

}  // namespace os::posix
