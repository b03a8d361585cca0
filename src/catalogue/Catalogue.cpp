/*
 * Turns the station catalogue's JSON into menus and nested entries and checks it. The Reader walks
 * the menus, entries and actions, records every problem under the entry's caption path, and falls
 * back to defaults so that reading never stops early. ParseCatalogue turns any problems into one
 * exception, while CheckCatalogue only returns the list. LoadStartCatalogue prefers the user's own
 * file and falls back to the built-in resource, with a notice that gives the reason.
 */
#include "catalogue/Catalogue.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "catalogue/MenuSet.h"
#include "catalogue/WindowSet.h"
#include "os/Resources.h"
#include "telvix/Endpoints.h"

namespace telvix {

namespace {

using nlohmann::json;

// Menu items are read at depth 1, so entries at depth 4 or deeper are reported and their children
// are skipped.
constexpr int kMaxDepth = 3;  // menu › group › subgroup › entry
// The most of one caption, name or value a problem quotes, so that every message stays short
// whatever the data holds.
constexpr std::size_t kMaxQuoted = 64;
// A user's catalogue larger than this is not read: the built-in one is some hundred kilobytes.
constexpr std::uintmax_t kMaxUserFileBytes = 16u << 20u;

// `text`, cut to kMaxQuoted bytes (never inside a UTF-8 character) with "…" when longer.
std::string Quoted(const std::string& text) {
  // Stepping back over UTF-8 continuation bytes (10xxxxxx) keeps the cut on a character boundary.
  // If a 3-byte character starts at byte 63, text[64] is a continuation byte, so the cut moves to
  // 63 and a 63-byte prefix plus "…" is returned.
  if (text.size() <= kMaxQuoted) return text;
  std::size_t cut = kMaxQuoted;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u) --cut;
  return text.substr(0, cut) + "…";
}

// An empty name, or any byte outside A–Z, a–z and 0–9 (including any non-ASCII byte), makes the
// name invalid.
bool IsValidName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!ok) return false;
  }
  return true;
}

bool IsKnownWindow(const std::string& w) { return FindWindowInfo(w).has_value(); }

bool IsKnownMenu(const std::string& m) { return FindMenuInfo(m) != nullptr; }

// The search resumes after the inserted value, so a value that itself contains the token is not
// expanded again.
void ReplaceAll(std::string& s, std::string_view token, const std::string& value) {
  for (std::size_t at = s.find(token); at != std::string::npos;
       at = s.find(token, at + value.size())) {
    s.replace(at, token.size(), value);
  }
}

// Reads the data into the model, noting every problem with the entry's path.
class Reader {
 public:
  explicit Reader(const TCatalogueTokens* tokens) : tokens_(tokens) {}

