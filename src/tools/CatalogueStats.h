// Walking the catalogue model the way the maintainer's tool needs it: every entry with its place
// and path, what opens each menu, what a user can reach, and the count tables.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Catalogue.h"

namespace telvix::tool {

// An entry and where it lies.
struct TEntryRef {
  std::size_t menu = 0;               // index into TCatalogue::menus
  std::vector<std::size_t> indices;   // child indices from the menu's top level down
  std::vector<std::string> captions;  // the menu's name, then the captions down to the entry
  const TCatalogueEntry* entry = nullptr;
  int depth = 0;       // 1 for the menu's top level
  bool shown = false;  // visible and enabled, and so is every group above it
};

// Every entry of every menu in stored order, groups before their children.
void ForEachEntry(const TCatalogue& catalogue, const std::function<void(const TEntryRef&)>& visit);

// "PopupMenu2 › 北京市电台 › 北京新闻广播", as the loader names entries in its problems.
std::string PathText(const std::vector<std::string>& captions);
// The same followed by the entry's name in brackets.
std::string EntryText(const TEntryRef& ref);

// What opens each menu: the bar's labels and the notification-area icon, then every entry that a
// user can reach and that pops a menu up. A menu nothing opens has no entry in the map.
std::map<std::string, std::vector<std::string>> MenuOpeners(const TCatalogue& catalogue);

// A leaf the user can choose: shown, in a menu something opens.
bool IsReachableLeaf(const TEntryRef& ref,
                     const std::map<std::string, std::vector<std::string>>& openers,
                     const TCatalogue& catalogue);

// The target's scheme in lower case ("mms" for "MMS://…"); "(empty)" for an empty target and
// "(none)" for one without a scheme.
std::string SchemeOf(std::string_view target);

struct TMenuCounts {
  int entries = 0;
  int separators = 0;
  int groups = 0;
  int leaves = 0;
  int depth = 0;
  int reachable = 0;
};

// Per menu, in catalogue order.
std::vector<std::pair<std::string, TMenuCounts>> CountMenus(const TCatalogue& catalogue);

}  // namespace telvix::tool
