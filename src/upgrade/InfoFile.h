// The upgrade information file: a small text published on the product's server that names the
// current build (by date or version), the files of the new build, a message for the user and
// how to upgrade. Keys are "#name=value"; everything else is ignored.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "upgrade/utils/nvUtils.h"

namespace telvix {

enum class TnvUpgradeMethod { umSelfUpgrade = 0, umUseExternalSetup = 1, umRedirectToURL = 2 };
enum class TnvNuvelleVersionControl { byDate = 0, byNumber = 1 };

// The value of "#name=" (lower-case name): from just after the key to the first control
// character, or with `braced` ("#name={") to the first "}". The first occurrence anywhere
// counts; key names match without regard to ASCII case; values keep theirs and are not trimmed.
std::string ReadInfoKey(std::string_view text, std::string_view name, bool braced = false);

// The file URLs in download order: "url", then "url0", then "url<N>" counting on from the
// number of entries so far, up to the first missing one.
std::vector<std::string> ReadFileList(std::string_view text);

// "month/day/year" as a date; `today` when it is no valid date.
TDateTime ParseVersionDate(std::string_view text, TDateTime today);
// A date as "MM/DD/YYYY", with literal slashes.
std::string FormatVersionDate(TDateTime date);

// Whether the file describes a build newer than the running one: by date, when the running
// build's date is strictly earlier than the published one (a missing date counts as today);
// by number, when the published version compares greater.
bool IsNewerVersion(std::string_view text, TnvNuvelleVersionControl control,
                    std::string_view versionDate, std::string_view versionNumber, TDateTime today);

// The method the file asks for: the first character of "method", "1" or "2"; anything else is
// a self-upgrade.
TnvUpgradeMethod ReadUpgradeMethod(std::string_view text);

}  // namespace telvix
