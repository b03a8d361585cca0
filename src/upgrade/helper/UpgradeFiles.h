// The names the program and its replacement helper agree on: how a download is called while it
// arrives and once it is complete, the helper's own name, and which final names may be installed
// in the program's folder at all. Both sides check names with the same rule, so a name one of
// them refuses is never written or moved by the other.
#pragma once

#include <string_view>

namespace telvix {

// A complete download waiting to be installed: final name + this suffix.
inline constexpr std::string_view kDownloadSuffix = ".uTMP";
// A download still arriving (or broken off): final name + this suffix. Never installed.
inline constexpr std::string_view kPartialSuffix = ".uPART";
// The helper program's file name.
inline constexpr std::string_view kHelperName = "Vozudazo3";
// What the helper leaves of the replaced program until the new one has started.
inline constexpr std::string_view kPreviousProgramSuffix = ".old";

// Whether `name` may be installed as a file of the program's folder: a plain file name, not "."
// or "..", without a path separator or a NUL, and not the helper's own name.
inline bool IsInstallableName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name != kHelperName &&
         name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace telvix
