// What the content windows TForm4 … TForm9 share: a fixed-border window with the program's
// icon, created hidden, loading its start page at creation; closing it hides it and shows the
// bar again. Each window's own close steps (stopping its page, blanking it) come first.
#pragma once

#include <string>

#include "catalogue/WindowSet.h"
#include "os/Shell.h"
#include "ui/Controls.h"
#include "ui/Form.h"

namespace telvix {

struct TPortalServices {
  TWindowSet& windows;
  os::IShell& shell;
};

class TPortalForm : public ui::TForm {
 public:
  TPortalForm(ui::TApplication& app, const std::string& name, TPortalServices services);

 protected:
  // The design: caption, client size, and either centred or at a screen position.
  void Design(const std::string& caption, int clientWidth, int clientHeight,
              ui::TBorderIcons icons = ui::biSystemMenu);
  void PlaceAt(int left, int top);
  void Centre();
  // The close handler of a content window: its own steps, then the bar comes back.
  void ShowBarAfter(ui::TWebBrowser* stop, bool blank);
  void ShowBar();

  TPortalServices services_;
};

// The address "http://" + host + path.
std::string PageOn(const char* host, const std::string& path);

}  // namespace telvix