  TCatalogue Read(std::string_view text) {
    TCatalogue catalogue;
    // Calls the parser without exceptions, so bad JSON gives a discarded value and one problem
    // instead of a throw.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
      Problem("the data is not valid JSON");
      return catalogue;
    }
    if (!doc.is_object() || !doc.contains("menus") || !doc["menus"].is_array()) {
      Problem("the data has no \"menus\" list");
      return catalogue;
    }
    // Each menu is read even after problems, so every fault in the data is collected in one pass.
    for (const json& m : doc["menus"]) catalogue.menus.push_back(ReadMenu(m));
    return catalogue;
  }

  std::vector<std::string> problems;

 private:
  void Problem(const std::string& what) { problems.push_back(what); }

  // A member's value, or `fallback` when it is missing; a value of another type is a problem
  // rather than an exception escaping the loader.
  template <typename T>
  T Field(const json& object, const char* key, T fallback, const std::string& where) {
    const auto it = object.find(key);
    if (it == object.end()) return fallback;
    try {
      // A value of the wrong type is recorded and the default is used, so reading goes on instead
      // of throwing.
      return it->template get<T>();
    } catch (const json::exception&) {
      Problem(where + ": \"" + key + "\" has a value of the wrong type");
      return fallback;
    }
  }

  std::string Where(const std::vector<std::string>& path, const std::string& name) const {
    std::string out;
    // For example, path {"PopupMenu1", "电视"} with name "N3" gives "PopupMenu1 › 电视 (N3)". Each
    // part is shortened by Quoted.
    for (const std::string& p : path) out += (out.empty() ? "" : " › ") + Quoted(p);
    return out + " (" + (name.empty() ? "no name" : Quoted(name)) + ")";
  }

  TCatalogueMenu ReadMenu(const json& m) {
    TCatalogueMenu menu;
    if (!m.is_object()) {
      Problem("a menu is not an object");
      return menu;
    }
    menu.name = Field<std::string>(m, "name", "", "a menu");
    if (!IsKnownMenu(menu.name)) Problem("unknown menu \"" + Quoted(menu.name) + "\"");
    // seen_ holds menu and entry names together, so an entry that shares a menu's name is also a
    // duplicate.
    if (!seen_.insert(menu.name).second) Problem("menu " + Quoted(menu.name) + " appears twice");
    menu.autoPopup = Field(m, "autoPopup", true, menu.name);
    std::vector<std::string> path{menu.name};
    if (m.contains("items") && m["items"].is_array()) {
      for (const json& e : m["items"]) menu.items.push_back(ReadEntry(e, path, 1));
    }
    return menu;
  }

  TCatalogueEntry ReadEntry(const json& e, std::vector<std::string>& path, int depth) {
    TCatalogueEntry entry;
    if (!e.is_object()) {
      Problem(Where(path, "") + ": an entry is not an object");
      return entry;
    }
    entry.name = Field<std::string>(e, "name", "", Where(path, ""));
    entry.caption = Field<std::string>(e, "caption", "", Where(path, entry.name));
    // The caption stays on the shared path until the pop at the end, so the entry's children
    // report their place under it.
    path.push_back(entry.caption);
    const std::string where = Where(path, entry.name);
    entry.visible = Field(e, "visible", true, where);
    entry.enabled = Field(e, "enabled", true, where);
    // Only valid names go into seen_, so an invalid name is reported once and not again as a
    // duplicate.
    if (!IsValidName(entry.name)) {
      Problem(where + ": a name must be ASCII letters and digits");
    } else if (!seen_.insert(entry.name).second) {
      Problem(where + ": the name is used twice");
    }
    // Nothing below an entry that is already too deep is read: its one problem says it all, and
    // data nested thousands of levels deep can exhaust neither the stack nor the memory.
    const bool tooDeep = depth > kMaxDepth;
    if (tooDeep) Problem(where + ": more than three levels below its menu");
    if (e.contains("items") && !e["items"].is_array()) {
      Problem(where + ": \"items\" is not a list");
    } else if (e.contains("items") && !tooDeep) {
      for (const json& child : e["items"]) {
        entry.children.push_back(ReadEntry(child, path, depth + 1));
      }
      // An empty "items" list still counts as a problem.
      if (entry.children.empty()) Problem(where + ": a group without entries");
    }
    if (e.contains("action")) {
      if (entry.IsGroup()) Problem(where + ": a group carries an action");
      if (entry.IsSeparator()) Problem(where + ": a separator carries an action");
      // The action is read even when one of the checks above has failed, so its own faults are
      // reported too.
      entry.action = ReadAction(e["action"], where);
    }
    path.pop_back();
    return entry;
  }

  TLaunchAction ReadAction(const json& a, const std::string& where) {
    TLaunchAction action;
    if (!a.is_object()) {
      Problem(where + ": the action is not an object");
      return action;
    }
    const std::string kindName = Field<std::string>(a, "kind", "", where);
    auto kind = LaunchKindFromName(kindName);
    if (!kind || *kind == TLaunchKind::lkNone) {
      Problem(where + ": unknown action kind \"" + Quoted(kindName) + "\"");
      return action;
    }
    action.kind = *kind;
    action.target = Field<std::string>(a, "target", "", where);
    action.browser = Field(a, "browser", 0, where);
    action.window = Field<std::string>(a, "window", "", where);
    action.menu = Field<std::string>(a, "menu", "", where);
    action.caption = Field<std::string>(a, "caption", "", where);
    action.text = Field<std::string>(a, "text", "", where);
    // Placeholders are replaced only in the target, and only when tokens were given;
    // CheckCatalogue passes null, so its targets keep the placeholders as written.
    if (tokens_ != nullptr) {
      ReplaceAll(action.target, "{home}", tokens_->home);
      ReplaceAll(action.target, "{directory}", tokens_->directory);
      ReplaceAll(action.target, "{email}", tokens_->email);
    }
    switch (action.kind) {
      case TLaunchKind::lkNavigate:
        if (action.browser != 1 && action.browser != 2) {
          Problem(where + ": a navigate action needs browser 1 or 2");
        }
        // A navigate action also needs a non-empty target. A missing "browser" reads as 0 and
        // fails the 1-or-2 check.
        [[fallthrough]];
      case TLaunchKind::lkShellOpenThenBlank:
      case TLaunchKind::lkRunProgram:
        if (!a.contains("target") || action.target.empty()) Problem(where + ": no target");
        break;
      case TLaunchKind::lkShellOpen:
        // An empty shell target is allowed (it opens nothing), a missing one is not.
        if (!a.contains("target")) Problem(where + ": no target");
        break;
      case TLaunchKind::lkShowWindow:
      case TLaunchKind::lkShowWindowHideBar:
      case TLaunchKind::lkHideBarShowWindow:
        if (!IsKnownWindow(action.window)) {
          Problem(where + ": unknown window \"" + Quoted(action.window) + "\"");
        }
        break;
      case TLaunchKind::lkPopupMenu:
        if (!IsKnownMenu(action.menu)) {
          Problem(where + ": unknown menu \"" + Quoted(action.menu) + "\"");
        }
        break;
      case TLaunchKind::lkMessage:
        if (action.text.empty()) Problem(where + ": a message without text");
        break;
      default:
        break;
    }
    return action;
  }

  const TCatalogueTokens* tokens_;
  std::set<std::string> seen_;
};

