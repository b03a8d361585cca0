// The replacement helper's work: once the program has ended, move the downloads the program
// named over their final names and start the program again (for an external setup: start the
// setup, wait for it, delete it, then start the program).
//
// Command line, one value per argument: the program's path exactly as it is (blanks, "+" and
// any other character included); "+" + restart parameters + method digit ("0" self-upgrade,
// "1" external setup); then the names (not paths) of the complete downloads in the program's
// folder, each "<final name>.uTMP", e.g.
//   /opt/tools+c++/telvix  +/afterupgrade0  telvix2008.exe.uTMP  data.ini.uTMP
// Only these files are installed; any other file of the folder, a name that is not a download,
// or one whose final name is refused by IsInstallableName, is left alone.
//
// The program is never left unable to run: a download that is to be run is made runnable
// before it is moved into place, and the replaced program is kept as "<program>.old" until the
// new one has started; when it cannot be started the old one is put back and started instead.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "os/Replacement.h"

namespace telvix {

struct TReplacementOutcome {
  bool waitedTooLong = false;        // the program did not end in time; nothing was moved
  std::vector<std::string> moved;    // final paths, in order
  std::vector<std::string> failed;   // ".uTMP" paths that could not be moved
  std::vector<std::string> refused;  // names on the command line that are no download to install
  std::vector<std::string> started;
  bool restored = false;  // the new program could not be started; the previous one is back
};

inline constexpr const char* kHelperCaption = "Vozudazo v3.4";
inline constexpr const char* kHelperText = "Self-upgrading mechanism for Nuvelle component.";
inline constexpr std::chrono::milliseconds kProgramEndLimit{60000};

TReplacementOutcome RunReplacement(const std::vector<std::string>& arguments,
                                   os::IReplacementSystem& system,
                                   std::chrono::milliseconds programEndLimit = kProgramEndLimit);

}  // namespace telvix
