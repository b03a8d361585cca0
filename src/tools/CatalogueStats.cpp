/*
 * Walks every entry of a catalogue's menus depth-first and reports on them. It finds which menus
 * can be opened: first by fixed openers from kMenuSet, then by pop-up entries that can be reached
 * in menus already found, repeated until no pass adds any. It counts per menu its entries by kind,
 * its greatest depth, and its leaves that can be reached. One TEntryRef is reused for the whole
 * walk and is valid only inside each visit.
 */
#include "tools/CatalogueStats.h"

#include <algorithm>
#include <cctype>

#include "catalogue/MenuSet.h"

namespace telvix::tool {

namespace {

// What opens a menu besides the catalogue's own entries, in the words of the tool's reports.
std::string FixedOpener(const TMenuInfo& menu) {
  switch (menu.openedBy) {
    case TMenuOpener::moBarLabel:
      return "label " + std::string(menu.opener) + " \"" + std::string(menu.caption) + "\"";
    case TMenuOpener::moNotifyIcon:
      return "the notification-area icon";
    case TMenuOpener::moNone:
      break;
  }
  return "";
}

// The indices and captions are pushed before the visit and popped after it, so during a visit they
// hold the path from the menu down to the entry. Shown is false for anything beneath a hidden or
// disabled ancestor.
void Walk(const std::vector<TCatalogueEntry>& entries, TEntryRef& ref, bool parentShown,
          const std::function<void(const TEntryRef&)>& visit) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TCatalogueEntry& e = entries[i];
    ref.indices.push_back(i);
    ref.captions.push_back(e.caption);
    ref.entry = &e;
    ++ref.depth;
    ref.shown = parentShown && e.visible && e.enabled;
    visit(ref);
    Walk(e.children, ref, ref.shown, visit);
    --ref.depth;
    ref.captions.pop_back();
    ref.indices.pop_back();
  }
}

bool IsLeaf(const TCatalogueEntry& e) { return !e.IsSeparator() && !e.IsGroup(); }

}  // namespace

void ForEachEntry(const TCatalogue& catalogue, const std::function<void(const TEntryRef&)>& visit) {
  for (std::size_t m = 0; m < catalogue.menus.size(); ++m) {
    TEntryRef ref;
    ref.menu = m;
    // The captions start with the menu's name, so PathText gives "menu › entry › subentry".
    ref.captions.push_back(catalogue.menus[m].name);
    Walk(catalogue.menus[m].items, ref, true, visit);
  }
}

std::string PathText(const std::vector<std::string>& captions) {
  std::string out;
  for (const std::string& c : captions) out += (out.empty() ? "" : " › ") + c;
  return out;
}

std::string EntryText(const TEntryRef& ref) {
  return PathText(ref.captions) + " (" + ref.entry->name + ")";
}

std::map<std::string, std::vector<std::string>> MenuOpeners(const TCatalogue& catalogue) {
  std::map<std::string, std::vector<std::string>> openers;
  for (const TMenuInfo& menu : kMenuSet) {
    const std::string by = FixedOpener(menu);
    // A fixed opener counts only for a menu the catalogue has.
    if (!by.empty() && catalogue.Menu(menu.name) != nullptr) {
      openers[std::string(menu.name)].push_back(by);
    }
  }
  // A menu opened by an entry of an opened menu is opened too; repeat until nothing changes.
  for (bool grew = true; grew;) {
    grew = false;
    ForEachEntry(catalogue, [&](const TEntryRef& ref) {
      const auto& action = ref.entry->action;
      if (!action || action->kind != TLaunchKind::lkPopupMenu) return;
      if (!IsReachableLeaf(ref, openers, catalogue)) return;
      if (catalogue.Menu(action->menu) == nullptr) return;
      std::vector<std::string>& by = openers[action->menu];
      const std::string what = "entry \"" + ref.entry->caption + "\" (" + ref.entry->name +
                               ") of " + catalogue.menus[ref.menu].name;
      if (std::find(by.begin(), by.end(), what) == by.end()) {
        by.push_back(what);
        grew = true;
      }
    });
  }
  return openers;
}

bool IsReachableLeaf(const TEntryRef& ref,
                     const std::map<std::string, std::vector<std::string>>& openers,
                     const TCatalogue& catalogue) {
  // A leaf is reachable only when it is shown, is neither a separator nor a group, and its menu
  // has at least one opener.
  return ref.shown && IsLeaf(*ref.entry) && openers.count(catalogue.menus[ref.menu].name) != 0;
}

std::string SchemeOf(std::string_view target) {
  if (target.empty()) return "(empty)";
  const std::size_t colon = target.find(':');
  if (colon == 0 || colon == std::string_view::npos ||
      !std::isalpha(static_cast<unsigned char>(target[0]))) {
    return "(none)";
  }
  std::string scheme;
  for (char c : target.substr(0, colon)) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return "(none)";
    scheme += static_cast<char>(std::tolower(u));
  }
  return scheme;
}

std::vector<std::pair<std::string, TMenuCounts>> CountMenus(const TCatalogue& catalogue) {
  const auto openers = MenuOpeners(catalogue);
  std::vector<std::pair<std::string, TMenuCounts>> counts;
  // One slot per menu in catalogue order, so ref.menu indexes it directly.
  for (const TCatalogueMenu& m : catalogue.menus) counts.emplace_back(m.name, TMenuCounts{});
  ForEachEntry(catalogue, [&](const TEntryRef& ref) {
    TMenuCounts& c = counts[ref.menu].second;
    ++c.entries;
    c.depth = std::max(c.depth, ref.depth);
    if (ref.entry->IsSeparator()) {
      ++c.separators;
    } else if (ref.entry->IsGroup()) {
      ++c.groups;
    } else {
      ++c.leaves;
      if (IsReachableLeaf(ref, openers, catalogue)) ++c.reachable;
    }
  });
  return counts;
}

}  // namespace telvix::tool
