// What choosing a catalogue entry does: plain data, performed by TLauncher.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace telvix {

enum class TLaunchKind {
  lkNone,
  lkNavigate,            // a hidden browser (hand-off slot 1 or 2) goes to the target
  lkShellOpen,           // the desktop opens the target
  lkShellOpenThenBlank,  // the same, then hidden browser 1 goes to an empty address
  lkShowWindow,          // show the window and bring it to the front
  lkShowWindowHideBar,   // show the window, then hide the bar
  lkHideBarShowWindow,   // hide the bar, then show the window
  lkPopupMenu,           // open a catalogue menu at the mouse cursor
  lkRunProgram,          // start the target command line
  lkMessage,             // a modal message box with the error icon
  lkAutoStart,           // start the program with the desktop session
  lkUpgradeCheck,        // start an upgrade check
  lkCloseBar,            // close the bar, which ends the program
};

struct TLaunchAction {
  TLaunchKind kind = TLaunchKind::lkNone;
  std::string target;   // address or command line, passed on exactly as stored
  int browser = 0;      // lkNavigate: 1 or 2
  std::string window;   // window kinds: "TForm1", "TForm3" … "TForm10"
  std::string menu;     // lkPopupMenu: "PopupMenu1" …
  std::string caption;  // lkMessage
  std::string text;     // lkMessage
};

// The kind named in the catalogue data ("lkNavigate" …); nothing for an unknown name.
std::optional<TLaunchKind> LaunchKindFromName(std::string_view name);
std::string_view LaunchKindName(TLaunchKind kind);

}  // namespace telvix
