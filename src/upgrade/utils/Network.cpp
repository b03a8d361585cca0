/*
 * Decides from a list of interfaces whether any gives a usable network connection.
 */
#include "upgrade/utils/nvUtils.h"

namespace telvix {

bool HasUsableInterface(const std::vector<os::NetworkInterface>& interfaces) {
  for (const os::NetworkInterface& i : interfaces) {
    if (i.up && !i.loopback && i.hasAddress) return true;
  }
  return false;
}

}  // namespace telvix
