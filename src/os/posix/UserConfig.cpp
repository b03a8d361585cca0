/*
 * Finds the user's configuration folder, trying an absolute $XDG_CONFIG_HOME first, then $HOME,
 * then the password entry for the real user id, and builds the catalogue file path inside that
 * folder.
 */
#include "os/posix/UserConfig.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace os::posix {

namespace {

std::string HomeFolder() {
  // A missing or relative HOME falls through to the password database.
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  passwd entry{};
  passwd* found = nullptr;
  // If the entry does not fit in this buffer, getpwuid_r fails and the result is empty.
  std::vector<char> buffer(16384);
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return {};
}

}  // namespace

std::string UserConfigFolder() {
  // A relative value is to be ignored, as if it were not set.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/') {
    return config;
  }
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/.config";
}

std::string UserCatalogueFile() {
  const std::string folder = UserConfigFolder();
  return folder.empty() ? std::string() : folder + "/telvix/catalogue.json";
}

}  // namespace os::posix