// Searches depth first, parents before children, and returns the first match.
const TCatalogueEntry* FindIn(const std::vector<TCatalogueEntry>& entries, std::string_view name) {
  for (const TCatalogueEntry& e : entries) {
    if (e.name == name) return &e;
    if (const TCatalogueEntry* found = FindIn(e.children, name)) return found;
  }
  return nullptr;
}

}  // namespace

const TCatalogueMenu* TCatalogue::Menu(std::string_view name) const {
  for (const TCatalogueMenu& m : menus) {
    if (m.name == name) return &m;
  }
  return nullptr;
}

const TCatalogueEntry* TCatalogue::Find(std::string_view name) const {
  for (const TCatalogueMenu& m : menus) {
    if (const TCatalogueEntry* found = FindIn(m.items, name)) return found;
  }
  return nullptr;
}

TCatalogue ParseCatalogue(std::string_view json, const TCatalogueTokens& tokens) {
  Reader reader(&tokens);
  TCatalogue catalogue = reader.Read(json);
  if (!reader.problems.empty()) {
    // Only the first problem is quoted; three problems give "…: <first> (and 2 more problems)".
    std::string message = "The station catalogue is broken: " + reader.problems.front();
    if (reader.problems.size() > 1) {
      message += " (and " + std::to_string(reader.problems.size() - 1) + " more problems)";
    }
    throw TCatalogueError(message);
  }
  return catalogue;
}

std::vector<std::string> CheckCatalogue(std::string_view json) {
  Reader reader(nullptr);
  reader.Read(json);
  return reader.problems;
}

namespace {

TCatalogueTokens ConfiguredTokens() {
  return {endpoints::kHomeHost, endpoints::kDirectoryHost, endpoints::kMakerEmail};
}

// The notice for a user's catalogue that was passed over.
std::string PassedOverText(const std::string& file, const std::string& why) {
  return "您的电台目录文件 " + file + " " + why + "，本次使用程序内置的电台目录。";
}

}  // namespace

TCatalogue LoadBuiltInCatalogue() {
  return ParseCatalogue(os::ResourceText("catalogue.json"), ConfiguredTokens());
}

StartCatalogue LoadStartCatalogue(const std::string& userFile) {
  namespace fs = std::filesystem;
  // With no user file name, the built-in catalogue is used and no notice is given.
  if (userFile.empty()) return {LoadBuiltInCatalogue(), {}};
  // Builds the path from UTF-8 bytes, so a name with non-ASCII characters refers to the right
  // file.
  const fs::path path(std::u8string(userFile.begin(), userFile.end()));  // the name is UTF-8
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  // Checked before `error`, so a missing user file falls back quietly and gets no notice.
  if (status.type() == fs::file_type::not_found) return {LoadBuiltInCatalogue(), {}};
  std::string why;
  if (error) {
    why = "无法读取";
  } else if (status.type() != fs::file_type::regular) {
    // Only a plain file is read: a folder or a pipe of that name would never end.
    why = "不是普通文件";
  } else if (const std::uintmax_t size = fs::file_size(path, error);
             error || size > kMaxUserFileBytes) {
    why = error ? "无法读取" : "太大（超过 16 MB）";
  } else {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in || in.bad()) {
      why = "无法读取";
    } else {
      try {
        // The notice stays empty only on this path; every other way out sets `why`.
        return {ParseCatalogue(text.str(), ConfiguredTokens()), {}};
      } catch (const std::exception& e) {
        // The loader's message names the entry; a value it cannot take at all throws too.
        why = std::string("有错误（") + e.what() + "）";
      }
    }
  }
  // The built-in catalogue is loaded here, and the notice names the user's file and the reason in
  // Chinese.
  return {LoadBuiltInCatalogue(), PassedOverText(userFile, why)};
}

}  // namespace telvix
