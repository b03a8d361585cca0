// One of the bar's two invisible browsers (WebBrowser1, WebBrowser2): it only ever receives
// stream addresses, which it hands to the player through its slot.
#pragma once

#include <string>

#include "os/StreamHandoff.h"
#include "ui/Controls.h"

namespace telvix {

class THiddenBrowser : public ui::TComponent {
 public:
  THiddenBrowser(std::string name, int slot, os::IStreamHandoff& handoff)
      : TComponent(std::move(name)), slot_(slot), handoff_(handoff) {}

  void Navigate(const std::string& address) { handoff_.Navigate(slot_, address); }
  int Slot() const { return slot_; }

 private:
  int slot_;
  os::IStreamHandoff& handoff_;
};

}  // namespace telvix
