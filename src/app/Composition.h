// The composition root every shell shares: given the toolkit's application and the platform's
// services, it loads the catalogue, creates the windows and the bar's upgrade component, wires
// them together and runs the program. An entry point picks the backends, fills in what only it
// knows (below) and calls RunTelvix — nothing else.
#pragma once

#include <cstdint>
#include <future>
#include <string>

#include "catalogue/Catalogue.h"
#include "os/Platform.h"
#include "ui/Application.h"

namespace telvix {

struct StartOptions {
  std::string firstParameter;               // the program's first command-line parameter
  std::uint16_t systemLanguageId = 0x0409;  // the user's language, as a Windows language id
  // Where the upgrade's information file is; empty for the configured address (a test or
  // staging server may be given instead).
  std::string infoFileUrl;
  // The user's own catalogue, used in place of the built-in one when it exists; empty: none.
  // Read, never written.
  std::string userCatalogue;
  // The catalogue being read ahead (ReadCatalogueAhead); without it, RunTelvix reads it itself.
  std::future<StartCatalogue> catalogue;
};

// Starts reading the catalogue the program starts with (LoadStartCatalogue) on a thread of its
// own, so that the reading overlaps the toolkit's start; RunTelvix waits for it and reports its
// errors as it reports its own. Call it once the program's resources are registered.
std::future<StartCatalogue> ReadCatalogueAhead(const std::string& userCatalogue);

// Sets the application's title, runs the message loop until the bar closes and returns the
// process exit code. A broken built-in catalogue is shown in a message box (exit code 1); a
// broken user's catalogue is passed over for the built-in one, and the user told so in a notice.
int RunTelvix(ui::TApplication& app, const os::Platform& platform, StartOptions options);

}  // namespace telvix
