// The two hand-off slots on Linux: the player comes from the desktop's registrations through GIO
// (x-scheme-handler/mms and so on; for http the handler of the address's content type when one
// is registered, else the web browser). Each slot remembers the process group it started, so its
// next hand-off can end that player.
#pragma once

#include <array>

#include "os/StreamHandoff.h"

namespace os::posix {

class GioStreamHandoff : public IStreamHandoff {
 public:
  GioStreamHandoff() = default;
  ~GioStreamHandoff() override = default;  // players outlive the program, as they would
  OpenResult Navigate(int slot, const std::string& address) override;

 private:
  void EndPlayer(int slot);
  std::array<int, 2> players_{0, 0};  // process ids, 0 for none
};

}  // namespace os::posix
