// Records what the program handed to the media players and the autostart registration.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "os/AutoStart.h"
#include "os/StreamHandoff.h"

namespace fake {

class FakeHandoff : public os::IStreamHandoff {
 public:
  os::OpenResult Navigate(int slot, const std::string& address) override {
    navigations.emplace_back(slot, address);
    return unhandled.count(address.substr(0, address.find(':'))) != 0 ? os::OpenResult::NoHandler
                                                                      : os::OpenResult::Opened;
  }
  std::vector<std::pair<int, std::string>> navigations;
  std::set<std::string> unhandled;  // schemes no player is registered for
};

class FakeAutoStart : public os::IAutoStart {
 public:
  bool Register(const std::string& name) override {
    registered.push_back(name);
    return succeed;
  }
  bool succeed = true;
  std::vector<std::string> registered;
};

}  // namespace fake
