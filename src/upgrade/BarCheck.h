// The bar's upgrade check. At start-up it stays silent unless there is something to install;
// asked for from the menu, it also says what it found when there is nothing to install: no newer
// version, no information file, or no server.
#pragma once

#include "upgrade/Nuvelle.h"

namespace telvix {

inline constexpr TnvNuvelleShowMessages kCheckResultMessages =
    mNoUpdateAvailable | mNoInfoFile | mHostUnreachable;

inline void CheckForUpgradeAsAsked(TnvNuvelle& upgrade, bool byUser) {
  if (byUser) {
    upgrade.ShowMessages |= kCheckResultMessages;
  } else {
    upgrade.ShowMessages &= static_cast<TnvNuvelleShowMessages>(~kCheckResultMessages);
  }
  upgrade.CheckForUpgrade();
}

}  // namespace telvix
