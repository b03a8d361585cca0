// A small notice that tells the user something went nowhere (no player for a stream, no
// browser for a page). Not modal: the program goes on, and the next notice reuses the window.
#pragma once

#include <string>

#include "ui/Controls.h"
#include "ui/Form.h"

namespace telvix {

class TNoticeForm : public ui::TForm {
 public:
  static constexpr const char* kCaption = "网络电视Telvix 提示";

  explicit TNoticeForm(ui::TApplication& app);
  // Shows the text (replacing the one shown) and brings the notice to the front.
  void Tell(const std::string& text);

  ui::TImage Image1{*this, "Image1"};
  ui::TLabel Label1{*this, "Label1"};
  ui::TButton Button1{*this, "Button1"};
};

}  // namespace telvix
