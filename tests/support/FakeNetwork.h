// The machine's network as a test sets it: online, with one wired interface, unless told
// otherwise.
#pragma once

#include <atomic>
#include <vector>

#include "os/Network.h"

namespace fake {

class FakeNetwork : public os::INetwork {
 public:
  std::vector<os::NetworkInterface> Interfaces() override {
    if (!online) return {{"lo", true, true, true}};
    return {{"lo", true, true, true}, {"eth0", true, false, true}};
  }
  std::atomic<bool> online{true};
};

}  // namespace fake
