// The notification-area icon component of the bar. For now it carries the part the bar needs
// from it: hiding the main window and its taskbar entry.
#pragma once

#include <string>

#include "ui/Controls.h"

namespace ui {
class TForm;
}

namespace telvix {

class TNotifyIcon : public ui::TComponent {
 public:
  TNotifyIcon(ui::TForm& owner, std::string name) : TComponent(std::move(name)), owner_(owner) {}

  // Makes the application's main window invisible together with its taskbar entry; the icon
  // stays where it is.
  void HideMainWindow();

 private:
  ui::TForm& owner_;
};

}  // namespace telvix
