/*
 * Translates between launch kinds and the names the catalogue data uses for them, through one
 * table searched from either side.
 */
#include "catalogue/LaunchAction.h"

#include <array>
#include <utility>

namespace telvix {

namespace {

// Each kind has one row and each name is unique, so each lookup finds at most one match. A kind
// left out of the table would be reported as "lkNone".
constexpr std::array<std::pair<TLaunchKind, std::string_view>, 13> kNames = {{
    {TLaunchKind::lkNone, "lkNone"},
    {TLaunchKind::lkNavigate, "lkNavigate"},
    {TLaunchKind::lkShellOpen, "lkShellOpen"},
    {TLaunchKind::lkShellOpenThenBlank, "lkShellOpenThenBlank"},
    {TLaunchKind::lkShowWindow, "lkShowWindow"},
    {TLaunchKind::lkShowWindowHideBar, "lkShowWindowHideBar"},
    {TLaunchKind::lkHideBarShowWindow, "lkHideBarShowWindow"},
    {TLaunchKind::lkPopupMenu, "lkPopupMenu"},
    {TLaunchKind::lkRunProgram, "lkRunProgram"},
    {TLaunchKind::lkMessage, "lkMessage"},
    {TLaunchKind::lkAutoStart, "lkAutoStart"},
    {TLaunchKind::lkUpgradeCheck, "lkUpgradeCheck"},
    {TLaunchKind::lkCloseBar, "lkCloseBar"},
}};

}  // namespace

std::optional<TLaunchKind> LaunchKindFromName(std::string_view name) {
  for (const auto& [kind, n] : kNames) {
    // The comparison is exact and case-sensitive, so "lknavigate" finds nothing.
    if (n == name) return kind;
  }
  return std::nullopt;
}

std::string_view LaunchKindName(TLaunchKind kind) {
  for (const auto& [k, n] : kNames) {
    if (k == kind) return n;
  }
  // Reached only for a kind that has no row in kNames.
  return "lkNone";
}

}  // namespace telvix
