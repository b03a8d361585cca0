// The program's popup menus, one row each. This table is the only list of them: the catalogue
// loader accepts a menu name only when it is here, the bar creates one TPopupMenu per row and
// binds it to what opens it, and the maintainers' tool reports the same openers. A new menu is a
// row here, its entries in catalogue/catalogue.json and, when a label of the bar opens it, that
// label in the bar's layout.
#pragma once

#include <array>
#include <string_view>

namespace telvix {

// What opens a menu besides the catalogue's own lkPopupMenu entries.
enum class TMenuOpener {
  moNone,        // only entries of other menus (or nothing)
  moBarLabel,    // a click on a label of the bar opens it below the label
  moNotifyIcon,  // the notification-area icon's menu
};

struct TMenuInfo {
  std::string_view name;   // the component's name, as the catalogue names the menu
  std::string_view holds;  // what it holds
  TMenuOpener openedBy = TMenuOpener::moNone;
  std::string_view opener;   // moBarLabel: the bar's label; moNotifyIcon: the icon component
  std::string_view caption;  // moBarLabel: the label's caption, which the bar shows
};

inline constexpr auto kMenuSet = std::to_array<TMenuInfo>({
    {"PopupMenu1", "television: the portal windows, then stations by region",
     TMenuOpener::moBarLabel, "Label2", "电视选台"},
    {"PopupMenu2", "radio stations by region", TMenuOpener::moBarLabel, "Label3", "广播电台"},
    {"PopupMenu3", "music windows and free programs", TMenuOpener::moBarLabel, "Label4",
     "免费软件"},
    {"PopupMenu4", "help: required software, upgrade, home page, about box",
     TMenuOpener::moBarLabel, "Label6", "帮助"},
    {"PopupMenu5", "desktop tools and recorded stories", TMenuOpener::moNone, "", ""},
    {"PopupMenu6", "weather, look-ups, the QQ window and web directories", TMenuOpener::moNone, "",
     ""},
    {"PopupMenu7", "television programme guides", TMenuOpener::moBarLabel, "Label9", "收视指南"},
    {"PopupMenu8", "the notification-area icon's commands and shortcuts to other menus",
     TMenuOpener::moNotifyIcon, "NotifyIcon1", ""},
});

// The row of a menu name; null when the program has no such menu.
constexpr const TMenuInfo* FindMenuInfo(std::string_view name) {
  for (const TMenuInfo& menu : kMenuSet) {
    if (menu.name == name) return &menu;
  }
  return nullptr;
}

}  // namespace telvix
