// The about box: product name, the maker's web site and e-mail as links. Modeless; created once
// hidden at start-up, shown again unchanged each time, closing it only hides it.
#pragma once

#include "os/Shell.h"
#include "ui/Controls.h"
#include "ui/Form.h"

namespace telvix {

class TForm3 : public ui::TForm {
 public:
  TForm3(ui::TApplication& app, os::IShell& shell);

  ui::TLabel Label1{*this, "Label1"};
  ui::TImage Image1{*this, "Image1"};
  ui::TLabel Label3{*this, "Label3"};
  ui::TLabel Label5{*this, "Label5"};
  ui::TLabel Label6{*this, "Label6"};
  ui::TLabel Label7{*this, "Label7"};
  ui::TButton Button1{*this, "Button1"};

  void Label3Click();
  void Label7Click();
  void Button1Click() { Close(); }

 private:
  os::IShell& shell_;
};

}  // namespace telvix
