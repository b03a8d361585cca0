// The user's own catalogue, which the program reads in place of its built-in one: what the
// commands work on when no catalogue file is named. It is made from the built-in catalogue on
// first use, and every change keeps the version before it as FILE.bak.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "tools/CatalogueText.h"

namespace telvix::tool {

// Where the user's catalogue is ($XDG_CONFIG_HOME/telvix/catalogue.json, else
// ~/.config/telvix/catalogue.json). Throws TToolError when the home folder is not known.
std::string UserCataloguePath();

// The backup of a user's catalogue: the version before the last change.
std::string BackupPath(const std::string& path);

enum class TWhenNoUserCatalogue {
  kCreate,      // make it from the built-in catalogue (and say so on `note`)
  kUseBuiltIn,  // read the built-in catalogue instead and make nothing
};

// The catalogue a command works on: the file named, else the user's own catalogue.
TCatalogueSource CatalogueToWorkOn(const std::optional<std::string>& named,
                                   TWhenNoUserCatalogue whenNone, std::ostream& note);

// Replaces the catalogue the source was read from (it must have a path) as WriteFileAtomically
// does; a user's catalogue first has its present version copied to its backup, replacing the
// backup before. Throws TToolError.
void SaveCatalogue(const TCatalogueSource& source, std::string_view text);

}  // namespace telvix::tool
