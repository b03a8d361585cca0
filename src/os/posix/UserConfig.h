// Where the user's own settings live, by the XDG base-directory rules.
#pragma once

#include <string>

namespace os::posix {

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config; empty when the home folder is
// not known either.
std::string UserConfigFolder();

// The user's own station catalogue, read by the program in place of its built-in one and kept
// by telvix-catalogue: telvix/catalogue.json in the user's configuration folder; empty when
// there is none.
std::string UserCatalogueFile();

}  // namespace os::posix
