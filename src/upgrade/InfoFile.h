// The upgrade information file: a small text published on the product's server that names the
// current build (by date or version), the files of the new build, a message for the user and
// how to upgrade. Keys are "#name=value"; everything else is ignored.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "upgrade/utils/nvUtils.h"

namespace telvix {

enum class TnvUpgradeMethod { umSelfUpgrade = 0, umUseExternalSetup = 1, umRedirectToURL = 2 };
enum class TnvNuvelleVersionControl { byDate = 0, byNumber = 1 };

// The most a sane information file holds. A larger body, or one that lists more files (or more
// bytes of addresses in all), is taken for no information file.
inline constexpr std::size_t kMaxInfoFileSize = std::size_t{1024} * 1024;
inline constexpr std::size_t kMaxInfoFiles = 1000;

// The value of "#name=" (lower-case name): from just after the key to the first control
// character, or with `braced` ("#name={") to the first "}". The first occurrence anywhere
// counts; key names match without regard to ASCII case; values keep theirs and are not trimmed.
// Each call reads the whole text: for more than a few keys, use TInfoKeys.
std::string ReadInfoKey(std::string_view text, std::string_view name, bool braced = false);

// Every key of a text, found in one pass over it, so that any number of lookups costs no more
// than reading the text once. Values are those ReadInfoKey gives. The text must outlive this.
class TInfoKeys {
 public:
  explicit TInfoKeys(std::string_view text);
  std::string_view Value(std::string_view name, bool braced = false) const;
  std::string_view Text() const { return text_; }

 private:
  // Names longer than this are not indexed (no key this program reads comes near it); they
  // are looked up in the text itself.
  static constexpr std::size_t kMaxName = 32;
  struct TSpan {
    std::size_t begin = std::string_view::npos;
    std::size_t end = 0;
  };
  struct TFirst {
    TSpan plain;   // after the first "#name="
    TSpan braced;  // after the first "#name={"
  };
  std::string_view text_;
  std::unordered_map<std::string, TFirst> first_;
};

// The file URLs in download order: "url", then "url0", then "url<N>" counting on from the
// number of entries so far, up to the first missing one.
std::vector<std::string> ReadFileList(std::string_view text);
std::vector<std::string> ReadFileList(const TInfoKeys& keys);
// The same, or nothing when the list holds more than kMaxInfoFiles files or its addresses more
// than kMaxInfoFileSize bytes in all.
std::optional<std::vector<std::string>> ReadBoundedFileList(const TInfoKeys& keys);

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
