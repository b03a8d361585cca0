// The bar's two invisible browsers, as two hand-off slots: an address goes, unchanged, to the
// media player registered for its scheme (or, over http, for its content type). A slot's next
// hand-off ends the player process that slot started before; the other slot is never touched.
// An empty address only ends the slot's player.
#pragma once

#include <string>

#include "os/Shell.h"

namespace os {

class IStreamHandoff {
 public:
  IStreamHandoff() = default;
  IStreamHandoff(const IStreamHandoff&) = delete;
  IStreamHandoff& operator=(const IStreamHandoff&) = delete;
  virtual ~IStreamHandoff() = default;

  // Returns once the player has been started, or with NoHandler when no player is registered
  // for the address. Throws when the address cannot be handed on at all (the caller's error
  // report shows it).
  virtual OpenResult Navigate(int slot, const std::string& address) = 0;
};

}  // namespace os
