// Records what the program handed to the media players and the autostart registration.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "os/AutoStart.h"
#include "os/StreamHandoff.h"

namespace fake {

class FakeHandoff : public os::IStreamHandoff {
 public:
  void Navigate(int slot, const std::string& address) override {
    navigations.emplace_back(slot, address);
  }
  std::vector<std::pair<int, std::string>> navigations;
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
