// Performs launch actions. Stateless: everything it touches belongs to the bar or the window
// set; nothing waits for the started program, page or stream, and no result is inspected.
#pragma once

#include <functional>
#include <string>

#include "catalogue/HiddenBrowser.h"
#include "catalogue/LaunchAction.h"
#include "catalogue/WindowSet.h"
#include "os/AutoStart.h"
#include "os/Shell.h"

namespace ui {
class TApplication;
class TPopupMenu;
}  // namespace ui

namespace telvix {

struct TLaunchContext {
  ui::TApplication& app;
  TWindowSet& windows;
  os::IShell& shell;
  os::IAutoStart& autoStart;
  THiddenBrowser& browser1;
  THiddenBrowser& browser2;
  std::function<ui::TPopupMenu*(const std::string& name)> menu;
  std::function<void()> checkForUpgrade;
};

// The value name under which lkAutoStart registers the program.
inline constexpr const char* kAutoStartName = "telvix";

class TLauncher {
 public:
  explicit TLauncher(TLaunchContext context) : ctx_(std::move(context)) {}

  // Performs the steps of the action's kind in order. An error (a refused hand-off, an
  // autostart entry that cannot be written) is thrown to the caller's error report.
  void PerformLaunchAction(const TLaunchAction& action);

 private:
  void ShowWindow(const std::string& className);
  void HideBar();

  TLaunchContext ctx_;
};

}  // namespace telvix
