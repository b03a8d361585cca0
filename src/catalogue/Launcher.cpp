/*
 * Carries out a catalogue entry's launch action, one case per kind, against what the launch
 * context holds. That is the windows, the shell, the two hidden browsers, autostart, the
 * application, the menu lookup and the upgrade callback.
 */
#include "catalogue/Launcher.h"

#include <stdexcept>

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Menus.h"

namespace telvix {

void TLauncher::ShowWindow(const std::string& className) {
  // An unlisted class, or a window not yet created, is skipped without error.
  if (ui::TForm* form = ctx_.windows.ByClass(className)) form->Show();
}

void TLauncher::HideBar() {
  if (ui::TForm* bar = ctx_.windows.Form1()) bar->Hide();
}

void TLauncher::PerformLaunchAction(const TLaunchAction& action) {
  switch (action.kind) {
    case TLaunchKind::lkNone:
      break;
    // Only browser 2 selects the second hidden browser; 1, 0 or any other value goes to the first.
    case TLaunchKind::lkNavigate:
      (action.browser == 2 ? ctx_.browser2 : ctx_.browser1).Navigate(action.target);
      break;
    case TLaunchKind::lkShellOpen:
      ctx_.shell.Open(action.target);
      break;
    case TLaunchKind::lkShellOpenThenBlank:
      ctx_.shell.Open(action.target);
      // Hidden browser 1 is sent to an empty address after the shell open.
      ctx_.browser1.Navigate("");
      break;
    case TLaunchKind::lkShowWindow:
      ShowWindow(action.window);
      break;
    case TLaunchKind::lkShowWindowHideBar:
      ShowWindow(action.window);
      HideBar();
      break;
    // This case hides the bar before the window appears; lkShowWindowHideBar does the same steps
    // in the reverse order.
    case TLaunchKind::lkHideBarShowWindow:
      HideBar();
      ShowWindow(action.window);
      break;
    case TLaunchKind::lkPopupMenu: {
      ui::TPoint at;
      // If there is no lookup function, the name is unknown or the cursor position cannot be read,
      // no menu opens.
      ui::TPopupMenu* menu = ctx_.menu ? ctx_.menu(action.menu) : nullptr;
      if (menu != nullptr && ctx_.app.GetCursorPos(at)) menu->Popup(at.X, at.Y);
      break;
    }
    case TLaunchKind::lkRunProgram:
      ctx_.shell.Run(action.target);
      break;
    case TLaunchKind::lkMessage:
      ctx_.app.MessageBox(action.text, action.caption, ui::MB_OK | ui::MB_ICONERROR);
      break;
    case TLaunchKind::lkAutoStart:
      // A failed registration is the only case here that throws, so the caller sees it as an
      // error.
      if (!ctx_.autoStart.Register(kAutoStartName)) {
        throw std::runtime_error(std::string("Failed to set data for '") + kAutoStartName + "'");
      }
      break;
    case TLaunchKind::lkUpgradeCheck:
      // When no upgrade callback was supplied, this kind does nothing.
      if (ctx_.checkForUpgrade) ctx_.checkForUpgrade();
      break;
    case TLaunchKind::lkCloseBar:
      // The bar is closed rather than hidden.
      if (ui::TForm* bar = ctx_.windows.Form1()) bar->Close();
      break;
  }
}

}  // namespace telvix
