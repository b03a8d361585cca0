#include "tray/NotifyIcon.h"

#include "ui/Application.h"
#include "ui/Form.h"

namespace telvix {

void TNotifyIcon::HideMainWindow() {
  // A hidden top-level window has no taskbar entry, so hiding the main form hides both.
  if (ui::TForm* main = owner_.App().MainForm()) main->Hide();
}

}  // namespace telvix
