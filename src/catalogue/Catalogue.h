// The catalogue: the menus of catalogue/MenuSet.h with their entries (stations, guides, links, the
// program's commands), loaded once from the data built into the program.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/LaunchAction.h"

namespace telvix {

struct TCatalogueEntry {
  std::string name;     // unique, ASCII letters and digits
  std::string caption;  // shown verbatim; exactly "-" makes a separator
  bool enabled = true;
  bool visible = true;
  std::vector<TCatalogueEntry> children;  // non-empty makes a group
  std::optional<TLaunchAction> action;    // leaves only

  bool IsSeparator() const { return caption == "-"; }
  bool IsGroup() const { return !children.empty(); }
};

struct TCatalogueMenu {
  std::string name;  // a name of catalogue/MenuSet.h: "PopupMenu1" …
  bool autoPopup = true;
  std::vector<TCatalogueEntry> items;
};

struct TCatalogue {
  std::vector<TCatalogueMenu> menus;

  const TCatalogueMenu* Menu(std::string_view name) const;
  // Finds an entry by name anywhere; null when there is none.
  const TCatalogueEntry* Find(std::string_view name) const;
};

// The values that stand in targets for "{home}", "{directory}" and "{email}".
struct TCatalogueTokens {
  std::string home;
  std::string directory;
  std::string email;
};

// A broken catalogue: the message names the entry by its path of captions and its name.
class TCatalogueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses catalogue data and checks every rule the program relies on: unique names of ASCII
// letters and digits, actions only on leaves, at most three levels below a menu, known kinds,
// windows and menus, a target where the kind needs one. Throws TCatalogueError.
TCatalogue ParseCatalogue(std::string_view json, const TCatalogueTokens& tokens);

// Every problem of the data instead of the first one; empty when it is sound. Entries below
// one that is already more than three levels deep are not read, and a message quotes at most
// 64 bytes of any caption, name or value.
std::vector<std::string> CheckCatalogue(std::string_view json);

// The catalogue built into the program, with the configured addresses in place of the tokens.
TCatalogue LoadBuiltInCatalogue();

// The catalogue the program starts with, and what the user is to be told about it.
struct StartCatalogue {
  TCatalogue catalogue;
  // Empty, or (in Chinese) which file of the user's was passed over and why, naming the entry.
  std::string notice;
};

// The user's own catalogue when `userFile` names a file that exists, read with the same loader
// and rules as the built-in one; else the built-in catalogue. A user's file that cannot be read
// or breaks a rule never stops the program: the built-in catalogue is used and `notice` says
// which file and which entry. Only the built-in catalogue being broken throws TCatalogueError.
StartCatalogue LoadStartCatalogue(const std::string& userFile);

}  // namespace telvix
